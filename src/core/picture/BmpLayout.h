#pragma once
// The headers of a BMP file, read and checked for sense before anything is
// decoded, and the check that the pixel data they promise is really there
// (for run-length encoded pictures, a complete, well-formed pixel stream).
// Failures throw KuvaroError ("Bitmap ist ungültig") or ReadCancelled.

#include "picture/ReadRequest.h"

#include <QByteArray>
#include <QList>
#include <QRgb>

class QFile;

namespace kuvaro::bmp {

inline constexpr int FileHeaderSize = 14;
inline constexpr int PlainInfoHeaderSize = 40;
inline constexpr quint32 BiRgb = 0;
inline constexpr quint32 BiRle8 = 1;
inline constexpr quint32 BiRle4 = 2;
inline constexpr quint32 BiBitfields = 3;
// Everything before the pixel data lies within the first bytes: the longest
// header (124 bytes) and the largest palette (256 entries of 4 bytes).
inline constexpr qint64 HeadBytes = 2048;

// What the file's headers say, checked for sense.
struct Layout
{
    int headerSize = 0;
    int width = 0;
    int height = 0; // always positive
    bool topDown = false;
    int bits = 0;
    quint32 compression = BiRgb;
    quint32 masks[3] = {0, 0, 0};
    QList<QRgb> palette; // 1 << bits entries for pictures with a palette
    qint64 dataStart = 0;

    bool runLength() const { return compression == BiRle8 || compression == BiRle4; }
    qint64 rowBytes() const { return (qint64(width) * bits + 31) / 32 * 4; }
};

// The layout the first bytes of a file of `fileSize` bytes give.
Layout readLayout(const QByteArray& head, qint64 fileSize);

// Whether a run-length encoded pixel stream is complete and stays inside the picture.
bool runLengthStreamComplete(const uchar* p, qint64 n, int width, int height, bool fourBit);

// Large files are read in pieces of this size, with a progress report before each.
inline constexpr qint64 ReadPiece = qint64(8) << 20;

// The file has all the pixel data its headers promise.
void checkPixelData(QFile& file, const Layout& l, qint64 fileSize, const ReadProgress& progress);

} // namespace kuvaro::bmp
