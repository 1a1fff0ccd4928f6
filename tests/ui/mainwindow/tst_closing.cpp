// Closing the main window by "Beenden" or through the frame: the save question
// for unsaved points, and a failing save that keeps the window open.

#include "mainwindow/Main.h"
#include "common/FormDriver.h"
#include "common/ProgramTexts.h"
#include "common/TestMain.h"
#include "dialogs/Zeigenachricht.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace kuvaro;
using namespace kuvaro::test;

// Qt Test calls init and cleanup around every test slot, so each test starts from a new
// FormDriver, an empty dialog record and a form whose PointsUnsaved begins at 0.
class TestClosing : public QObject
{
    Q_OBJECT

    std::unique_ptr<FormDriver> d;
    // Set again from d->form in init for each test, so it always points at the current driver's
    // window.
    TMainForm* form = nullptr;

    // Loads a white picture and calibrates it, the first time, then captures
    // points, as the user does.
    void capture(int points)
    {
        // Only the first call in a test loads and calibrates; a second call skips this block and
        // just appends more points to the same picture.
        if (form->PictureEmpty()) {
            QImage picture(400, 300, QImage::Format_RGB32);
            picture.fill(Qt::white);
            d->load(picture, d->folder.filePath(QStringLiteral("diagramm.bmp")));
            d->calibrate(QStringLiteral("10"), QStringLiteral("10"), {20, 200}, {220, 200}, {20, 20});
            // Removes the calibration's input dialog from the record, so tests that compare
            // d->dialogs.seen list only the dialogs that closing and saving open.
            d->dialogs.takeSeen(); // the input dialog of the calibration
        }
        // Continuing the numbering from the rows already present keeps every point at its own
        // spot: with before = 3 and points = 2 the clicks go to (70, 141) and (80, 138).
        const int before = form->PointRowCount();
        QList<QPoint> at;
        for (int i = 0; i < points; ++i)
            at.append(QPoint(40 + 10 * (before + i), 150 - 3 * (before + i)));
        d->capture(at);
    }

    // Clicks the "Beenden" button itself; the frame path is tested separately through
    // form->close().
    void clickBeenden() { QTest::mouseClick(form->CloseSBtn, Qt::LeftButton); }

    // Saves through "Ergebnis speichern" into the test folder.
    void save(const QString& name)
    {
        // Scripts two steps: the file dialog receives the full path, then the message that follows
        // is answered with Nein. takeSeen returns the record and empties it, so later checks of
        // seen start from nothing.
        d->dialogs.then(DialogScript::typeFileName(d->folder.filePath(name))).then(DialogScript::clickNein());
        QTest::mouseClick(form->ErgSpeichernSBtn, Qt::LeftButton);
        QCOMPARE(d->dialogs.takeSeen().size(), 2);
    }

private Q_SLOTS:
    void init()
    {
        FormDriver::start(d);
        form = d->form;
    }

    void cleanup() { FormDriver::finish(d); }

    void captureSetsTheFlag()
    {
        capture(3);
        QCOMPARE(form->PointRowCount(), 3);
        // Capturing alone raises the flag to 1, which is what makes a later close ask.
        QCOMPARE(form->PointsUnsaved, 1);
    }

    void emptyListClosesWithoutQuestion()
    {
        // The flag is set while the list has no rows; the check shows that the question also
        // depends on captured rows, not on the flag alone.
        form->PointsUnsaved = 1; // points captured and then cleared
        clickBeenden();
        QCOMPARE(d->dialogs.seen, QStringList());
        QVERIFY(!form->isVisible());
    }

    void answers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("points");
        QTest::newRow("Nein") << QStringLiteral("nein") << 2;
        QTest::newRow("close box") << QStringLiteral("close") << 2;
        // Shows that a single point row is enough to bring up the question.
        QTest::newRow("Nein, a single point") << QStringLiteral("nein") << 1;
    }

    void answers()
    {
        // Only "Nein" closes without saving; a question closed without an answer keeps the points.
        QFETCH(QString, how);
        QFETCH(int, points);
        capture(points);
        // Any value other than "nein" means the question is closed through its close box without
        // an answer.
        const bool nein = how == QLatin1String("nein");
        d->dialogs.then(nein ? DialogScript::clickNein() : DialogScript::closeBox());
        clickBeenden();
        QCOMPARE(d->dialogs.seen, QStringList{SaveQuestion});
        QCOMPARE(form->isVisible(), !nein);
        // MessageAnswer separates the two outcomes: AnswerNein after the click, AnswerNone after
        // the close box.
        QCOMPARE(form->MessageAnswer, nein ? int(AnswerNein) : int(AnswerNone));
        QCOMPARE(form->PointRowCount(), points);
        // Neither answer clears the rows or the flag; only the window's visibility differs.
        QCOMPARE(form->PointsUnsaved, 1);
    }

    // "Ja", clicked or taken with Enter (the question's focus is on it), then
    // the save dialog cancelled: the points stay.
    void jaThenCancelKeepsThePoints_data()
    {
        QTest::addColumn<bool>("enter");
        QTest::newRow("Ja clicked") << false;
        QTest::newRow("Enter") << true;
    }

    void jaThenCancelKeepsThePoints()
    {
        QFETCH(bool, enter);
        capture(2);
        // Return goes to whichever widget has focus inside the question, so this row passes only
        // if Ja has the focus.
        const DialogScript::Step pressEnter = [](QWidget* w) { QTest::keyClick(w->focusWidget(), Qt::Key_Return); };
        d->dialogs.then(enter ? pressEnter : DialogScript::clickJa()).then(DialogScript::cancelFile());
        clickBeenden();
        QCOMPARE(d->dialogs.seen, (QStringList{SaveQuestion, SaveDialog}));
        QVERIFY(form->isVisible());
        // The cancelled file dialog writes no file into the test folder.
        QCOMPARE(d->files(), QStringList());
        QCOMPARE(form->PointRowCount(), 2);
        QCOMPARE(form->PointsUnsaved, 1);
        // The next "Beenden" asks again.
        d->dialogs.then(DialogScript::clickNein());
        clickBeenden();
        // seen has kept growing since the start of the test, so takeSeen returns both attempts:
        // the first two entries are from the cancelled attempt.
        QCOMPARE(d->dialogs.takeSeen(), (QStringList{SaveQuestion, SaveDialog, SaveQuestion}));
        QVERIFY(!form->isVisible());
    }

    void jaThenSaveClosesWithTheFile()
    {
        capture(3);
        d->dialogs.then(DialogScript::clickJa())
            .then(DialogScript::typeFileName(d->folder.filePath(QStringLiteral("ende"))))
            .then(DialogScript::clickNein());
        clickBeenden();
        QCOMPARE(d->dialogs.seen,
                 (QStringList{SaveQuestion, SaveDialog,
                              QStringLiteral("message: Die Grafik-Koordinaten wurden als CSV-Datei ende.csv gespeichert !")}));
        QVERIFY(!form->isVisible());
        QCOMPARE(d->files(), QStringList{QStringLiteral("ende.csv")});
        QFile file(d->folder.filePath(QStringLiteral("ende.csv")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The saved file has ten CRLF line ends for three points: one per point row plus seven
        // more.
        QCOMPARE(file.readAll().count("\r\n"), 3 + 7);
    }

    void noQuestionAfterASave()
    {
        capture(3);
        save(QStringLiteral("messung.csv"));
        clickBeenden();
        QCOMPARE(d->dialogs.seen, QStringList());
        QVERIFY(!form->isVisible());
    }

    void noQuestionAfterASaveAndAStepBack()
    {
        capture(3);
        save(QStringLiteral("messung.csv"));
        // Stepping back removes a row after the save without raising the flag again, so the next
        // close still asks nothing.
        form->BackStepSBtnClick();
        QCOMPARE(form->PointRowCount(), 2);
        clickBeenden();
        QCOMPARE(d->dialogs.seen, QStringList());
        QVERIFY(!form->isVisible());
    }

    // A save cancelled in its dialog changes nothing: closing still asks.
    // The dialog proposes the picture's name with ".csv", beside the picture.
    void cancelledSaveKeepsTheQuestion()
    {
        capture(2);
        QString proposed, proposedDir;
        // The step records what the file dialog proposes before cancelling it; the qobject_cast
        // guard skips that reading for any other dialog, which is only cancelled.
        d->dialogs.then([&](QWidget* w) {
            if (auto* f = qobject_cast<QFileDialog*>(w)) {
                proposed = f->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                proposedDir = f->directory().absolutePath();
            }
            DialogScript::cancelFile()(w);
        });
        QTest::mouseClick(form->ErgSpeichernSBtn, Qt::LeftButton);
        QCOMPARE(d->dialogs.takeSeen(), QStringList{SaveDialog});
        QCOMPARE(proposed, QStringLiteral("diagramm.csv"));
        // Both sides are made absolute, so the folder matches even when its path is given
        // relative.
        QCOMPARE(proposedDir, QDir(d->folder.path()).absolutePath());
        QCOMPARE(form->PointsUnsaved, 1);
        d->dialogs.then(DialogScript::clickNein());
        clickBeenden();
        QCOMPARE(d->dialogs.seen, QStringList{SaveQuestion});
        QVERIFY(!form->isVisible());
    }

    void frameCloseAsksTheSameQuestion()
    {
        capture(2);
        d->dialogs.then(DialogScript::clickNein());
        // close() returns true because the close event is accepted after Nein.
        QVERIFY(form->close());
        QCOMPARE(d->dialogs.seen, QStringList{SaveQuestion});
        QVERIFY(!form->isVisible());
    }

    void frameCloseWithoutUnsavedPoints()
    {
        capture(2);
        save(QStringLiteral("messung.csv"));
        // With the points saved, close() goes through without any dialog.
        QVERIFY(form->close());
        QCOMPARE(d->dialogs.seen, QStringList());
    }

    void failingSaveKeepsTheWindowOpen_data()
    {
        QTest::addColumn<bool>("byFrame");
        QTest::newRow("Beenden") << false;
        QTest::newRow("frame") << true;
    }

    void failingSaveKeepsTheWindowOpen()
    {
        QFETCH(bool, byFrame);
        capture(2);
        // The subfolder "fehlt" is not created by the test, so the save fails with the error
        // message checked below.
        const QString path = d->folder.filePath(QStringLiteral("fehlt/messung.csv"));
        d->dialogs.then(DialogScript::clickJa())
            .then(DialogScript::typeFileName(path))
            .then(DialogScript::okMessageBox());
        if (byFrame)
            QVERIFY(!form->close());
        else
            clickBeenden();
        const QStringList seen = d->dialogs.takeSeen();
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen[0], SaveQuestion);
        QCOMPARE(seen[1], SaveDialog);
        // Only the beginning of the error text is compared, and QVERIFY2 prints the whole message
        // if it does not match.
        QVERIFY2(seen[2].startsWith(QStringLiteral("error: Datei \"%1\" kann nicht erstellt werden. ").arg(path)),
                 qPrintable(seen[2]));
        QVERIFY(form->isVisible());
        // The failed save leaves the flag at 1, so the points still count as unsaved.
        QCOMPARE(form->PointsUnsaved, 1);

        // The points are still unsaved, so the next attempt asks again.
        d->dialogs.then(DialogScript::clickNein());
        clickBeenden();
        QCOMPARE(d->dialogs.seen, QStringList{SaveQuestion});
        QVERIFY(!form->isVisible());
    }
};

KUVARO_TEST_MAIN(TestClosing)
#include "tst_closing.moc"
