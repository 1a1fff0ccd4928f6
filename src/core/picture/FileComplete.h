#pragma once
// Whether a picture file holds the whole picture its format promises. Some of
// Qt's decoders give a picture with grey, black or missing rows for a file
// that ends too early and report success; these checks walk the file's
// structure to the end that a whole file of the format has. Data after that
// end (cameras and editors append some) does not matter.

#include <QByteArray>

namespace kuvaro {

// Chunks up to and with IEND.
bool pngComplete(const QByteArray& bytes);
// Segments and entropy-coded scans up to the end-of-image marker, with at
// least the coded data that the frame's size takes.
bool jpegComplete(const QByteArray& bytes);
// Header, colour tables, extension and image blocks up to the trailer, with
// at least the coded data that the first image's size takes.
bool gifComplete(const QByteArray& bytes);

} // namespace kuvaro
