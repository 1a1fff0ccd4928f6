#pragma once
// Reading any picture the program opens: BMP files through the BMP reader,
// PNG, JPEG, GIF, TIFF and WebP through Qt's image plugins, and pictures that
// come without a file (the clipboard). The content decides the format, not
// the name. Every picture comes out as the pristine bitmap: Format_RGB32,
// transparent pixels laid over white, in the picture memory. Failures throw
// KuvaroError with the program's German texts; nothing is half read.

#include "picture/PictureStorage.h"
#include "picture/ReadRequest.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace kuvaro {

StoredPicture readPictureFile(const QString& path, const ReadRequest& request = {});

// An encoded picture that exists only in memory (the clipboard's PNG), read
// as the same file would be, with the same limits and messages.
StoredPicture readPictureBytes(const QByteArray& bytes, const ReadRequest& request = {});

// A picture that exists only in memory, with the same limits as a file's.
StoredPicture pictureFromImage(const QImage& image, const ReadRequest& request = {});

// The format a file's content shows ("bmp", "png", "jpeg", "gif", "tiff",
// "webp"), or empty when it is none of those.
QByteArray pictureFormatOf(const QString& path);

} // namespace kuvaro
