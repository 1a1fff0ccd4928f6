// Opening a picture: the file dialog, a dropped file, the clipboard; reading
// with progress for long opens; fitting into the view.

#include "shell/Application.h"
#include "shell/ErrorBox.h"
#include "mainwindow/Main.h"
#include "base/Errors.h"
#include "dialogs/Zeigenachricht.h"
#include "picture/Fit.h"
#include "picture/LoadedPicture.h"
#include "picture/PictureReader.h"
#include "widgets/PictureView.h"
#include "widgets/TImage.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QProgressDialog>
#include <QToolButton>

#include <memory>

using namespace kuvaro;

void TMainForm::DateiOeffnenSBnClick()
{
    // A new dialog each time: Qt's dialog keeps the last file name and offers
    // no way to empty it.
    delete OpenDialog1;
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    // Qt's own dialog, so that it speaks German like the rest of the program.
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setWindowTitle(QStringLiteral("Grafik-Datei einlesen"));
    OpenDialog1->setDirectory(QCoreApplication::applicationDirPath());
    const QString allPictures = QStringLiteral("Alle Bilder (*.bmp *.png *.jpg *.jpeg *.gif *.tif *.tiff *.webp)");
    OpenDialog1->setNameFilters({QStringLiteral("Bmp-Datei (*.bmp)"), allPictures});
    // Most diagrams come as PNG or JPEG: they are listed from the start.
    OpenDialog1->selectNameFilter(allPictures);
    OpenDialog1->setDefaultSuffix(QStringLiteral("bmp"));

    if (execFileDialog(OpenDialog1) != QDialog::Accepted)
        return;
    const QStringList chosen = OpenDialog1->selectedFiles();
    if (chosen.isEmpty())
        return;
    // A FIFO or a device goes on too, to be refused with a message.
    const QString path = chosen.first();
    if (QFileInfo(path).isDir())
        return;
    OpenPictureFile(path);
}

void TMainForm::OpenPictureFile(const QString& path)
{
    // Opening is all or nothing: the points, the calibration and the picture
    // stay as they are unless the new picture has been read whole and unsaved
    // points have been saved or given up.
    const LoadedPicture loaded = LoadWithProgress(PictureSource::file(path));
    if (loaded.isNull() || !OfferToSavePoints())
        return;
    SetPicture(loaded);
}

LoadedPicture TMainForm::LoadWithProgress(const PictureSource& source)
{
    // The picture is read and decoded on the loader thread while this one
    // goes on: the window is repainted, and once an open has taken half a
    // second a progress dialog offers to cancel it (the common short opens
    // show nothing). Until then the user's input waits, so nothing else
    // happens in the window meanwhile; then the dialog is modal.
    PictureLoad load(source, FrameInner(), Image1->devicePixelRatioF());
    std::unique_ptr<QProgressDialog> dialog;
    QElapsedTimer clock;
    clock.start();
    // The window's events are looked at every few milliseconds; a load done
    // meanwhile ends the wait at once.
    while (!load.wait(5)) {
        if (!dialog && clock.elapsed() >= 500) {
            dialog = std::make_unique<QProgressDialog>(QStringLiteral("Bild wird geladen …"),
                                                       QStringLiteral("Abbrechen"), 0, 1000, this);
            dialog->setObjectName(QStringLiteral("ProgressDialog1"));
            dialog->setWindowTitle(applicationTitle());
            dialog->setWindowModality(Qt::WindowModal);
            dialog->setMinimumDuration(0);
            dialog->setAutoClose(false);
            dialog->setAutoReset(false);
            dialog->show();
        }
        if (dialog) {
            // Cancelled: the window goes on at once. The reading stops at its
            // next step and gives its memory back; a decoder of Qt's that
            // reads nothing more (a picture that claims much more than its
            // file holds) finishes first, on the loader thread.
            if (dialog->wasCanceled())
                return {};
            dialog->setValue(load.permille());
        }
        QCoreApplication::processEvents(dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    try {
        return load.take();
    } catch (const ReadCancelled&) {
        return {};
    }
}

void TMainForm::PastePicture()
{
    // A PNG on the clipboard (what other programs put there) is decoded as a
    // file would be, on the loader thread and with the same limits; other
    // pictures come decoded by Qt.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QByteArray png = data && data->hasFormat(QStringLiteral("image/png"))
                               ? data->data(QStringLiteral("image/png"))
                               : QByteArray();
    const QImage image = png.isEmpty() ? QGuiApplication::clipboard()->image() : QImage();
    if (png.isEmpty() && image.isNull()) {
        ZeigeNachrichtForm->ShowMessageText(QStringLiteral("Die Zwischenablage enthält kein Bild"));
        return;
    }
    const LoadedPicture loaded =
        LoadWithProgress(png.isEmpty() ? PictureSource::clipboard(image) : PictureSource::clipboard(png));
    if (loaded.isNull() || !OfferToSavePoints())
        return;
    SetPicture(loaded);
}

// The one local picture file of a drag, or empty.
static QString droppedPicture(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().first().isLocalFile())
        return {};
    const QString path = data->urls().first().toLocalFile();
    const QFileInfo info(path);
    // A FIFO or a device is taken too, to be refused with a message: its
    // content cannot be looked at without reading it, which would block.
    if (info.exists() && !info.isDir() && !info.isFile())
        return path;
    return info.isFile() && !pictureFormatOf(path).isEmpty() ? path : QString();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    guarded([&] {
        if (!droppedPicture(event->mimeData()).isEmpty())
            event->acceptProposedAction();
    });
}

void TMainForm::dropEvent(QDropEvent* event)
{
    guarded([&] {
        const QString path = droppedPicture(event->mimeData());
        if (path.isEmpty())
            return;
        event->acceptProposedAction();
        OpenPictureFile(path);
    });
}

QSize TMainForm::FrameInner() const { return QSize(Panel1->width() - 12, Panel1->height() - 12); }

void TMainForm::SetPicture(const LoadedPicture& loaded)
{
    // The view takes the picture first: it is what can fail (the working
    // bitmap's memory), and a failure changes nothing.
    Image1->setPicture(loaded);
    Image2->setPicture(loaded.pristine());
    setWindowTitle(applicationTitle() + QStringLiteral(" - ") + loaded.name);
    m_picturePath = loaded.path;
    AchsenSBtn->setEnabled(true);
    DisplayScale = loaded.scale;

    // The full reset: the working bitmap is a fresh copy of the new pristine
    // one, so its restore finds nothing to copy back.
    ResetDigitizing();
    ShowPrompt();
}

void TMainForm::RestoreWorkingBitmap()
{
    Image1->restore();
    Image1->clearMarks();
}

int TMainForm::ViewToPixel(int v) const { return viewToPixel(DisplayScale, v); }

bool TMainForm::PictureEmpty() const { return Image1->empty(); }
