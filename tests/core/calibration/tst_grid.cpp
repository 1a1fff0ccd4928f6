// The calibrated grid: round values per axis and the lines' ends through the
// conversion.

#include "calibration/Grid.h"
#include "common/CoreTestMain.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

using namespace kuvaro;

using Values = QList<double>;
// Registering the types lets them serve as QTest columns and be read back with QFETCH.
Q_DECLARE_METATYPE(kuvaro::AxisScale)
Q_DECLARE_METATYPE(kuvaro::AxisConversion)
Q_DECLARE_METATYPE(kuvaro::Axis)

class TestGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void values_data()
    {
        QTest::addColumn<AxisScale>("scale");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        // lines is a target count of grid lines. The step chosen is a round value near span /
        // lines, and the values are the multiples of that step that lie within the range.
        QTest::addColumn<int>("lines");
        QTest::addColumn<Values>("expected");
        const auto L = AxisScale::Linear;
        const auto G = AxisScale::Logarithmic;
        // 0 to 10 with 10 lines gives a step of 1, and both ends are included: eleven values.
        QTest::newRow("0 to 10") << L << 0.0 << 10.0 << 10 << Values{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        // 30 years over 10 lines would be 3. The step becomes 5, giving seven values.
        QTest::newRow("years in fives") << L << 1990.0 << 2020.0 << 10
                                        << Values{1990, 1995, 2000, 2005, 2010, 2015, 2020};
        // A reversed range still gives rising values. 1 over 5 lines gives a step of 0.2.
        QTest::newRow("reversed, tenths in twos") << L << 1.0 << 0.0 << 5 << Values{0, 0.2, 0.4, 0.6, 0.8, 1};
        // Values are multiples of the step 2, not offsets from -3, so the first is -2.
        QTest::newRow("across 0, not from the end") << L << -3.0 << 7.0 << 5 << Values{-2, 0, 2, 4, 6};
        // 0.0032 over 4 lines is 0.0008, and the step becomes 0.001.
        QTest::newRow("thousandths") << L << 0.001 << 0.0042 << 4 << Values{0.001, 0.002, 0.003, 0.004};
        QTest::newRow("empty range") << L << 5.0 << 5.0 << 10 << Values{};
        QTest::newRow("not finite") << L << 0.0 << double(INFINITY) << 10 << Values{};
        // -1e308 to 1e308 spans 2e308, which is beyond double range, so no values are given.
        QTest::newRow("span beyond the range") << L << -1e308 << 1e308 << 10 << Values{};
        // Near 1e17 neighbouring doubles lie 16 apart, so steps of about 6.4 cannot be told apart
        // and the list is empty.
        QTest::newRow("steps below a double's resolution") << L << 1e17 << 1e17 + 64 << 10 << Values{};
        QTest::newRow("five decades") << G << 1e-3 << 1e2 << 10 << Values{0.001, 0.01, 0.1, 1, 10, 100};
        // Two decades leave room for 2 and 5 between the powers of ten. Twenty decades over 10
        // lines keep only every second power.
        QTest::newRow("two decades with 2 and 5") << G << 1.0 << 100.0 << 10 << Values{1, 2, 5, 10, 20, 50, 100};
        // 3 to 30 crosses one decade and keeps only 5, 10 and 20 inside it.
        QTest::newRow("one decade crossed") << G << 3.0 << 30.0 << 10 << Values{5, 10, 20};
        QTest::newRow("twenty decades in twos")
            << G << 1e-10 << 1e10 << 10 << Values{1e-10, 1e-8, 1e-6, 1e-4, 1e-2, 1, 1e2, 1e4, 1e6, 1e8, 1e10};
        // A range inside one decade falls back to linear steps, here 1.
        QTest::newRow("within a decade, linear steps") << G << 2.0 << 8.0 << 10 << Values{2, 3, 4, 5, 6, 7, 8};
        // A logarithmic range reaching 0 gives no values.
        QTest::newRow("log reaching 0") << G << 0.0 << 10.0 << 10 << Values{};
    }

    void values()
    {
        QFETCH(AxisScale, scale);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(int, lines);
        // Exact: the values are the doubles nearest the round decimals.
        QTEST(gridValues(scale, from, to, lines), "expected");
    }

    void labels()
    {
        // Labels use a comma, show 0.1 + 0.2 as 0,3, use exponent form for 1e-5, and drop the sign
        // of -0.0.
        QCOMPARE(gridLabel(1990), QStringLiteral("1990"));
        QCOMPARE(gridLabel(0.2 + 0.1), QStringLiteral("0,3"));
        QCOMPARE(gridLabel(1e-5), QStringLiteral("1E-05"));
        QCOMPARE(gridLabel(-0.0), QStringLiteral("0"));
    }

    void lines_data()
    {
        QTest::addColumn<AxisConversion>("conversion");
        QTest::addColumn<Axis>("axis");
        QTest::addColumn<double>("value");
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        const AxisValues x{0, 10, AxisScale::Linear};
        // Over the picture 0..500 x 0..400: X from -1.25 to 11.25, Y from -0.5 to 3.5.
        const AxisConversion square({50, 350}, {450, 350}, {50, 50}, x, {0, 3, AxisScale::Linear});
        // X = 4 lies 160 units right of 50, at 210. Its line runs the picture's full height, from
        // y 400 to y 0.
        QTest::newRow("X line") << square << Axis::X << 4.0 << QPointF(210, 400) << QPointF(210, 0);
        // Y = 1.5 lies 150 units above 350, at 200, and its line runs from x 0 to x 500.
        QTest::newRow("Y line") << square << Axis::Y << 1.5 << QPointF(0, 200) << QPointF(500, 200);
        // Y from 10^-3 at 350 to 10^2 at 50: a decade every 60 units.
        const AxisConversion logY({50, 350}, {450, 350}, {50, 50}, x, {1e-3, 1e2, AxisScale::Logarithmic});
        // 10 is four decades above 10^-3, so it lies 240 units above 350, at 110.
        QTest::newRow("log Y line") << logY << Axis::Y << 10.0 << QPointF(0, 110) << QPointF(500, 110);
    }

    void lines()
    {
        QFETCH(AxisConversion, conversion);
        QFETCH(Axis, axis);
        QFETCH(double, value);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        const QList<GridLine> grid = calibratedGrid(conversion, QRectF(0, 0, 500, 400));
        // The wanted line is found by axis and exact value, so the test relies on grid values
        // being exactly the values each row names.
        const auto line = std::find_if(grid.begin(), grid.end(),
                                       [&](const GridLine& l) { return l.axis == axis && l.value == value; });
        QVERIFY(line != grid.end());
        QVERIFY2(QLineF(line->from, from).length() < 1e-9 && QLineF(line->to, to).length() < 1e-9,
                 qPrintable(QStringLiteral("%1,%2 %3,%4")
                                .arg(line->from.x())
                                .arg(line->from.y())
                                .arg(line->to.x())
                                .arg(line->to.y())));
        // Each line carries the same label that gridLabel gives for its value.
        QCOMPARE(line->label, gridLabel(value));
    }

    // On a turned page the lines of one X value run along the Y axis, and
    // those of one Y value along the X axis.
    void linesFollowTurnedAxes()
    {
        // The X end lies slightly above the origin and the Y end slightly to the right of
        // vertical, so both axes are turned.
        const QPointF o(60, 340), ex(395, -10), ey(8, -300);
        const AxisConversion c(o, o + ex, o + ey, {0, 50, AxisScale::Linear}, {0, 200, AxisScale::Linear}, true);
        const QList<GridLine> grid = calibratedGrid(c, QRectF(0, 0, 500, 400));
        QVERIFY(grid.size() > 10);
        for (const GridLine& l : grid) {
            const QPointF d = l.to - l.from;
            const QPointF along = l.axis == Axis::X ? ey : ex;
            // The cross product of the line's direction and the axis's direction must be near
            // zero, relative to their lengths, which means the two are parallel.
            QVERIFY(std::abs(d.x() * along.y() - d.y() * along.x()) < 1e-9 * QLineF({}, d).length() * QLineF({}, along).length());
        }
        // A default-constructed conversion yields no grid lines.
        QVERIFY(calibratedGrid(AxisConversion(), QRectF(0, 0, 500, 400)).isEmpty());
    }
};

KUVARO_CORE_TEST_MAIN(TestGrid)
#include "tst_grid.moc"
