// The error box: failures of a guarded handler, and those reaching the
// application object's last resort, are shown and the program goes on; and the
// toolkit's own texts come out German.

#include "shell/Application.h"
#include "shell/ErrorBox.h"
#include "base/Errors.h"
#include "common/DialogScript.h"
#include "common/TestMain.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace kuvaro;
using kuvaro::test::DialogScript;

// Each test answers every box through a DialogScript, so no test waits for a user and the recorded
// texts can be compared afterwards.
class TestErrorBox : public QObject
{
    Q_OBJECT

    struct Seen
    {
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Number of buttons on the box; the error box is expected to have exactly one.
        int buttons = 0;
        // Text of the first button, or empty if the box has none.
        QString buttonText;
    };

    // Records what a message box showed and answers it with OK.
    static DialogScript::Step record(Seen& seen)
    {
        // Captures seen by reference, so each Seen is declared before the click that fills it and
        // outlives the step.
        return [&seen](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                seen.caption = box->windowTitle();
                seen.text = box->text();
                seen.icon = box->icon();
                seen.buttons = int(box->buttons().size());
                seen.buttonText = box->buttons().value(0) ? box->buttons().value(0)->text() : QString();
            }
            // Then closes the box with OK, so the handler that showed it can return.
            DialogScript::okMessageBox()(w);
        };
    }

private Q_SLOTS:
    // The caption is compared with the blanks in place, so the title is shown exactly as it was
    // set.
    void initTestCase() { setApplicationTitle(QStringLiteral("  Kuvaro  26.01 ")); }

    void fullStop_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Empty text stays empty and gets no full stop.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("letter") << "Bitmap ist ungültig" << "Bitmap ist ungültig.";
        QTest::newRow("digit") << "Fehler 5" << "Fehler 5.";
        // A non-ASCII letter gets a full stop just like a plain letter.
        QTest::newRow("umlaut") << "Fläche" << "Fläche.";
        QTest::newRow("exclamation") << "abgebrochen !" << "abgebrochen !";
        QTest::newRow("bracket") << "(x)" << "(x)";
        QTest::newRow("full stop") << "Ende." << "Ende.";
        // A comma keeps the text as it is, while a slash gets a full stop.
        QTest::newRow("comma sorts below") << "a," << "a,";
        QTest::newRow("slash sorts above") << "a/" << "a/.";
        QTest::newRow("quote") << "'1,2,3' ist kein gültiger Gleitkommawert"
                               << "'1,2,3' ist kein gültiger Gleitkommawert.";
        // A trailing blank blocks the full stop, so the text is not trimmed first.
        QTest::newRow("trailing blank") << "Text " << "Text ";
    }
    void fullStop()
    {
        QFETCH(QString, text);
        // Compares the result with the shown column of the current row.
        QTEST(withFullStop(text), "shown");
    }

    void failureInHandlerShowsBoxAndGoesOn()
    {
        QPushButton button;
        int runs = 0;
        QObject::connect(&button, &QPushButton::clicked, [&runs] {
            // The exception leaves the lambda and is caught by guarded, which shows the box;
            // otherwise the click would never return to the test.
            guarded([&runs] {
                ++runs;
                throw KuvaroError(QStringLiteral("Bitmap ist ungültig"));
            });
        });
        DialogScript script;
        Seen seen;
        script.then(record(seen));
        QTest::mouseClick(&button, Qt::LeftButton);
        // The handler ran once and stopped at the throw.
        QCOMPARE(runs, 1);
        QCOMPARE(seen.caption, QStringLiteral("  Kuvaro  26.01 "));
        QCOMPARE(seen.text, QStringLiteral("Bitmap ist ungültig."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, 1);

        // The program goes on: the next event is handled again.
        Seen again;
        // The second click gets its own step, while seen keeps the first box's text, so two
        // entries are expected.
        script.then(record(again));
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(runs, 2);
        QCOMPARE(again.text, QStringLiteral("Bitmap ist ungültig."));
        QCOMPARE(script.seen.size(), 2);
    }

    void foreignFailureShowsItsMessage()
    {
        QPushButton button;
        QObject::connect(&button, &QPushButton::clicked,
                         [] { guarded([] { throw std::runtime_error("disk on fire"); }); });
        DialogScript script;
        Seen seen;
        script.then(record(seen));
        QTest::mouseClick(&button, Qt::LeftButton);
        // The text of the standard exception is shown with a full stop added, just like the
        // program's own errors.
        QCOMPARE(seen.text, QStringLiteral("disk on fire."));
    }

    void silentAbortShowsNothing()
    {
        QPushButton button;
        bool after = false;
        QObject::connect(&button, &QPushButton::clicked, [&after] {
            guarded([&after] {
                throw SilentAbort();
                after = true; // never reached
            });
        });
        // Should a box appear anyway, the script closes it so the test fails instead of hanging.
        DialogScript script;
        // A box would be shown inside the click's handling, so it would have been recorded by now.
        QTest::mouseClick(&button, Qt::LeftButton);
        // guarded catches SilentAbort without showing a box.
        QCOMPARE(script.seen, QStringList());
        // The throw ended the handler, so the line after it never ran.
        QVERIFY(!after);
    }

    void unguardedFailureReachesTheLastResort()
    {
        // Thrown straight from an event handler, past no widget code, so
        // nothing of Qt's delivery is skipped on the way to notify's catch.
        struct Thrower : QObject
        {
            bool event(QEvent* e) override
            {
                if (e->type() == QEvent::User)
                    throw KuvaroError(QStringLiteral("Datei fehlt"));
                return QObject::event(e);
            }
        } thrower;
        DialogScript script;
        Seen seen;
        script.then(record(seen));
        QEvent event(QEvent::User);
        // sendEvent returns false because event() threw and the last resort in notify caught the
        // exception; the box then appears with the application title.
        QVERIFY(!QCoreApplication::sendEvent(&thrower, &event));
        QCOMPARE(seen.caption, QStringLiteral("  Kuvaro  26.01 "));
        QCOMPARE(seen.text, QStringLiteral("Datei fehlt."));
        QCOMPARE(script.seen.size(), 1);
    }

    void messageBoxButtonsAreGerman()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("x"),
                        QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
        // Removes the ampersand, because translations place the shortcut marker in different
        // spots.
        auto text = [&box](QMessageBox::StandardButton b) { return box.button(b)->text().remove(u'&'); };
        QCOMPARE(text(QMessageBox::Cancel), QStringLiteral("Abbrechen"));
        QCOMPARE(text(QMessageBox::Yes), QStringLiteral("Ja"));
        QCOMPARE(text(QMessageBox::No), QStringLiteral("Nein"));
        QCOMPARE(text(QMessageBox::Ok), QStringLiteral("OK"));
    }

    void fileDialogButtonsAreGerman_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("accept");
        // The expected texts keep their shortcut markers, which are removed before the comparison.
        QTest::newRow("open") << int(QFileDialog::AcceptOpen) << "Ö&ffnen";
        QTest::newRow("save") << int(QFileDialog::AcceptSave) << "S&peichern";
    }
    void fileDialogButtonsAreGerman()
    {
        QFETCH(int, mode);
        QFETCH(QString, accept);
        QFileDialog dialog;
        // The non-native dialog builds its own QDialogButtonBox as a child widget, which findChild
        // can then reach.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptMode(mode));
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QStringList texts;
        for (QAbstractButton* b : buttons->buttons())
            texts << b->text().remove(u'&');
        // Joining all the button texts into the failure message shows what appeared instead of the
        // expected text.
        QVERIFY2(texts.contains(accept.remove(u'&')), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(QStringLiteral("Abbrechen")), qPrintable(texts.join(u'|')));
    }
};

KUVARO_TEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
