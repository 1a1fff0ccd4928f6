// The single-instance guard between real processes: held while the holder runs,
// gone when it is killed, never inherited by its children; and a guard that
// cannot be set up keeps nobody out.

#include "shell/Application.h"
#include "base/Errors.h"
#include "base/SystemError.h"
#include "shell/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kuvaro;

namespace {
// When this is set, main runs holdGuard instead of the tests; startHolder sets it for the copy of
// this program that it starts.
const char* const HoldEnv = "KUVARO_TEST_HOLD_GUARD";
// When this is also set, the holder starts a detached sleep and reports its pid.
const char* const SpawnEnv = "KUVARO_TEST_HOLD_SPAWN";
} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

    QTemporaryDir runtime;

    // Points XDG_RUNTIME_DIR at the test's own folder, so the holder's lock file is the one that
    // the guards in this process check.
    QProcessEnvironment holderEnv(bool spawnChild) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(HoldEnv), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        if (spawnChild)
            env.insert(QString::fromLatin1(SpawnEnv), QStringLiteral("1"));
        return env;
    }

    // Starts a process that takes the guard and waits; returns once it holds it.
    void startHolder(QProcess& holder, bool spawnChild, qint64* childPid = nullptr)
    {
        holder.setProcessEnvironment(holderEnv(spawnChild));
        // Starts this same executable again, which main sends to holdGuard because HoldEnv is set.
        holder.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(holder.waitForStarted());
        // Waits up to 10 s for the first line; the holder prints it only after taking the guard.
        QTRY_VERIFY_WITH_TIMEOUT(holder.canReadLine() || holder.waitForReadyRead(100), 10000);
        const QByteArray line = holder.readLine().trimmed();
        // A "busy" line means the guard was already held, and the test fails with that line.
        QVERIFY2(line.startsWith("held"), line.constData());
        // The line reads "held <pid>", and mid(5) skips "held " to read the child's pid, which is
        // 0 when no child was started.
        if (childPid)
            *childPid = line.mid(5).toLongLong();
    }

    void killHolder(QProcess& holder)
    {
        ::kill(pid_t(holder.processId()), SIGKILL);
        // SIGKILL lets no destructor run, so the lock must go away because the process ended, not
        // because the holder cleaned it up.
        QVERIFY(holder.waitForFinished(10000));
        // CrashExit confirms that the signal ended the holder.
        QCOMPARE(holder.exitStatus(), QProcess::CrashExit);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(runtime.isValid());
        // Owner-only permissions make this a private runtime folder.
        QVERIFY(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner));
        // Guards created in this process place their lock files in the test folder too.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }

    void lockFileIsNamedAfterTheGuard()
    {
        SingleInstanceGuard guard(QStringLiteral("C-Programm"));
        QVERIFY(!guard.anotherInstanceRuns());
        // The lock file is the guard's name plus .lock, placed in $XDG_RUNTIME_DIR.
        QCOMPARE(guard.lockPath(), runtime.path() + QStringLiteral("/C-Programm.lock"));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(guard.lockPath()).constData(), &st), 0);
        // Only the owner may read and write the lock file.
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    void secondGuardInSameProcessSeesTheFirst()
    {
        // Kept in a unique_ptr, so the first guard can be released in the middle of the test.
        auto first = std::make_unique<SingleInstanceGuard>(QStringLiteral("C-Programm"));
        QVERIFY(!first->anotherInstanceRuns());
        SingleInstanceGuard second(QStringLiteral("C-Programm"));
        // A second guard in the same process counts as another instance.
        QVERIFY(second.anotherInstanceRuns());
        // Releasing the first guard frees the name, so the third guard holds it again.
        first.reset();
        SingleInstanceGuard third(QStringLiteral("C-Programm"));
        QVERIFY(!third.anotherInstanceRuns());
    }

    void otherNamesDoNotCollide()
    {
        SingleInstanceGuard a(QStringLiteral("C-Programm"));
        SingleInstanceGuard b(QStringLiteral("Anderes-Programm"));
        QVERIFY(!a.anotherInstanceRuns());
        QVERIFY(!b.anotherInstanceRuns());
    }

    void heldByAnotherProcessUntilKilled()
    {
        QProcess holder;
        startHolder(holder, false);
        {
            SingleInstanceGuard guard(QStringLiteral("C-Programm"));
            QVERIFY(guard.anotherInstanceRuns());
        }
        killHolder(holder);
        SingleInstanceGuard after(QStringLiteral("C-Programm"));
        QVERIFY(!after.anotherInstanceRuns());
    }

    void childOfTheHolderDoesNotKeepIt()
    {
        QProcess holder;
        qint64 child = 0;
        startHolder(holder, true, &child);
        QVERIFY(child > 0);
        // A signal of 0 only tests whether the process exists.
        QCOMPARE(::kill(pid_t(child), 0), 0); // the child runs
        killHolder(holder);
        {
            SingleInstanceGuard after(QStringLiteral("C-Programm"));
            QVERIFY(!after.anotherInstanceRuns());
        }
        // The child is still running, yet the guard is free, so the child did not inherit the
        // lock.
        QCOMPARE(::kill(pid_t(child), 0), 0); // and still runs
        ::kill(pid_t(child), SIGKILL);
    }

    // Each way the lock can fail to be set up: the guard holds nothing, sees no
    // other instance (so the program starts) and says why in German.
    void guardThatCannotBeSetUp_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no private folder to be had") << QStringLiteral("no-folder");
        QTest::newRow("a folder in the lock file's place") << QStringLiteral("lock-folder");
        QTest::newRow("a link in the lock file's place") << QStringLiteral("lock-link");
    }

    void guardThatCannotBeSetUp()
    {
        QFETCH(QString, kind);
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString lockFile = runtime.path() + QStringLiteral("/Gesperrt.lock");
        // Both variables are saved here and restored before any check, so a failing comparison
        // does not leave the environment changed for the next row.
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray savedTemp = qgetenv("TMPDIR");
        QString expected;
        if (kind == QLatin1String("no-folder")) {
            // Without $XDG_RUNTIME_DIR the folder would be made in the
            // temporary folder, here a plain file: not even root makes it.
            const QString notAFolder = base.path() + QStringLiteral("/Datei");
            QFile file(notAFolder);
            QVERIFY(file.open(QIODevice::WriteOnly));
            qunsetenv("XDG_RUNTIME_DIR");
            // TMPDIR names a plain file, so no folder can be made below it.
            qputenv("TMPDIR", QFile::encodeName(notAFolder));
            expected = QStringLiteral("Kein privater Laufzeitordner verfügbar");
        } else if (kind == QLatin1String("lock-folder")) {
            // A folder stands where the lock file would go.
            QVERIFY(QDir().mkdir(lockFile));
            expected = QStringLiteral("Datei %1 kann nicht geöffnet werden: Das ist ein Ordner").arg(lockFile);
        } else {
            // A symbolic link to a folder stands where the lock file would go.
            QVERIFY(QFile::link(base.path(), lockFile));
            expected = QStringLiteral("Datei %1 kann nicht geöffnet werden: Zu viele symbolische Verknüpfungen")
                           .arg(lockFile);
        }

        // Both start true, so the false results below prove that the guards set them.
        bool firstHeld = true, secondSees = true;
        QString failure;
        {
            SingleInstanceGuard first(QStringLiteral("Gesperrt"));
            SingleInstanceGuard second(QStringLiteral("Gesperrt"));
            firstHeld = first.held();
            secondSees = first.anotherInstanceRuns() || second.anotherInstanceRuns();
            failure = first.failure();
        }
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        qputenv("TMPDIR", savedTemp);
        // qputenv with a null value would leave TMPDIR set but empty, so TMPDIR is removed when it
        // was not set before.
        if (savedTemp.isNull())
            qunsetenv("TMPDIR");
        QFile::remove(lockFile);
        // Removes whichever of a file, link or folder the row created.
        QDir(lockFile).removeRecursively();

        QCOMPARE(failure, expected);
        QVERIFY(!firstHeld);
        // Neither start is refused: two instances are the smaller harm.
        QVERIFY(!secondSees);
    }
};

// Run as a holder: take the guard, optionally start a child, report, and wait to be killed.
static int holdGuard()
{
    // Static, because QCoreApplication keeps a reference to the argument count for as long as it
    // lives.
    static int noArguments = 0;
    QCoreApplication app(noArguments, nullptr);
    SingleInstanceGuard guard(QStringLiteral("C-Programm"));
    if (guard.anotherInstanceRuns()) {
        std::printf("busy\n");
        return 1;
    }
    qint64 child = 0;
    if (qEnvironmentVariableIsSet(SpawnEnv))
        QProcess::startDetached(QStringLiteral("sleep"), {QStringLiteral("60")}, QString(), &child);
    std::printf("held %lld\n", static_cast<long long>(child));
    // Output through a pipe is buffered, so the line must be flushed before the parent can read
    // it.
    std::fflush(stdout);
    // Waits for signals until the test kills the holder; holdGuard never returns from here.
    for (;;)
        ::pause();
}

int main(int argc, char** argv)
{
    // Checked before any QCoreApplication is created, because holdGuard creates its own.
    if (qEnvironmentVariableIsSet(HoldEnv))
        return holdGuard();
    QCoreApplication app(argc, argv);
    TestSingleInstance tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_singleinstance.moc"
