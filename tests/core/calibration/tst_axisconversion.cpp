// The conversion between positions and diagram values: linear and
// logarithmic axes, origin values, tilted and oblique axes, negative and
// reversed axes, both ways; today's worked examples bit for bit; the faults,
// the lean of the axes and the check of what the user typed for an axis.

#include "calibration/AxisConversion.h"
#include "calibration/AxisEntry.h"
#include "calibration/CalibrationMath.h"
#include "common/CoreTestMain.h"

#include <bit>
#include <cmath>
#include <numbers>

using namespace kuvaro;

// These three types are registered so that they can be used as QTest columns and fetched with
// QFETCH.
Q_DECLARE_METATYPE(kuvaro::AxisConversion)
Q_DECLARE_METATYPE(kuvaro::AxisConversion::Fault)
Q_DECLARE_METATYPE(kuvaro::AxisEntry)

namespace {

// Shorthand for a linear axis with its value at the origin and its value at the far point.
AxisValues lin(double origin, double far) { return {origin, far, AxisScale::Linear}; }
// Shorthand for a logarithmic axis. Both values must be above 0 for the conversion to be valid, as
// the fault rows show.
AxisValues log(double origin, double far) { return {origin, far, AxisScale::Logarithmic}; }

// Axes of the given lengths turned counterclockwise on the screen by `deg`
// about `origin`; X grows to the right, Y upwards before the turn.
AxisConversion turned(QPointF origin, double deg, double xLength, double yLength, AxisValues x, AxisValues y)
{
    // std::cos and std::sin take radians, so the angle is converted from degrees first.
    const double t = deg * std::numbers::pi / 180.0;
    // Screen y grows downwards, so the sine is negated to turn counterclockwise. At 0 degrees the
    // X far point is xLength to the right and the Y far point yLength above the origin.
    const QPointF ex(std::cos(t) * xLength, -std::sin(t) * xLength);
    const QPointF ey(-std::sin(t) * yLength, -std::cos(t) * yLength);
    // The last argument turns tilt correction on, so the conversion follows the turned axes rather
    // than screen horizontal and vertical.
    return AxisConversion(origin, origin + ex, origin + ey, x, y, true);
}

// The tolerance is relative for values above 1 in magnitude and absolute below 1. This lets tiny
// expected values such as 0 be compared without dividing by them.
bool near(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance * std::max(1.0, std::abs(b)); }

// Comparing bit patterns tells -0 from +0, which == would treat as equal. That is what "to the
// last bit" requires.
bool sameBits(double a, double b) { return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b); }

} // namespace

// Covers AxisConversion in both directions, its faults and the lean of the axes, as well as
// checkAxisEntry and the text helpers it relies on.
class TestAxisConversion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives a conversion, a picture position and the diagram values expected there.
    // Example: (250, 250) is halfway along both 300-pixel axes, so X is 1990 + 15 = 2005 and Y is
    // 50 + 25 = 75.
    void conversion_data()
    {
        QTest::addColumn<AxisConversion>("conversion");
        QTest::addColumn<QPointF>("position");
        QTest::addColumn<QPointF>("expected");
        const QPointF o(100, 400), fx(400, 400), fy(100, 100);
        QTest::newRow("origin values") << AxisConversion(o, fx, fy, lin(1990, 2020), lin(50, 100)) << QPointF(250, 250)
                                       << QPointF(2005, 75);
        QTest::newRow("origin values, tilt corrected but level")
            << AxisConversion(o, fx, fy, lin(1990, 2020), lin(50, 100), true) << QPointF(250, 250) << QPointF(2005, 75);
        // X grows leftwards and Y downwards here: (400 - 250)/300 * 30 = 15 and (300 - 100)/300 *
        // 300 = 200.
        QTest::newRow("reversed X, Y downwards")
            << AxisConversion({400, 100}, {100, 100}, {400, 400}, lin(0, 30), lin(0, 300)) << QPointF(250, 300)
            << QPointF(15, 200);
        QTest::newRow("negative values")
            << AxisConversion(o, fx, fy, lin(-10, -40), lin(-5, 5)) << QPointF(200, 250) << QPointF(-20, 0);
        // Positions outside the far points extrapolate linearly: 600/300 * 10 = 20, and 150 pixels
        // below the origin gives -0.5.
        QTest::newRow("beyond the far point")
            << AxisConversion(o, fx, fy, lin(0, 10), lin(0, 1)) << QPointF(700, 550) << QPointF(20, -0.5);
        // 100 of 300 pixels is a third of three decades, so 10^1 = 10.
        QTest::newRow("log X") << AxisConversion(o, fx, fy, log(1, 1000), lin(0, 10)) << QPointF(200, 250)
                               << QPointF(10, 5);
        // (400 - 220)/300 = 0.6 of five decades is three decades above 1e-3, which is 1.
        QTest::newRow("log Y over five decades")
            << AxisConversion(o, fx, fy, lin(0, 10), log(1e-3, 1e2)) << QPointF(400, 220) << QPointF(10, 1);
        QTest::newRow("log both, origin values")
            << AxisConversion(o, fx, fy, log(10, 1e4), log(0.1, 1e3)) << QPointF(300, 250) << QPointF(1e3, 10);
        // x = 200 is a third of the way from 1000 down to 1, giving 100. y = 550 is half of two
        // decades below 1, giving 0.1.
        QTest::newRow("log reversed, below the origin")
            << AxisConversion(o, fx, fy, log(1000, 1), log(1, 100)) << QPointF(200, 550) << QPointF(100, 0.1);
        // The position lies 150 along a 300-pixel X axis turned by 2 degrees (0.0349… radians) and
        // 60 along Y. Half of four decades from 1 is 100, and 60/300 of 100 is 20.
        QTest::newRow("log X, tilt corrected")
            << turned(o, 2, 300, 300, log(1, 1e4), lin(0, 100))
            << QPointF(100 + 150 * std::cos(0.0349065850398866) - 60 * std::sin(0.0349065850398866),
                       400 - 150 * std::sin(0.0349065850398866) - 60 * std::cos(0.0349065850398866))
            << QPointF(100, 20);
        const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
        // Along the turned axes the position is 100 of 200 on X and 40 of 100 on Y, which gives 5
        // and 2.
        QTest::newRow("turned 30 degrees") << turned({200, 300}, 30, 200, 100, lin(0, 10), lin(0, 5))
                                           << QPointF(200 + 100 * c - 40 * s, 300 - 100 * s - 40 * c) << QPointF(5, 2);
        // The offset (130, -210) is split along the X axis (300, 0) and the slanted Y axis (100,
        // -300). That gives 0.7 of Y and (130 - 70)/300 = 0.2 of X, so 6 and 2.1.
        QTest::newRow("oblique axes") << AxisConversion(o, fx, {200, 100}, lin(0, 30), lin(0, 3), true)
                                      << QPointF(230, 190) << QPointF(6, 2.1);
        // Without tilt correction, X uses only horizontal distances and Y only vertical ones, so
        // the slant of the far points does not matter: 150/300 * 30 = 15 and 150/300 * 3 = 1.5.
        QTest::newRow("slanted far points, separate factors")
            << AxisConversion(o, {400, 390}, {110, 100}, lin(0, 30), lin(0, 3)) << QPointF(250, 250)
            << QPointF(15, 1.5);
    }

    // Checks both directions against the row to a relative 1e-12. Failure messages print 17
    // significant digits so that rounding differences can be seen.
    void conversion()
    {
        QFETCH(AxisConversion, conversion);
        QFETCH(QPointF, position);
        QFETCH(QPointF, expected);
        QVERIFY(conversion.valid());
        const QPointF v = conversion.toValues(position);
        QVERIFY2(near(v.x(), expected.x(), 1e-12) && near(v.y(), expected.y(), 1e-12),
                 qPrintable(QStringLiteral("%1 | %2").arg(v.x(), 0, 'g', 17).arg(v.y(), 0, 'g', 17)));
        const QPointF p = conversion.toPosition(expected);
        QVERIFY2(near(p.x(), position.x(), 1e-12) && near(p.y(), position.y(), 1e-12),
                 qPrintable(QStringLiteral("%1 | %2").arg(p.x(), 0, 'g', 17).arg(p.y(), 0, 'g', 17)));
        // Round trips from positions all over and beyond the calibrated range.
        for (double x = -200; x <= 800; x += 125)
            for (double y = -150; y <= 650; y += 100) {
                // The grid reaches well beyond the calibrated square, so a round trip must also
                // hold when extrapolating and below the origin of log axes.
                const QPointF back = conversion.toPosition(conversion.toValues({x, y}));
                QVERIFY2(std::abs(back.x() - x) < 1e-9 && std::abs(back.y() - y) < 1e-9,
                         qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
            }
    }

    // With the defaults (origin values 0, linear, separate factors) every
    // value is today's, to the last bit, -0 included.
    void todaysValues_data()
    {
        // The differences are typed text, with comma decimals and exponents, so the row also
        // covers the path from the entry to the value.
        QTest::addColumn<QString>("xdiff");
        QTest::addColumn<QString>("ydiff");
        QTest::addColumn<QPoint>("farX");
        QTest::addColumn<QPoint>("farY");
        QTest::addColumn<bool>("tilt");
        QTest::newRow("10 and 5") << "10" << "5" << QPoint(700, 380) << QPoint(120, 50) << false;
        QTest::newRow("3 and 7") << "3" << "7" << QPoint(700, 380) << QPoint(120, 50) << false;
        QTest::newRow("7 and 3") << "7" << "3" << QPoint(700, 380) << QPoint(120, 50) << false;
        QTest::newRow("negative and large") << "-2,5" << "1e3" << QPoint(700, 380) << QPoint(120, 50) << false;
        // With level far points, tilt correction must not change a single bit compared with the
        // separate factors.
        QTest::newRow("level points, tilt corrected") << "7" << "3" << QPoint(700, 400) << QPoint(100, 50) << true;
    }

    void todaysValues()
    {
        QFETCH(QString, xdiff);
        QFETCH(QString, ydiff);
        QFETCH(QPoint, farX);
        QFETCH(QPoint, farY);
        QFETCH(bool, tilt);
        // The separate factors: view units per diagram unit, the exact
        // quotients, and a value the distance from the origin divided by them.
        const double dx = *parseCommaNumber(xdiff), dy = *parseCommaNumber(ydiff);
        // For "10 and 5" the factors are (700 - 100)/10 = 60 and (400 - 50)/5 = 70 view units per
        // diagram unit.
        const double xfakt = double(farX.x() - 100) / dx, yfakt = double(400 - farY.y()) / dy;
        const AxisConversion c =
            AxisConversion::fromDifferences({100, 400}, farX, farY, dx, dy).withTiltCorrection(tilt);
        QVERIFY(c.valid());
        for (int x = -50; x <= 900; x += 19)
            for (int y = -30; y <= 600; y += 23) {
                const QPointF v = c.toValues(QPointF(x, y));
                // The expected value divides by the factor rather than multiplying by its inverse,
                // because only the same operation gives the same bits.
                QVERIFY2(sameBits(v.x(), (x - 100) / xfakt) && sameBits(v.y(), (400 - y) / yfakt),
                         qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
            }
    }

    // Only finite values of a valid conversion reach a read-out or a point.
    void valuesAt()
    {
        // One decade of X and a linear Y from 0 to 1 across 300 pixels.
        const AxisConversion logX({100, 400}, {400, 400}, {100, 100}, log(1, 10), lin(0, 1));
        // The value_or fallback of (-1, -1) makes an empty result fail the comparison instead of
        // dereferencing nothing.
        QCOMPARE(logX.valuesAt({250, 250}).value_or(QPointF(-1, -1)).y(), 0.5);
        QVERIFY(!logX.valuesAt({1e6, 250}).has_value());      // 10^3300: beyond the range
        // A NaN position yields no values, even though the conversion itself is valid.
        QVERIFY(!logX.valuesAt({NAN, 250}).has_value());
        // A default-constructed conversion is invalid, so valuesAt refuses every position.
        QVERIFY(!AxisConversion().valuesAt({250, 250}).has_value());
    }

    void workedExample()
    {
        // With the factors 60 and 70, the position (400, 190) gives (400 - 100)/60 = 5 and (400 -
        // 190)/70 = 3.
        const AxisConversion c = AxisConversion::fromDifferences({100, 400}, {700, 380}, {120, 50}, 10, 5);
        const QPointF v = c.toValues({400, 190});
        // Each read-out is right-aligned to six characters with one decimal and a decimal comma.
        QCOMPARE(formatReadout(v.x()) + QStringLiteral(" | ") + formatReadout(v.y()), QStringLiteral("   5,0 |    3,0"));
        // The factor label prints whole factors without decimals, using the separator passed in.
        QCOMPARE(factorLabelText(c.factor(Axis::X), u','), QStringLiteral("60"));
        QCOMPARE(factorLabelText(c.factor(Axis::Y), u','), QStringLiteral("70"));
    }

    // The axis column reads 0 for no single axis or both, 1 for X and 2 for Y.
    void faults_data()
    {
        QTest::addColumn<AxisConversion>("conversion");
        QTest::addColumn<AxisConversion::Fault>("fault");
        QTest::addColumn<int>("axis");
        using F = AxisConversion::Fault;
        const QPointF o(100, 400), fx(400, 400), fy(100, 100);
        QTest::newRow("usable") << AxisConversion(o, fx, fy, lin(0, 1), lin(0, 1)) << F::None << 0;
        QTest::newRow("no calibration") << AxisConversion() << F::NoDistance << 0;
        QTest::newRow("zero difference X") << AxisConversion(o, fx, fy, lin(2, 2), lin(0, 1)) << F::ZeroDifference << 1;
        QTest::newRow("log Y from 0") << AxisConversion(o, fx, fy, lin(0, 1), log(0, 100)) << F::NotPositive << 2;
        QTest::newRow("log X negative") << AxisConversion(o, fx, fy, log(10, -1), lin(0, 1)) << F::NotPositive << 1;
        // The far X point lies straight above the origin. Without tilt correction X measures only
        // horizontal distance, which is 0 here.
        QTest::newRow("far X straight above") << AxisConversion(o, {100, 300}, fy, lin(0, 1), lin(0, 1))
                                              << F::NoDistance << 1;
        QTest::newRow("far Y level") << AxisConversion(o, fx, {50, 400}, lin(0, 1), lin(0, 1)) << F::NoDistance << 2;
        // With tilt correction, a far Y point on the origin leaves the Y axis with no length.
        QTest::newRow("far Y on the origin, tilted")
            << AxisConversion(o, {400, 390}, o, lin(0, 1), lin(0, 1), true) << F::NoDistance << 2;
        // (250, 395) lies on the line from the origin to (400, 390), so with tilt correction the
        // two axes give no plane.
        QTest::newRow("collinear, tilted")
            << AxisConversion(o, {400, 390}, {250, 395}, lin(0, 1), lin(0, 1), true) << F::Collinear << 0;
        // The same collinear points pass without tilt correction, since X uses only the horizontal
        // 300 and Y only the vertical -5.
        QTest::newRow("collinear but separate factors")
            << AxisConversion(o, {400, 390}, {-50, 405}, lin(0, 1), lin(0, 1)) << F::None << 0;
        // The difference 1e-320 is subnormal, and 300 pixels divided by it overflows to infinity.
        QTest::newRow("difference too small") << AxisConversion(o, fx, fy, lin(0, 1), lin(0, 1e-320))
                                              << F::NotFinite << 2;
        // The far value less the origin value, 2e308, is beyond the double range.
        QTest::newRow("difference beyond the range")
            << AxisConversion(o, fx, fy, lin(-1e308, 1e308), lin(0, 1)) << F::NotFinite << 1;
        // The ratio 1e600 overflows even though both ends are finite and above 0.
        QTest::newRow("log ratio beyond the range")
            << AxisConversion(o, fx, fy, lin(0, 1), log(1e-300, 1e300)) << F::NotFinite << 2;
        QTest::newRow("position not finite")
            << AxisConversion({NAN, 400}, fx, fy, lin(0, 1), lin(0, 1)) << F::NotFinite << 0;
    }

    // valid() and an empty faultText must both agree with Fault::None, so no fault can be left
    // without a message.
    void faults()
    {
        QFETCH(AxisConversion, conversion);
        QFETCH(AxisConversion::Fault, fault);
        QCOMPARE(conversion.fault(), fault);
        QTEST(conversion.faultyAxis(), "axis");
        QCOMPARE(conversion.valid(), fault == AxisConversion::Fault::None);
        QCOMPARE(conversion.faultText().isEmpty(), fault == AxisConversion::Fault::None);
    }

    // Leans are in degrees, counterclockwise positive. The X text shows the magnitude with one
    // decimal and a comma, so -1.5 reads "1,5°".
    void lean_data()
    {
        QTest::addColumn<AxisConversion>("conversion");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QString>("xText");
        QTest::newRow("square") << AxisConversion({0, 0}, {10, 0}, {0, -10}, lin(0, 1), lin(0, 1)) << 0.0 << 0.0
                                << "X-Achse 0,0° geneigt";
        QTest::newRow("1 degree") << turned({50, 50}, 1, 300, 200, lin(0, 1), lin(0, 1)) << 1.0 << 1.0
                                  << "X-Achse 1,0° geneigt";
        QTest::newRow("clockwise 1.5") << turned({50, 50}, -1.5, 300, 200, lin(0, 1), lin(0, 1)) << -1.5 << -1.5
                                       << "X-Achse 1,5° geneigt";
        // X runs leftwards and drops 5.2 over 300 pixels, which is atan(5.2/300) ≈ 0.993°. Y runs
        // downwards and 1 pixel left over 300, which is about -0.191°.
        QTest::newRow("reversed axes") << AxisConversion({400, 100}, {100, 105.2}, {399, 400}, lin(0, 1), lin(0, 1))
                                       << 0.99307 << -0.19099 << "X-Achse 1,0° geneigt";
        // X rises 1 over 100, which is atan(0.01) ≈ 0.573°. The Y far point at 45 degrees to the
        // right gives -45.
        QTest::newRow("oblique") << AxisConversion({0, 0}, {100, -1}, {100, -100}, lin(0, 1), lin(0, 1)) << 0.57294
                                 << -45.0 << "X-Achse 0,6° geneigt";
    }

    void lean()
    {
        QFETCH(AxisConversion, conversion);
        QFETCH(double, x);
        QFETCH(double, y);
        const double leanX = conversion.leanDegrees(Axis::X), leanY = conversion.leanDegrees(Axis::Y);
        QVERIFY2(std::abs(leanX - x) < 1e-4 && std::abs(leanY - y) < 1e-4,
                 qPrintable(QStringLiteral("%1 | %2").arg(leanX).arg(leanY)));
        // leanText is given the X lean only; the Y lean is checked numerically above.
        QTEST(leanText(Axis::X, conversion.leanDegrees(Axis::X)), "xText");
    }

    // D fills only the far field, and the origin is 0. OD adds the difference to the origin, so
    // 1990 + 30 = 2020. TV takes both values as typed. faulty names the field that gets the focus
    // back, and message is the exact German text shown.
    void entry_data()
    {
        QTest::addColumn<AxisEntry>("entry");
        QTest::addColumn<int>("faulty");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("origin");
        QTest::addColumn<double>("far");
        const auto L = AxisScale::Linear;
        const auto G = AxisScale::Logarithmic;
        const auto D = AxisEntryForm::Difference;
        const auto OD = AxisEntryForm::OriginAndDifference;
        const auto TV = AxisEntryForm::TwoValues;
        const int none = AxisEntryCheck::NoField, origin = AxisEntryCheck::OriginField, far = AxisEntryCheck::FarField;
        const QString logMessage = QStringLiteral("Auf einer logarithmischen Achse müssen beide Werte größer als 0 sein.");
        // A decimal point and a decimal comma are both accepted.
        QTest::newRow("difference with a point") << AxisEntry{L, D, {}, "12.5"} << none << "" << 0.0 << 12.5;
        QTest::newRow("negative difference, comma") << AxisEntry{L, D, {}, "-2,5"} << none << "" << 0.0 << -2.5;
        QTest::newRow("difference 0") << AxisEntry{L, D, {}, "0,0"} << far
                                      << "Die Kalibrierungsdifferenz darf nicht 0 sein !" << 0.0 << 0.0;
        QTest::newRow("difference empty") << AxisEntry{L, D, {}, " "} << far << "Gib einen Zahlenwert ein !" << 0.0
                                          << 0.0;
        QTest::newRow("difference no number") << AxisEntry{L, D, {}, "1,2,3"} << far
                                              << "'1,2,3' ist kein gültiger Gleitkommawert" << 0.0 << 0.0;
        QTest::newRow("origin and difference") << AxisEntry{L, OD, "1990", "30"} << none << "" << 1990.0 << 2020.0;
        // The origin is checked first, so its error wins even though the difference "x" is no
        // number either.
        QTest::newRow("origin no number") << AxisEntry{L, OD, "19a0", "x"} << origin
                                          << "'19a0' ist kein gültiger Gleitkommawert" << 0.0 << 0.0;
        // Both numbers parse, but their sum 2e308 overflows, and the far field is blamed.
        QTest::newRow("origin and difference beyond the range")
            << AxisEntry{L, OD, "1e308", "1e308"} << far << "Der Wert am Achsenpunkt übersteigt den Zahlenbereich !"
            << 0.0 << 0.0;
        QTest::newRow("two values") << AxisEntry{L, TV, "50", "100"} << none << "" << 50.0 << 100.0;
        QTest::newRow("two values reversed, negative") << AxisEntry{L, TV, "-1.5", "-3"} << none << "" << -1.5 << -3.0;
        // "5" and "5,0" are compared as values, not as text.
        QTest::newRow("two equal values") << AxisEntry{L, TV, "5", "5,0"} << far
                                          << "Die Werte am Nullpunkt und am Achsenpunkt dürfen nicht gleich sein !"
                                          << 0.0 << 0.0;
        QTest::newRow("log values") << AxisEntry{G, TV, "0.001", "1e2"} << none << "" << 0.001 << 100.0;
        QTest::newRow("log from 0") << AxisEntry{G, TV, "0", "100"} << origin << logMessage << 0.0 << 0.0;
        QTest::newRow("log to a negative value") << AxisEntry{G, TV, "1", "-10"} << far << logMessage << 0.0 << 0.0;
        // Parsing comes before the log check, so the origin's parse error is reported, not the log
        // message.
        QTest::newRow("log, origin no number first") << AxisEntry{G, TV, "x", "-1"} << origin
                                                     << "'x' ist kein gültiger Gleitkommawert" << 0.0 << 0.0;
        // The Difference form implies an origin of 0, which no log axis allows, so the origin
        // field is blamed.
        QTest::newRow("log with a difference") << AxisEntry{G, D, {}, "100"} << origin << logMessage << 0.0 << 0.0;
    }

    void entry()
    {
        QFETCH(AxisEntry, entry);
        QFETCH(int, faulty);
        const AxisEntryCheck c = checkAxisEntry(entry);
        QCOMPARE(int(c.faulty), faulty);
        QTEST(c.message, "message");
        // The values are compared only on success, which is why the failing rows carry 0.0
        // placeholders.
        if (c.ok()) {
            QTEST(c.values.origin, "origin");
            QTEST(c.values.far, "far");
            QCOMPARE(c.values.scale, entry.scale);
        }
    }
};

// The common test main for this class; the .moc include compiles its slots.
KUVARO_CORE_TEST_MAIN(TestAxisConversion)
#include "tst_axisconversion.moc"
