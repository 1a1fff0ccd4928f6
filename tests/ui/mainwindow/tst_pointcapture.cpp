// Capturing points with the left button, taking them back, clearing them and
// the line colour, driven through the main window with real events.

#include "widgets/Controls.h"
#include "common/FormDriver.h"
#include "common/Pictures.h"
#include "common/ProgramTexts.h"
#include "common/TestMain.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>

#include <memory>

using namespace kuvaro;
using namespace kuvaro::test;

namespace {

// Both colours are opaque (qRgb sets alpha to 255), so they can be compared directly with
// QImage::pixel results.
const QRgb Black = qRgb(0, 0, 0);
const QRgb Red = qRgb(255, 0, 0);

// View positions of the points used below and their picture pixels at scale 2.
const QPoint P1(400, 190), P2(520, 120), P3(640, 330), P4(760, 260), P5(280, 470);

// Collects the text of every column from ColNr up to PointColumnCount for row r, so that a whole
// point row can be checked against one QStringList.
QStringList row(TMainForm* f, int r)
{
    QStringList cells;
    for (int c = ColNr; c < PointColumnCount; ++c)
        cells << f->PointCell(r, PointColumn(c));
    return cells;
}

} // namespace

// Each test slot gets a new FormDriver from init and gives it back in cleanup, so no points,
// colours or dialog answers carry over between tests.
class TestPointCapture : public QObject
{
    Q_OBJECT

    std::unique_ptr<FormDriver> d;
    // Points at d->form and is set again in every init; it is only valid while d owns that form.
    TMainForm* f = nullptr;

    // A calibration whose axis points lie on the axes through the origin, so
    // the redraw of the crosses puts them back where they were.
    static void calibrateOnAxes(FormDriver& drv)
    {
        // The origin is at view (100,400), the X-axis point is 600 pixels to its right for 10
        // units, and the Y-axis point is 350 pixels up for 5 units. This gives Xfakt 600/10 = 60
        // and Yfakt 350/5 = 70.
        drv.calibrate("10", "5", {100, 400}, {700, 400}, {100, 50});
    }

    // Wraps the driver's capture, which takes a list of points, for a single point.
    void capture(QPoint p) { d->capture({p}); }

private Q_SLOTS:
    // Checking the factors here makes every test start from a known calibration with nothing
    // unsaved. Any value below depends on these factors.
    void init()
    {
        d = std::make_unique<FormDriver>();
        f = d->form;
        d->load();
        calibrateOnAxes(*d);
        QCOMPARE(f->Xfakt, 60.0);
        QCOMPARE(f->Yfakt, 70.0);
        QCOMPARE(f->PointsUnsaved, 0);
    }

    // Hands the owning pointer back to the driver, which ends the run of this form before the next
    // init makes a new one.
    void cleanup() { FormDriver::finish(d); }

    void firstPointIsADotSecondALine()
    {
        const QImage calibrated = f->Image1->Picture;
        // P1 at view (400,190) gives x = (400-100)/60 = 5 and y = (400-190)/70 = 3, and picture
        // pixel (200,95), which is half the view position.
        capture(P1);
        QCOMPARE(f->PointCount, 1);
        QCOMPARE(f->PointRowCount(), 1);
        QCOMPARE(row(f, 0), QStringList({"1", "   5,00", "   3,00", "200", "95", "0"}));
        // The first point of a polyline changes exactly one pixel, its own dot.
        QCOMPARE(changedPixels(calibrated, f->Image1->Picture), QSet<QPoint>{QPoint(200, 95)});
        QCOMPARE(f->Image1->Picture.pixel(200, 95), Black);
        QCOMPARE(f->PointsUnsaved, 1);
        // The cursor fields hold the picture coordinates of the last capture, not the view
        // coordinates.
        QCOMPARE(f->CursorIx, 200);
        QCOMPARE(f->CursorIy, 95);

        const QImage afterFirst = f->Image1->Picture;
        capture(P2);
        // P2 gives (520-100)/60 = 7 and (400-120)/70 = 4, at picture (260,60).
        QCOMPARE(row(f, 1), QStringList({"2", "   7,00", "   4,00", "260", "60", "0"}));
        const QSet<QPoint> line = changedPixels(afterFirst, f->Image1->Picture);
        // 60 columns from 200 to 260: the start was painted as the dot, the end is left out.
        QCOMPARE(line.size(), 59);
        for (QPoint p : line) {
            QCOMPARE(f->Image1->Picture.pixel(p), Black);
            QVERIFY(p.x() > 200 && p.x() < 260);
        }
        // The end pixel of the segment still shows the loaded picture; it is painted only as the
        // start of the next segment.
        QCOMPARE(f->Image1->Picture.pixel(260, 60), d->picture.pixel(260, 60));
        QCOMPARE(d->dialogs.messages(), QStringList());
        // A successful capture leaves the digitising prompt unchanged and opens no message.
        QCOMPARE(f->Label4->text(), PromptDigitize);
    }

    // Values are traced with Xfakt 60 and Yfakt 70. P3 gives 540/60 = 9 and 70/70 = 1. P4 gives
    // 660/60 = 11 and 140/70 = 2. P5 gives 180/60 = 3 and -70/70 = -1. (70,435) gives -30/60 and
    // -35/70, both -0,5. Picture pixels are truncated halves, so 435 becomes 217.
    void rowFormat_data()
    {
        QTest::addColumn<QString>("dx");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("whole values") << "10" << P3 << QStringList({"1", "   9,00", "   1,00", "320", "165", "0"});
        QTest::newRow("two digits") << "10" << P4 << QStringList({"1", "  11,00", "   2,00", "380", "130", "0"});
        QTest::newRow("negative") << "10" << P5 << QStringList({"1", "   3,00", "  -1,00", "140", "235", "0"});
        QTest::newRow("half units") << "10" << QPoint(70, 435)
                                    << QStringList({"1", "  -0,50", "  -0,50", "35", "217", "0"});
        // 1/60 = 0.0167 is shown as 0,02 and 1/70 = 0.0143 as 0,01. The view point (101,399) lies
        // on picture (50,199).
        QTest::newRow("rounding to two decimals")
            << "10" << QPoint(101, 399) << QStringList({"1", "   0,02", "   0,01", "50", "199", "0"});
        // Longer values are not cut: 600 units are 100000 with this difference.
        QTest::newRow("long value") << "100000" << QPoint(700, 330)
                                    << QStringList({"1", "100000,0", "   1,00", "350", "165", "0"});
        // 301/60 = 5.017 and 209/70 = 2.986 round to 5,02 and 2,99. The odd view position still
        // maps to the same picture pixel as P1.
        QTest::newRow("odd view position") << "10" << QPoint(401, 191)
                                           << QStringList({"1", "   5,02", "   2,99", "200", "95", "0"});
    }

    void rowFormat()
    {
        QFETCH(QString, dx);
        QFETCH(QPoint, at);
        QFETCH(QStringList, expected);
        // Only a row with another X difference needs a full reset and a new calibration; the
        // others use the one from init.
        if (dx != "10") {
            f->ResetAllesSBtnClick();
            d->calibrate(dx, "5", {100, 400}, {700, 400}, {100, 50});
        }
        capture(at);
        QCOMPARE(row(f, 0), expected);
    }

    // The press itself decides the values, also when the last move was elsewhere.
    void pressWithoutAMoveBefore()
    {
        // The move goes to P1, but the press at (640,400) is what is recorded: 540/60 = 9 and 0/70
        // = 0, at picture (320,200).
        d->move(P1.x(), P1.y());
        d->left(640, 400);
        QCOMPARE(row(f, 0), QStringList({"1", "   9,00", "   0,00", "320", "200", "0"}));
        // The live coordinate label also follows the press, not the earlier move.
        QCOMPARE(f->xyAktLabel->text(), QStringLiteral("   9,00 |    0,00 "));
    }

    // The row value is the number of calibration points pressed before the left click; all three
    // cases are short of the three points a capture needs.
    void refusedBeforeCalibration_data()
    {
        QTest::addColumn<int>("rightPresses");
        QTest::newRow("no calibration point") << 0;
        QTest::newRow("origin only") << 1;
        QTest::newRow("origin and X axis") << 2;
    }

    void refusedBeforeCalibration()
    {
        QFETCH(int, rightPresses);
        f->ResetAllesSBtnClick();
        // Only the origin and the X-axis point are listed, because at most two right presses are
        // made.
        const QPoint points[] = {{100, 400}, {700, 400}};
        for (int i = 0; i < rightPresses; ++i)
            d->right(points[i].x(), points[i].y());
        const QImage before = f->Image1->Picture;
        d->move(P1.x(), P1.y());
        d->left(P1.x(), P1.y());
        // The refusal shows exactly one message and leaves the rows, counters, unsaved state,
        // calibration step and picture as they were.
        QCOMPARE(d->dialogs.messages(), QStringList{MsgNotCalibrated});
        QCOMPARE(f->PointRowCount(), 0);
        QCOMPARE(f->PointCount, 0);
        QCOMPARE(f->PointsUnsaved, 0);
        QCOMPARE(f->CalibStep, rightPresses);
        QVERIFY(f->Image1->Picture == before);
    }

    // A left double click captures twice at one pixel; the second paints nothing.
    void twoCapturesOnOnePixel()
    {
        capture(P1);
        capture(P2);
        const QImage before = f->Image1->Picture;
        // The press and double-click events both land on P2; the release afterwards completes the
        // sequence.
        QTest::mouseDClick(f->Image1, Qt::LeftButton, {}, P2);
        QTest::mouseRelease(f->Image1, Qt::LeftButton, {}, P2);
        QCOMPARE(f->PointRowCount(), 3);
        QVERIFY(f->Image1->Picture == before);
        // Apart from its number, the third row must equal the second: same values, picture pixel
        // and colour.
        QStringList second = row(f, 1), third = row(f, 2);
        QCOMPARE(third.takeFirst(), QStringLiteral("3"));
        second.removeFirst();
        QCOMPARE(third, second);
    }

    void newRowIsSelectedAndVisible()
    {
        // Enough rows that the list has to scroll.
        for (int i = 0; i < 40; ++i)
            capture(QPoint(300 + 10 * i, 200 + (i % 7) * 9));
        // Each capture adds a row, selects only that row and makes it current. The checks below
        // show the list scrolled far enough that row 39 lies inside the viewport.
        QCOMPARE(f->PointRowCount(), 40);
        const QModelIndex last = f->ListModel->index(39, ColNr);
        QCOMPARE(f->ListView1->currentIndex().row(), 39);
        QVERIFY(f->ListView1->selectionModel()->isRowSelected(39, QModelIndex()));
        QCOMPARE(f->ListView1->selectionModel()->selectedRows().size(), 1);
        QVERIFY(f->ListView1->verticalScrollBar()->value() > 0);
        QVERIFY(f->ListView1->viewport()->rect().contains(f->ListView1->visualRect(last)));
        QCOMPARE(f->PointCell(39, ColNr), QStringLiteral("40"));
    }

    void backStepWithThreeRows()
    {
        capture(P1);
        capture(P2);
        const QImage twoPoints = f->Image1->Picture;
        capture(P3);
        // The back step removes the last row and redraws the picture as it was after two points,
        // but PointCount stays at 3.
        f->BackStepSBtnClick();
        QCOMPARE(f->PointRowCount(), 2);
        QCOMPARE(f->PointCell(0, ColNr), QStringLiteral("1"));
        QCOMPARE(f->PointCell(1, ColNr), QStringLiteral("2"));
        QCOMPARE(f->PointCount, 3);
        QCOMPARE(f->Label4->text(), PromptDigitize);
        QVERIFY(f->Image1->Picture == twoPoints);
        // The back step leaves the list still unsaved, with the counter at 1.
        QCOMPARE(f->PointsUnsaved, 1);

        // The next point is number 4 and joined to row 2, as if 3 had never been.
        capture(P4);
        QCOMPARE(f->PointCell(2, ColNr), QStringLiteral("4"));
        // P4 gives 660/60 = 11 and 140/70 = 2.
        QCOMPARE(row(f, 2).mid(1), QStringList({"  11,00", "   2,00", "380", "130", "0"}));
        // A second driver that captures P1, P2 and P4 directly must draw the same picture, so
        // nothing of the P2 -> P3 segment remains.
        FormDriver other;
        other.load();
        calibrateOnAxes(other);
        for (QPoint p : {P1, P2, P4})
            other.left(p.x(), p.y());
        QVERIFY(f->Image1->Picture == other.form->Image1->Picture);
    }

    void backStepWithTwoRows()
    {
        // Only the second point goes; the first stays the start of the line.
        capture(P1);
        const QImage onePoint = f->Image1->Picture;
        capture(P2);
        f->BackStepSBtnClick();
        QCOMPARE(f->PointRowCount(), 1);
        QCOMPARE(row(f, 0), QStringList({"1", "   5,00", "   3,00", "200", "95", "0"}));
        QVERIFY(f->Image1->Picture == onePoint);

        // After the back step, P3 is joined to P1. A fresh capture of P1 then P3 after clearing
        // the list must draw the identical picture.
        capture(P3);
        QCOMPARE(f->PointRowCount(), 2);
        const QImage joined = f->Image1->Picture;
        f->ResetDigiKoordSBnClick();
        capture(P1);
        capture(P3);
        QVERIFY(f->Image1->Picture == joined);
    }

    void backStepWithOneRow()
    {
        const QImage calibrated = f->Image1->Picture;
        capture(P1);
        // A marker text shows whether the back step touches the prompt; with one row it must leave
        // the label alone.
        f->Label4->setText(QStringLiteral("unverändert"));
        f->BackStepSBtnClick();
        QCOMPARE(f->PointRowCount(), 0);
        // With no rows left, PointCount returns to 0, so the next capture is numbered 1 again.
        QCOMPARE(f->PointCount, 0);
        QCOMPARE(f->Label4->text(), QStringLiteral("unverändert"));
        QVERIFY(f->Image1->Picture == calibrated);

        // A new polyline: a dot, no line from the old point.
        capture(P2);
        QCOMPARE(f->PointCell(0, ColNr), QStringLiteral("1"));
        // P2 alone changes only its own pixel (260,60): the removed P1 is not joined to it.
        QCOMPARE(changedPixels(calibrated, f->Image1->Picture), QSet<QPoint>{QPoint(260, 60)});
    }

    void backStepOnAnEmptyList()
    {
        // Axis points pressed off the axes: the restore shows in the crosses
        // moving onto the axes through the origin.
        f->ResetAllesSBtnClick();
        d->calibrate("10", "5", {100, 400}, {700, 380}, {120, 50});
        // The X-axis point was pressed at view (700,380), so its cross is around picture row 190
        // until the back step.
        QCOMPARE(f->Image1->Picture.pixel(349, 190), Maroon);
        // On an empty list the back step only restores the calibrated picture. The crosses are
        // redrawn from the factors, so they move to row 200 (view 400) and to column 49 (view
        // 100).
        f->BackStepSBtnClick();
        QCOMPARE(f->Image1->Picture.pixel(349, 190), d->picture.pixel(349, 190));
        QCOMPARE(f->Image1->Picture.pixel(349, 200), Maroon);
        QCOMPARE(f->Image1->Picture.pixel(59, 25), d->picture.pixel(59, 25));
        QCOMPARE(f->Image1->Picture.pixel(49, 25), Blue);
        QCOMPARE(f->Image1->Picture.pixel(49, 200), Green);
        QCOMPARE(f->PointRowCount(), 0);
        QCOMPARE(f->PointCount, 0);
        QCOMPARE(f->Label4->text(), PromptDigitize);
        // With nothing to take back, the step shows no message.
        QCOMPARE(d->dialogs.messages(), QStringList());
    }

    void resetDigitalKeepsCalibration()
    {
        const QImage calibrated = f->Image1->Picture;
        capture(P1);
        capture(P2);
        capture(P3);
        // The label is emptied first, so the check below shows that the reset writes
        // PromptAfterTakeBack itself.
        f->Label4->clear();
        // A real click on the button goes through the same path as the slot call used in other
        // tests.
        QTest::mouseClick(f->ResetDigiKoordSBn, Qt::LeftButton);
        QCOMPARE(f->PointRowCount(), 0);
        QCOMPARE(f->PointCount, 0);
        QCOMPARE(f->Label4->text(), PromptAfterTakeBack);
        QVERIFY(f->Image1->Picture == calibrated);
        // The reset clears the points only; the calibration step, factors and their labels keep
        // the values from init.
        QCOMPARE(f->CalibStep, 3);
        QCOMPARE(f->Xfakt, 60.0);
        QCOMPARE(f->Yfakt, 70.0);
        QCOMPARE(f->XfaktLabel->text(), QStringLiteral("60"));
        QCOMPARE(f->XdiffLabel->text(), QStringLiteral("10"));
        QCOMPARE(f->XoLabel->text(), QStringLiteral("100"));
        // Clearing the list is itself an unsaved change.
        QCOMPARE(f->PointsUnsaved, 1);

        capture(P4);
        QCOMPARE(row(f, 0), QStringList({"1", "  11,00", "   2,00", "380", "130", "0"}));
        // After the reset, P4 starts a new polyline: it becomes row 1 and is drawn only as a dot
        // at (380,130).
        QCOMPARE(changedPixels(calibrated, f->Image1->Picture), QSet<QPoint>{QPoint(380, 130)});
    }

    void resetDigitalBeforeCalibrationKeepsThePrompt()
    {
        f->ResetAllesSBtnClick();
        d->right(100, 400);
        const QString prompt = f->Label4->text();
        f->ResetDigiKoordSBnClick();
        QCOMPARE(f->Label4->text(), prompt);
        // One right press leaves the calibration at step 1; the point reset does not move it.
        QCOMPARE(f->CalibStep, 1);
        // Without a complete calibration the crosses are not drawn again.
        QVERIFY(f->Image1->Picture == d->picture);
    }

    // A new colour takes effect at the next capture; drawn segments keep theirs,
    // also when the polyline is drawn again from the list.
    void colourChangeBetweenPoints()
    {
        capture(P1);
        capture(P2);
        d->chooseColour(QColor(255, 0, 0));
        // The label holds a TColor with red in its low byte, so pure red is 0x0000FF.
        QCOMPARE(labelColor(f->LinienFarbeLabel), TColor(0x0000FF));
        QCOMPARE(f->PointRowCount(), 2); // choosing draws nothing
        capture(P3);
        const QImage threePoints = f->Image1->Picture;
        d->chooseColour(QColor(0, 0, 255));
        capture(P4);
        d->chooseColour(QColor()); // cancelled: the colour stays blue
        capture(P5);

        // Each row stores the colour chosen at its capture, as a decimal TColor. Red is 255 and
        // blue is 0xFF0000 = 16711680. The first two rows keep black as 0.
        QCOMPARE(f->PointCell(0, ColLineCol), QStringLiteral("0"));
        QCOMPARE(f->PointCell(1, ColLineCol), QStringLiteral("0"));
        QCOMPARE(f->PointCell(2, ColLineCol), QStringLiteral("255"));
        QCOMPARE(f->PointCell(3, ColLineCol), QStringLiteral("16711680"));
        QCOMPARE(f->PointCell(4, ColLineCol), QStringLiteral("16711680"));
        const QImage& img = f->Image1->Picture;
        QCOMPARE(img.pixel(212, 88), Black); // on P1 -> P2
        QCOMPARE(img.pixel(260, 60), Red);   // a segment paints its start: P2 -> P3 is red
        QCOMPARE(img.pixel(290, 113), Red);
        QCOMPARE(img.pixel(320, 165), Blue); // P3 -> P4 and P4 -> P5 are blue
        QCOMPARE(img.pixel(220, 200), Blue);
        QCOMPARE(img.pixel(140, 235), d->picture.pixel(140, 235)); // the last point is not painted

        // Four rows and more: one step back keeps every remaining segment's colour.
        f->BackStepSBtnClick();
        f->BackStepSBtnClick();
        QCOMPARE(f->PointRowCount(), 3);
        QVERIFY(f->Image1->Picture == threePoints);
        // LineColor is taken back to 255, the colour stored in the last remaining row, rather than
        // the blue chosen last.
        QCOMPARE(f->LineColor, TColor(0x0000FF));
        QCOMPARE(f->Image1->Canvas.PenColor, clBlack);
    }

    // Every redraw of a longer polyline with several colours equals what the captures drew.
    void redrawEqualsCaptures()
    {
        // An invalid QColor in the colour list means that no colour is chosen before that capture.
        const QPoint points[] = {{300, 210}, {340, 250}, {420, 230}, {460, 140}, {380, 100}, {250, 160},
                                 {700, 480}, {705, 300}, {900, 300}, {1000, 560}};
        const QColor colours[] = {QColor(), QColor(255, 0, 0), QColor(), QColor(0, 200, 0), QColor(),
                                  QColor(0, 0, 255), QColor(), QColor(10, 20, 30), QColor(), QColor()};
        QList<QImage> snapshots;
        for (int i = 0; i < 10; ++i) {
            if (colours[i].isValid())
                d->chooseColour(colours[i]);
            capture(points[i]);
            snapshots << f->Image1->Picture;
        }
        // snapshots[n - 2] is the picture after capture n - 1. Each back step from 10 rows down to
        // 2 is compared with that stored picture; the failure message names the row count.
        for (int n = 10; n >= 3; --n) {
            f->BackStepSBtnClick();
            QCOMPARE(f->PointRowCount(), n - 1);
            QVERIFY2(f->Image1->Picture == snapshots[n - 2], qPrintable(QString::number(n - 1)));
        }
        // Every colour answer queued by chooseColour must have been taken by a dialog.
        QVERIFY(d->dialogs.allUsed());
    }

    void colourDialogOnlyForTheLeftButton()
    {
        QTest::mousePress(f->LinienFarbeLabel, Qt::RightButton, {}, QPoint(5, 5));
        QTest::mouseRelease(f->LinienFarbeLabel, Qt::RightButton, {}, QPoint(5, 5));
        // Events are processed before checking, so a dialog queued by the right press would
        // already have opened.
        QCoreApplication::processEvents();
        QCOMPARE(labelColor(f->LinienFarbeLabel), clBlack);
        QCOMPARE(d->dialogs.unexpected(), QStringList());
    }

    void fullResetMakesTheColourBlack()
    {
        d->chooseColour(QColor(255, 0, 0));
        capture(P1);
        // The full reset sets the line colour back to black; the next calibration and capture then
        // store 0.
        f->ResetAllesSBtnClick();
        QCOMPARE(labelColor(f->LinienFarbeLabel), clBlack);
        QCOMPARE(f->PointRowCount(), 0);
        calibrateOnAxes(*d);
        capture(P1);
        QCOMPARE(f->PointCell(0, ColLineCol), QStringLiteral("0"));
    }
};

// The test class is declared in this .cpp file, so the moc file included after this line supplies
// its meta-object code.
KUVARO_TEST_MAIN(TestPointCapture)
#include "tst_pointcapture.moc"
