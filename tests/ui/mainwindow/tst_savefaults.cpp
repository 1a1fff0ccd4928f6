// "Ergebnis speichern" when the system fails a call on the way: the rename
// that puts the new file in place, a write, the flush to the disk. The calls
// are interposed (common/SystemFaults.h); each failure must reach the error box,
// leave the earlier file as it was and no temporary file behind, and keep
// PointsUnsaved.

#include "mainwindow/Main.h"
#include "common/FormDriver.h"
#include "common/ProgramTexts.h"
#include "common/SystemFaults.h"
#include "common/TestMain.h"
#include "base/SystemError.h"
#include "core/results/ResultSamples.h"

#include <QDir>
#include <QFile>
#include <QToolButton>

#include <cerrno>

using namespace kuvaro;
using namespace kuvaro::test;

Q_DECLARE_METATYPE(kuvaro::test::FaultyCall)

class TestSaveFaults : public QObject
{
    Q_OBJECT

    std::unique_ptr<FormDriver> d;

    // Hidden entries too: a temporary file must not hide there.
    QStringList entries() const
    {
        return QDir(d->folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

private Q_SLOTS:
    void init() { FormDriver::start(d); }

    void cleanup()
    {
        setSystemFault({});
        FormDriver::finish(d);
    }

    void failingCallKeepsEverything_data()
    {
        QTest::addColumn<FaultyCall>("call");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("earlier");
        QTest::newRow("rename across file systems") << FaultyCall::Rename << EXDEV << true;
        QTest::newRow("rename refused") << FaultyCall::Rename << EACCES << true;
        QTest::newRow("rename refused, no earlier file") << FaultyCall::Rename << EACCES << false;
        QTest::newRow("write on a full disk") << FaultyCall::Write << ENOSPC << true;
        QTest::newRow("write over the quota") << FaultyCall::Write << EDQUOT << false;
        QTest::newRow("flush to the disk fails") << FaultyCall::Fsync << EIO << true;
    }

    void failingCallKeepsEverything()
    {
        QFETCH(FaultyCall, call);
        QFETCH(int, error);
        QFETCH(bool, earlier);
        TMainForm* form = d->form;
        for (const CsvPoint& r : WorkedExample)
            form->AppendPointRow({r.nr, r.x, r.y, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
        form->PointsUnsaved = 1;
        const QString path = d->folder.filePath(QStringLiteral("messung.csv"));
        if (earlier) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write("frueher"), qint64(7));
        }
        const QStringList before = entries();

        setSystemFault({.calls = {call}, .error = error, .folder = QFile::encodeName(d->folder.path()), .succeed = 0});
        d->dialogs.then(DialogScript::typeFileName(path)).then(DialogScript::okMessageBox());
        QTest::mouseClick(form->ErgSpeichernSBtn, Qt::LeftButton);
        const int hits = systemFaultHits();
        setSystemFault({});

        QVERIFY2(hits > 0, "the interposed call was never made");
        QCOMPARE(d->dialogs.takeSeen(),
                 (QStringList{SaveDialog, QStringLiteral("error: Datei \"%1\" kann nicht erstellt werden. %2.")
                                              .arg(path, germanReason(error))}));
        QCOMPARE(form->PointsUnsaved, 1);
        QCOMPARE(entries(), before);
        if (earlier)
            QCOMPARE(readAll(path), QByteArray("frueher"));

        // Without the fault the same save goes through.
        d->dialogs.then(DialogScript::typeFileName(path)).then(DialogScript::clickNein());
        QTest::mouseClick(form->ErgSpeichernSBtn, Qt::LeftButton);
        QCOMPARE(d->dialogs.seen,
                 (QStringList{SaveDialog,
                              QStringLiteral("message: Die Grafik-Koordinaten wurden als CSV-Datei messung.csv gespeichert !")}));
        QCOMPARE(readAll(path), WorkedExampleBytes);
        QCOMPARE(form->PointsUnsaved, 0);
        QCOMPARE(entries(), QStringList{QStringLiteral("messung.csv")});
    }
};

KUVARO_TEST_MAIN(TestSaveFaults)
#include "tst_savefaults.moc"
