#include "picture/BmpReader.h"

#include "base/Errors.h"
#include "base/SystemError.h"
#include "picture/BmpFastRead.h"
#include "picture/BmpLayout.h"
#include "picture/MemoryBudget.h"
#include "picture/PictureStorage.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kuvaro {

namespace {

using namespace bmp;


[[noreturn]] void refuseInvalid() { throw invalidPicture(); }

[[noreturn]] void refuseCancelled() { throw ReadCancelled(); }

// A plain 40-byte header version of the file's headers, with masks and a full
// 4-byte palette, and the pixel data right behind it.
QByteArray plainHeaders(const Layout& l, qint64 pixelBytes)
{
    const qsizetype masks = l.compression == BiBitfields ? 12 : 0;
    const qsizetype prefixSize = FileHeaderSize + PlainInfoHeaderSize + masks + l.palette.size() * 4;
    QByteArray h(prefixSize, '\0');
    char* d = h.data();
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian<quint32>(quint32(std::min<qint64>(prefixSize + pixelBytes, 0xFFFFFFFFll)), d + 2);
    qToLittleEndian<quint32>(quint32(prefixSize), d + 10);
    char* info = d + FileHeaderSize;
    qToLittleEndian<quint32>(PlainInfoHeaderSize, info);
    qToLittleEndian<qint32>(l.width, info + 4);
    qToLittleEndian<qint32>(l.topDown ? -l.height : l.height, info + 8);
    qToLittleEndian<quint16>(1, info + 12);
    qToLittleEndian<quint16>(quint16(l.bits), info + 14);
    qToLittleEndian<quint32>(l.compression, info + 16);
    qToLittleEndian<quint32>(quint32(l.palette.size()), info + 32);
    char* tables = info + PlainInfoHeaderSize;
    if (masks) {
        for (int i = 0; i < 3; ++i)
            qToLittleEndian<quint32>(l.masks[i], tables + 4 * i);
        tables += masks;
    }
    for (QRgb c : l.palette) {
        *tables++ = char(qBlue(c));
        *tables++ = char(qGreen(c));
        *tables++ = char(qRed(c));
        *tables++ = 0;
    }
    return h;
}

// The plain headers followed by the file's pixel data, as one device for Qt's
// reader. It notes every read that asks for more than there is: the reader
// treats a short file as a success and leaves the missing pixels unwritten.
class PlainBmpDevice : public QIODevice
{
public:
    PlainBmpDevice(QByteArray prefix, QFile* file, qint64 dataStart, qint64 dataLength, const ReadProgress& progress,
                   qint64 progressBase)
        : m_prefix(std::move(prefix)), m_file(file), m_dataStart(dataStart), m_dataLength(dataLength),
          m_progress(progress), m_progressBase(progressBase)
    {
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_prefix.size() + m_dataLength; }
    bool seek(qint64 pos) override
    {
        if (pos < 0 || pos > size())
            return false;
        QIODevice::seek(pos);
        m_pos = pos;
        return true;
    }
    bool ranShort() const { return m_ranShort; }
    bool cancelled() const { return m_cancelled; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Cancelling shows as a read error: the reader gives up, and the
        // caller learns why from cancelled(). No exception passes through Qt's reader.
        if (m_cancelled)
            return -1;
        if (m_progress && m_pos >= m_nextReport) {
            m_nextReport = m_pos + ReadPiece;
            if (!m_progress(m_progressBase + m_pos, m_progressBase + size())) {
                m_cancelled = true;
                return -1;
            }
        }
        qint64 done = 0;
        if (m_pos < m_prefix.size()) {
            const qint64 n = std::min<qint64>(maxSize, m_prefix.size() - m_pos);
            std::memcpy(data, m_prefix.constData() + m_pos, size_t(n));
            done = n;
        }
        const qint64 want = std::min(maxSize - done, size() - (m_pos + done));
        if (want > 0) {
            const qint64 at = m_dataStart + (m_pos + done - m_prefix.size());
            if (m_file->pos() != at && !m_file->seek(at)) {
                m_ranShort = true;
                m_pos += done;
                return done > 0 ? done : -1;
            }
            const qint64 got = m_file->read(data + done, want);
            if (got < want)
                m_ranShort = true;
            if (got > 0)
                done += got;
        }
        if (done < maxSize)
            m_ranShort = true;
        m_pos += done;
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_prefix;
    QFile* m_file;
    qint64 m_dataStart;
    qint64 m_dataLength;
    ReadProgress m_progress;
    qint64 m_progressBase;
    qint64 m_pos = 0;
    qint64 m_nextReport = 0;
    bool m_ranShort = false;
    bool m_cancelled = false;
};

[[noreturn]] void refuseForMemory(QSize size)
{
    throw KuvaroError(QStringLiteral("Für das Bild mit %1 Pixeln reicht der Arbeitsspeicher nicht").arg(pictureSizeText(size)));
}

// The picture in `storage`, filled in; refused when its memory could not take every line.
StoredPicture finished(PictureStorage& storage)
{
    const QSize size = storage.pixels().size();
    StoredPicture done = storage.finish();
    if (done.isNull())
        refuseForMemory(size);
    return done;
}

StoredPicture decode(QFile& file, const Layout& l, qint64 fileSize, const ReadRequest& request)
{
    const ReadProgress& progress = request.progress;
    // Here the reader fills memory allocated below; should Qt's reader ever
    // allocate itself, the size checks before stand for its limit.
    leaveDecodingLimitToTheBudget();

    const QSize size(l.width, l.height);
    const qint64 pixelBytes = l.runLength() ? fileSize - l.dataStart : l.rowBytes() * l.height;
    // A run-length stream was read once already for its check: progress goes on from half way.
    PlainBmpDevice device(plainHeaders(l, pixelBytes), &file, l.dataStart, pixelBytes, progress,
                          l.runLength() ? pixelBytes + 54 : 0);
    device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QImageReader reader(&device, "bmp");
    reader.setDecideFormatFromContent(false);

    PictureStorage storage(size, request.watch, request.memory);
    if (storage.isNull())
        refuseForMemory(size);
    QImage& pixels = storage.pixels();
    // The common uncompressed layouts are read without Qt's reader.
    const BmpRows rows{l.width, l.height, l.topDown, l.bits, l.compression, l.dataStart, l.palette};
    if (const FastBmpRead fast =
            request.fastBmpRows ? readBmpRowsFast(file, rows, storage, progress) : FastBmpRead::NotHandled;
        fast != FastBmpRead::NotHandled) {
        if (fast == FastBmpRead::Short)
            refuseInvalid();
        if (fast == FastBmpRead::NoMemory)
            refuseForMemory(size);
        if (fast == FastBmpRead::Cancelled)
            refuseCancelled();
        return finished(storage);
    }

    QImage decoded;
    if (l.bits >= 16) {
        // Read straight into the picture's memory: a second image over the
        // same pixels, which the reader fills in place since size and format
        // match.
        decoded = QImage(pixels.bits(), l.width, l.height, pixels.bytesPerLine(), QImage::Format_RGB32);
    } else {
        decoded = QImage(size, l.bits == 1 ? QImage::Format_Mono : QImage::Format_Indexed8);
        if (decoded.isNull())
            refuseForMemory(size);
        // Pixels that a run-length stream skips keep the first palette colour.
        if (l.runLength())
            decoded.fill(0);
    }
    const uchar* target = decoded.constBits();
    const bool ok = reader.read(&decoded);
    if (device.cancelled())
        refuseCancelled();
    if (!ok || device.ranShort() || decoded.size() != size)
        refuseInvalid();
    if (decoded.constBits() != target || decoded.format() != QImage::Format_RGB32 || l.bits < 16)
        if (!copyConverted(storage, decoded))
            refuseForMemory(size);
    return finished(storage);
}

} // namespace

void openPictureFile(QFile& file, const QString& path)
{
    const auto refuse = [&](int reason) {
        throw KuvaroError(
            QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: %2").arg(path, germanReason(reason)));
    };
    // Without waiting: opening a FIFO would wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        refuse(errno);
    struct stat st;
    const int statError = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (statError != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (statError != 0)
            refuse(statError);
        if (S_ISDIR(st.st_mode))
            refuse(EISDIR);
        throw KuvaroError(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: "
                                         "sie ist keine gewöhnliche Datei, sondern ein Gerät oder eine Pipe")
                              .arg(path));
    }
    // Reading itself waits for the data, as for any file.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        refuse(EIO);
    }
}

StoredPicture readBmpFile(const QString& path, const ReadRequest& request)
{
    QFile file;
    openPictureFile(file, path);
    return readBmpFile(file, request);
}

StoredPicture readBmpFile(QFile& file, const ReadRequest& request)
{
    const qint64 fileSize = file.size();
    if (!file.seek(0))
        refuseInvalid();
    const QByteArray head = file.read(std::min(fileSize, HeadBytes));

    const Layout l = readLayout(head, fileSize);
    const QString refusal = pictureSizeRefusal(QSize(l.width, l.height), l.bits, memoryFor(request));
    if (!refusal.isEmpty())
        throw KuvaroError(refusal);
    checkPixelData(file, l, fileSize, request.progress);
    return decode(file, l, fileSize, request);
}

} // namespace kuvaro
