#include "picture/BmpLayout.h"

#include "base/Errors.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <climits>

namespace kuvaro::bmp {

namespace {

[[noreturn]] void refuseInvalid() { throw invalidPicture(); }

quint16 u16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 u32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
qint32 s32(const QByteArray& b, int at) { return qFromLittleEndian<qint32>(b.constData() + at); }

} // namespace

Layout readLayout(const QByteArray& head, qint64 fileSize)
{
    if (head.size() < 2 || head.at(0) != 'B' || head.at(1) != 'M')
        refuseInvalid();
    if (head.size() < FileHeaderSize + 4)
        refuseInvalid();
    Layout l;
    const quint32 offBits = u32(head, 10);
    const quint32 headerSize = u32(head, 14);
    // 12: OS/2 1.x core header; 40: Windows; 52 and 56: Windows with masks
    // (Adobe); 64: OS/2 2.x; 108 and 124: Windows V4 and V5.
    switch (headerSize) {
    case 12: case 40: case 52: case 56: case 64: case 108: case 124:
        break;
    default:
        refuseInvalid();
    }
    if (head.size() < FileHeaderSize + qsizetype(headerSize))
        refuseInvalid();
    l.headerSize = int(headerSize);

    int planes = 0;
    qint64 height = 0;
    quint32 coloursUsed = 0;
    if (headerSize == 12) {
        l.width = u16(head, 18);
        height = u16(head, 20);
        planes = u16(head, 22);
        l.bits = u16(head, 24);
    } else {
        l.width = s32(head, 18);
        height = s32(head, 22);
        planes = u16(head, 26);
        l.bits = u16(head, 28);
        l.compression = u32(head, 30);
        coloursUsed = u32(head, 46);
    }
    if (planes != 1)
        refuseInvalid();
    switch (l.bits) {
    case 1: case 4: case 8: case 24:
        break;
    case 16: case 32:
        if (headerSize == 12)
            refuseInvalid();
        break;
    default:
        refuseInvalid();
    }
    switch (l.compression) {
    case BiRgb:
        break;
    case BiRle8:
        if (l.bits != 8)
            refuseInvalid();
        break;
    case BiRle4:
        if (l.bits != 4)
            refuseInvalid();
        break;
    case BiBitfields:
        // In an OS/2 2.x header the value 3 means Huffman coding.
        if ((l.bits != 16 && l.bits != 32) || headerSize == 64)
            refuseInvalid();
        break;
    default:
        refuseInvalid();
    }
    if (l.width <= 0 || height == 0 || height == qint64(INT_MIN))
        refuseInvalid();
    l.topDown = height < 0;
    l.height = int(height < 0 ? -height : height);
    // Run-length encoded pictures are always stored bottom-up.
    if (l.topDown && l.runLength())
        refuseInvalid();

    // The colour masks follow the 40 bytes of the plain header, inside the
    // longer headers and after the plain one.
    qint64 tablesStart = FileHeaderSize + qint64(headerSize);
    if (l.compression == BiBitfields) {
        if (headerSize == 40)
            tablesStart += 12;
        if (head.size() < FileHeaderSize + PlainInfoHeaderSize + 12 || fileSize < tablesStart)
            refuseInvalid();
        for (int i = 0; i < 3; ++i)
            l.masks[i] = u32(head, FileHeaderSize + PlainInfoHeaderSize + 4 * i);
    }

    qint64 paletteEntries = 0;
    const int entryBytes = headerSize == 12 ? 3 : 4;
    if (l.bits <= 8) {
        const qint64 full = qint64(1) << l.bits;
        paletteEntries = coloursUsed ? std::min<qint64>(coloursUsed, full) : full;
        // A data offset inside the palette cuts it short; colours it leaves
        // out are black.
        if (offBits >= tablesStart)
            paletteEntries = std::min<qint64>(paletteEntries, (offBits - tablesStart) / entryBytes);
        const qint64 paletteEnd = tablesStart + paletteEntries * entryBytes;
        if (paletteEnd > fileSize || paletteEnd > head.size())
            refuseInvalid();
        l.palette.fill(qRgb(0, 0, 0), full);
        for (qint64 i = 0; i < paletteEntries; ++i) {
            const auto* e = reinterpret_cast<const uchar*>(head.constData() + tablesStart + i * entryBytes);
            l.palette[i] = qRgb(e[2], e[1], e[0]);
        }
    }
    // A data offset that points into the headers is taken to mean "right
    // after them", which is where the pixels of such files stand.
    l.dataStart = offBits >= tablesStart ? qint64(offBits) : tablesStart + paletteEntries * entryBytes;
    return l;
}

// Whether a run-length encoded pixel stream is complete (it ends with the
// end-of-picture code, or after its last line) and every run and jump stays
// inside the picture. Some writers (ImageMagick among them) let runs cover the
// padding of a line up to the next 4 pixels; Qt writes those into the padding
// of its own line, where they do no harm, except on the first line, where it
// cuts runs short and would lose its place in the stream after a cut run of
// single pixels.
bool runLengthStreamComplete(const uchar* p, qint64 n, int width, int height, bool fourBit)
{
    const qint64 padded = (qint64(width) + 3) / 4 * 4;
    qint64 i = 0;
    qint64 x = 0;
    qint64 y = 0;
    while (y < height) {
        if (i + 2 > n)
            return false;
        const int count = p[i];
        const int code = p[i + 1];
        i += 2;
        if (count > 0) { // a run of one colour (or of two alternating ones)
            if (x + count > padded)
                return false;
            x += count;
            continue;
        }
        switch (code) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of picture
            return true;
        case 2: // jump
            if (i + 2 > n)
                return false;
            x += p[i];
            y += p[i + 1];
            i += 2;
            if (x > width || y >= height)
                return false;
            break;
        default: { // `code` pixels given one by one, padded to a 16-bit boundary
            const qint64 bytes = fourBit ? (code + 1) / 2 : code;
            if (x + code > (y == 0 ? width : padded) || i + bytes > n)
                return false;
            x += code;
            i += bytes + (bytes & 1);
        }
        }
    }
    return true;
}

// The file has all the pixel data its headers promise.
void checkPixelData(QFile& file, const Layout& l, qint64 fileSize, const ReadProgress& progress)
{
    if (l.dataStart >= fileSize)
        refuseInvalid();
    if (!l.runLength()) {
        if (l.rowBytes() * l.height > fileSize - l.dataStart)
            refuseInvalid();
        return;
    }
    const qint64 n = fileSize - l.dataStart;
    if (!file.seek(l.dataStart))
        refuseInvalid();
    QByteArray data(n, Qt::Uninitialized);
    for (qint64 at = 0; at < n;) {
        if (progress && !progress(at, 2 * n))
            throw ReadCancelled();
        const qint64 got = file.read(data.data() + at, std::min(ReadPiece, n - at));
        if (got <= 0)
            refuseInvalid();
        at += got;
    }
    if (!runLengthStreamComplete(reinterpret_cast<const uchar*>(data.constData()), n, l.width, l.height,
                                 l.compression == BiRle4))
        refuseInvalid();
}

} // namespace kuvaro::bmp
