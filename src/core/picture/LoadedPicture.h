#pragma once
// An opened picture, whole: the pristine bitmap with its memory, the name it
// goes by, its fit into the view frame and the display copy built for that
// fit while it was read. loadPicture() makes it in one go, reading the file
// once and computing the fit once; the window makes its working bitmap from
// it and the picture view takes it as it is.

#include "picture/Downscale.h"
#include "picture/PictureStorage.h"
#include "picture/ReadRequest.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace kuvaro {

// Where a picture comes from: a file, or the clipboard (an encoded picture, or
// an image already decoded).
struct PictureSource
{
    QString path;
    QByteArray encoded;
    QImage image;

    static PictureSource file(const QString& path) { return {path, {}, {}}; }
    static PictureSource clipboard(const QByteArray& encoded) { return {{}, encoded, {}}; }
    static PictureSource clipboard(const QImage& image) { return {{}, {}, image}; }
};

struct LoadedPicture
{
    StoredPicture picture;
    // The file's absolute path, or "Zwischenablage".
    QString name;
    // The file's absolute path; empty for a picture without a file.
    QString path;
    // The fit: view units per picture pixel, and the view's size at it.
    double scale = 0;
    QSize viewSize;
    // The display copy for this fit on a screen of display.ratio device
    // pixels per view unit; null when it was not built while reading.
    PreparedDisplay display;

    const QImage& pristine() const { return picture.image(); }
    bool isNull() const { return picture.isNull(); }
};

// Reads the picture and fits it into a frame of `frame` view units on a
// screen of `ratio` device pixels per view unit. Throws KuvaroError with the
// program's German texts, or ReadCancelled; nothing is half loaded.
LoadedPicture loadPicture(const PictureSource& source, QSize frame, double ratio, const ReadProgress& progress = {});

// loadPicture() on the loader thread (picture/Worker.h), started at once: the
// window's thread goes on, shows the progress and may cancel.
class PictureLoad
{
public:
    PictureLoad(const PictureSource& source, QSize frame, double ratio);
    // Cancels a load not yet done, without waiting for it.
    ~PictureLoad();
    PictureLoad(const PictureLoad&) = delete;
    PictureLoad& operator=(const PictureLoad&) = delete;

    // How far it got, in thousandths.
    int permille() const;
    // The reading stops at its next report of progress and ends in ReadCancelled.
    void cancel();
    // Waits until it is done, or at most `ms` milliseconds; whether it is done.
    bool wait(int ms) const;
    // The loaded picture, waiting for it; throws what the load threw
    // (KuvaroError, ReadCancelled).
    LoadedPicture take();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace kuvaro
