// How close the conversion comes on charts drawn by a plotting library, whose
// true positions came from the library's own transforms (charts/make_charts.py
// made the pictures and the values; this test reads only the values). Each
// position is rounded to the nearest picture pixel, as a click lands; the
// calibration takes the true tick values; the largest error of the converted
// values and of their texts must stay within 0.3 % of the axis range (of the
// span in decades on a logarithmic axis).

#include "calibration/AxisConversion.h"
#include "calibration/CalibrationMath.h"
#include "calibration/DiagramNumbers.h"
#include "common/CoreTestMain.h"
#include "common/TestFiles.h"
#include "core/calibration/ChartFixture.h"

#include <cmath>

using namespace kuvaro;
using namespace kuvaro::test;

namespace {

struct Errors
{
    double value[2] = {0, 0}; // X, Y: the converted values
    double text[2] = {0, 0};  // the values as the file's texts write them
    int fewest[2] = {99, 99}, most[2] = {0, 0};
};

Errors measure(const Chart& chart, bool tilt, double scale = 1.0)
{
    const AxisConversion c(clicked(chart.origin, scale), clicked(chart.farX, scale), clicked(chart.farY, scale), chart.x,
                           chart.y, tilt);
    if (!c.valid())
        qFatal("calibration not valid: %s", qPrintable(c.faultText()));
    Errors e;
    for (qsizetype i = 0; i < chart.positions.size(); ++i) {
        const QPointF v = c.toValues(clicked(chart.positions[i], scale));
        for (int a = 0; a < 2; ++a) {
            const Axis axis = a == 0 ? Axis::X : Axis::Y;
            const AxisValues& values = c.values(axis);
            const double value = a == 0 ? v.x() : v.y();
            const double truth = a == 0 ? chart.values[i].x() : chart.values[i].y();
            const AxisResolution r = axisResolution(c, axis, scale);
            const int decimals = r.decimals(value);
            const double written = readCommaNumber(fileNumberText(value, decimals));
            // The text costs at most half a pixel's worth.
            const double worth = values.logarithmic() ? r.perPixel * std::abs(value) : r.perPixel;
            if (std::abs(written - value) > 0.5 * worth * (1 + 1e-9))
                qFatal("text of %.17g costs more than half a pixel", value);
            e.value[a] = std::max(e.value[a], percentOfRange(values, value, truth));
            e.text[a] = std::max(e.text[a], percentOfRange(values, written, truth));
            e.fewest[a] = std::min(e.fewest[a], decimals);
            e.most[a] = std::max(e.most[a], decimals);
        }
    }
    return e;
}

} // namespace

class TestChartAccuracy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chart_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : chartNames)
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void chart()
    {
        QFETCH(QString, name);
        const QString path = testFile(QStringLiteral("core/calibration/charts/%1.txt").arg(name));
        QVERIFY(!path.isEmpty());
        const Chart chart = readChart(path);
        QVERIFY(chart.positions.size() >= 10);
        const Errors e = measure(chart, chart.tilt);
        qInfo("%-13s %2lld points, tilt %-3s  largest error X %.3f %%, Y %.3f %% of the range; "
              "as written X %.3f %%, Y %.3f %%; decimals X %d-%d, Y %d-%d",
              qPrintable(name), qlonglong(chart.positions.size()), chart.tilt ? "on" : "off", e.value[0], e.value[1],
              e.text[0], e.text[1], e.fewest[0], e.most[0], e.fewest[1], e.most[1]);
        if (chart.tilt) {
            const Errors straight = measure(chart, false);
            qInfo("%-13s without the tilt correction: X %.3f %%, Y %.3f %%", qPrintable(name), straight.value[0],
                  straight.value[1]);
        }
        // For the record: a view at half size, where a click is two pixels wide.
        const Errors half = measure(chart, chart.tilt, 0.5);
        qInfo("%-13s at half size: X %.3f %%, Y %.3f %%; as written X %.3f %%, Y %.3f %%", qPrintable(name),
              half.value[0], half.value[1], half.text[0], half.text[1]);
        for (int a = 0; a < 2; ++a) {
            QVERIFY2(e.value[a] <= 0.3, a == 0 ? "X" : "Y");
            QVERIFY2(e.text[a] <= 0.3, a == 0 ? "X text" : "Y text");
        }
    }
};

KUVARO_CORE_TEST_MAIN(TestChartAccuracy)
#include "tst_chartaccuracy.moc"
