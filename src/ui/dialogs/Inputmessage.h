#pragma once
// The calibration input dialog: the two value differences "x1 - xo" and
// "y1 - yo". It checks the characters, turns '.' into ',' and hands the texts
// back in XdiffText and YdiffText; the red "X" aborts the whole calibration.
//
// Its wider form asks for what each axis needs beyond a difference: the value
// at the origin, a logarithmic axis (then the two values as printed), and the
// tilt correction. The dialog comes up wide when the caller asks for it (the
// axes button of the calibration table, or settings that are not the
// defaults); Alt+A widens the small form. While the defaults are in force it
// keeps its small form with the two fields.

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TZeigeNachrichtForm;

class TInputMessageForm : public QDialog
{
    Q_OBJECT
public:
    // onAbort runs the main window's "Reset all" when the user confirms the abort.
    TInputMessageForm(TZeigeNachrichtForm* messages, std::function<void()> onAbort, QWidget* parent = nullptr);

    // The controls are built when the dialog is first shown, not at start-up:
    // a line edit lays out its text as soon as it is made, which loaded two
    // font engines (the default font and the edits' face) for a dialog that
    // the start does not show. Null before.
    QLabel* Label4 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* InputEdit1 = nullptr;
    QPushButton* UebernehmenBtn = nullptr;
    QLineEdit* InputEdit2 = nullptr;
    QToolButton* DelZeileSBtn = nullptr;
    // The wider form's controls, hidden in the small one.
    QLabel* XoCaption = nullptr;
    QLabel* YoCaption = nullptr;
    QLineEdit* XoEdit = nullptr;
    QLineEdit* YoEdit = nullptr;
    QLabel* OriginNote = nullptr;
    QCheckBox* XLogBox = nullptr;
    QCheckBox* YLogBox = nullptr;
    QCheckBox* TiltBox = nullptr;
    QLabel* LeanLabel = nullptr;

    // The message dialog is created after this one; start-up hands it over.
    void setMessageDialog(TZeigeNachrichtForm* messages) { m_messages = messages; }

    QString XdiffText;
    QString YdiffText;
    // The edit that gets the focus when the dialog opens: 1 the X edit, 2 the
    // Y edit, 3 the X origin, 4 the Y origin; else the first field of the form.
    int FocusEdit = 0;

    // The wider form's held values; the caller writes them before a showing
    // and reads them after one that ended with "Übernehmen" (Accepted).
    bool Wide = false;
    QString XoText, YoText; // values at the origin, '.' turned into ','; empty for 0
    bool XLog = false, YLog = false;
    bool Tilt = false;
    // How far the axes lean, shown beside the tilt switch; empty before the calibration.
    QString LeanText;

    void FormShow();
    void UebernehmenBtnClick();
    void DelZeileSBtnClick();
    // Alt+A: the small form becomes the wider one, with what was typed.
    void widen();

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    // Shows the controls of the current form and sets the size and tab order.
    void applyForm();
    // The far captions say what each axis asks for: a difference or a value.
    void updateCaptions();
    // Accepts or refuses one edit's entry; false when the entry was refused.
    bool acceptEntry(QLineEdit* edit, QString& held);
    void acceptWide();

    TZeigeNachrichtForm* m_messages;
    std::function<void()> m_onAbort;
};
