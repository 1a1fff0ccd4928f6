// The calibration input dialog on its own: the numeric-text check, what the
// accept button stores, the messages and the focus, the abort, the keys that do
// nothing, the typing limit and the layout.

#include "shell/Application.h"
#include "widgets/Controls.h"
#include "common/FormDriver.h"
#include "common/ProgramTexts.h"
#include "common/TestMain.h"
#include "base/NumericText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <memory>

using namespace kuvaro;
using namespace kuvaro::test;

// Each test function gets a fresh FormDriver from init and hands it to FormDriver::finish in
// cleanup. dlg is the driver's input dialog, so the tests reach its two edits, its accept and
// abort buttons and the held texts XdiffText and YdiffText through it.
class TestInputMessage : public QObject
{
    Q_OBJECT

    std::unique_ptr<FormDriver> d;
    // Taken from d->input in init, so it can be used only after init has built the driver for the
    // current test function or data row.
    TInputMessageForm* dlg = nullptr;

    // Shows the dialog modally as the main window does; `act` acts in it.
    void run(std::function<void(TInputMessageForm*)> act)
    {
        // The action is queued before exec because exec does not return until the dialog closes,
        // so the queued script is what acts inside the modal loop.
        d->dialogs.then(DialogScript::inInput(std::move(act)));
        dlg->exec();
        // Checked after exec returns. A step that act queues itself, such as the answer to the
        // abort question, must also have been used by then.
        QVERIFY(d->dialogs.allUsed());
    }

private Q_SLOTS:
    void init()
    {
        // QtTest calls init before every test function and every data row, so held texts, recorded
        // messages and the main form's calibration state start afresh each time.
        d = std::make_unique<FormDriver>();
        dlg = d->input;
    }

    void cleanup() { FormDriver::finish(d); }

    // The rows give the accepted set: ASCII digits, commas and points in any number and order,
    // plus at most one minus, placed in front. Empty text and a lone minus pass as well.
    void numericText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("digits") << "0123456789" << true;
        QTest::newRow("comma") << "12,5" << true;
        QTest::newRow("point") << "12.5" << true;
        QTest::newRow("leading minus") << "-5" << true;
        QTest::newRow("minus alone") << "-" << true;
        QTest::newRow("1,2,3") << "1,2,3" << true;
        QTest::newRow("1.5.2") << "1.5.2" << true;
        QTest::newRow("separators only") << ",.,." << true;
        QTest::newRow("trailing minus") << "5-" << false;
        QTest::newRow("two minus") << "--5" << false;
        QTest::newRow("minus inside") << "1-2" << false;
        QTest::newRow("letter") << "1a" << false;
        QTest::newRow("letters") << "a" << false;
        QTest::newRow("plus") << "+5" << false;
        QTest::newRow("blank") << "1 5" << false;
        QTest::newRow("leading blank") << " 5" << false;
        QTest::newRow("exponent") << "1e5" << false;
        // Unicode digits outside 0 to 9 are rejected, so a check through QChar::isDigit would fail
        // this row and the next.
        QTest::newRow("non-latin digit") << "\u0661" << false;
        QTest::newRow("fullwidth digit") << "\uFF11" << false;
        QTest::newRow("superscript two") << "\u00B2" << false;
    }

    void numericText()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QCOMPARE(IsNumericText(text), ok);
    }

    // The rows give what acceptance stores: every point becomes a comma, and the text is cut to
    // its first ten characters. For example, "123456789.5" keeps "123456789." and then reads
    // "123456789,".
    void storedText_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("stored");
        QTest::newRow("12.5") << "12.5" << "12,5";
        QTest::newRow("800") << "800" << "800";
        QTest::newRow("1,2,3 unchanged") << "1,2,3" << "1,2,3";
        QTest::newRow("1.5.2") << "1.5.2" << "1,5,2";
        QTest::newRow("ten characters") << "1.23456789" << "1,23456789";
        // Eleven digits lose the last one. Commas already present pass unchanged, as the "1,2,3"
        // row shows.
        QTest::newRow("eleven characters") << "12345678901" << "1234567890";
        QTest::newRow("point after the tenth") << "123456789.5" << "123456789,";
        QTest::newRow("long with points") << "1.2.3.4.5.6.7" << "1,2,3,4,5,";
    }

    void storedText()
    {
        QFETCH(QString, entry);
        QFETCH(QString, stored);
        // Checks the conversion on its own; accept and longTextFromTheCaller check the same result
        // after a click on the dialog's button.
        QCOMPARE(acceptedDiffText(entry), stored);
    }

    void layout()
    {
        // The controls are built at the first showing; they stand as laid out.
        dlg->show();
        // Fixed pixel sizes. The labels sit at y 14 above the two edits, and the edits, the accept
        // button and the abort button share the row at y 42 to 43.
        QCOMPARE(dlg->size(), QSize(366, 86));
        QVERIFY(dlg->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dlg->windowTitle(), applicationTitle());
        // Compared with the literal as well as with applicationTitle(), so a change to either one
        // fails here.
        QCOMPARE(dlg->windowTitle(), QStringLiteral("  Kuvaro  26.01 "));
        QCOMPARE(fromQColor(dlg->palette().color(QPalette::Window)), clSilver);
        QCOMPARE(dlg->font().pixelSize(), 11);

        struct Expected
        {
            QWidget* w;
            QRect geometry;
        };
        // Geometries are relative to the dialog. The accept button ends at x 330 (233 + 97), and
        // DelZeileSBtn starts two pixels to the right of it.
        for (const Expected& e : {Expected{dlg->Label4, QRect(26, 14, 96, 22)}, Expected{dlg->Label1, QRect(128, 14, 96, 22)},
                                  Expected{dlg->InputEdit1, QRect(26, 42, 96, 22)},
                                  Expected{dlg->UebernehmenBtn, QRect(233, 42, 97, 24)},
                                  Expected{dlg->InputEdit2, QRect(128, 42, 96, 22)},
                                  Expected{dlg->DelZeileSBtn, QRect(332, 43, 22, 22)}})
            QCOMPARE(e.w->geometry(), e.geometry);

        QCOMPARE(dlg->Label4->text(), QStringLiteral("   x1 - xo"));
        QCOMPARE(dlg->Label1->text(), QStringLiteral("   y1 - yo"));
        QCOMPARE(dlg->UebernehmenBtn->text(), QStringLiteral("Übernehmen "));
        QCOMPARE(dlg->DelZeileSBtn->text(), QStringLiteral("X"));
        for (QLabel* l : {dlg->Label4, dlg->Label1}) {
            QCOMPARE(labelColor(l), clRedBand);
            QCOMPARE(labelFontColor(l), clWhite);
            QVERIFY(l->autoFillBackground());
            QCOMPARE(l->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
            QCOMPARE(l->font().pixelSize(), 13);
        }
        for (QLineEdit* e : {dlg->InputEdit1, dlg->InputEdit2}) {
            QCOMPARE(fromQColor(e->palette().color(QPalette::Base)), clWhite);
            QCOMPARE(fromQColor(e->palette().color(QPalette::Text)), clBlack);
            QCOMPARE(e->font().pixelSize(), 13);
        }
        QCOMPARE(dlg->UebernehmenBtn->font().pixelSize(), 13);
        // Neither default nor auto-default, so Return is not routed through QPushButton's
        // default-button handling. The keyboard test shows Enter accepting from every focus
        // position.
        QVERIFY(!dlg->UebernehmenBtn->isDefault());
        QVERIFY(!dlg->UebernehmenBtn->autoDefault());
        // The abort button takes no focus, which keeps the Tab chain to X, Y and the accept
        // button, as showingTakesTheHeldTexts checks.
        QCOMPARE(dlg->DelZeileSBtn->focusPolicy(), Qt::NoFocus);
        QCOMPARE(fromQColor(dlg->DelZeileSBtn->palette().color(QPalette::ButtonText)), TColor(0x0000FF));
        QVERIFY(dlg->DelZeileSBtn->font().bold());
        QCOMPARE(dlg->DelZeileSBtn->font().pixelSize(), 11);
        QCOMPARE(dlg->DelZeileSBtn->toolTip(), QString());
        // A dialog that has never run holds empty texts.
        QCOMPARE(dlg->XdiffText, QString());
        QCOMPARE(dlg->YdiffText, QString());
        dlg->hide();
    }

    // On showing, the held texts are put into the edits. d->entriesShown gets one entry per
    // showing with the two starting texts, here "3" and the empty Y.
    void showingTakesTheHeldTexts()
    {
        dlg->XdiffText = QStringLiteral("3");
        dlg->YdiffText = QString();
        QWidget* focus = nullptr;
        QStringList tabChain;
        run([&](TInputMessageForm* w) {
            // Read before any key press, so this is the focus the dialog gives itself when it is
            // shown.
            focus = w->focusWidget();
            QTest::keyClick(w->InputEdit1, Qt::Key_Tab);
            // An empty name is recorded when nothing has focus, so a failure shows a readable list
            // instead of dereferencing null.
            tabChain << (w->focusWidget() ? w->focusWidget()->objectName() : QString());
            QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
            tabChain << (w->focusWidget() ? w->focusWidget()->objectName() : QString());
        });
        QCOMPARE(d->entriesShown.size(), 1);
        QCOMPARE(d->entriesShown.first(), QStringList({"3", ""}));
        QCOMPARE(focus, dlg->InputEdit1);
        // X, then Y, then the button: "60 Tab 100 Enter" keeps the 100.
        QCOMPARE(tabChain, QStringList({"InputEdit2", "UebernehmenBtn"}));
    }

    // One click of the accept button, from a dialog that holds "3" and "4".
    void accept_data()
    {
        QTest::addColumn<QString>("entry1");
        QTest::addColumn<QString>("entry2");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("xdiff");
        QTest::addColumn<QString>("ydiff");
        QTest::addColumn<int>("messages");
        QTest::addColumn<QString>("focus");
        // The rows give the rule. A non-empty entry that passes IsNumericText replaces its held
        // text, even if the other entry fails. An empty entry keeps the held text. The dialog
        // closes only when both entries are valid and non-empty; otherwise the clicked button
        // keeps the focus.
        QTest::newRow("12.5 and 800") << "12.5" << "800" << true << "12,5" << "800" << 0 << "UebernehmenBtn";
        QTest::newRow("10 and empty") << "10" << "" << false << "10" << "4" << 0 << "UebernehmenBtn";
        QTest::newRow("empty and 5") << "" << "5" << false << "3" << "5" << 0 << "UebernehmenBtn";
        QTest::newRow("both empty") << "" << "" << false << "3" << "4" << 0 << "UebernehmenBtn";
        // Each entry that fails IsNumericText raises one MsgNumber box and puts the focus in its
        // edit. When both fail, the later check wins the focus: "a and b" ends with two boxes and
        // focus in InputEdit2.
        QTest::newRow("1a and 5") << "1a" << "5" << false << "3" << "5" << 1 << "InputEdit1";
        QTest::newRow("5 and 1a") << "5" << "1a" << false << "5" << "4" << 1 << "InputEdit2";
        QTest::newRow("a and b") << "a" << "b" << false << "3" << "4" << 2 << "InputEdit2";
        QTest::newRow("5- and 1,2,3") << "5-" << "1,2,3" << false << "3" << "1,2,3" << 1 << "InputEdit1";
        QTest::newRow("1.5.2 and -7") << "1.5.2" << "-7" << true << "1,5,2" << "-7" << 0 << "UebernehmenBtn";
        QTest::newRow("a and empty") << "a" << "" << false << "3" << "4" << 1 << "InputEdit1";
    }

    void accept()
    {
        QFETCH(QString, entry1);
        QFETCH(QString, entry2);
        QFETCH(bool, closes);
        QFETCH(int, messages);
        dlg->XdiffText = QStringLiteral("3");
        dlg->YdiffText = QStringLiteral("4");
        bool openAfterClick = false;
        QString focus, xdiff, ydiff, edit1, edit2;
        run([&](TInputMessageForm* w) {
            w->InputEdit1->setText(entry1);
            w->InputEdit2->setText(entry2);
            QTest::mouseClick(w->UebernehmenBtn, Qt::LeftButton);
            // Read inside the modal loop right after the click, because the dialog is hidden in
            // every case once exec has returned.
            openAfterClick = w->isVisible();
            focus = w->focusWidget() ? w->focusWidget()->objectName() : QString();
            xdiff = w->XdiffText;
            ydiff = w->YdiffText;
            edit1 = w->InputEdit1->text();
            edit2 = w->InputEdit2->text();
        });
        QCOMPARE(openAfterClick, !closes);
        QTEST(xdiff, "xdiff");
        QTEST(ydiff, "ydiff");
        QTEST(focus, "focus");
        // One copy of MsgNumber per rejected entry; zero gives an empty list.
        QCOMPARE(d->dialogs.messages(), QStringList(QList<QString>(messages, MsgNumber)));
        // The edits keep what was typed.
        QCOMPARE(edit1, entry1);
        QCOMPARE(edit2, entry2);
        // A close by the window system afterwards hands back what is held.
        QTEST(dlg->XdiffText, "xdiff");
        QTEST(dlg->YdiffText, "ydiff");
    }

    // Each click checks and stores both entries again.
    void secondClickStoresBothAgain()
    {
        // Both start opposite to the values expected, so a script that never runs cannot pass.
        bool openAfterFirst = false, openAfterSecond = true;
        run([&](TInputMessageForm* w) {
            w->InputEdit1->setText("10");
            // First click: X is valid and Y is empty, so 10 is stored and the dialog stays open.
            QTest::mouseClick(w->UebernehmenBtn, Qt::LeftButton);
            openAfterFirst = w->isVisible();
            w->InputEdit1->setText("2.5");
            w->InputEdit2->setText("5");
            // The second click reads both edits again: "2.5" replaces the stored 10 as "2,5", Y
            // becomes 5, and the dialog closes.
            QTest::mouseClick(w->UebernehmenBtn, Qt::LeftButton);
            openAfterSecond = w->isVisible();
        });
        QVERIFY(openAfterFirst);
        QVERIFY(!openAfterSecond);
        QCOMPARE(dlg->XdiffText, QStringLiteral("2,5"));
        QCOMPARE(dlg->YdiffText, QStringLiteral("5"));
    }

    // A held text longer than the typing limit is shown whole. Only acceptance converts and cuts
    // it, so 13 characters become the ten of "1,23456789".
    void longTextFromTheCaller()
    {
        dlg->XdiffText = QStringLiteral("1.23456789012");
        dlg->YdiffText = QString();
        QString shown;
        run([&](TInputMessageForm* w) {
            shown = w->InputEdit1->text();
            w->InputEdit2->setText("5");
            QTest::mouseClick(w->UebernehmenBtn, Qt::LeftButton);
        });
        QCOMPARE(shown, QStringLiteral("1.23456789012"));
        QCOMPARE(dlg->XdiffText, QStringLiteral("1,23456789"));
        QCOMPARE(dlg->YdiffText, QStringLiteral("5"));
    }

    // Typing stops at six characters in each edit, whatever they are: the "e" is kept and ".25" is
    // dropped. setText is not cut, as longTextFromTheCaller shows.
    void atMostSixTypedCharacters()
    {
        QString typed1, typed2;
        run([&](TInputMessageForm* w) {
            QTest::keyClicks(w->InputEdit1, QStringLiteral("1234567890"));
            QTest::keyClicks(w->InputEdit2, QStringLiteral("-1,5e7.25"));
            typed1 = w->InputEdit1->text();
            typed2 = w->InputEdit2->text();
        });
        QCOMPARE(typed1, QStringLiteral("123456"));
        QCOMPARE(typed2, QStringLiteral("-1,5e7"));
    }

    // The keyboard alone: the focus runs X, Y, button, and Enter accepts as the
    // button does, from wherever the focus is; Escape leaves the small form open.
    void keyboard_data()
    {
        // Return and keypad Enter accept from an edit or from the button. With Y missing, X is
        // still stored and the dialog stays open. Escape neither closes nor stores.
        QTest::addColumn<QString>("y");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("tabToButton");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("ydiff");
        QTest::newRow("60 Tab 100 Enter") << "100" << int(Qt::Key_Return) << false << true << "100";
        QTest::newRow("keypad Enter") << "100" << int(Qt::Key_Enter) << false << true << "100";
        QTest::newRow("Enter on the button") << "100" << int(Qt::Key_Return) << true << true << "100";
        QTest::newRow("Y missing") << "" << int(Qt::Key_Return) << false << false << "";
        QTest::newRow("Escape") << "100" << int(Qt::Key_Escape) << false << false << "";
    }

    void keyboard()
    {
        QFETCH(QString, y);
        QFETCH(int, key);
        QFETCH(bool, tabToButton);
        bool open = true;
        run([&](TInputMessageForm* w) {
            // Typed into whatever has focus on showing, which is InputEdit1 as
            // showingTakesTheHeldTexts checks.
            QTest::keyClicks(w->focusWidget(), QStringLiteral("60"));
            QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
            QTest::keyClicks(w->focusWidget(), y);
            if (tabToButton)
                QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
            // The key column is stored as an int, so it is cast back to Qt::Key for the click.
            QTest::keyClick(w->focusWidget(), Qt::Key(key));
            open = w->isVisible();
        });
        QTEST(!open, "closed");
        // Enter stores X even when Y is missing. Escape stores nothing, so the empty text of the
        // fresh driver remains.
        QCOMPARE(dlg->XdiffText, key == Qt::Key_Escape ? QString() : QStringLiteral("60"));
        QTEST(dlg->YdiffText, "ydiff");
        // No row raises a box, because 60, 100 and the empty text all pass the numeric check.
        QCOMPARE(d->dialogs.messages(), QStringList());
    }

    void abortAnsweredJa()
    {
        TMainForm* f = d->form;
        d->load();
        d->right(100, 400);
        d->right(700, 380);
        // After the two d->right calls the main form stands at CalibStep 2, the state the abort
        // must undo.
        QCOMPARE(f->CalibStep, 2);
        dlg->XdiffText = QStringLiteral("7");
        dlg->YdiffText = QStringLiteral("8");
        bool open = true;
        run([&](TInputMessageForm* w) {
            w->InputEdit1->setText("10");
            QTest::mouseClick(w->UebernehmenBtn, Qt::LeftButton);
            // Queued inside the modal loop, after the accept click has run, so this answer goes to
            // the abort question raised by DelZeileSBtn.
            d->dialogs.then(DialogScript::clickJa());
            QTest::mouseClick(w->DelZeileSBtn, Qt::LeftButton);
            open = w->isVisible();
        });
        QVERIFY(!open);
        QCOMPARE(d->dialogs.messages(), QStringList{MsgAbort});
        // Ja takes the calibration back to its start: step 0, an empty origin label, the origin
        // prompt again, and the same Picture as d->picture.
        QCOMPARE(f->CalibStep, 0);
        QCOMPARE(f->XoLabel->text(), QString());
        QCOMPARE(f->Label4->text(), PromptOrigin);
        QVERIFY(f->Image1->Picture == d->picture);
        // The held texts are left as they are: the accepted "10" and the former "8".
        QCOMPARE(dlg->XdiffText, QStringLiteral("10"));
        QCOMPARE(dlg->YdiffText, QStringLiteral("8"));
    }

    // Nein changes nothing: the dialog stays open, step 1 and the first right click's x of 100
    // remain, and nothing is stored.
    void abortAnsweredNein()
    {
        TMainForm* f = d->form;
        d->load();
        d->right(100, 400);
        // Starts opposite to the value expected, so a script that never runs cannot pass.
        bool open = false;
        run([&](TInputMessageForm* w) {
            d->dialogs.then(DialogScript::clickNein());
            QTest::mouseClick(w->DelZeileSBtn, Qt::LeftButton);
            open = w->isVisible();
        });
        QVERIFY(open);
        QCOMPARE(d->dialogs.messages(), QStringList{MsgAbort});
        QCOMPARE(f->CalibStep, 1);
        QCOMPARE(f->XoLabel->text(), QStringLiteral("100"));
        QCOMPARE(dlg->XdiffText, QString());
    }
};

KUVARO_TEST_MAIN(TestInputMessage)
#include "tst_inputmessage.moc"
