// The axis calibration with the right mouse button, the factors and the live
// read-out in diagram values, driven through the main window with real events.

#include "widgets/Controls.h"
#include "common/FormDriver.h"
#include "common/ProgramTexts.h"
#include "common/TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>

#include <memory>

using namespace kuvaro;
using namespace kuvaro::test;

// Drives a TMainForm through a FormDriver with real mouse events: right presses set the origin,
// the far X point and the far Y point. The third press opens the input dialog for the differences,
// and steps queued on d->dialogs answer it and any message. Each test checks the resulting fields,
// labels, crosses drawn into the picture and recorded messages. init builds a fresh driver with a
// picture loaded at display scale 2, so a press at view (100, 400) marks picture pixel (50, 200).
// cleanup hands the driver to FormDriver::finish.
class TestCalibration : public QObject
{
    Q_OBJECT

    std::unique_ptr<FormDriver> d;
    // Points into the driver's form; valid only between init and cleanup.
    TMainForm* f = nullptr;

    // The plus sign around a picture pixel in a colour, its centre left as the picture has it.
    void verifyCross(int cx, int cy, QRgb colour)
    {
        const QImage& img = f->Image1->Picture;
        // Arms three pixels long on each side take the colour.
        for (int k = 1; k <= 3; ++k) {
            QCOMPARE(img.pixel(cx - k, cy), colour);
            QCOMPARE(img.pixel(cx + k, cy), colour);
            QCOMPARE(img.pixel(cx, cy - k), colour);
            QCOMPARE(img.pixel(cx, cy + k), colour);
        }
        // The centre and the pixels at distance 4 must still match the loaded picture, so each
        // stroke is exactly seven pixels with an untouched centre. The diagonal pixel proves no
        // box is drawn.
        QCOMPARE(img.pixel(cx, cy), d->picture.pixel(cx, cy));
        QCOMPARE(img.pixel(cx - 4, cy), d->picture.pixel(cx - 4, cy));
        QCOMPARE(img.pixel(cx + 4, cy), d->picture.pixel(cx + 4, cy));
        QCOMPARE(img.pixel(cx, cy - 4), d->picture.pixel(cx, cy - 4));
        QCOMPARE(img.pixel(cx, cy + 4), d->picture.pixel(cx, cy + 4));
        QCOMPARE(img.pixel(cx + 1, cy + 1), d->picture.pixel(cx + 1, cy + 1));
    }

    void verifyNoReadout(int x, int y)
    {
        d->move(x, y);
        // Without valid factors the view coordinates still show, but the diagram read-out stays
        // empty.
        QCOMPARE(f->xyLabel->text(), QStringLiteral("%1 | %2").arg(x).arg(y));
        QCOMPARE(f->xyAktLabel->text(), QString());
    }

    // A left press that must be refused with the message and capture nothing.
    void verifyCaptureRefused(const QString& message = MsgNotCalibrated)
    {
        const QImage before = f->Image1->Picture;
        // Counted first, so that only the messages raised by this press are compared below.
        const int messagesBefore = int(d->dialogs.messages().size());
        d->left(300, 300);
        QCOMPARE(d->dialogs.messages().mid(messagesBefore), QStringList{message});
        QCOMPARE(f->PointRowCount(), 0);
        // Both the table and the point counter must stay at 0.
        QCOMPARE(f->PointCount, 0);
        QVERIFY(f->Image1->Picture == before);
    }

private Q_SLOTS:
    void init()
    {
        d = std::make_unique<FormDriver>();
        f = d->form;
        d->load();
        // All view coordinates in these tests assume 2 view units per picture pixel.
        QCOMPARE(f->DisplayScale, 2.0);
        QCOMPARE(f->Image1->size(), QSize(1478, 600));
    }

    void cleanup() { FormDriver::finish(d); }

    void factors_data()
    {
        QTest::addColumn<QString>("dx");
        QTest::addColumn<QString>("dy");
        QTest::addColumn<double>("xdiff");
        QTest::addColumn<double>("ydiff");
        QTest::addColumn<double>("xfakt");
        QTest::addColumn<double>("yfakt");
        QTest::addColumn<QString>("xLabel");
        QTest::addColumn<QString>("yLabel");
        // The default points give 700 - 100 = 600 view units along X and 400 - 50 = 350 along Y.
        // So Xfakt = 600 / 10 = 60 and Yfakt = 350 / 5 = 70.
        QTest::newRow("10 and 5") << "10" << "5" << 10.0 << 5.0 << 60.0 << 70.0 << "60" << "70";
        QTest::newRow("3 and 7") << "3" << "7" << 3.0 << 7.0 << 200.0 << 50.0 << "200" << "50";
        // 600 / 7 and 350 / 3 show as two decimals: 85,71 and 116,67.
        QTest::newRow("7 and 3") << "7" << "3" << 7.0 << 3.0 << 600.0 / 7 << 350.0 / 3 << "85,71"
                                 << "116,67";
        QTest::newRow("point becomes comma") << "2.5" << "12.5" << 2.5 << 12.5 << 240.0 << 28.0 << "240" << "28";
        // Negative differences give negative factors, -60 and -70.
        QTest::newRow("negative") << "-10" << "-5" << -10.0 << -5.0 << -60.0 << -70.0 << "-60" << "-70";
        // One in three hundred: rounding would show 0, so three significant digits.
        QTest::newRow("tiny factor") << "180000" << "5" << 180000.0 << 5.0 << 1.0 / 300 << 70.0
                                     << "0,00333" << "70";
    }

    void factors()
    {
        QFETCH(QString, dx);
        QFETCH(QString, dy);
        QFETCH(double, xdiff);
        QFETCH(double, ydiff);
        QFETCH(double, xfakt);
        QFETCH(double, yfakt);
        d->calibrate(dx, dy);

        QCOMPARE(f->CalibStep, 3);
        QCOMPARE(f->Xo, 100);
        QCOMPARE(f->Yo, 400);
        QCOMPARE(f->X1, 700);
        QCOMPARE(f->Y1, 50);
        // The label echoes the entry with a point shown as a comma.
        QCOMPARE(f->XdiffLabel->text(), QString(dx).replace(u'.', u','));
        QCOMPARE(f->YdiffLabel->text(), QString(dy).replace(u'.', u','));
        QCOMPARE(f->Xdiff, xdiff);
        QCOMPARE(f->Ydiff, ydiff);
        // The exact quotients convert, not the rounded label values.
        QCOMPARE(f->Xfakt, xfakt);
        QCOMPARE(f->Yfakt, yfakt);
        QVERIFY(f->FactorsValid);
        QTEST(f->XfaktLabel->text(), "xLabel");
        QTEST(f->YfaktLabel->text(), "yLabel");
        QCOMPARE(f->Label4->text(), PromptDigitize);
        // After the third press the difference labels return to the resting colour and the pen to
        // black.
        QCOMPARE(labelColor(f->XdiffLabel), clRestingLabel);
        QCOMPARE(labelColor(f->YdiffLabel), clRestingLabel);
        QCOMPARE(f->Image1->Canvas.PenColor, clBlack);
        QCOMPARE(d->dialogs.messages(), QStringList());
        QCOMPARE(d->dialogs.errors(), QStringList());
        // Exactly one dialog was opened, asking for the differences.
        QCOMPARE(d->inputPrompts, QStringList{PromptDifferences});
    }

    void readout_data()
    {
        QTest::addColumn<QString>("dx");
        QTest::addColumn<QString>("dy");
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<QPoint>("xAxis");
        QTest::addColumn<QPoint>("yAxis");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("xText");
        QTest::addColumn<QString>("yText");
        const QPoint o(100, 400), xa(700, 380), ya(120, 50);
        // (400 - 100) / 60 = 5 and (400 - 190) / 70 = 3; Y counts upward from the origin.
        QTest::newRow("example") << "10" << "5" << o << xa << ya << QPoint(400, 190) << "   5,00" << "   3,00";
        QTest::newRow("at the origin") << "10" << "5" << o << xa << ya << QPoint(100, 400) << "   0,00" << "   0,00";
        // (94 - 100) / 60 = -0,10 and (400 - 407) / 70 = -0,10.
        QTest::newRow("left of and below the origin")
            << "10" << "5" << o << xa << ya << QPoint(94, 407) << "  -0,10" << "  -0,10";
        // Two decimals: the calibration resolves a thirtieth and a thirty-fifth per picture pixel.
        QTest::newRow("just below zero") << "10" << "5" << o << xa << ya << QPoint(98, 401) << "  -0,03" << "  -0,01";
        // Xfakt 600 / 7 gives 300 / 85,714 = 3,50; Yfakt 350 / 3 gives 210 / 116,67 = 1,80.
        QTest::newRow("7 and 3") << "7" << "3" << o << xa << ya << QPoint(400, 190) << "   3,50" << "   1,80";
        // One view unit against three diagram units: the label shows 0,33, but the
        // read-out divides by the exact third, so 100 units are 300 and not 303.
        QTest::newRow("exact quotient")
            << "3" << "3" << o << QPoint(101, 380) << QPoint(120, 399) << QPoint(200, 300) << " 300,0" << " 300,0";
        // Xfakt 1/300: (700 - 100) * 300 = 180000.
        QTest::newRow("tiny factor")
            << "180000" << "5" << o << xa << ya << QPoint(700, 400) << "180000,0" << "   0,00";
        // Xfakt 6 / 123456: one view unit right of the origin is 123456 / 6 = 20576.
        QTest::newRow("large value")
            << "123456" << "5" << o << QPoint(106, 380) << ya << QPoint(101, 400) << "20576,0" << "   0,00";
    }

    void readout()
    {
        QFETCH(QString, dx);
        QFETCH(QString, dy);
        QFETCH(QPoint, origin);
        QFETCH(QPoint, xAxis);
        QFETCH(QPoint, yAxis);
        QFETCH(QPoint, at);
        QFETCH(QString, xText);
        QFETCH(QString, yText);
        d->calibrate(dx, dy, origin, xAxis, yAxis);
        QVERIFY(f->FactorsValid);
        d->move(at.x(), at.y());
        QCOMPARE(f->xAktText, xText);
        QCOMPARE(f->yAktText, yText);
        QCOMPARE(f->xyAktLabel->text(), xText + " | " + yText + " ");
        QCOMPARE(f->xyLabel->text(), QStringLiteral("%1 | %2").arg(at.x()).arg(at.y()));
        // The cursor pixel is the view position converted through ViewToPixel.
        QCOMPARE(f->CursorIx, f->ViewToPixel(at.x()));
        QCOMPARE(f->CursorIy, f->ViewToPixel(at.y()));
    }

    void exampleReadoutTexts()
    {
        d->calibrate("10", "5");
        d->move(400, 190);
        // Compared as exact doubles: the read-out keeps full precision behind its text.
        QCOMPARE(f->xAkt, 5.0);
        QCOMPARE(f->yAkt, 3.0);
        QCOMPARE(f->xyAktLabel->text(), QStringLiteral("   5,00 |    3,00 "));
        QCOMPARE(f->xyLabel->text(), QStringLiteral("400 | 190"));
    }

    // Each of the three presses: its cross at the press position, its labels,
    // the next prompt, and the new cross in the magnifier at once.
    void threeSteps()
    {
        QCOMPARE(f->Label4->text(), PromptOrigin);
        d->move(500, 500);
        // Before the origin there is no diagram read-out.
        QCOMPARE(f->xyAktLabel->text(), QString());

        d->right(100, 400);
        QCOMPARE(f->CalibStep, 1);
        QCOMPARE(f->XoLabel->text(), QStringLiteral("100"));
        QCOMPARE(f->YoLabel->text(), QStringLiteral("400"));
        for (QLabel* l : {f->XoLabel, f->YoLabel}) {
            QCOMPARE(labelColor(l), clGreen);
            QCOMPARE(labelFontColor(l), clWhite);
        }
        QCOMPARE(f->X1Label->text(), QString());
        QCOMPARE(labelColor(f->X1Label), clRestingLabel);
        QCOMPARE(f->Label4->text(), PromptXAxis);
        // Press (100, 400) halved by the display scale.
        QCOMPARE(f->MarkerIx, 50);
        QCOMPARE(f->MarkerIy, 200);
        verifyCross(50, 200, Green);
        // The magnifier shows the origin: the pixel left of the cursor pixel is
        // the cross's inner arm, seen below the crosshair's horizontal stroke.
        QCOMPARE(f->zoomedImage->Picture.pixel(97, 102), Green);
        // The test reads (100, 100) as the magnifier's centre; it shows the loaded picture's own
        // pixel, since the cross leaves its centre untouched.
        QCOMPARE(f->zoomedImage->Picture.pixel(100, 100), d->picture.pixel(50, 200));

        d->right(700, 380);
        QCOMPARE(f->CalibStep, 2);
        QCOMPARE(f->X1Label->text(), QStringLiteral("700"));
        QCOMPARE(labelColor(f->X1Label), clMaroon);
        QCOMPARE(labelFontColor(f->X1Label), clWhite);
        QCOMPARE(f->Label4->text(), PromptYAxis);
        // Drawn at the pressed position, not on the horizontal through the origin.
        verifyCross(350, 190, Maroon);
        QCOMPARE(f->zoomedImage->Picture.pixel(97, 102), Maroon);
        verifyCross(50, 200, Green);

        // Queued before the third press, because that press opens the dialog and waits for it.
        d->dialogs.then(DialogScript::answerInput("10", "5"));
        d->right(120, 50);
        QCOMPARE(f->CalibStep, 3);
        QCOMPARE(f->Y1Label->text(), QStringLiteral("50"));
        QCOMPARE(labelColor(f->Y1Label), clBlue);
        QCOMPARE(labelFontColor(f->Y1Label), clWhite);
        verifyCross(60, 25, Blue);
        QCOMPARE(f->zoomedImage->Picture.pixel(97, 102), Blue);
        QCOMPARE(d->inputPrompts, QStringList{PromptDifferences});
        QCOMPARE(d->entriesShown.size(), 1);
        // The first showing of the dialog has both entries empty.
        QCOMPARE(d->entriesShown.first(), QStringList({QString(), QString()}));
        QCOMPARE(f->Label4->text(), PromptDigitize);
        // Moving before the third press changed nothing in the diagram read-out.
        QCOMPARE(f->xyAktLabel->text(), QString());
    }

    void inputDialogStandsUnderThePrompt()
    {
        QCOMPARE(f->Label4->geometry(), QRect(214, 81, 443, 22));
        d->calibrate("10", "5");
        QCOMPARE(d->inputPositions.size(), 1);
        const QRect outer = f->frameGeometry();
        // The dialog is centred under the prompt: 214 + 443 / 2 = 214 + 221 (integer division) =
        // 435 right of the frame's left edge. It stands 81 + 100 = 181 below the frame's top.
        QCOMPARE(d->inputPositions.first(), QPoint(outer.left() + 214 + 443 / 2, outer.top() + 81 + 100));
    }

    void fourthRightPress()
    {
        d->calibrate("10", "5");
        d->left(200, 300);
        d->left(300, 200);
        f->ResetDigiKoordSBnClick(); // the rows go and the prompt changes
        QVERIFY(f->Label4->text() != PromptDigitize);
        const QImage before = f->Image1->Picture;
        const QStringList labels = {f->XoLabel->text(), f->YoLabel->text(), f->X1Label->text(), f->Y1Label->text()};

        const QImage zoomBefore = f->zoomedImage->Picture;
        d->right(400, 100);
        // Right presses after the calibration only count the step up; they draw, ask and
        // recalculate nothing.
        QCOMPARE(f->CalibStep, 4);
        QCOMPARE(f->Label4->text(), PromptDigitize);
        QVERIFY(f->Image1->Picture == before);
        // The press position is converted, but the magnifier is not called.
        QCOMPARE(f->MarkerIx, 200);
        QCOMPARE(f->MarkerIy, 50);
        QVERIFY(f->zoomedImage->Picture == zoomBefore);
        QCOMPARE(QStringList({f->XoLabel->text(), f->YoLabel->text(), f->X1Label->text(), f->Y1Label->text()}),
                 labels);
        QCOMPARE(f->Xfakt, 60.0);
        QCOMPARE(f->XfaktLabel->text(), QStringLiteral("60"));
        QCOMPARE(f->PointRowCount(), 0);
        // No second dialog was opened.
        QCOMPARE(d->inputPositions.size(), 1);
        d->right(400, 100);
        // Each further right press counts on, here to 5.
        QCOMPARE(f->CalibStep, 5);
    }

    void rightDoubleClickTakesTwoSteps()
    {
        d->right(100, 400);
        d->dialogs.then(DialogScript::answerInput("10", "5"));
        d->right(700, 50);
        // The double click at (700, 50) supplies the far Y point, with the single press before it
        // giving far X at the same place.
        QTest::mouseDClick(f->Image1, Qt::RightButton, {}, QPoint(700, 50));
        QTest::mouseRelease(f->Image1, Qt::RightButton, {}, QPoint(700, 50));
        // Step 1 plus the press and the double click ends at 3, with X1 from the press and Y1 from
        // the double click.
        QCOMPARE(f->CalibStep, 3);
        QCOMPARE(f->X1, 700);
        QCOMPARE(f->Y1, 50);
        QVERIFY(f->FactorsValid);
    }

    void abortAnsweredJa_data()
    {
        QTest::addColumn<QString>("dx");
        QTest::addColumn<QString>("dy");
        QTest::newRow("nothing entered") << "" << "";
        QTest::newRow("X accepted before") << "10" << "";
        QTest::newRow("Y accepted before") << "" << "5";
    }

    void abortAnsweredJa()
    {
        QFETCH(QString, dx);
        QFETCH(QString, dy);
        d->right(100, 400);
        d->right(700, 380);
        // Queue order matters: the input step aborts with the given entries, then Ja answers the
        // abort question it raises.
        d->dialogs.then(DialogScript::abortInput(dx, dy)).then(DialogScript::clickJa());
        // The left button is held too: after the abort it must not capture (or complain).
        f->Image1MouseDown(Qt::RightButton, Qt::LeftButton | Qt::RightButton, 120, 50);

        // Only the abort question appears; the held left button raises no refusal.
        QCOMPARE(d->dialogs.messages(), QStringList{MsgAbort});
        QCOMPARE(f->CalibStep, 0);
        QCOMPARE(f->Xo, -1);
        QCOMPARE(f->Y1, -1);
        for (QLabel* l : {f->XoLabel, f->YoLabel, f->X1Label, f->Y1Label, f->XdiffLabel, f->YdiffLabel, f->XfaktLabel,
                          f->YfaktLabel, f->xyAktLabel})
            QCOMPARE(l->text(), QString());
        for (QLabel* l : {f->XoLabel, f->YoLabel, f->X1Label, f->Y1Label, f->XdiffLabel, f->YdiffLabel})
            QCOMPARE(labelColor(l), clRestingLabel);
        QCOMPARE(f->Label4->text(), PromptOrigin);
        // The crosses are gone: the picture equals the one loaded.
        QVERIFY(f->Image1->Picture == d->picture);
        QCOMPARE(f->PointRowCount(), 0);
        QVERIFY(!f->FactorsValid);
        verifyNoReadout(400, 190);

        // The next right press is the origin again, and the dialog starts empty
        // although it still holds the entry accepted before the abort.
        d->calibrate("10", "5", {110, 390});
        QCOMPARE(f->Xo, 110);
        QCOMPARE(d->entriesShown.last(), QStringList({QString(), QString()}));
        // Origin moved to x 110: (700 - 110) / 10 = 59.
        QCOMPARE(f->Xfakt, 59.0);
    }

    void abortAnsweredNein()
    {
        d->right(100, 400);
        d->right(700, 380);
        // "Nein" leaves the dialog open; the entries are accepted afterwards.
        bool openAfterNein = false;
        d->dialogs
            .then(DialogScript::inInput([&](TInputMessageForm* w) {
                w->InputEdit1->setText("10");
                w->InputEdit2->setText("5");
                // The delete button asks the abort question; the queued Nein below answers it and
                // leaves the dialog open.
                QTest::mouseClick(w->DelZeileSBtn, Qt::LeftButton);
                openAfterNein = w->isVisible();
                QTest::mouseClick(w->UebernehmenBtn, Qt::LeftButton);
            }))
            .then(DialogScript::clickNein());
        d->right(120, 50);
        QVERIFY(openAfterNein);
        // The abort question appears exactly once.
        QCOMPARE(d->dialogs.messages(), QStringList{MsgAbort});
        QCOMPARE(f->CalibStep, 3);
        QCOMPARE(f->XoLabel->text(), QStringLiteral("100"));
        QCOMPARE(f->Xfakt, 60.0);
        QCOMPARE(f->Yfakt, 70.0);
        QVERIFY(f->FactorsValid);
    }

    // The dialog closed by the window system with a difference missing.
    void closedWithDifferenceMissing_data()
    {
        QTest::addColumn<QString>("dx");
        QTest::addColumn<QString>("dy");
        QTest::newRow("only X") << "10" << "";
        QTest::newRow("only Y") << "" << "5";
    }

    void closedWithDifferenceMissing()
    {
        QFETCH(QString, dx);
        QFETCH(QString, dy);
        d->right(100, 400);
        d->right(700, 380);
        d->dialogs.then(DialogScript::answerInputAndClose(dx, dy));
        d->right(120, 50);

        // The step stays 3 although the factors are invalid.
        QCOMPARE(f->CalibStep, 3);
        QCOMPARE(f->XdiffLabel->text(), dx);
        QCOMPARE(f->YdiffLabel->text(), dy);
        QCOMPARE(f->XfaktLabel->text(), QString());
        QCOMPARE(f->YfaktLabel->text(), QString());
        QVERIFY(!f->FactorsValid);
        QCOMPARE(f->Label4->text(), PromptReopenInput);
        verifyNoReadout(400, 190);
        // A left press now asks for the differences first.
        verifyCaptureRefused(MsgDifferencesFirst);

        // The next right press opens the dialog again, with the entry given before.
        d->dialogs.then(DialogScript::answerInput("10", "5"));
        d->right(400, 190);
        // Reopened with the entries given before, not emptied as after an abort.
        QCOMPARE(d->entriesShown.last(), (QStringList{dx, dy}));
        QVERIFY(f->FactorsValid);
        QCOMPARE(f->Xfakt, 60.0);
        QCOMPARE(f->Label4->text(), PromptDigitize);
    }

    void closedWithBothMissingAsksAgain()
    {
        d->right(100, 400);
        d->right(700, 380);
        d->dialogs.then(DialogScript::answerInputAndClose("", ""));
        d->right(120, 50);
        QCOMPARE(f->CalibStep, 3);
        QVERIFY(!f->FactorsValid);
        verifyNoReadout(400, 190);

        d->dialogs.then(DialogScript::answerInput("10", "5"));
        d->right(400, 190);
        // Reopening the dialog from step 3 counts the press as step 4, and the dialog opens a
        // second time.
        QCOMPARE(f->CalibStep, 4);
        QCOMPARE(d->inputPositions.size(), 2);
        QVERIFY(f->FactorsValid);
        QCOMPARE(f->Yfakt, 70.0);
        QCOMPARE(f->Label4->text(), PromptDigitize);
    }

    // A far point on the origin's vertical or horizontal would give a factor of
    // 0: it is refused at the press, and the same step takes the point again.
    void pointsOnTheOriginsLines()
    {
        d->right(100, 400);
        const QImage originOnly = f->Image1->Picture;
        d->right(100, 380);
        // A far X point at the origin's x (100 = 100) would give Xfakt 0, so it is refused: step,
        // label and picture stay unchanged.
        QCOMPARE(f->CalibStep, 1);
        QCOMPARE(f->X1Label->text(), QString());
        QVERIFY(f->Image1->Picture == originOnly);
        QCOMPARE(f->Label4->text(), PromptXAxis);
        d->right(700, 380);
        // This far Y point at the origin's y (400) is refused the same way.
        d->right(120, 400);
        QCOMPARE(f->CalibStep, 2);
        QCOMPARE(f->Label4->text(), PromptYAxis);
        QCOMPARE(d->dialogs.messages().size(), 2);
        // The refusal messages begin with the name of the refused point.
        QVERIFY(d->dialogs.messages().at(0).startsWith(u"x1 "));
        QVERIFY(d->dialogs.messages().at(1).startsWith(u"y1 "));
        d->dialogs.then(DialogScript::answerInput("10", "5"));
        d->right(120, 50);
        QVERIFY(f->FactorsValid);
        QCOMPARE(f->Xfakt, 60.0);
        // The refusals did not disturb the origin's cross.
        verifyCross(50, 200, Green);
    }

    // A difference that is 0 or no number: its message, then the dialog again at
    // once with the usable entry kept and the faulty one emptied and focused.
    void faultyDifference_data()
    {
        QTest::addColumn<QString>("dx");
        QTest::addColumn<QString>("dy");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("shownAgain");
        QTest::newRow("X is 0") << "0" << "5" << MsgZero << QStringList{"", "5"};
        QTest::newRow("Y is 0") << "10" << "0" << MsgZero << QStringList{"10", ""};
        QTest::newRow("0,0") << "0,0" << "5" << MsgZero << QStringList{"", "5"};
        QTest::newRow("-0") << "10" << "-0" << MsgZero << QStringList{"10", ""};
        // The message quotes the entry as given.
        QTest::newRow("1,2,3") << "1,2,3" << "5" << "'1,2,3' ist kein gültiger Gleitkommawert" << QStringList{"", "5"};
        // The point in "1.5.2" reaches the message as a comma: "1,5,2".
        QTest::newRow("1.5.2") << "10" << "1.5.2" << "'1,5,2' ist kein gültiger Gleitkommawert"
                               << QStringList{"10", ""};
        QTest::newRow("lone minus") << "-" << "5" << "'-' ist kein gültiger Gleitkommawert" << QStringList{"", "5"};
    }

    void faultyDifference()
    {
        QFETCH(QString, dx);
        QFETCH(QString, dy);
        QFETCH(QString, message);
        QFETCH(QStringList, shownAgain);
        // An earlier calibration left factors behind; they must not be used meanwhile.
        d->calibrate("10", "5");
        // The reset keeps nothing usable: the step below checks the factors are invalid while the
        // dialog shows again.
        f->ResetAllesSBtnClick();
        bool faultyFocused = false;
        bool readoutEmpty = false;
        d->right(100, 400);
        d->right(700, 380);
        // Queue order: faulty entries first, then Nein closes the error message, then the step
        // below fills the emptied entry.
        d->dialogs.then(DialogScript::answerInput(dx, dy)).then(DialogScript::clickNein());
        d->dialogs.then(DialogScript::inInput([&](TInputMessageForm* w) {
            // An empty first entry in shownAgain means the X difference was the faulty one.
            QLineEdit* faulty = shownAgain.at(0).isEmpty() ? w->InputEdit1 : w->InputEdit2;
            faultyFocused = w->focusWidget() == faulty;
            readoutEmpty = !f->FactorsValid && f->XfaktLabel->text().isEmpty();
            faulty->setText(faulty == w->InputEdit1 ? "10" : "5");
            QTest::mouseClick(w->UebernehmenBtn, Qt::LeftButton);
        }));
        d->right(120, 50);

        QCOMPARE(d->dialogs.messages(), QStringList{message});
        QCOMPARE(d->dialogs.errors(), QStringList());
        // mid(1) skips the dialog of the earlier calibration: first both entries empty, then the
        // kept and emptied ones.
        QCOMPARE(d->entriesShown.mid(1), (QList<QStringList>{{QString(), QString()}, shownAgain}));
        QVERIFY(faultyFocused);
        QVERIFY(readoutEmpty);
        QCOMPARE(f->CalibStep, 3);
        QVERIFY(f->FactorsValid);
        QCOMPARE(f->Xfakt, 60.0);
        QCOMPARE(f->Yfakt, 70.0);
        QCOMPARE(f->XdiffLabel->text(), QStringLiteral("10"));
        QCOMPARE(f->Label4->text(), PromptDigitize);
    }


    void nothingBeforeAPicture()
    {
        // A driver of its own, because init's driver already has a picture loaded.
        FormDriver fresh;
        TMainForm* g = fresh.form;
        fresh.right(100, 400);
        fresh.left(100, 400);
        fresh.move(412, 87);
        QCOMPARE(g->CalibStep, 0);
        QCOMPARE(g->XoLabel->text(), QString());
        QCOMPARE(g->xyLabel->text(), QString());
        QCOMPARE(g->Label4->text(), PromptOpen);
        QCOMPARE(fresh.dialogs.messages(), QStringList());
        // No dialog at all was opened.
        QCOMPARE(fresh.dialogs.unexpected(), QStringList());
    }

    // Both buttons held: the calibration half first, then the capture.
    void bothButtonsHeld()
    {
        d->calibrate("10", "5");
        // A left press with the right button also held: the right half counts as the fourth
        // calibration press (step 4). The left half then captures a point at (400, 190), read as
        // 5,00.
        f->Image1MouseDown(Qt::LeftButton, Qt::LeftButton | Qt::RightButton, 400, 190);
        QCOMPARE(f->CalibStep, 4);
        QCOMPARE(f->PointRowCount(), 1);
        QCOMPARE(f->PointCell(0, ColX), QStringLiteral("   5,00"));
        QCOMPARE(d->dialogs.messages(), QStringList());
    }
};

KUVARO_TEST_MAIN(TestCalibration)
#include "tst_calibration.moc"
