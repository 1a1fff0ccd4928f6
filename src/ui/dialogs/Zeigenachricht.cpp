/*
 * Shows a modal message or Ja/Nein question and writes the answer into an int the caller owns.
 * ShowMessageMode stores the text, mode and focus choice and runs exec(). showEvent calls
 * FormShow, which sizes the label, dialog and buttons from computeMessageLayout, centres the
 * dialog and resets the cell to AnswerNone. The button handlers write AnswerJa or AnswerNein
 * before closing, so any other way out leaves AnswerNone.
 */
#include "dialogs/Zeigenachricht.h"

#include "shell/Application.h"
#include "shell/ErrorBox.h"
#include "widgets/Controls.h"
#include "shell/Fonts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

using namespace kuvaro;

TZeigeNachrichtForm::TZeigeNachrichtForm(int& answerCell, QWidget* parent)
    : QDialog(parent, FixedDialogFlags),
      m_answer(answerCell)
{
    setObjectName(QStringLiteral("ZeigeNachrichtForm"));
    setModal(true);
    setBackground(this, clSilver);
    // Only the starting size: FormShow sets the fixed size again from the computed layout on every
    // showing.
    setFixedSize(235, 172);

    NeinBtn = new QPushButton(QStringLiteral("Nein"), this);
    NeinBtn->setObjectName(QStringLiteral("NeinBtn"));
    NeinBtn->setGeometry(121, 127, MessageButtonWidth, MessageButtonHeight);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(MessageLabelLeft, MessageLabelTop, 201, 105);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    // Plain text, so characters in a message that look like markup are shown as they are.
    Label1->setTextFormat(Qt::PlainText);
    setLabelColor(Label1, clWhite);

    JaBtn = new QPushButton(QStringLiteral("Ja"), this);
    JaBtn->setObjectName(QStringLiteral("JaBtn"));
    JaBtn->setGeometry(40, 127, MessageButtonWidth, MessageButtonHeight);

    // "Nein" first in the tab order; neither button is a default button.
    setTabOrder(NeinBtn, JaBtn);

    // The caption is two blanks and the application title as it stands now.
    setWindowTitle(QStringLiteral("  ") + applicationTitle());
    const QFont font = tahomaFont(13);
    Label1->setFont(font);
    setFont(font);
    JaBtn->setFont(font);
    NeinBtn->setFont(font);

    connect(JaBtn, &QPushButton::clicked, this, guard(this, &TZeigeNachrichtForm::JaBtnClick));
    connect(NeinBtn, &QPushButton::clicked, this, guard(this, &TZeigeNachrichtForm::NeinBtnClick));
}

int TZeigeNachrichtForm::ShowMessageText(const QString& text) { return ShowMessageMode(text, ModeOk); }

int TZeigeNachrichtForm::ShowMessageMode(const QString& text, int mode, bool focusJa)
{
    // A call while the dialog is already shown, such as one from a handler running inside its exec
    // loop, does not open it a second time: the caller and the answer cell both get AnswerNone.
    if (isVisible()) {
        m_answer = AnswerNone;
        return AnswerNone;
    }
    MessageMode = mode;
    MessageText = text;
    m_focusJa = focusJa;
    // Blocks until the dialog hides. The value returned is whatever the cell holds at that point.
    exec();
    return m_answer;
}

void TZeigeNachrichtForm::FormShow()
{
    const QString shown = messageShownText(MessageText);
    const QFontMetrics metrics(Label1->font());
    QList<int> widths;
    for (const QString& line : messageMeasuredLines(shown))
        widths.append(metrics.horizontalAdvance(line));
    // The layout gets one pixel width per measured line in the label's own font, so the font must
    // be set before this point.
    const MessageLayout l = computeMessageLayout(widths, MessageMode);

    Label1->setText(shown);
    Label1->resize(l.labelWidth, l.labelHeight);
    setFixedSize(l.clientWidth, l.clientHeight);
    NeinBtn->setText(l.neinCaption);
    NeinBtn->move(l.neinLeft, l.buttonTop);
    JaBtn->setVisible(l.jaVisible);
    if (l.jaVisible) {
        JaBtn->setText(QStringLiteral("Ja"));
        JaBtn->move(l.jaLeft, l.buttonTop);
    }

    // Centred on the screen at its new size.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(centredIn(QSize(l.clientWidth, l.clientHeight), area));
    }
    (m_focusJa && l.jaVisible ? JaBtn : NeinBtn)->setFocus();
    // Reset on every showing, so an answer left from an earlier showing never comes back; only the
    // two button handlers overwrite it.
    m_answer = AnswerNone;
}

void TZeigeNachrichtForm::JaBtnClick()
{
    m_answer = AnswerJa;
    close();
}

void TZeigeNachrichtForm::NeinBtnClick()
{
    m_answer = AnswerNein;
    close();
}

void TZeigeNachrichtForm::showEvent(QShowEvent* event)
{
    guarded([this] { FormShow(); });
    QDialog::showEvent(event);
}

void TZeigeNachrichtForm::keyPressEvent(QKeyEvent* event)
{
    // Escape does nothing here; Enter presses the focused button (the buttons handle it).
    if (event->key() == Qt::Key_Escape) {
        // Accepting the key keeps QDialog from rejecting the dialog, so Escape neither closes it
        // nor changes the answer.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
