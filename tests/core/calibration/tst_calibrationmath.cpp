// The numbers of the calibration: rounding to hundredths, the read-out texts,
// reading texts with a decimal comma whatever the locale, and the factor labels.

#include "base/Errors.h"
#include "common/CoreTestMain.h"
#include "calibration/CalibrationMath.h"

#include <QLocale>

#include <clocale>
#include <cmath>
#include <string>

using namespace kuvaro;

// Qt data-driven tests: each slot ending in _data fills a table of named columns, and the slot of
// the same name without the suffix runs once for each row, fetching those columns by name.
class TestCalibrationMath : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundHundredths_data()
    {
        QTest::addColumn<double>("q");
        QTest::addColumn<double>("expected");
        // 600/7 is 85.714..., so it drops to 85.71; 350/3 is 116.666..., so it rises to 116.67.
        // The negative row checks that the rounding mirrors the sign.
        QTest::newRow("600/7") << 600.0 / 7 << 85.71;
        QTest::newRow("350/3") << 350.0 / 3 << 116.67;
        QTest::newRow("-600/7") << -600.0 / 7 << -85.71;
        QTest::newRow("whole") << 60.0 << 60.0;
        QTest::newRow("already two decimals") << 1.5 << 1.5;
        // Halves (exact in binary) go away from zero on both sides.
        QTest::newRow("half up") << 0.125 << 0.13;
        QTest::newRow("half down") << -0.125 << -0.13;
        QTest::newRow("half up 2") << 0.375 << 0.38;
        QTest::newRow("half down 2") << -0.375 << -0.38;
        // Just under a half still rounds toward zero: 0.1249 times 100 is 12.49, which gives 12,
        // so 0.12.
        QTest::newRow("just below half") << 0.1249 << 0.12;
        QTest::newRow("negative just below half") << -0.1249 << -0.12;
        // 0.005 goes to 0.01 and -0.005 to -0.01, matching the away-from-zero treatment of the
        // exact halves above.
        QTest::newRow("0.005 rounds up") << 0.005 << 0.01;
        QTest::newRow("-0.005 rounds down") << -0.005 << -0.01;
        // Both signs expect 0.0. The check below compares with ==, and -0.0 == 0.0 holds, so these
        // rows do not tell the signs of zero apart.
        QTest::newRow("0.0049 is 0") << 0.0049 << 0.0;
        QTest::newRow("-0.0049 is 0") << -0.0049 << 0.0;
        // 100/30000 is 0.00333..., which is 0.333 hundredths and so rounds to 0. The factor-label
        // rows show it with significant digits instead.
        QTest::newRow("one in three hundred is 0") << 100.0 / 30000 << 0.0;
        QTest::newRow("zero") << 0.0 << 0.0;
        QTest::newRow("large") << 123456.789 << 123456.79;
    }

    void roundHundredths()
    {
        QFETCH(double, q);
        QFETCH(double, expected);
        const double r = RoundHundredths(q);
        // A zero result is compared exactly. Any other result gets a 1e-9 tolerance, because 85.71
        // and most other two-decimal values have no exact double. On failure the result is printed
        // with 17 significant digits.
        if (expected == 0.0)
            QVERIFY2(r == 0.0, qPrintable(QString::number(r, 'g', 17)));
        else
            QVERIFY2(std::abs(r - expected) < 1e-9, qPrintable(QString::number(r, 'g', 17)));
    }

    void readoutFormat_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // The read-out is one decimal with a comma, padded on the left to six characters: 12.34
        // gives "12,3", which gets two leading blanks.
        QTest::newRow("12.34") << 12.34 << QStringLiteral("  12,3");
        // -0.04 rounds to zero but keeps its minus sign, "-0,0", padded to six.
        QTest::newRow("-0.04") << -0.04 << QStringLiteral("  -0,0");
        // A value wider than six characters is written whole, with no padding and no cut.
        QTest::newRow("12345.6") << 12345.6 << QStringLiteral("12345,6");
        QTest::newRow("5") << 5.0 << QStringLiteral("   5,0");
        QTest::newRow("3") << 3.0 << QStringLiteral("   3,0");
        QTest::newRow("0") << 0.0 << QStringLiteral("   0,0");
        QTest::newRow("-7.26") << -7.26 << QStringLiteral("  -7,3");
        QTest::newRow("six characters negative") << -123.44 << QStringLiteral("-123,4");
        QTest::newRow("longer is not cut") << -12345.6 << QStringLiteral("-12345,6");
        QTest::newRow("million") << 1000000.0 << QStringLiteral("1000000,0");
        // 9.96 rounds up to 10,0. The carry adds a whole digit, so only two blanks are needed to
        // reach six characters.
        QTest::newRow("rounding carries") << 9.96 << QStringLiteral("  10,0");
    }

    void readoutFormat()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(formatReadout(value), expected);
    }

    void parseAccepted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // Accepted forms use a comma as the only decimal separator. Blanks around the text are
        // trimmed, one optional sign is allowed, and either side of the comma may be empty. An
        // exponent with e or E and an optional sign may follow.
        QTest::newRow("integer") << QStringLiteral("10") << 10.0;
        QTest::newRow("comma") << QStringLiteral("2,5") << 2.5;
        QTest::newRow("from the dialog") << QStringLiteral("12,5") << 12.5;
        QTest::newRow("blanks around") << QStringLiteral("  12,5 ") << 12.5;
        QTest::newRow("minus") << QStringLiteral("-3") << -3.0;
        QTest::newRow("plus") << QStringLiteral("+4,25") << 4.25;
        QTest::newRow("leading comma") << QStringLiteral(",5") << 0.5;
        QTest::newRow("trailing comma") << QStringLiteral("5,") << 5.0;
        QTest::newRow("negative fraction") << QStringLiteral("-0,5") << -0.5;
        QTest::newRow("zeros") << QStringLiteral("00") << 0.0;
        QTest::newRow("zero with comma") << QStringLiteral("0,0") << 0.0;
        QTest::newRow("exponent") << QStringLiteral("1,5e2") << 150.0;
        QTest::newRow("exponent upper signed") << QStringLiteral("1E-2") << 0.01;
        QTest::newRow("exponent plus") << QStringLiteral("2,5E+3") << 2500.0;
        // Ten characters with seven whole digits still parse to the exact value 1234567.89.
        QTest::newRow("ten characters") << QStringLiteral("1234567,89") << 1234567.89;
    }

    void parseAccepted()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // The two readers must agree. parseCommaNumber gives an optional, while readCommaNumber
        // gives the plain value and, as the rejected rows show, throws instead of returning empty.
        const auto v = parseCommaNumber(text);
        QVERIFY(v.has_value());
        QCOMPARE(*v, expected);
        QCOMPARE(readCommaNumber(text), expected);
    }

    void parseRejected_data()
    {
        QTest::addColumn<QString>("text");
        // Rejected: nothing to read, a point in any role, inner blanks or letters, a sign or comma
        // with no digits, an exponent with no digits, repeated or misplaced signs, a non-Latin
        // digit, a value beyond double range such as 1e400, and the words inf and nan.
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
        QTest::newRow("two commas") << QStringLiteral("1,2,3");
        QTest::newRow("decimal point") << QStringLiteral("1.5");
        QTest::newRow("thousands point") << QStringLiteral("1.000");
        QTest::newRow("inner blank") << QStringLiteral("1 000");
        QTest::newRow("letters") << QStringLiteral("abc");
        QTest::newRow("digit and letter") << QStringLiteral("1a");
        QTest::newRow("sign alone") << QStringLiteral("-");
        QTest::newRow("comma alone") << QStringLiteral(",");
        QTest::newRow("sign and comma") << QStringLiteral("-,");
        QTest::newRow("exponent without mantissa") << QStringLiteral("e5");
        QTest::newRow("exponent without digits") << QStringLiteral("1e");
        QTest::newRow("exponent sign only") << QStringLiteral("1e+");
        QTest::newRow("two signs") << QStringLiteral("--1");
        QTest::newRow("mixed signs") << QStringLiteral("+-1");
        QTest::newRow("trailing minus") << QStringLiteral("5-");
        QTest::newRow("comma after fraction") << QStringLiteral("1,5,");
        QTest::newRow("non-latin digit") << QStringLiteral("\u0661");
        QTest::newRow("overflow") << QStringLiteral("1e400");
        QTest::newRow("infinity") << QStringLiteral("inf");
        QTest::newRow("nan") << QStringLiteral("nan");
    }

    void parseRejected()
    {
        QFETCH(QString, text);
        QVERIFY(!parseCommaNumber(text).has_value());
        // readCommaNumber must throw KuvaroError; reaching QFAIL means it returned instead. The
        // message must quote the rejected text through %1, so for an empty QString it quotes
        // nothing between the marks.
        try {
            readCommaNumber(text);
            QFAIL("no failure");
        } catch (const KuvaroError& e) {
            QCOMPARE(e.message(), QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text));
        }
    }

    // The comma is the separator whatever the program's or the C library's
    // locale says; under a locale with '.' the point is still refused.
    void commaWhateverTheLocale_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("C") << QLocale::c();
    }

    void commaWhateverTheLocale()
    {
        QFETCH(QLocale, locale);
        const QLocale before;
        // The C locale name is copied into a std::string because a later setlocale call may
        // overwrite the buffer the returned pointer refers to.
        const std::string cBefore = std::setlocale(LC_ALL, nullptr);
        QLocale::setDefault(locale);
        // Both the Qt default locale and the C library locale are switched before any call, so
        // neither reader nor formatter can pick up a locale-dependent separator unnoticed.
        std::setlocale(LC_ALL, "C.UTF-8");
        const auto comma = parseCommaNumber(QStringLiteral("2,5"));
        const auto point = parseCommaNumber(QStringLiteral("2.5"));
        const QString shown = formatReadout(-1234.56);
        // Both locales are restored before any check. A failing QVERIFY returns from the slot, and
        // restoring afterwards would leave the switched locale for later tests.
        QLocale::setDefault(before);
        std::setlocale(LC_ALL, cBefore.c_str());

        QVERIFY(comma.has_value());
        QCOMPARE(*comma, 2.5);
        QVERIFY(!point.has_value());
        QCOMPARE(shown, QStringLiteral("-1234,6"));
    }

    void generalNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("expected");
        // A whole value is written without a separator, and -0.0 gives "0" with no sign.
        QTest::newRow("60") << 60.0 << QChar(u',') << QStringLiteral("60");
        QTest::newRow("0") << 0.0 << QChar(u',') << QStringLiteral("0");
        QTest::newRow("-0") << -0.0 << QChar(u',') << QStringLiteral("0");
        QTest::newRow("166.67 comma") << 166.67 << QChar(u',') << QStringLiteral("166,67");
        QTest::newRow("166.67 point") << 166.67 << QChar(u'.') << QStringLiteral("166.67");
        // 8571 * 0.01 is not exactly 85.71 in binary. The expected text shows no trailing noise
        // digits, and 0.1 + 0.2 likewise must come out as 0.3.
        QTest::newRow("binary noise") << 8571 * 0.01 << QChar(u',') << QStringLiteral("85,71");
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << QChar(u'.') << QStringLiteral("0.3");
        QTest::newRow("negative") << -2.5 << QChar(u',') << QStringLiteral("-2,5");
        QTest::newRow("large") << 1234567.5 << QChar(u',') << QStringLiteral("1234567,5");
    }

    void generalNumber()
    {
        QFETCH(double, value);
        QFETCH(QChar, separator);
        QFETCH(QString, expected);
        QCOMPARE(generalNumberFormat(value, separator), expected);
    }

    void factorLabel_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("expected");
        // 600/10 is exactly 60, so the label shows no separator and no decimals.
        QTest::newRow("60") << 600.0 / 10 << QChar(u',') << QStringLiteral("60");
        QTest::newRow("70") << 350.0 / 5 << QChar(u'.') << QStringLiteral("70");
        // 600/7 is 85.714..., labelled with two decimals using whichever separator is passed.
        QTest::newRow("600/7 comma") << 600.0 / 7 << QChar(u',') << QStringLiteral("85,71");
        QTest::newRow("600/7 point") << 600.0 / 7 << QChar(u'.') << QStringLiteral("85.71");
        QTest::newRow("350/3") << 350.0 / 3 << QChar(u',') << QStringLiteral("116,67");
        QTest::newRow("negative") << -600.0 / 7 << QChar(u',') << QStringLiteral("-85,71");
        QTest::newRow("1/3") << 1.0 / 3 << QChar(u',') << QStringLiteral("0,33");
        // Rounding would show 0 for a factor that is not 0: three significant digits instead.
        QTest::newRow("one in three hundred") << 100.0 / 30000 << QChar(u',') << QStringLiteral("0,00333");
        // The three-significant-digit form keeps the sign: -0.00333... gives -0.00333 with a point
        // separator.
        QTest::newRow("negative tiny") << -100.0 / 30000 << QChar(u'.') << QStringLiteral("-0.00333");
        // 0.005 rounds to a nonzero 0.01, so it keeps the two-decimal form.
        QTest::newRow("0.005 rounds to 0.01") << 0.005 << QChar(u',') << QStringLiteral("0,01");
        // An exact zero stays "0" and is not given significant digits.
        QTest::newRow("zero") << 0.0 << QChar(u',') << QStringLiteral("0");
    }

    void factorLabel()
    {
        QFETCH(double, factor);
        QFETCH(QChar, separator);
        QFETCH(QString, expected);
        QCOMPARE(factorLabelText(factor, separator), expected);
    }
};

// The .moc include after the main macro is needed because this .cpp itself declares a Q_OBJECT
// class.
KUVARO_CORE_TEST_MAIN(TestCalibrationMath)
#include "tst_calibrationmath.moc"
