// The axes' settings in the real window: values at the origin, logarithmic
// axes and the tilt correction through the wider input dialog, the rows that
// follow a change, the lean, the calibrated grid, and the accuracy on charts
// drawn by a plotting library, clicked as a user clicks them.

#include "calibration/CalibrationMath.h"
#include "common/FormDriver.h"
#include "common/ProgramTexts.h"
#include "common/TestFiles.h"
#include "common/TestMain.h"
#include "core/calibration/ChartFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <memory>

using namespace kuvaro;
using namespace kuvaro::test;

namespace {

const QString MsgNotPositive = QStringLiteral("Auf einer logarithmischen Achse müssen beide Werte größer als 0 sein.");

// What the user enters in the wider form: the values at the origin, the far
// entries (a difference, or the value on a logarithmic axis), the switches.
struct Axes
{
    QString xo, x1, yo, y1;
    bool xLog = false, yLog = false, tilt = false;
};

DialogScript::Step enterAxes(const Axes& a)
{
    return DialogScript::inInput([a](TInputMessageForm* w) {
        QVERIFY(w->XoEdit->isVisible());
        w->XLogBox->setChecked(a.xLog);
        w->YLogBox->setChecked(a.yLog);
        w->TiltBox->setChecked(a.tilt);
        w->XoEdit->setText(a.xo);
        w->YoEdit->setText(a.yo);
        w->InputEdit1->setText(a.x1);
        w->InputEdit2->setText(a.y1);
        QTest::mouseClick(w->UebernehmenBtn, Qt::LeftButton);
    });
}

QString number(double v) { return QString::number(v, 'g', 12); }

} // namespace

Q_DECLARE_METATYPE(Axes)

class TestAxes : public QObject
{
    Q_OBJECT

    std::unique_ptr<FormDriver> d;
    TMainForm* f = nullptr;

    void openAxes(const DialogScript::Step& step)
    {
        d->dialogs.then(step);
        QTest::mouseClick(f->AchsenSBtn, Qt::LeftButton);
    }

private Q_SLOTS:
    void init()
    {
        d = std::make_unique<FormDriver>();
        f = d->form;
    }

    void cleanup() { FormDriver::finish(d); }

    // The axes belong to a picture: the button waits for one.
    void axesNeedAPicture()
    {
        QVERIFY(!f->AchsenSBtn->isEnabled());
        d->load();
        QVERIFY(f->AchsenSBtn->isEnabled());
    }

    // The example calibration, then the settings: the read-out at (400, 190)
    // and the point captured there follow at once; the file's texts too.
    void settingsAfterCapture_data()
    {
        QTest::addColumn<Axes>("axes");
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::newRow("the defaults again") << Axes{"", "10", "", "5"} << "   5,00" << "   3,00";
        QTest::newRow("origin values") << Axes{"1990", "10", "-50", "5"} << "1995,00" << " -47,00";
        QTest::newRow("origin values as 0") << Axes{"0", "10", "0,0", "5"} << "   5,00" << "   3,00";
        // Half-way along 1 to 1000 is 10^1,5; 0,6 of the way from 0,01 to 100 is 10^0,4.
        QTest::newRow("logarithmic") << Axes{"1", "1000", "0.01", "100", true, true} << "  31,6" << "   2,5";
        // (300, -210) from the origin along (600, -20) and (20, -350).
        QTest::newRow("tilt corrected") << Axes{"", "10", "", "5", false, false, true} << "   4,81" << "   2,86";
    }

    void settingsAfterCapture()
    {
        QFETCH(Axes, axes);
        d->load();
        d->calibrate("10", "5");
        d->capture({{400, 190}});
        f->PointsUnsaved = 0;
        openAxes(enterAxes(axes));
        QTEST(f->PointCell(0, ColX), "x");
        QTEST(f->PointCell(0, ColY), "y");
        QFETCH(QString, x);
        QFETCH(QString, y);
        QCOMPARE(f->xyAktLabel->text(), x + " | " + y + " ");
        QCOMPARE(f->PointFileText(0, ColX), x);
        // The hidden value at full precision reads as the text does.
        QCOMPARE(formatReadout(f->PointValues(0).x()).trimmed().left(3), x.trimmed().left(3));
        const bool changed = QTest::currentDataTag() != QByteArray("the defaults again");
        QCOMPARE(f->PointsUnsaved, changed ? 1 : 0);
        QCOMPARE(f->Label4->text(), PromptDigitize);
        QCOMPARE(d->dialogs.messages(), QStringList());
    }

    // The area and the file follow the settings, with the digits the list shows.
    void areaAndFileFollow()
    {
        d->load();
        d->calibrate("10", "5");
        d->capture({{400, 190}, {520, 120}});
        openAxes(enterAxes({"1990", "10", "-50", "5"}));
        d->dialogs.then(DialogScript::clickNein());
        QTest::mouseClick(f->BerechneSBtn, Qt::LeftButton);
        const QString path = d->folder.filePath(QStringLiteral("achsen.csv"));
        d->dialogs.then(DialogScript::typeFileName(path)).then(DialogScript::clickNein());
        QTest::mouseClick(f->ErgSpeichernSBtn, Qt::LeftButton);
        // (1997 - 1995) * (-46 - 47) / 2
        QCOMPARE(d->dialogs.messages().first(),
                 QStringLiteral("Die Fläche zwischen digitalisierter Polygonlinie und X-Achse beträgt  -93,00"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.at(5), QByteArray("1;1995,00; -47,00;;\r"));
        QCOMPARE(lines.at(6), QByteArray("2;1997,00; -46,00;=(B7-B6)*(C7+C6)/2;\r"));
        QCOMPARE(f->PointsUnsaved, 0);
    }

    // A logarithmic axis needs values above 0: the message, the dialog again
    // with the faulty entry focused; leaving it keeps the former settings.
    void logarithmicValueNotPositive()
    {
        d->load();
        d->calibrate("10", "5");
        d->capture({{400, 190}});
        bool originFocused = false;
        d->dialogs.then(enterAxes({"0", "1000", "", "5", true})).then(DialogScript::clickNein());
        openAxes(DialogScript::inInput([&](TInputMessageForm* w) {
            originFocused = w->focusWidget() == w->XoEdit && w->XoEdit->text().isEmpty();
            QTest::keyClick(w, Qt::Key_Escape);
        }));
        QCOMPARE(d->dialogs.messages(), QStringList{MsgNotPositive});
        QVERIFY(originFocused);
        QVERIFY(f->FactorsValid);
        QCOMPARE(f->XScale, AxisScale::Linear);
        QCOMPARE(f->PointCell(0, ColX), QStringLiteral("   5,00"));
        QCOMPARE(f->XfaktLabel->text(), QStringLiteral("60"));
    }

    // Given before the three points, the settings make the third press calibrate without asking.
    void settingsBeforeThePoints()
    {
        d->load();
        // By keyboard: Alt+A is the axes button's key.
        d->dialogs.then(enterAxes({"1990", "10", "", "5"}));
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QTest::keyClick(f, Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY(d->dialogs.allUsed());
        QTRY_COMPARE(f->Label4->text(), PromptOrigin);
        QVERIFY(!d->input->isVisible());
        d->right(100, 400);
        d->right(700, 380);
        d->right(120, 50);
        QVERIFY(f->FactorsValid);
        QCOMPARE(d->inputPrompts, QStringList{PromptAxes});
        d->move(400, 190);
        QCOMPARE(f->xyAktLabel->text(), QStringLiteral("1995,00 |    3,00 "));
        // "Reset all" returns to the defaults: the next calibration asks in the small form.
        f->ResetAllesSBtnClick();
        QVERIFY(f->AxesAtDefaults());
        d->calibrate("10", "5");
        QCOMPARE(d->inputPrompts.mid(1), QStringList{PromptDifferences});
    }

    // The small form widens with Alt+A; the wider form runs X, Y row by row,
    // then the button, the scales and the tilt switch; it shows the lean.
    void widerFormByKeyboard()
    {
        d->load();
        QStringList chain;
        QString lean;
        QSize size;
        d->right(100, 400);
        d->right(700, 380);
        d->dialogs.then(DialogScript::inInput([&](TInputMessageForm* w) {
            QTest::keyClick(w, Qt::Key_A, Qt::AltModifier);
            size = w->size();
            lean = w->LeanLabel->text();
            for (int i = 0; i < 8; ++i) {
                chain << w->focusWidget()->objectName();
                QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
            }
            w->XoEdit->setText("1990");
            w->InputEdit1->setText("10");
            w->InputEdit2->setText("5");
            QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        }));
        d->right(120, 50);
        QCOMPARE(size, QSize(366, 208));
        QCOMPARE(chain, QStringList({"XoEdit", "YoEdit", "InputEdit1", "InputEdit2", "UebernehmenBtn", "XLogBox",
                                     "YLogBox", "TiltBox"}));
        // atan(20 / 600) and atan(20 / 350).
        QCOMPARE(lean, QStringLiteral("X-Achse 1,9° geneigt, Y-Achse 3,3° geneigt"));
        // And at the head of each column of the calibration table, above the factor.
        QCOMPARE(f->Label6->text(), QStringLiteral("X 1,9°"));
        QCOMPARE(f->Label7->text(), QStringLiteral("Y 3,3°"));
        QVERIFY(f->XfaktLabel->toolTip().startsWith(QStringLiteral("X-Achse 1,9° geneigt")));
        QVERIFY(f->FactorsValid);
        QCOMPARE(f->XoValueText, QStringLiteral("1990"));
        QCOMPARE(d->inputPrompts, QStringList{PromptDifferences});
        f->ResetAllesSBtnClick();
        QCOMPARE(f->Label6->text(), QStringLiteral("X"));
        QCOMPARE(f->Label7->text(), QStringLiteral("Y"));
    }

    // Redrawn after a point is taken back, the far crosses stand where they
    // were taken when the tilt correction reads them whole, else on the axes
    // through the origin.
    void crossesRedrawn_data()
    {
        QTest::addColumn<bool>("tilt");
        QTest::addColumn<QPoint>("xCross");
        QTest::addColumn<QPoint>("yCross");
        QTest::newRow("separate factors") << false << QPoint(350, 200) << QPoint(50, 25);
        QTest::newRow("tilt corrected") << true << QPoint(350, 190) << QPoint(60, 25);
    }

    void crossesRedrawn()
    {
        QFETCH(bool, tilt);
        QFETCH(QPoint, xCross);
        QFETCH(QPoint, yCross);
        d->load();
        d->calibrate("10", "5");
        openAxes(enterAxes({"", "10", "", "5", false, false, tilt}));
        d->capture({{400, 190}});
        QTest::mouseClick(f->BackStepSBtn, Qt::LeftButton);
        // The arm left of each cross's centre.
        QCOMPARE(f->Image1->Picture.pixel(xCross - QPoint(2, 0)), Maroon);
        QCOMPARE(f->Image1->Picture.pixel(yCross - QPoint(2, 0)), Blue);
    }

    // The grid: over the view only, off by default, Ctrl+G and the button, off after "Reset all".
    void grid()
    {
        d->load();
        QVERIFY(!f->GitterSBtn->isChecked());
        QVERIFY(!f->GitterSBtn->toolTip().isEmpty());
        d->calibrate("10", "5");
        const QImage working = f->Image1->Picture;
        const QImage plain = f->Image1->grab().toImage();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QTest::keyClick(f, Qt::Key_G, Qt::ControlModifier);
        // A button's shortcut clicks it as the eye can follow, a moment later.
        QTRY_VERIFY(f->GitterSBtn->isChecked());
        QVERIFY(f->Image1->grid().size() >= 10);
        QVERIFY(f->Image1->grab().toImage() != plain);
        QVERIFY(f->Image1->Picture == working);
        // A line of X = 5 runs through (400, ...) on this calibration.
        bool five = false;
        for (const GridLine& g : f->Image1->grid())
            five = five || (g.axis == Axis::X && g.label == QStringLiteral("5") && qAbs(g.from.x() - 400) < 1e-9);
        QVERIFY(five);
        QTest::mouseClick(f->GitterSBtn, Qt::LeftButton);
        QVERIFY(f->Image1->grid().isEmpty());
        QTest::mouseClick(f->GitterSBtn, Qt::LeftButton);
        f->ResetAllesSBtnClick();
        QVERIFY(!f->GitterSBtn->isChecked());
        QVERIFY(f->Image1->grid().isEmpty());
    }

    // Each chart as a user digitizes it: loaded into the window, the axes
    // set, the three calibration points and every data point clicked at the
    // view unit nearest to its true position; the values the list keeps and
    // the file's texts within 0.3 % of each axis' range (of its decades on a
    // logarithmic axis).
    void chartAccuracy_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : chartNames)
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void chartAccuracy()
    {
        QFETCH(QString, name);
        const QString path = testFile(QStringLiteral("core/calibration/charts/%1.txt").arg(name));
        QVERIFY(!path.isEmpty());
        const Chart c = readChart(path);
        const QImage picture(QFileInfo(path).dir().filePath(c.picture));
        QVERIFY(!picture.isNull());
        d->load(picture.convertToFormat(QImage::Format_RGB32), name + QStringLiteral(".bmp"));
        const double scale = f->DisplayScale;
        auto far = [](const AxisValues& a) { return number(a.logarithmic() ? a.far : a.far - a.origin); };
        openAxes(enterAxes(
            {number(c.x.origin), far(c.x), number(c.y.origin), far(c.y), c.x.logarithmic(), c.y.logarithmic(), c.tilt}));
        for (QPointF p : {c.origin, c.farX, c.farY}) {
            const QPoint at = clicked(p, scale).toPoint();
            d->right(at.x(), at.y());
        }
        QVERIFY(f->FactorsValid);
        QList<QPoint> points;
        for (QPointF p : c.positions)
            points << clicked(p, scale).toPoint();
        d->capture(points);
        QCOMPARE(f->PointRowCount(), c.positions.size());

        // The largest errors of the values and of the file's texts, X and Y.
        auto errors = [&] {
            QList<double> e(4, 0.0);
            for (int i = 0; i < f->PointRowCount(); ++i) {
                const QPointF v = f->PointValues(i);
                const double written[2] = {readCommaNumber(f->PointFileText(i, ColX)),
                                           readCommaNumber(f->PointFileText(i, ColY))};
                e[0] = std::max(e[0], percentOfRange(c.x, v.x(), c.values[i].x()));
                e[1] = std::max(e[1], percentOfRange(c.y, v.y(), c.values[i].y()));
                e[2] = std::max(e[2], percentOfRange(c.x, written[0], c.values[i].x()));
                e[3] = std::max(e[3], percentOfRange(c.y, written[1], c.values[i].y()));
            }
            return e;
        };
        const QList<double> e = errors();
        qInfo("%-13s scale %.3f, %2d points, tilt %-3s  largest error X %.3f %%, Y %.3f %%; in the file X %.3f %%, "
              "Y %.3f %%; first row %s | %s",
              qPrintable(name), scale, f->PointRowCount(), c.tilt ? "on" : "off", e[0], e[1], e[2], e[3],
              qPrintable(f->PointCell(0, ColX)), qPrintable(f->PointCell(0, ColY)));
        for (double percent : e)
            QVERIFY2(percent <= 0.3, qPrintable(QString::number(percent)));
        if (c.tilt) {
            // For the record: the same clicks with the tilt correction switched off afterwards.
            openAxes(enterAxes({number(c.x.origin), far(c.x), number(c.y.origin), far(c.y), false, false, false}));
            const QList<double> straight = errors();
            qInfo("%-13s without the tilt correction: X %.3f %%, Y %.3f %%", qPrintable(name), straight[0], straight[1]);
        }
        QCOMPARE(d->dialogs.messages(), QStringList());
    }
};

KUVARO_TEST_MAIN(TestAxes)
#include "tst_axes.moc"
