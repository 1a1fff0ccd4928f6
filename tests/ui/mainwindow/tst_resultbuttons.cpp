// "Fläche berechnen" and "Ergebnis speichern" on the main window, with the
// program's message dialog, the real save dialog and the error box answered
// by the driver's dialog script.

#include "mainwindow/Main.h"
#include "common/FormDriver.h"
#include "common/ProgramTexts.h"
#include "common/TestMain.h"
#include "core/results/ResultSamples.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>

using namespace kuvaro;
using namespace kuvaro::test;

namespace {

// Each area message starts with this text, and area_data appends the expected figure to it, so the
// comparison also covers the two blanks before the number.
const QString AreaPrefix = QStringLiteral("message: Die Fläche zwischen digitalisierter Polygonlinie und X-Achse beträgt  ");
// Expected whenever there are fewer than two rows; area_data uses it for both the empty list and
// the single point.
const QString TooFew =
    QStringLiteral("message: Für eine Flächenberechnung sind mind. 2 digitalisierte Punkte erforderlich !");

// Builds the confirmation expected after a save; callers pass only the file name, because the
// message leaves out the folder.
QString savedMessage(const QString& name)
{
    return QStringLiteral("message: Die Grafik-Koordinaten wurden als CSV-Datei %1 gespeichert !").arg(name);
}

} // namespace

// Lets QTest data columns hold whole point lists, as the rows column of area_data does.
Q_DECLARE_METATYPE(CsvPoints)

class TestResultButtons : public QObject
{
    Q_OBJECT

    std::unique_ptr<FormDriver> d;
    // Copied from the driver in init, so each test function works on the form of its own fresh
    // driver.
    TMainForm* form = nullptr;

    // Appends each point with its number and two coordinate texts as given and "0" in the other
    // three fields, then sets PointsUnsaved; tests that need another flag value set it after the
    // call.
    void addRows(const CsvPoints& rows)
    {
        for (const CsvPoint& r : rows)
            form->AppendPointRow({r.nr, r.x, r.y, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
        form->PointsUnsaved = 1;
    }

    // Through the event loop's error handling, as a user's click goes.
    void click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Paths inside the driver's folder, which d->files() lists afterwards, so a test can check
    // exactly which files a save left there.
    QString inFolder(const QString& name) const { return d->folder.filePath(name); }

private Q_SLOTS:
    // Starts a new driver before each test function, so rows, dialog scripts and files do not
    // carry over between tests.
    void init()
    {
        FormDriver::start(d);
        form = d->form;
    }

    void cleanup() { FormDriver::finish(d); }

    // ------------------------------------------------------ Fläche berechnen

    void area_data()
    {
        QTest::addColumn<CsvPoints>("rows");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty list") << CsvPoints{} << TooFew;
        QTest::newRow("one point") << CsvPoints{{"1", "   1,0", "   2,0"}} << TooFew;
        // The worked example's trapezoids add up to 130, shown with a decimal comma and one
        // decimal place.
        QTest::newRow("worked example") << WorkedExample << AreaPrefix + QStringLiteral("130,0");
        // Taking the same points in reverse order flips the sign of every x difference, so the sum
        // becomes -130.
        QTest::newRow("reversed") << CsvPoints{WorkedExample[2], WorkedExample[1], WorkedExample[0]}
                                  << AreaPrefix + QStringLiteral("-130,0");
        // (3 - 0) * (4 + 2) / 2 = 9, the single trapezoid between the two points and the axis.
        QTest::newRow("one trapezoid") << CsvPoints{{"1", "   0,0", "   4,0"}, {"2", "   3,0", "   2,0"}}
                                       << AreaPrefix + QStringLiteral("9,0");
        // (4 - 0) * (-2 + -2) / 2 = -8: points below the axis give a negative area, not its
        // absolute value.
        QTest::newRow("below the axis") << CsvPoints{{"1", "   0,0", "  -2,0"}, {"2", "   4,0", "  -2,0"}}
                                        << AreaPrefix + QStringLiteral("-8,0");
    }

    void area()
    {
        QFETCH(CsvPoints, rows);
        QFETCH(QString, message);
        addRows(rows);
        // Cleared after addRows, so the final check shows that the click did not set the flag
        // again.
        form->PointsUnsaved = 0;
        // The message dialog is answered with Nein, and the script records its text in seen.
        d->dialogs.then(DialogScript::clickNein());
        click(form->BerechneSBtn);
        // Exactly one dialog appears: either the too-few message or the area message, never both.
        QCOMPARE(d->dialogs.seen, QStringList{message});
        QCOMPARE(form->PointRowCount(), rows.size());
        // Computing changes no state.
        QCOMPARE(form->PointsUnsaved, 0);
    }

    void areaWithABadTextGoesToTheErrorBox()
    {
        // Row 2's y text and row 3's x text are both bad; the expected error names only 'sieben',
        // the one that comes first.
        addRows({{"1", "   0,0", "   5,0"}, {"2", "  10,0", "sieben"}, {"3", "zwanzig", "   6,0"}});
        d->dialogs.then(DialogScript::okMessageBox());
        click(form->BerechneSBtn);
        // The first bad text in reading order, the full stop from the error box, and no area message.
        QCOMPARE(d->dialogs.seen, QStringList{QStringLiteral("error: 'sieben' ist kein gültiger Gleitkommawert.")});
    }

    void areaBeyondTheRangeGoesToTheErrorBox()
    {
        // 1E308 is a valid double, but the two y values add up to 2E308, which is already beyond
        // the largest double, so the program must report the range instead of showing a result.
        addRows({{"1", "   0,0", "1E308"}, {"2", "   2,0", "1E308"}});
        d->dialogs.then(DialogScript::okMessageBox());
        click(form->BerechneSBtn);
        QCOMPARE(d->dialogs.seen,
                 QStringList{QStringLiteral("error: Die Fläche übersteigt den darstellbaren Zahlenbereich.")});
    }

    // ---------------------------------------------------- Ergebnis speichern

    void emptyList()
    {
        // The flag is set while the list is empty, and the empty-list message must leave it
        // unchanged.
        form->PointsUnsaved = 1;
        d->dialogs.then(DialogScript::clickNein());
        click(form->ErgSpeichernSBtn);
        QCOMPARE(d->dialogs.seen, QStringList{QStringLiteral("message: Die Koordinaten-Liste ist leer !")});
        QCOMPARE(form->PointsUnsaved, 1);
    }

    void saveWorkedExample()
    {
        addRows(WorkedExample);
        const QString path = inFolder(QStringLiteral("messung.csv"));
        // Starts with a marker text, so the check below proves that the dialog step overwrote it.
        QString proposed = QStringLiteral("(not shown)");
        // The first step types the path into the save dialog and records what the dialog proposed;
        // the second answers the confirmation with Nein.
        d->dialogs.then(DialogScript::typeFileName(path, &proposed)).then(DialogScript::clickNein());
        click(form->ErgSpeichernSBtn);
        // The message names the file without its folder.
        QCOMPARE(d->dialogs.seen, (QStringList{SaveDialog, savedMessage(QStringLiteral("messung.csv"))}));
        QCOMPARE(proposed, QString()); // nothing proposed at the first export
        QCOMPARE(readAll(path), WorkedExampleBytes);
        // Ten lines for three points, which matches the file's layout of five head lines, one line
        // per point and two closing lines; the two-point file further down has nine.
        QCOMPARE(form->ResultLines.size(), 10);
        QCOMPARE(form->PointsUnsaved, 0);
        // Only the named file is in the folder afterwards.
        QCOMPARE(d->files(), QStringList{QStringLiteral("messung.csv")});
    }

    void saveDialogSetUp()
    {
        addRows(WorkedExample);
        QString title, suffix;
        QStringList filters;
        bool saveMode = false, noOverwriteQuestion = false;
        // A custom step reads the dialog's settings and then closes it without saving; if the
        // first dialog is not a QFileDialog, every field keeps its default and the checks below
        // fail.
        d->dialogs.then([&](QWidget* w) {
            auto* f = qobject_cast<QFileDialog*>(w);
            if (f) {
                title = f->windowTitle();
                suffix = f->defaultSuffix();
                filters = f->nameFilters();
                saveMode = f->acceptMode() == QFileDialog::AcceptSave;
                noOverwriteQuestion = f->testOption(QFileDialog::DontConfirmOverwrite);
            }
            DialogScript::dismiss(w);
        });
        click(form->ErgSpeichernSBtn);
        QCOMPARE(title, QStringLiteral("Speichern als"));
        QCOMPARE(suffix, QStringLiteral("csv"));
        QCOMPARE(filters, QStringList{QStringLiteral("csv files (*.csv)")});
        QVERIFY(saveMode);
        // The dialog asks nothing before replacing a file;
        // remembersTheLastConfirmedNameAndReplacesTheFile checks that no other question appears
        // either.
        QVERIFY(noOverwriteQuestion);
    }

    void nameWithoutExtensionGetsCsv()
    {
        addRows(WorkedExample);
        // The name is typed without an extension, and the dialog's default suffix csv turns it
        // into messung.csv.
        d->dialogs.then(DialogScript::typeFileName(inFolder(QStringLiteral("messung"))))
            .then(DialogScript::clickNein());
        click(form->ErgSpeichernSBtn);
        QCOMPARE(d->dialogs.seen, (QStringList{SaveDialog, savedMessage(QStringLiteral("messung.csv"))}));
        QCOMPARE(d->files(), QStringList{QStringLiteral("messung.csv")});
        QCOMPARE(readAll(inFolder(QStringLiteral("messung.csv"))), WorkedExampleBytes);
    }

    void cancelledDialog()
    {
        addRows(WorkedExample);
        form->PointsUnsaved = 1;
        // The save dialog is cancelled, so only it appears and no message follows.
        d->dialogs.then(DialogScript::cancelFile());
        click(form->ErgSpeichernSBtn);
        QCOMPARE(d->dialogs.seen, QStringList{SaveDialog});
        // Nothing changed: the points are still unsaved.
        QCOMPARE(form->PointsUnsaved, 1);
        QCOMPARE(d->files(), QStringList());
    }

    void remembersTheLastConfirmedNameAndReplacesTheFile()
    {
        addRows(WorkedExample);
        const QString path = inFolder(QStringLiteral("messung.csv"));
        d->dialogs.then(DialogScript::typeFileName(path)).then(DialogScript::clickNein());
        click(form->ErgSpeichernSBtn);
        // takeSeen empties the record, so later checks see only the dialogs of the next click.
        QCOMPARE(d->dialogs.takeSeen().size(), 2);
        // A cancelled run in between does not make the dialog forget.
        d->dialogs.then(DialogScript::cancelFile());
        click(form->ErgSpeichernSBtn);
        // Throws away the record of the cancelled run.
        d->dialogs.takeSeen();
        // Drops the third point, so the second file differs from the first and a complete
        // replacement can be told apart from a partial one.
        form->RemoveLastPointRow();
        QString proposed;
        QString proposedDir;
        // acceptProposal accepts the dialog's proposed name and folder unchanged and reports both
        // of them.
        d->dialogs.then(DialogScript::acceptProposal(&proposed, &proposedDir)).then(DialogScript::clickNein());
        click(form->ErgSpeichernSBtn);
        // No overwrite question comes in between.
        QCOMPARE(d->dialogs.seen, (QStringList{SaveDialog, savedMessage(QStringLiteral("messung.csv"))}));
        // The dialog comes up with the file of the last confirmed save.
        QCOMPARE(QFileInfo(QDir(proposedDir), proposed).absoluteFilePath(), QFileInfo(path).absoluteFilePath());
        // The two-point file replaces the three-point file completely.
        const QByteArray twoPoints = QByteArray("\xEF\xBB\xBF;\r\nProgramm kuvaro1\r\n;\r\n;\r\n"
                                                "Nr.;x-Koord;y-Koord;Einzel-Fl\xC3\xA4"
                                                "chen;\r\n"
                                                "1;   0,0;   5,0;;\r\n"
                                                "2;  10,0;   7,5;=(B7-B6)*(C7+C6)/2;\r\n"
                                                ";\r\n;Fl\xC3\xA4"
                                                "chensumme;;=Summe(d6:d7);\r\n");
        // The first point starts on the file's sixth line, so row 2's formula refers to rows 6 and
        // 7, and the sum covers d6:d7.
        QCOMPARE(readAll(path), twoPoints);
        QCOMPARE(d->files(), QStringList{QStringLiteral("messung.csv")});
    }

    void longTextsInTheFile()
    {
        // A number with eleven characters and coordinates longer than the usual six-character
        // field.
        addRows({{"12345678901", "-12345678,9", "   1,0"}, {"2", "   3,0", "-98765432,1"}});
        const QString path = inFolder(QStringLiteral("lang.csv"));
        d->dialogs.then(DialogScript::typeFileName(path)).then(DialogScript::clickNein());
        click(form->ErgSpeichernSBtn);
        const QList<QByteArray> lines = readAll(path).split('\n');
        // Line index 5 is the first point: the number is cut to its first ten characters, while
        // the long coordinate is kept whole; the trailing \r remains because the split is on \n
        // alone.
        QCOMPARE(lines.value(5), QByteArray("1234567890;-12345678,9;   1,0;;\r"));
        QCOMPARE(lines.value(6), QByteArray("2;   3,0;-98765432,1;=(B7-B6)*(C7+C6)/2;\r"));
    }

    void failingSaveShowsTheErrorBoxAndKeepsTheFlag()
    {
        addRows(WorkedExample);
        // The folder fehlt is never created, so the file cannot be opened.
        const QString path = inFolder(QStringLiteral("fehlt/messung.csv"));
        d->dialogs.then(DialogScript::typeFileName(path)).then(DialogScript::okMessageBox());
        click(form->ErgSpeichernSBtn);
        const QStringList& seen = d->dialogs.seen;
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0], SaveDialog);
        // The reason after this head comes from the system and is not fixed, so only its shape is
        // checked.
        const QString head = QStringLiteral("error: Datei \"%1\" kann nicht erstellt werden. ").arg(path);
        QVERIFY2(seen[1].startsWith(head), qPrintable(seen[1]));
        // At least one character besides the final full stop, so the reason is not empty.
        QVERIFY(seen[1].size() > head.size() + 1);
        QVERIFY(seen[1].endsWith(u'.'));
        QCOMPARE(form->PointsUnsaved, 1);
        QCOMPARE(d->files(), QStringList());
    }

    void nonFiniteValueIsNotSaved()
    {
        addRows({{"1", "   0,0", "   5,0"}, {"2", "   inf", "   7,5"}});
        const QString path = inFolder(QStringLiteral("messung.csv"));
        d->dialogs.then(DialogScript::typeFileName(path)).then(DialogScript::okMessageBox());
        click(form->ErgSpeichernSBtn);
        // The error comes after the save dialog, and no file remains in the folder.
        QCOMPARE(d->dialogs.seen,
                 (QStringList{SaveDialog, QStringLiteral("error: Der Wert '   inf' ist nicht endlich und kann nicht "
                                                         "gespeichert werden.")}));
        QCOMPARE(form->PointsUnsaved, 1);
        QCOMPARE(d->files(), QStringList());
    }

    void failingPartWayKeepsTheEarlierFile()
    {
        addRows(WorkedExample);
        const QString path = inFolder(QStringLiteral("messung.csv"));
        {
            QFile earlier(path);
            // Puts earlier content in place, so the check below can see whether the failed save
            // touched it.
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("frueher");
        }
        {
            // The file may not grow beyond 100 bytes: the 196 bytes stop part-way.
            FileSizeLimit limit(100);
            // Without an active limit the save would succeed, and the test would prove nothing.
            QVERIFY(limit.active());
            d->dialogs.then(DialogScript::typeFileName(path)).then(DialogScript::okMessageBox());
            click(form->ErgSpeichernSBtn);
        }
        const QStringList& seen = d->dialogs.seen;
        QCOMPARE(seen.size(), 2);
        QVERIFY2(seen[1].startsWith(QStringLiteral("error: Datei \"%1\" kann nicht erstellt werden. ").arg(path)),
                 qPrintable(seen[1]));
        // The earlier seven bytes are still there, so the write that was cut off never reached the
        // named file.
        QCOMPARE(readAll(path), QByteArray("frueher"));
        // No partial or temporary file is left next to it.
        QCOMPARE(d->files(), QStringList{QStringLiteral("messung.csv")});
        QCOMPARE(form->PointsUnsaved, 1);
    }
};

KUVARO_TEST_MAIN(TestResultButtons)
#include "tst_resultbuttons.moc"
