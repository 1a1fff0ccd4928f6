#pragma once
// Reading a BMP file into a 32-bit picture (Format_RGB32). Throws KuvaroError
// with a German message when the file is not a BMP picture that can be read
// whole, or when the picture is too large to be opened.
//
// The file is checked before anything is decoded: its headers, and whether the
// pixel data the headers promise is really there (for run-length encoded
// pictures, a complete, well-formed pixel stream). Only then Qt's BMP reader
// decodes it, fed with a plain 40-byte header that says what the file's own
// header means, so Qt reads every header variant the same way. Pixels that a
// run-length encoded picture skips take the first colour of its palette.

#include "picture/PictureStorage.h"
#include "picture/ReadRequest.h"

#include <QString>

class QFile;

namespace kuvaro {

StoredPicture readBmpFile(const QString& path, const ReadRequest& request = {});

// Opens `file` on `path` for reading, when it is a regular file: a FIFO or a
// device is refused without waiting (reading one would block). Throws
// KuvaroError naming the file, with the system's reason in German.
void openPictureFile(QFile& file, const QString& path);
// The same from a file already open for reading, from its start.
StoredPicture readBmpFile(QFile& file, const ReadRequest& request);

} // namespace kuvaro
