// The file version that the build puts into the program, and what the
// information dialog's build message makes of it. This test program links the
// program's own file version.

#include "common/CoreTestMain.h"
#include "base/Version.h"
#include "base/VersionInfo.h"

#include <QCoreApplication>
#include <QTest>

#include <optional>

using namespace kuvaro;

// std::optional<QString> must be a registered metatype before it can serve as a QTest data column.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestVersionInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Reads the version resource from the running test binary itself, which links the program's
    // file version. The "alt" fallback therefore must not appear here.
    void programCarriesItsFileVersion()
    {
        QCOMPARE(programFileVersion(), std::optional<QString>(QString::fromLatin1(FileVersion)));
        QCOMPARE(kuvaro::readVersionText(QCoreApplication::applicationFilePath(), QStringLiteral("alt")),
                 QStringLiteral("26.1.0.0"));
    }

    // Rows cover the cases of the override: a value of at most ten characters is kept, a longer
    // one is cut to its first ten, and an empty one gives "-- n.Vers.". A missing value or a
    // missing program file gives the fallback passed in.
    void readVersionText_data()
    {
        QTest::addColumn<bool>("programExists");
        QTest::addColumn<std::optional<QString>>("version");
        QTest::addColumn<QString>("expected");
        const auto v = [](const char* s) { return std::optional<QString>(QString::fromLatin1(s)); };
        QTest::newRow("value") << true << v("32.2.0.0") << QStringLiteral("32.2.0.0");
        QTest::newRow("twelve characters cut to ten") << true << v("12.345.67.89") << QStringLiteral("12.345.67.");
        QTest::newRow("exactly ten") << true << v("10.20.30.4") << QStringLiteral("10.20.30.4");
        QTest::newRow("empty value") << true << v("") << QStringLiteral("-- n.Vers.");
        // With an empty optional and an existing file, the result is the fallback "alt" rather
        // than the file's own version.
        QTest::newRow("no version") << true << std::optional<QString>() << QStringLiteral("alt");
        // Even with a version given, a program path that does not exist yields the fallback, so
        // the file check comes before the value.
        QTest::newRow("no program file") << false << v("32.2.0.0") << QStringLiteral("alt");
    }
    void readVersionText()
    {
        QFETCH(bool, programExists);
        QFETCH(std::optional<QString>, version);
        QFETCH(QString, expected);
        // The path under "/gibt-es-nicht" is meant not to exist on any test machine.
        const QString program =
            programExists ? QCoreApplication::applicationFilePath() : QStringLiteral("/gibt-es-nicht/kuvaro");
        // The third argument replaces the version that would be read from the file, so rows can
        // test values the binary does not carry.
        QCOMPARE(kuvaro::readVersionText(program, QStringLiteral("alt"), version), expected);
    }
};

KUVARO_CORE_TEST_MAIN(TestVersionInfo)
#include "tst_versioninfo.moc"
