/*
 * Runs the frameless modal dialog that takes the calibration's axis values: a small form with the
 * two far-point entries, or a wide form that adds the origin values, log switches and tilt switch.
 * The first setVisible(true) makes the controls; each showing then runs applyForm to place the
 * current form, and showEvent runs FormShow to copy the caller's held fields into the controls and
 * choose the focus. Übernehmen or Enter checks the entries and closes with Accepted, while the red
 * X asks first, runs the abort callback and rejects. The caller sets Wide and the held texts
 * before showing and reads them after Accepted.
 */
#include "dialogs/Inputmessage.h"

#include "shell/Application.h"
#include "shell/ErrorBox.h"
#include "widgets/Controls.h"
#include "shell/Fonts.h"
#include "base/NumericText.h"
#include "dialogs/Zeigenachricht.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace kuvaro;

namespace {

// At most six characters can be typed; a longer text given by the caller is shown whole.
constexpr int TypedLimit = 6;
// The wider form takes values as printed, such as 0,0001 or 1990,5: as many
// characters as an accepted text keeps.
constexpr int WideTypedLimit = 10;

// The wide form is 122 pixels taller: the origin row sits above the far row and the log and tilt
// rows below it. applyForm switches between the two sizes.
constexpr QSize SmallSize(366, 86);
constexpr QSize WideSize(366, 208);

// Every edit starts limited to TypedLimit; updateCaptions and setHeldText raise the limit later
// for the wide form or a longer held text. The edit sets its own Base and Text colours: a white
// field with black text.
QLineEdit* makeEdit(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(geometry);
    edit->setFont(arialFont(13));
    edit->setMaxLength(TypedLimit);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    edit->setPalette(p);
    return edit;
}

// A caption band made by makeLabel in clRedBand, with its text turned white afterwards.
QLabel* makeBand(QWidget* parent, const char* name, const QRect& geometry, const QString& text)
{
    QLabel* l = makeLabel(parent, {name, geometry, text, Qt::AlignLeft, clRedBand, tahomaFont(13)});
    setLabelFontColor(l, clWhite);
    return l;
}

QCheckBox* makeBox(QWidget* parent, const char* name, const QRect& geometry, const QString& text, const QString& tip)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    box->setFont(tahomaFont(13));
    box->setToolTip(tip);
    return box;
}

// QLineEdit cuts a text longer than its maximum length, so the limit is raised to the text's
// length first. For example, limit 6 and a held "1234,56" of 7 characters give a maximum of 7, and
// the whole text stays.
void setHeldText(QLineEdit* edit, const QString& text, int limit)
{
    edit->setMaxLength(std::max<int>(limit, int(text.size())));
    edit->setText(text);
}

} // namespace

// Only frame, modality, background, size, font and title are set here. Every control pointer stays
// null until setVisible(true) calls buildControls.
TInputMessageForm::TInputMessageForm(TZeigeNachrichtForm* messages, std::function<void()> onAbort, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_messages(messages), m_onAbort(std::move(onAbort))
{
    setObjectName(QStringLiteral("InputMessageForm"));
    setModal(true);
    setBackground(this, clSilver);
    setFixedSize(SmallSize);
    setFont(tahomaFont(11));
    setWindowTitle(applicationTitle());
}

// Makes both forms' controls at once. The wide-only captions and edits take the same rectangles as
// the far row, until applyForm hides them or moves the far row down.
void TInputMessageForm::buildControls()
{
    // Label4 serves as the sign that everything was built, so later showings reuse the same
    // widgets and keep their texts.
    if (Label4)
        return;
    Label4 = makeBand(this, "Label4", QRect(26, 14, 96, 22), QStringLiteral("   x1 - xo"));
    Label1 = makeBand(this, "Label1", QRect(128, 14, 96, 22), QStringLiteral("   y1 - yo"));

    InputEdit1 = makeEdit(this, "InputEdit1", QRect(26, 42, 96, 22));

    UebernehmenBtn = new QPushButton(QStringLiteral("Übernehmen "), this);
    UebernehmenBtn->setObjectName(QStringLiteral("UebernehmenBtn"));
    UebernehmenBtn->setGeometry(233, 42, 97, 24);
    UebernehmenBtn->setFont(tahomaFont(13));
    // Enter is handled in keyPressEvent rather than through a default button.
    UebernehmenBtn->setAutoDefault(false);

    InputEdit2 = makeEdit(this, "InputEdit2", QRect(128, 42, 96, 22));

    DelZeileSBtn = new QToolButton(this);
    DelZeileSBtn->setObjectName(QStringLiteral("DelZeileSBtn"));
    DelZeileSBtn->setText(QStringLiteral("X"));
    DelZeileSBtn->setGeometry(332, 43, 22, 22);
    // With no focus policy, Tab passes over the abort button and it is reached only by the mouse.
    DelZeileSBtn->setFocusPolicy(Qt::NoFocus);
    DelZeileSBtn->setAutoRaise(true);
    DelZeileSBtn->setFont(msSansSerifFont(11, true));
    QPalette red = DelZeileSBtn->palette();
    red.setColor(QPalette::ButtonText, toQColor(0x0000FF));
    DelZeileSBtn->setPalette(red);

    // The wider form: the values at the origin above the far entries, the
    // scales below them, then the tilt correction with the axes' lean.
    XoCaption = makeBand(this, "XoCaption", QRect(26, 14, 96, 22), QStringLiteral("   xo"));
    YoCaption = makeBand(this, "YoCaption", QRect(128, 14, 96, 22), QStringLiteral("   yo"));
    XoEdit = makeEdit(this, "XoEdit", QRect(26, 42, 96, 22));
    XoEdit->setToolTip(QStringLiteral("Wert der X-Achse am Nullpunkt, wie er an der Achse steht (leer: 0)"));
    YoEdit = makeEdit(this, "YoEdit", QRect(128, 42, 96, 22));
    YoEdit->setToolTip(QStringLiteral("Wert der Y-Achse am Nullpunkt, wie er an der Achse steht (leer: 0)"));
    OriginNote = makeLabel(this, {"OriginNote", QRect(233, 42, 125, 22), QStringLiteral("Werte am Nullpunkt"),
                                  Qt::AlignLeft, clSilver, tahomaFont(13)});
    // One tip for both boxes, with %1 filled with the axis letter.
    const QString logTip = QStringLiteral("%1-Achse logarithmisch: gib die Werte am Nullpunkt und am Achsenpunkt ein, "
                                          "beide größer als 0");
    XLogBox = makeBox(this, "XLogBox", QRect(26, 130, 100, 22), QStringLiteral("logarithmisch"), logTip.arg(u'X'));
    YLogBox = makeBox(this, "YLogBox", QRect(128, 130, 100, 22), QStringLiteral("logarithmisch"), logTip.arg(u'Y'));
    TiltBox = makeBox(this, "TiltBox", QRect(26, 158, 320, 22), QStringLiteral("Schieflage ausgleichen"),
                      QStringLiteral("Die Achsen laufen vom Nullpunkt durch die Achsenpunkte, auch schräg: "
                                     "für schief eingescannte Seiten und schräge Achsen"));
    LeanLabel = makeLabel(this, {"LeanLabel", QRect(26, 182, 320, 18), QString(), Qt::AlignLeft, clSilver, font()});
    // Ticking a log box changes its axis's far caption at once, from a difference to a value.
    connect(XLogBox, &QCheckBox::toggled, this, [this] { updateCaptions(); });
    connect(YLogBox, &QCheckBox::toggled, this, [this] { updateCaptions(); });

    // The shortcut sits on an action added to the dialog, so Alt+A works whichever control holds
    // the focus, including in the small form.
    auto* wider = new QAction(this);
    wider->setObjectName(QStringLiteral("WiderAction"));
    wider->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A));
    addAction(wider);
    connect(wider, &QAction::triggered, this, guard(this, &TInputMessageForm::widen));

    connect(UebernehmenBtn, &QPushButton::clicked, this, guard(this, &TInputMessageForm::UebernehmenBtnClick));
    connect(DelZeileSBtn, &QToolButton::clicked, this, guard(this, &TInputMessageForm::DelZeileSBtnClick));
}

// The wide form puts the far row at 72 instead of 14, which leaves the top row to the origin
// fields. The edits and the Übernehmen button sit 28 pixels below the captions, and the abort
// button one pixel lower still.
void TInputMessageForm::applyForm()
{
    for (QWidget* w : std::initializer_list<QWidget*>{XoCaption, YoCaption, XoEdit, YoEdit, OriginNote, XLogBox,
                                                      YLogBox, TiltBox, LeanLabel})
        w->setVisible(Wide);
    const int farTop = Wide ? 72 : 14;
    Label4->move(26, farTop);
    Label1->move(128, farTop);
    InputEdit1->move(26, farTop + 28);
    InputEdit2->move(128, farTop + 28);
    UebernehmenBtn->move(233, farTop + 28);
    DelZeileSBtn->move(332, farTop + 29);
    setFixedSize(Wide ? WideSize : SmallSize);
    // Row by row as the fields stand: X before Y, then the button that accepts.
    if (Wide) {
        setTabOrder(XoEdit, YoEdit);
        setTabOrder(YoEdit, InputEdit1);
    }
    setTabOrder(InputEdit1, InputEdit2);
    setTabOrder(InputEdit2, UebernehmenBtn);
    if (Wide) {
        setTabOrder(UebernehmenBtn, XLogBox);
        setTabOrder(XLogBox, YLogBox);
        setTabOrder(YLogBox, TiltBox);
    }
    // Run last so that the captions and the typing limits match the form just applied.
    updateCaptions();
}

// The log boxes count only in the wide form, so the small form shows the difference captions even
// when a box was left ticked.
void TInputMessageForm::updateCaptions()
{
    const bool xLog = Wide && XLogBox->isChecked();
    const bool yLog = Wide && YLogBox->isChecked();
    // A logarithmic axis takes the value as printed at the far point; a difference means nothing there.
    Label4->setText(xLog ? QStringLiteral("   x1") : QStringLiteral("   x1 - xo"));
    Label1->setText(yLog ? QStringLiteral("   y1") : QStringLiteral("   y1 - yo"));
    // The limit never falls below the text already held: in the small form, an edit holding 8
    // characters keeps a limit of 8 rather than 6, so nothing is cut.
    const int limit = Wide ? WideTypedLimit : TypedLimit;
    for (QLineEdit* e : {InputEdit1, InputEdit2, XoEdit, YoEdit})
        e->setMaxLength(std::max<int>(limit, int(e->text().size())));
}

// buildControls does nothing after its first call, but applyForm runs on every showing, so a Wide
// value the caller set between showings takes effect.
void TInputMessageForm::setVisible(bool visible)
{
    // Built before the dialog appears, so they appear with it.
    if (visible) {
        buildControls();
        applyForm();
    }
    QDialog::setVisible(visible);
}

// Runs from showEvent, after setVisible has built the controls. It loads the origin edits and
// boxes in the small form too, where they stay hidden.
void TInputMessageForm::FormShow()
{
    const int limit = Wide ? WideTypedLimit : TypedLimit;
    setHeldText(InputEdit1, XdiffText, limit);
    setHeldText(InputEdit2, YdiffText, limit);
    setHeldText(XoEdit, XoText, limit);
    setHeldText(YoEdit, YoText, limit);
    XLogBox->setChecked(XLog);
    YLogBox->setChecked(YLog);
    TiltBox->setChecked(Tilt);
    LeanLabel->setText(LeanText);
    updateCaptions();
    // A bitmap face keeps its pixels on a screen of higher density; the "X"
    // then takes the outline face, as every other control's text has.
    DelZeileSBtn->setFont(devicePixelRatioF() > 1.0 ? tahomaFont(11, true) : msSansSerifFont(11, true));
    // The wider form starts at its first field, the value at the X origin.
    QLineEdit* focus = Wide && FocusEdit == 0 ? XoEdit : InputEdit1;
    if (FocusEdit == 2)
        focus = InputEdit2;
    else if (Wide && FocusEdit == 3)
        focus = XoEdit;
    else if (Wide && FocusEdit == 4)
        focus = YoEdit;
    focus->setFocus();
}

// Nothing typed is lost: the same edits are only moved, and applyForm's updateCaptions raises
// their limits to ten characters. The focus goes to XoEdit, the wide form's first field.
void TInputMessageForm::widen()
{
    if (Wide)
        return;
    Wide = true;
    applyForm();
    XoEdit->setFocus();
}

// An empty edit counts as accepted and leaves held unchanged. A numeric text is stored through
// acceptedDiffText. Any other text shows the message, puts the focus back and returns false
// without touching held.
bool TInputMessageForm::acceptEntry(QLineEdit* edit, QString& held)
{
    const QString text = edit->text();
    if (text.isEmpty())
        return true;
    if (IsNumericText(text)) {
        held = acceptedDiffText(text);
        return true;
    }
    m_messages->ShowMessageText(QStringLiteral("Gib einen Zahlenwert ein !"));
    edit->setFocus();
    return false;
}

// The small form checks both edits without stopping at a refusal, so a valid entry is stored in
// its held text even when the other edit is refused or empty. The dialog closes only when both
// edits are numeric and filled; an empty edit alone gives no message.
void TInputMessageForm::UebernehmenBtnClick()
{
    if (Wide) {
        acceptWide();
        return;
    }
    const bool firstOk = acceptEntry(InputEdit1, XdiffText);
    const bool secondOk = acceptEntry(InputEdit2, YdiffText);
    const bool bothFilled = !InputEdit1->text().isEmpty() && !InputEdit2->text().isEmpty();
    if (firstOk && secondOk && bothFilled)
        accept();
}

void TInputMessageForm::acceptWide()
{
    // Nothing is taken until every field the axes need holds a number in
    // characters; the first that does not gets the message and the focus.
    QString xo, yo, x1, y1;
    // Fields are checked in tab order. An origin edit is needed only when its axis is logarithmic;
    // on a linear axis an empty origin stays empty, which the held text reads as 0.
    struct Field
    {
        QLineEdit* edit;
        QString* held;
        bool needed;
    };
    const Field fields[] = {{XoEdit, &xo, XLogBox->isChecked()},
                            {YoEdit, &yo, YLogBox->isChecked()},
                            {InputEdit1, &x1, true},
                            {InputEdit2, &y1, true}};
    for (const Field& f : fields) {
        // acceptEntry on its own would accept an empty text, so an empty field that is needed is
        // refused here.
        if (f.edit->text().isEmpty() && f.needed) {
            m_messages->ShowMessageText(QStringLiteral("Gib einen Zahlenwert ein !"));
            f.edit->setFocus();
            return;
        }
        // Values go into locals first, so a refusal part-way leaves every held value as it was.
        if (!acceptEntry(f.edit, *f.held))
            return;
    }
    // Empty texts are copied too: an empty origin edit clears XoText.
    XoText = xo;
    YoText = yo;
    XdiffText = x1;
    YdiffText = y1;
    XLog = XLogBox->isChecked();
    YLog = YLogBox->isChecked();
    Tilt = TiltBox->isChecked();
    accept();
}

// Only the Ja answer goes on. The abort callback is skipped when empty, and the dialog then
// rejects.
void TInputMessageForm::DelZeileSBtnClick()
{
    if (m_messages->ShowMessageMode(QStringLiteral("Kalibrierung abbrechen ?"), ModeJaNein) != AnswerJa)
        return;
    if (m_onAbort)
        m_onAbort();
    reject();
}

// FormShow runs before the base class shows the dialog, so the controls appear already filled and
// focused.
void TInputMessageForm::showEvent(QShowEvent* event)
{
    guarded([this] { FormShow(); });
    QDialog::showEvent(event);
}

void TInputMessageForm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter accepts, as a click on "Übernehmen" does: "60 Tab 100 Enter".
        event->accept();
        guarded([this] { UebernehmenBtnClick(); });
        return;
    case Qt::Key_Escape:
        // The wider form closes without taking anything; the small one, which
        // the calibration needs, stays.
        event->accept();
        if (Wide)
            reject();
        return;
    // Other keys, Tab included, keep the dialog's normal handling.
    default:
        QDialog::keyPressEvent(event);
    }
}
