/*
 * Decides whether a picture can be opened. It checks a fixed pixel count and line width, then
 * compares an estimate of the memory an opened picture needs with what the system reports as free.
 * A failure comes back as German text naming the size.
 */
#include "picture/MemoryBudget.h"

#include <QFile>
#include <QImageReader>
#include <QList>
#include <QLocale>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace kuvaro {

namespace {

// Room for the display copy of the view and the reader's line buffers.
constexpr qint64 DisplayAllowance = qint64(64) << 20;

} // namespace

QString pictureSizeText(QSize size) { return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()); }

qint64 openedPictureBytes(QSize size, int bitsPerPixel)
{
    const qint64 w = size.width(), h = size.height();
    // Two 4-byte bitmaps plus the allowance. At 1000 x 1000 and 8 bits this is 8,000,000 +
    // 67,108,864, plus lines padded to 1000 bytes: 1,000,000 more, 76,108,864 in all.
    qint64 bytes = 2 * 4 * w * h + DisplayAllowance;
    // 1-bit lines are padded to 32 pixels and 8-bit lines to 4 bytes; depths from 9 to 32 bits add
    // nothing.
    if (bitsPerPixel == 1)
        bytes += (w + 31) / 32 * 4 * h;
    else if (bitsPerPixel <= 8)
        bytes += (w + 3) / 4 * 4 * h;
    else if (bitsPerPixel > 32)
        bytes += w * h * (bitsPerPixel / 8);
    return bytes;
}

qint64 availableMemoryBytes()
{
    // The MemAvailable value is given in kB. mid(13) skips the 13 characters of "MemAvailable:",
    // and the first word after it is the number.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = meminfo.readAll().split('\n');
        for (const QByteArray& line : lines) {
            if (line.startsWith("MemAvailable:")) {
                bool ok = false;
                const qint64 kb = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
                if (ok)
                    return kb * 1024;
            }
        }
    }
#if defined(__linux__)
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return qint64(pages) * pageSize;
#endif
    // -1 tells pictureSizeRefusal to skip the memory check.
    return -1;
}

void leaveDecodingLimitToTheBudget() { QImageReader::setAllocationLimit(0); }

qint64 memoryFor(const ReadRequest& request)
{
    // A value set in the request takes the place of the machine's own figure.
    return request.availableMemory ? *request.availableMemory : availableMemoryBytes();
}

QString pictureSizeRefusal(QSize size, int bitsPerPixel, qint64 available)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const qint64 pixels = qint64(size.width()) * size.height();
    // The checks run in this order, and only the first one that fails is reported.
    if (pixels > MaxPicturePixels)
        return QStringLiteral("Das Bild ist mit %1 Pixeln zu groß: möglich sind höchstens %2 Pixel")
            .arg(pictureSizeText(size), german.toString(MaxPicturePixels));
    if (size.width() > MaxPictureWidth)
        return QStringLiteral("Das Bild ist mit %1 Pixeln zu breit: möglich sind höchstens %2 Pixel in einer Zeile")
            .arg(pictureSizeText(size), german.toString(MaxPictureWidth));
    if (available >= 0) {
        const qint64 need = openedPictureBytes(size, bitsPerPixel);
        if (need > available) {
            const qint64 mb = qint64(1) << 20;
            return QStringLiteral("Für das Bild mit %1 Pixeln reicht der Arbeitsspeicher nicht: "
                                  "es braucht %2 MB, frei sind %3 MB")
                .arg(pictureSizeText(size), german.toString((need + mb - 1) / mb), german.toString(available / mb));
        }
    }
    // An empty string means the picture may be opened.
    return QString();
}

} // namespace kuvaro
