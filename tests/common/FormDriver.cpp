/*
 * Builds the program's windows, shows the main one and answers their modal dialogs through the
 * driver's DialogScript. Mouse input goes to the picture view Image1: presses and releases through
 * QTest, and moves as events sent directly. Dialogs the script does not cover get a default
 * answer. Each time the input dialog appears, what it shows is recorded. m_held notes the buttons
 * pressed but not yet released, so the destructor can release them after stopping the script.
 */
#include "common/FormDriver.h"

#include "common/Pictures.h"
#include "dialogs/Lizenz.h"
#include "dialogs/Zeigenachricht.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>

namespace kuvaro::test {

FormDriver::FormDriver(QSize panel)
{
    forms = createForms();
    form = forms.mainForm.get();
    input = forms.inputMessageForm.get();
    form->show();
    form->Panel1->resize(panel);
    // Dialogs of other windows are left alone, so another driver's dialogs are not answered here.
    dialogs.answerOnly([this](QWidget* w) { return ours(w); });
    // The message form is answered "Nein" and a message box "OK"; any other dialog gets an empty
    // step, no default answer.
    dialogs.otherwise([](QWidget* w) -> DialogScript::Step {
        if (qobject_cast<TZeigeNachrichtForm*>(w))
            return DialogScript::clickNein();
        if (qobject_cast<QMessageBox*>(w))
            return DialogScript::okMessageBox();
        return {};
    });
    dialogs.onShown([this](QWidget* w) { noteInput(w); });
}

FormDriver::~FormDriver()
{
    dialogs.stop();
    // QTest keeps its own record of held buttons; leave none held for the next test.
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton})
        if (m_held & b)
            QTest::mouseRelease(form->Image1, b, {}, QPoint(1, 1));
}

bool FormDriver::ours(QWidget* w) const
{
    // The message form, the input dialog and the licence form are matched by identity.
    if (w == forms.zeigeNachrichtForm.get() || w == input || w == forms.lizForm.get())
        return true;
    // The error box and the build message have no parent.
    if (qobject_cast<QMessageBox*>(w) && !w->parentWidget())
        return true;
    // The file and colour dialogs belong to the main window.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p == form)
            return true;
    return false;
}

void FormDriver::noteInput(QWidget* w)
{
    if (w != input)
        return;
    // The three lists grow together, one entry per appearance, so index i describes the i-th time
    // the dialog came up.
    inputPositions << input->frameGeometry().topLeft();
    inputPrompts << form->Label4->text();
    entriesShown << QStringList{input->InputEdit1->text(), input->InputEdit2->text()};
}

QStringList FormDriver::files() const
{
    // Subfolders are listed too, so a folder left behind by a save shows up.
    return QDir(folder.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

void FormDriver::load(QSize size)
{
    load(patternPicture(size));
}

void FormDriver::load(const QImage& image, const QString& name)
{
    picture = image;
    // The picture is read as if pasted, sized for the main window's frame and the view's device
    // pixel ratio.
    kuvaro::LoadedPicture loaded = kuvaro::loadPicture(kuvaro::PictureSource::clipboard(picture), form->FrameInner(),
                                                       form->Image1->devicePixelRatioF());
    // Name and path are the same string, so an open of that file is imitated.
    loaded.name = name;
    loaded.path = name;
    form->SetPicture(loaded);
}

void FormDriver::click(Qt::MouseButton button, int x, int y)
{
    press(button, x, y);
    release(button, x, y);
}

void FormDriver::press(Qt::MouseButton button, int x, int y)
{
    m_held |= button;
    QTest::mousePress(form->Image1, button, {}, QPoint(x, y));
}

void FormDriver::release(Qt::MouseButton button, int x, int y)
{
    // The button is converted to flags so that only its bit is cleared from m_held.
    m_held &= ~Qt::MouseButtons(button);
    QTest::mouseRelease(form->Image1, button, {}, QPoint(x, y));
}

void FormDriver::move(int x, int y, Qt::MouseButtons held)
{
    // The event reports no button of its own, only the held ones; sendEvent delivers it before
    // returning.
    QMouseEvent ev(QEvent::MouseMove, QPointF(x, y), form->Image1->mapToGlobal(QPointF(x, y)), Qt::NoButton, held,
                   Qt::NoModifier);
    QApplication::sendEvent(form->Image1, &ev);
}

void FormDriver::calibrate(const QString& dx, const QString& dy, QPoint origin, QPoint xAxis, QPoint yAxis)
{
    right(origin.x(), origin.y());
    right(xAxis.x(), xAxis.y());
    // The answer is queued before the third press, because that press opens the modal input dialog
    // and waits in it.
    dialogs.then(DialogScript::answerInput(dx, dy));
    right(yAxis.x(), yAxis.y());
}

void FormDriver::capture(const QList<QPoint>& points)
{
    // The move comes first, so the view has seen the pointer there before the click.
    for (const QPoint& p : points) {
        move(p.x(), p.y());
        left(p.x(), p.y());
    }
}

void FormDriver::chooseColour(const QColor& colour)
{
    // The colour dialog opens during the press on the swatch, so its answer is queued first.
    dialogs.then(DialogScript::chooseColour(colour));
    QTest::mousePress(form->LinienFarbeLabel, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(form->LinienFarbeLabel, Qt::LeftButton, {}, QPoint(5, 5));
}

void FormDriver::start(std::unique_ptr<FormDriver>& driver)
{
    // Closing the window in a test must not quit the application.
    QApplication::setQuitOnLastWindowClosed(false);
    driver = std::make_unique<FormDriver>();
    QVERIFY(QTest::qWaitForWindowExposed(driver->form));
    QVERIFY(driver->folder.isValid());
}

void FormDriver::finish(std::unique_ptr<FormDriver>& driver)
{
    // The unexpected dialogs are read before reset() destroys the driver and its script.
    const QStringList unexpected = driver ? driver->dialogs.unexpected() : QStringList();
    driver.reset();
    QCOMPARE(unexpected, QStringList());
}

} // namespace kuvaro::test
