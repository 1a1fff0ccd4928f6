// The signed trapezoid area from the list texts, the area message, and the
// failure for a text that is not a number.

#include "base/Errors.h"
#include "calibration/DiagramNumbers.h"
#include "common/CoreTestMain.h"
#include "results/Area.h"

#include <QLocale>

#include <clocale>

using namespace kuvaro;

using Points = QList<XYText>;
// Registers the point list so that QTest::addColumn<Points> and QFETCH can carry it through the
// data rows.
Q_DECLARE_METATYPE(Points)
using Values = QList<QPointF>;

namespace {

// Gives trapezoids (10-0)*(7,5+5)/2 = 62,5 and (20-10)*(7,5+6)/2 = 67,5, which sum to 130.
const Points WorkedExample = {{"   0,0", "   5,0"}, {"  10,0", "   7,5"}, {"  20,0", "   6,0"}};

Points reversed(const Points& p)
{
    // Walking the points backwards makes every x difference negative, so the same trapezoids sum
    // to -130: the area is signed by the direction of travel.
    return Points(p.rbegin(), p.rend());
}

// The text that trapezoidArea fails with, or "(none)" when it does not fail.
QString failingText(const Points& points)
{
    // Only KuvaroError is caught; any other exception leaves the test function and fails the row.
    try {
        trapezoidArea(points);
    } catch (const KuvaroError& e) {
        return e.message();
    }
    return QStringLiteral("(none)");
}

} // namespace

class TestArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void area_data()
    {
        QTest::addColumn<Points>("points");
        QTest::addColumn<double>("expected");
        QTest::newRow("worked example") << WorkedExample << 130.0;
        QTest::newRow("worked example reversed") << reversed(WorkedExample) << -130.0;
        // (3-0)*(4+2)/2 = 9.
        QTest::newRow("one trapezoid") << Points{{"   0,0", "   4,0"}, {"   3,0", "   2,0"}} << 9.0;
        // A zero x difference makes the term zero whatever the y values are.
        QTest::newRow("same x") << Points{{"   5,0", "   1,0"}, {"   5,0", "   9,0"}} << 0.0;
        QTest::newRow("same x below the axis") << Points{{"   5,0", "  -1,0"}, {"   5,0", "  -9,0"}} << 0.0;
        // (4-0)*(-2-2)/2 = -8: area below the axis counts negative.
        QTest::newRow("below the axis") << Points{{"   0,0", "  -2,0"}, {"   4,0", "  -2,0"}} << -8.0;
        // Out and back: (4-0)*(1+3)/2 = 8, then (0-4)*(3+1)/2 = -8, so the total is 0.
        QTest::newRow("back and forth")
            << Points{{"   0,0", "   1,0"}, {"   4,0", "   3,0"}, {"   0,0", "   1,0"}} << 0.0;
        // (2-0)*(-2+2)/2 = 0: the parts above and below the axis cancel.
        QTest::newRow("crossing the axis") << Points{{"   0,0", "  -2,0"}, {"   2,0", "   2,0"}} << 0.0;
        // (1,0-0,5)*(0,1+0,3)/2 = 0,1.
        QTest::newRow("one decimal") << Points{{"   0,5", "   0,1"}, {"   1,0", "   0,3"}} << 0.1;
        // (12345,6+12345,6)*(0+2)/2 = 24691,2.
        QTest::newRow("wide values")
            << Points{{"-12345,6", "   0,0"}, {"12345,6", "   2,0"}} << 24691.2;
        // Reads as 10, 1, 20 and 3, so (20-10)*(1+3)/2 = 20; an exponent in either case and blanks
        // at both ends are accepted.
        QTest::newRow("sign, exponent, trailing blanks")
            << Points{{"+1,0E1 ", "1e0"}, {"2e+1", "  3,0  "}} << 20.0;
        // ",5" reads as 0,5 and ",0" as 0, so (1,5-0,5)*(2+0)/2 = 1.
        QTest::newRow("no digit before the comma") << Points{{",5", "2"}, {"1,5", ",0"}} << 1.0;
        // Near the end of the range, but every step finite.
        QTest::newRow("huge but finite") << Points{{"   0,0", "1E300"}, {"   2,0", "1E300"}} << 2e300;
    }

    void area()
    {
        QFETCH(Points, points);
        QFETCH(double, expected);
        QCOMPARE(trapezoidArea(points), expected);
    }

    void readsTheSameUnderEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("German") << QStringLiteral("de_DE");
        QTest::newRow("English, point as separator") << QStringLiteral("en_US");
        QTest::newRow("C") << QStringLiteral("C");
    }

    void readsTheSameUnderEveryLocale()
    {
        QFETCH(QString, locale);
        const QLocale before;
        // Both locales are restored before any QCOMPARE, because a failing compare returns from
        // the function and would leave them changed for later tests.
        QLocale::setDefault(QLocale(locale));
        // The C library's numeric locale too, where the system has it.
        const char* cBefore = std::setlocale(LC_NUMERIC, nullptr);
        // Copied into a std::string because the next setlocale call may overwrite the text the
        // pointer refers to.
        const std::string cSaved = cBefore ? cBefore : "C";
        // Where the system lacks the locale, setlocale fails and leaves the numeric locale as it
        // was, so the row then varies only Qt's locale.
        std::setlocale(LC_NUMERIC, (locale + QStringLiteral(".UTF-8")).toLatin1().constData());

        // (2-0)*(7,5+7,5)/2 = 15, read with a comma under every locale.
        const double area = trapezoidArea({{"   0,0", "   7,5"}, {"   2,0", "   7,5"}});
        // -130,04 must come out rounded to one decimal with a point, after two blanks.
        const QString message = areaMessage(-130.04);
        const QString pointText = failingText({{"   0,0", "   7.5"}, {"   2,0", "   7,5"}});

        std::setlocale(LC_NUMERIC, cSaved.c_str());
        QLocale::setDefault(before);
        QCOMPARE(area, 15.0);
        QCOMPARE(message, QStringLiteral("Die Fläche zwischen digitalisierter Polygonlinie und X-Achse beträgt  -130.0"));
        // A decimal point is never a separator in the list texts.
        QCOMPARE(pointText, QStringLiteral("'   7.5' ist kein gültiger Gleitkommawert"));
    }

    void message_data()
    {
        QTest::addColumn<double>("area");
        QTest::addColumn<QString>("tail");
        // The message always uses a point and one decimal, even for whole areas.
        QTest::newRow("130") << 130.0 << QStringLiteral("beträgt  130.0");
        QTest::newRow("-130") << -130.0 << QStringLiteral("beträgt  -130.0");
        QTest::newRow("zero") << 0.0 << QStringLiteral("beträgt  0.0");
        // 9,96 rounds up to 10.0, not to 9.9 or 10.
        QTest::newRow("rounded up") << 9.96 << QStringLiteral("beträgt  10.0");
        // No thousands separator and no exponent for a seven-digit area.
        QTest::newRow("large") << 1234567.26 << QStringLiteral("beträgt  1234567.3");
    }

    void message()
    {
        QFETCH(double, area);
        QFETCH(QString, tail);
        const QString text = areaMessage(area);
        QCOMPARE(text, QStringLiteral("Die Fläche zwischen digitalisierter Polygonlinie und X-Achse ") + tail);
    }

    // The area from the values at full precision, shown with the digits in
    // which it equals what the spreadsheet makes of the file's texts.
    void figure_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("area");
        QTest::addColumn<QString>("number");
        const Values worked{{0, 5}, {10, 7.5}, {20, 6}};
        QTest::newRow("worked example") << worked << 1 << 130.0 << "130,0";
        QTest::newRow("worked example reversed") << Values(worked.rbegin(), worked.rend()) << 1 << -130.0 << "-130,0";
        // At full precision (10,04-0,04)*(1,04+2,04)/2 = 15,4; with texts of one decimal the shown
        // number has no decimals at all.
        QTest::newRow("texts without the hundredths") << Values{{0.04, 1.04}, {10.04, 2.04}} << 1 << 15.4 << "15";
        // (0,5-0)*(0,125+0,25)/2 = 0,09375, shown with three decimals and a comma.
        QTest::newRow("three decimals") << Values{{0, 0.125}, {0.5, 0.25}} << 3 << 0.09375 << "0,094";
        // (1-0)*(2*1,23456E12)/2 = 1,23456E12, shown in exponent form.
        QTest::newRow("exponent texts") << Values{{0, 1.23456e12}, {1, 1.23456e12}} << 1 << 1.23456e12
                                        << "1,2346E+12";
    }

    void figure()
    {
        QFETCH(Values, values);
        QFETCH(int, decimals);
        Points texts;
        for (const QPointF& v : values)
            texts << XYText{fileNumberText(v.x(), decimals), fileNumberText(v.y(), decimals)};
        const AreaFigure f = areaFigure(values, texts);
        QTEST(f.area, "area");
        QCOMPARE(f.fileArea, trapezoidArea(texts));
        QTEST(f.number, "number");
        // The figure's overload of areaMessage puts f.number after the two blanks, with the comma
        // the file uses.
        QCOMPARE(areaMessage(f), QStringLiteral("Die Fläche zwischen digitalisierter Polygonlinie und X-Achse beträgt  ") + f.number);
    }

    void failureOrder_data()
    {
        QTest::addColumn<Points>("points");
        QTest::addColumn<QString>("failing");
        // Each segment reads x_i, x_i+1, y_i, y_i+1 in this order.
        QTest::newRow("all four bad: x_i first") << Points{{"xa", "ya"}, {"xb", "yb"}} << QStringLiteral("xa");
        // x_i = "1" reads; the next bad text in order is x_i+1, ahead of y_i.
        QTest::newRow("x_i+1 before y_i") << Points{{"1", "ya"}, {"xb", "yb"}} << QStringLiteral("xb");
        QTest::newRow("y_i before y_i+1") << Points{{"1", "ya"}, {"2", "yb"}} << QStringLiteral("ya");
        QTest::newRow("y_i+1 last") << Points{{"1", "2"}, {"3", "yb"}} << QStringLiteral("yb");
        // The first segment reads cleanly; in the second, "3", "5" and "4" pass before "y!" fails.
        QTest::newRow("second segment") << Points{{"1", "2"}, {"3", "4"}, {"5", "y!"}} << QStringLiteral("y!");
        // "y1" is y_i+1 of the first segment and fails before "x2" of the second segment is
        // reached.
        QTest::newRow("row read in the first segment first")
            << Points{{"1", "2"}, {"3", "y1"}, {"x2", "6"}} << QStringLiteral("y1");
        // An empty text fails too, and it is quoted as nothing between the quotes.
        QTest::newRow("empty text") << Points{{"1", ""}, {"3", "4"}} << QString();
        QTest::newRow("blanks only") << Points{{"1", "   "}, {"3", "4"}} << QStringLiteral("   ");
        QTest::newRow("two commas") << Points{{"1,2,3", "1"}, {"3", "4"}} << QStringLiteral("1,2,3");
        QTest::newRow("decimal point") << Points{{"1", "1"}, {"3.5", "4"}} << QStringLiteral("3.5");
        QTest::newRow("exponent without digits") << Points{{"1e", "1"}, {"3", "4"}} << QStringLiteral("1e");
    }

    void areaOutOfRange_data()
    {
        QTest::addColumn<Points>("points");
        // 1,7E308 - (-1,7E308) = 3,4E308, past the largest double.
        QTest::newRow("x difference overflows") << Points{{"-1,7E308", "   1,0"}, {"1,7E308", "   1,0"}};
        // The y sum 1,7E308 + 1,7E308 leaves the double range.
        QTest::newRow("y sum overflows") << Points{{"   0,0", "1,7E308"}, {"   1,0", "1,7E308"}};
        // 1E200 * (1E200+1E200) / 2 = 1E400.
        QTest::newRow("product overflows") << Points{{"   0,0", "1E200"}, {"1E200", "1E200"}};
        // Each trapezoid is 1E308 in exact arithmetic, but the three together exceed the largest
        // double.
        QTest::newRow("finite terms, infinite total")
            << Points{{"   0,0", "1E308"}, {"   1,0", "1E308"}, {"   2,0", "1E308"}, {"   3,0", "1E308"}};
        // The two terms are 1E400 and -1E400: out of range with opposite signs, whose exact sum is
        // zero, and this must still fail.
        QTest::newRow("infinities cancel to nothing")
            << Points{{"   0,0", "1E200"}, {"1E200", "1E200"}, {"   0,0", "1E200"}};
    }

    void areaOutOfRange()
    {
        QFETCH(Points, points);
        QCOMPARE(failingText(points), QStringLiteral("Die Fläche übersteigt den darstellbaren Zahlenbereich"));
    }

    void failureOrder()
    {
        QFETCH(Points, points);
        QFETCH(QString, failing);
        const QString expected = QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(failing);
        QCOMPARE(failingText(points), expected);
        // The error box adds the full stop.
        QCOMPARE(withFullStop(expected), expected + QStringLiteral("."));
    }
};

KUVARO_CORE_TEST_MAIN(TestArea)
#include "tst_area.moc"
