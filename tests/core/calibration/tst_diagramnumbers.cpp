// The number texts with the digits a calibration resolves: the decimals per
// axis, the right-aligned read-out form and the result file's ten characters.

#include "calibration/CalibrationMath.h"
#include "calibration/DiagramNumbers.h"
#include "common/CoreTestMain.h"

#include <cmath>

using namespace kuvaro;

// Registering the types lets them serve as QTest columns and be read back with QFETCH.
Q_DECLARE_METATYPE(kuvaro::AxisConversion)
Q_DECLARE_METATYPE(kuvaro::Axis)

namespace {

// An X axis of the given values over 400 position units, a Y axis over 300.
AxisConversion axes(AxisValues x, AxisValues y = {0, 1, AxisScale::Linear})
{
    return AxisConversion({50, 350}, {450, 350}, {50, 50}, x, y);
}

} // namespace

// Each row names a calibration, an axis and a value, then the number of decimals or the text
// expected for it.
class TestDiagramNumbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decimals_data()
    {
        QTest::addColumn<AxisConversion>("conversion");
        QTest::addColumn<Axis>("axis");
        // unitsPerPixel is the number of position units one view pixel covers; 4.0 means a pixel
        // spans four units.
        QTest::addColumn<double>("unitsPerPixel");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        const auto L = AxisScale::Linear;
        const auto G = AxisScale::Logarithmic;
        // 0 to 1 over 400 units is 0.0025 a unit and gets three decimals. 0 to 10 is 0.025 a unit
        // and gets two. 0 to 1000 is 2.5 a unit, which would need none, but it is held at one.
        QTest::newRow("0 to 1") << axes({0, 1, L}) << Axis::X << 1.0 << 0.5 << 3;
        QTest::newRow("0 to 10") << axes({0, 10, L}) << Axis::X << 1.0 << 5.0 << 2;
        QTest::newRow("0 to 1000, one at least") << axes({0, 1000, L}) << Axis::X << 1.0 << 5.0 << 1;
        QTest::newRow("worth exactly 0.01") << axes({0, 4, L}) << Axis::X << 1.0 << 2.0 << 2;
        // 30 years over 400 units is 0.075 a unit, which needs two decimals.
        QTest::newRow("1990 to 2020") << axes({1990, 2020, L}) << Axis::X << 1.0 << 2000.0 << 2;
        // With four units a pixel, 0 to 10 becomes 0.1 a pixel, so one decimal instead of two.
        QTest::newRow("view units of four pixels") << axes({0, 10, L}) << Axis::X << 4.0 << 5.0 << 1;
        // 0 to 1 over the Y axis's 300 units is 0.00333 a unit, three decimals.
        QTest::newRow("Y over 300") << axes({0, 10, L}, {0, 1, L}) << Axis::Y << 1.0 << 0.5 << 3;
        // Five decades over 300 units puts 60 units to a decade, so a unit's worth grows with the
        // value. At 0.001 it needs five decimals, at 1 two, and at 100 one.
        QTest::newRow("log at 0.001") << axes({0, 1, L}, {1e-3, 1e2, G}) << Axis::Y << 1.0 << 1e-3 << 5;
        QTest::newRow("log at 1") << axes({0, 1, L}, {1e-3, 1e2, G}) << Axis::Y << 1.0 << 1.0 << 2;
        QTest::newRow("log at 100") << axes({0, 1, L}, {1e-3, 1e2, G}) << Axis::Y << 1.0 << 100.0 << 1;
        // A value far below the axis would need more digits than allowed, so the result stops at
        // mostDecimals.
        QTest::newRow("log far below") << axes({0, 1, L}, {1e-3, 1e2, G}) << Axis::Y << 1.0 << 1e-30 << mostDecimals;
        // A pixel's step across the oblique Y axis moves X by sqrt(2) / 300 of
        // its span, not 1 / 300: one decimal fewer here.
        QTest::newRow("oblique") << AxisConversion({50, 350}, {350, 350}, {350, 50}, {0, 25.5, L}, {0, 1, L}, true)
                                 << Axis::X << 1.0 << 0.5 << 1;
        // The same 25.5 over 300 units with square axes is 0.085 a unit, two decimals. The oblique
        // row above, with its sqrt(2) factor, needs only one.
        QTest::newRow("square, same span") << AxisConversion({50, 350}, {350, 350}, {50, 50}, {0, 25.5, L}, {0, 1, L})
                                           << Axis::X << 1.0 << 0.5 << 2;
        // A default-constructed conversion still answers, with one decimal.
        QTest::newRow("no calibration") << AxisConversion() << Axis::X << 1.0 << 0.5 << 1;
    }

    void decimals()
    {
        QFETCH(AxisConversion, conversion);
        QFETCH(Axis, axis);
        QFETCH(double, unitsPerPixel);
        QFETCH(double, value);
        QTEST(axisResolution(conversion, axis, unitsPerPixel).decimals(value), "decimals");
    }

    void readout_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        // The padded width is the decimals plus five: six characters for one decimal, eight for
        // three and ten for five. Wider texts such as "1995,04" are not padded.
        QTest::newRow("one decimal") << 12.34 << 1 << "  12,3";
        QTest::newRow("one decimal, -0") << -0.04 << 1 << "  -0,0";
        QTest::newRow("one decimal, wide") << 12345.6 << 1 << "12345,6";
        QTest::newRow("three") << 0.125 << 3 << "   0,125";
        QTest::newRow("three, -0") << -0.0004 << 3 << "  -0,000";
        QTest::newRow("two, a year") << 1995.04 << 2 << "1995,04";
        QTest::newRow("five") << 0.00123456 << 5 << "   0,00123";
    }

    void readout()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(formatDiagramValue(value, decimals), expected);
        // For one decimal the general formatter must match the plain read-out exactly.
        if (decimals == 1)
            QCOMPARE(formatReadout(value), expected);
    }

    void fileText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("as today") << 5.0 << 1 << "   5,0";
        QTest::newRow("ten with blanks") << 0.125 << 3 << "   0,125";
        // Six decimals make "1,500000", eight characters, with no leading blanks.
        QTest::newRow("blanks dropped") << 1.5 << 6 << "1,500000";
        // With one decimal, -12345678.94 would take eleven characters. The decimals are dropped
        // and the whole part rounds to -12345679.
        QTest::newRow("eleven characters, whole digits kept") << -12345678.94 << 1 << "-12345679";
        // Three decimals would make eleven characters, so only two are kept: 1234567,89.
        QTest::newRow("fewer decimals") << 1234567.891 << 3 << "1234567,89";
        // 10^12 has too many whole digits for ten characters and goes to exponent form,
        // "1,0000E+12". A minus sign or a three-digit exponent costs one mantissa digit each.
        QTest::newRow("10^12") << 1e12 << 1 << "1,0000E+12";
        QTest::newRow("exponent") << 1.23456789e12 << 1 << "1,2346E+12";
        QTest::newRow("negative exponent") << -1.23456789e12 << 1 << "-1,235E+12";
        // For small values the form is whichever comes closer within ten characters: 1.23456789e-5
        // takes the exponent form, 0.0123456789 the plain one.
        QTest::newRow("small value, exponent closer") << 1.23456789e-5 << 12 << "1,2346E-05";
        QTest::newRow("small value, plain closer") << 0.0123456789 << 12 << "0,01234568";
        QTest::newRow("three exponent digits") << 1e100 << 1 << "1,000E+100";
        // A value that is not finite is written as "inf" padded to six characters and is not read
        // back below.
        QTest::newRow("not finite") << double(INFINITY) << 1 << "   inf";
    }

    void fileText()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        const QString t = fileNumberText(value, decimals);
        QCOMPARE(t, expected);
        // Every text, in every form, fits within ten characters.
        QVERIFY(t.size() <= 10);
        if (std::isfinite(value)) {
            // Read back, the text is the value to the digits it shows.
            const double back = readCommaNumber(t);
            // The read-back check allows either 0.05 % of the value or half a unit. The absolute
            // bound covers texts whose decimals were dropped, such as -12345679.
            QVERIFY(std::abs(back - value) <= std::abs(value) * 5e-4 || std::abs(back - value) <= 0.5);
        }
    }

    void shownDecimals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::newRow("one") << "   5,0" << 1;
        QTest::newRow("whole") << "-12345679" << 0;
        // In exponent form the shown decimals are the mantissa's four plus the exponent's five, 9.
        // A positive exponent of 12 would make that negative, and the result stays at 0.
        QTest::newRow("exponent") << "1,2346E-05" << 9;
        QTest::newRow("large exponent") << "1,2346E+12" << 0;
    }

    void shownDecimals()
    {
        QFETCH(QString, text);
        QTEST(kuvaro::shownDecimals(text), "decimals");
    }
};

KUVARO_CORE_TEST_MAIN(TestDiagramNumbers)
#include "tst_diagramnumbers.moc"
