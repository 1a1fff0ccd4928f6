// The main window's size from the screen, and the build stamp.

#include "base/BuildStamp.h"
#include "base/WindowSizing.h"
#include "common/CoreTestMain.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QTest>

// Registers BuildTime so that it can be a QTest column; this must be outside any namespace.
Q_DECLARE_METATYPE(kuvaro::BuildTime)

using namespace kuvaro;

class TestWindowSizing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The expected sizes follow fixed offsets. The outer size is 90% of the screen. The picture
    // frame is the outer size less 238 by 165. The toolbar is the outer width less 32, and the
    // list is the frame height less 337. Example for 1920 by 1080: 1728 by 972, then 1490 by 807,
    // 1696 and 470.
    void geometry_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QSize>("panel1");
        QTest::addColumn<int>("panel4Width");
        QTest::addColumn<int>("listHeight");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(1728, 972) << QSize(1490, 807) << 1696 << 470;
        // 1229.4 and 691.2 are truncated, not rounded.
        QTest::newRow("1366x768") << QSize(1366, 768) << QSize(1229, 691) << QSize(991, 526) << 1197 << 189;
        QTest::newRow("2560x1440") << QSize(2560, 1440) << QSize(2304, 1296) << QSize(2066, 1131) << 2272 << 794;
        // 1279 * 0.9 = 1151.1; 1023 * 0.9 = 920.7 truncates to 920.
        QTest::newRow("1279x1023") << QSize(1279, 1023) << QSize(1151, 920) << QSize(913, 755) << 1119 << 418;
    }
    // Besides the pinned numbers, the two closing checks tie the toolbar and the list to the
    // frame's right and bottom edges. They stay true whatever the screen size.
    void geometry()
    {
        QFETCH(QSize, screen);
        const MainWindowGeometry g = mainWindowGeometry(screen);
        QFETCH(QSize, outer);
        QCOMPARE(g.outer, outer);
        QFETCH(QSize, panel1);
        QCOMPARE(g.panel1, panel1);
        QFETCH(int, panel4Width);
        QCOMPARE(g.panel4Width, panel4Width);
        QFETCH(int, listHeight);
        QCOMPARE(g.listViewHeight, listHeight);
        // The toolbar and the list end where the picture frame ends.
        QCOMPARE(Panel4Left + g.panel4Width, Panel1Left + g.panel1.width());
        QCOMPARE(ListView1Top + g.listViewHeight, Panel1Top + g.panel1.height());
    }

    // The screen used for sizing depends only on how many monitors are listed, never on which is
    // primary when there are two or more.
    void screenChoice_data()
    {
        QTest::addColumn<QList<QSize>>("monitors");
        QTest::addColumn<QSize>("primary");
        QTest::addColumn<QSize>("expected");
        // An empty list falls back to the primary screen's size.
        QTest::newRow("none listed") << QList<QSize>{} << QSize(1366, 768) << QSize(1366, 768);
        QTest::newRow("one") << QList<QSize>{QSize(1920, 1080)} << QSize(1920, 1080) << QSize(1920, 1080);
        // With two or more, the first of the list counts even when another is primary.
        QTest::newRow("two, primary second") << QList<QSize>{QSize(1280, 1024), QSize(2560, 1440)}
                                             << QSize(2560, 1440) << QSize(1280, 1024);
        QTest::newRow("three") << QList<QSize>{QSize(800, 600), QSize(1920, 1080), QSize(1024, 768)}
                               << QSize(1920, 1080) << QSize(800, 600);
    }
    void screenChoice()
    {
        QFETCH(QList<QSize>, monitors);
        QFETCH(QSize, primary);
        QFETCH(QSize, expected);
        QCOMPARE(sizingScreen(monitors, primary), expected);
    }

    // The stamp is the title, one space, the date as dd.MM.yyyy, the time as hh:mm:ss and a
    // trailing space. Every field is zero-padded, as the "two digits" row shows.
    void buildStamp_data()
    {
        QTest::addColumn<BuildTime>("time");
        QTest::addColumn<QString>("expected");
        const QString title = QStringLiteral("  Kuvaro  26.01 ");
        QTest::newRow("example") << BuildTime{2026, 2, 28, 17, 43, 47} << title + " 28.02.2026 17:43:47 ";
        QTest::newRow("two digits") << BuildTime{2026, 12, 9, 5, 4, 3} << title + " 09.12.2026 05:04:03 ";
        QTest::newRow("midnight") << BuildTime{2027, 1, 1, 0, 0, 0} << title + " 01.01.2027 00:00:00 ";
    }
    void buildStamp()
    {
        QFETCH(BuildTime, time);
        QFETCH(QString, expected);
        QCOMPARE(makeBuildStamp(QStringLiteral("  Kuvaro  26.01 "), time), expected);
    }

    // The stamp is cut to 49 characters from the front. A 60-character title thus leaves only its
    // first 49 characters and no date at all.
    void buildStampFitsItsBuffer()
    {
        const QString longTitle(60, u'x');
        const QString stamp = makeBuildStamp(longTitle, BuildTime{2026, 2, 28, 17, 43, 47});
        QCOMPARE(stamp.size(), 49);
        QCOMPARE(stamp, longTitle.left(49));
    }

    // This test program is stamped like the program: the time is the time of
    // linking, which is when the program file was written.
    void stampIsTheTimeOfLinking()
    {
        // With SOURCE_DATE_EPOCH set, the stamped time is that fixed epoch, not the link time, so
        // the comparison with the file time would fail.
        if (qEnvironmentVariableIsSet("SOURCE_DATE_EPOCH"))
            QSKIP("a reproducible build stamps SOURCE_DATE_EPOCH");
        // linkTime returns an optional; the test fails outright if the binary carries no link
        // time.
        const auto t = linkTime();
        QVERIFY(t.has_value());
        const QDateTime linked(QDate(t->year, t->month, t->day), QTime(t->hour, t->minute, t->second));
        QVERIFY(linked.isValid());
        const QDateTime written = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
        // Five seconds of slack allow for the gap between linking and the file being closed. The
        // failure message prints both times in ISO form.
        QVERIFY2(qAbs(linked.secsTo(written)) <= 5,
                 qPrintable(linked.toString(Qt::ISODate) + QStringLiteral(" / ") + written.toString(Qt::ISODate)));
        // Only the date is compared here, because the exact seconds are already covered by the
        // five-second check above.
        QVERIFY(programBuildStamp(QStringLiteral("T")).startsWith(
            QStringLiteral("T %1").arg(linked.toString(QStringLiteral("dd.MM.yyyy")))));
    }
};

// Provides main() for this test; the .moc include compiles its Q_OBJECT.
KUVARO_CORE_TEST_MAIN(TestWindowSizing)
#include "tst_windowsizing.moc"
