#include "picture/FileComplete.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace kuvaro {

bool pngComplete(const QByteArray& b)
{
    qsizetype at = 8;
    while (at + 12 <= b.size()) {
        const quint32 length = qFromBigEndian<quint32>(b.constData() + at);
        if (length > quint32(b.size()))
            return false;
        const qsizetype end = at + 12 + qsizetype(length);
        if (end > b.size())
            return false;
        if (std::memcmp(b.constData() + at + 4, "IEND", 4) == 0)
            return true;
        at = end;
    }
    return false;
}

bool jpegComplete(const QByteArray& bytes)
{
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return false;
    // Every 8 x 8 block of every component takes at least one bit of coded
    // data (its DC difference, in a progressive file's first scan too): a
    // file with less cannot hold the picture its frame header claims, though
    // decoders fill in the rest grey and report success.
    qint64 blocks = 0;
    qint64 coded = 0;
    qsizetype at = 2;
    while (at + 1 < n) {
        if (b[at] != 0xFF)
            return false;
        const uchar marker = b[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9)
            return coded * 8 >= blocks;
        at += 2;
        // Markers without a segment: restarts, and the temporary marker.
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue;
        if (at + 2 > n)
            return false;
        const qsizetype length = qFromBigEndian<quint16>(b + at);
        if (length < 2 || at + length > n)
            return false;
        // A frame header of Huffman coding (SOF0 to SOF7 but for DHT): its
        // size and components. Arithmetic coding may take less than a bit a
        // block; its frames are not counted.
        if (marker >= 0xC0 && marker <= 0xC7 && marker != 0xC4 && length >= 8) {
            const qint64 height = qFromBigEndian<quint16>(b + at + 3), width = qFromBigEndian<quint16>(b + at + 5);
            const int components = b[at + 7];
            if (length < 8 + 3 * components)
                return false;
            int hMax = 1, vMax = 1;
            for (int c = 0; c < components; ++c) {
                hMax = std::max(hMax, b[at + 9 + 3 * c] >> 4);
                vMax = std::max(vMax, b[at + 9 + 3 * c] & 15);
            }
            blocks = 0;
            for (int c = 0; c < components; ++c) {
                const int h = std::max(1, b[at + 9 + 3 * c] >> 4), v = std::max(1, b[at + 9 + 3 * c] & 15);
                const qint64 w = (width * h + hMax - 1) / hMax, ht = (height * v + vMax - 1) / vMax;
                blocks += ((w + 7) / 8) * ((ht + 7) / 8);
            }
        }
        at += length;
        if (marker != 0xDA)
            continue;
        // The coded data of a scan runs to the next marker: a 0xFF in it is
        // followed by 0x00 (a stuffed byte) or a restart marker.
        const qsizetype scan = at;
        while (at + 1 < n && !(b[at] == 0xFF && b[at + 1] != 0x00 && (b[at + 1] < 0xD0 || b[at + 1] > 0xD7)))
            ++at;
        coded += at - scan;
    }
    return false;
}

bool gifComplete(const QByteArray& bytes)
{
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 13 || (std::memcmp(b, "GIF87a", 6) != 0 && std::memcmp(b, "GIF89a", 6) != 0))
        return false;
    const auto colourTable = [](uchar flags) { return flags & 0x80 ? 3 * (qsizetype(2) << (flags & 7)) : 0; };
    qsizetype at = 13 + colourTable(b[10]);
    // Data sub-blocks: a length byte, that many bytes, until a length of 0.
    const auto skipSubBlocks = [&] {
        while (at < n && b[at] != 0)
            at += 1 + b[at];
        if (at >= n)
            return false;
        ++at;
        return true;
    };
    bool seenImage = false;
    while (at < n) {
        switch (b[at]) {
        case 0x3B: // the trailer
            return true;
        case 0x21: // an extension: its label, then its sub-blocks
            at += 2;
            if (!skipSubBlocks())
                return false;
            break;
        case 0x2C: { // an image: its descriptor, colour table, code size, sub-blocks
            if (at + 10 > n)
                return false;
            const qint64 pixels = qint64(qFromLittleEndian<quint16>(b + at + 5)) * qFromLittleEndian<quint16>(b + at + 7);
            at += 10 + colourTable(b[at + 9]) + 1;
            const qsizetype start = at;
            if (!skipSubBlocks())
                return false;
            // A code of s bits stands for at most 2^s pixels, and codes are
            // at most 12 bits long: at most 4096 / 12 pixels a bit. The first
            // image, the one shown, must have the data for the pixels it claims.
            if (!seenImage && pixels > (qint64(at - start) * 8 * 4096) / 12 + 4096)
                return false;
            seenImage = true;
            break;
        }
        default:
            return false;
        }
    }
    return false;
}

} // namespace kuvaro
