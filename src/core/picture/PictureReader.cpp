#include "picture/PictureReader.h"

#include "base/Errors.h"
#include "picture/BmpReader.h"
#include "picture/FileComplete.h"
#include "picture/MemoryBudget.h"
#include "picture/PictureStorage.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <unistd.h>

namespace kuvaro {

namespace {

[[noreturn]] void refuseInvalid() { throw invalidPicture(); }

bool isBmp(const QByteArray& head) { return head.startsWith("BM"); }

// The formats this program opens besides BMP, as Qt's plugins name them.
bool openedFormat(const QByteArray& format)
{
    static const QByteArray formats[] = {"png", "jpeg", "gif", "tiff", "webp"};
    return std::find(std::begin(formats), std::end(formats), format) != std::end(formats);
}

QByteArray formatOfBytes(const QByteArray& bytes)
{
    if (isBmp(bytes))
        return "bmp";
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QByteArray format = QImageReader::imageFormat(&buffer);
    if (format == "jpg")
        format = "jpeg";
    if (format == "tif")
        format = "tiff";
    return openedFormat(format) ? format : QByteArray();
}

bool complete(const QByteArray& format, const QByteArray& bytes)
{
    if (format == "png")
        return pngComplete(bytes);
    if (format == "jpeg")
        return jpegComplete(bytes);
    if (format == "gif")
        return gifComplete(bytes);
    // TIFF and WebP decoders fail on missing data themselves.
    return true;
}

QByteArray readWhole(QFile& file, const ReadProgress& progress)
{
    const qint64 size = file.size();
    QByteArray bytes;
    try {
        bytes = QByteArray(size, Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        throw outOfMemory();
    }
    constexpr qint64 Piece = qint64(8) << 20;
    qint64 at = 0;
    while (at < size) {
        if (progress && !progress(at, size * 2))
            throw ReadCancelled();
        const qint64 got = file.read(bytes.data() + at, std::min(Piece, size - at));
        if (got <= 0)
            break; // a file that shrank meanwhile
        at += got;
    }
    bytes.truncate(at);
    return bytes;
}

} // namespace

StoredPicture pictureFromImage(const QImage& image, const ReadRequest& request)
{
    if (image.isNull())
        refuseInvalid();
    const QString refusal = pictureSizeRefusal(image.size(), 32, memoryFor(request));
    if (!refusal.isEmpty())
        throw KuvaroError(refusal);
    PictureStorage storage(image.size(), request.watch, request.memory);
    if (storage.isNull())
        throw outOfMemory();
    QImage& pixels = storage.pixels();
    if (image.hasAlphaChannel()) {
        // A transparent background stays the paper it stands for: white.
        pixels.fill(Qt::white);
        QPainter painter(&pixels);
        painter.drawImage(0, 0, image);
    } else if (!copyConverted(storage, image)) {
        throw outOfMemory();
    }
    StoredPicture done = storage.finish();
    if (done.isNull())
        throw outOfMemory();
    return done;
}

QByteArray pictureFormatOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return formatOfBytes(file.read(64));
}

StoredPicture readPictureFile(const QString& path, const ReadRequest& request)
{
    QFile file;
    openPictureFile(file, path);
    // The head is read past Qt's buffer of the file: what is read from here
    // on is what the file holds at that moment, also when it is cut meanwhile.
    QByteArray head(64, '\0');
    head.resize(std::max<qsizetype>(0, ::pread(file.handle(), head.data(), size_t(head.size()), 0)));
    if (isBmp(head) || head.size() < 2)
        return readBmpFile(file, request);
    const QByteArray format = formatOfBytes(head);
    if (format.isEmpty())
        refuseInvalid();

    const ReadProgress& progress = request.progress;
    const qint64 availableMemory = memoryFor(request);
    const QByteArray bytes = readWhole(file, progress);
    if (!complete(format, bytes))
        refuseInvalid();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    // Photographs and scans stand as the camera or scanner meant them.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid()) {
        const QString refusal = pictureSizeRefusal(size, 32, availableMemory);
        if (!refusal.isEmpty())
            throw KuvaroError(refusal);
    }
    // The size check above stands for Qt's own allocation limit.
    if (QImageReader::allocationLimit() != 0 && QImageReader::allocationLimit() < 1024)
        QImageReader::setAllocationLimit(1024);
    if (progress && !progress(bytes.size(), bytes.size() * 2))
        throw ReadCancelled();
    QImage image;
    if (!reader.read(&image) || image.isNull())
        refuseInvalid();
    // Animated pictures: the first frame, as read above.
    ReadRequest convert = request;
    convert.availableMemory = availableMemory;
    return pictureFromImage(image, convert);
}

} // namespace kuvaro
