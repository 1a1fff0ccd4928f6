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
#include <optional>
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

// Refuses a picture too large to be opened, from what its header says: its
// size, the bits a pixel takes when decoded, and `heldBytes` held besides.
void refuseBySize(QImageReader& reader, qint64 heldBytes, qint64 available)
{
    const QSize size = reader.size();
    if (!size.isValid())
        return; // the decoder finds out
    const QImage::Format decoded = reader.imageFormat();
    const int bits = decoded == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(decoded).bitsPerPixel();
    const QString refusal = pictureSizeRefusal(size, bits, available < 0 ? -1 : std::max<qint64>(0, available - heldBytes));
    if (!refusal.isEmpty())
        throw KuvaroError(refusal);
}

// The bytes of an encoded picture as the device Qt's decoders read: it reports
// the decoding's progress, after `base` bytes of reading, and fails every
// read once the report says to stop, so that the decoder gives up.
class DecodeDevice : public QBuffer
{
public:
    DecodeDevice(const QByteArray& bytes, const ReadProgress& progress, qint64 base)
        : m_progress(progress), m_base(base)
    {
        setData(bytes);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool cancelled() const { return m_cancelled; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_cancelled)
            return -1;
        // At every read: a highly compressed picture reads few bytes for
        // much decoding, and a cancel must be answered at once.
        if (m_progress) {
            if (!m_progress(m_base + pos(), m_base + size())) {
                m_cancelled = true;
                return -1;
            }
        }
        return QBuffer::readData(data, maxSize);
    }

private:
    ReadProgress m_progress;
    qint64 m_base = 0;
    bool m_cancelled = false;
};

// A transparent background stays the paper it stands for: every pixel of a
// (not premultiplied) ARGB32 picture laid over white, in place, opaque.
void layOverWhite(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            const int a = qAlpha(c);
            if (a == 255) {
                continue;
            }
            const auto over = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
            line[x] = qRgb(over(qRed(c)), over(qGreen(c)), over(qBlue(c)));
        }
    }
}

// Decodes a whole encoded picture of a format other than BMP's own reader's;
// `base` bytes of reading came before, for the progress.
StoredPicture decodePicture(const QByteArray& bytes, const QByteArray& format, const ReadRequest& request, qint64 base)
{
    if (!complete(format, bytes))
        refuseInvalid();
    DecodeDevice device(bytes, request.progress, base);
    QImageReader reader(&device, format);
    reader.setDecideFormatFromContent(false);
    // Photographs and scans stand as the camera or scanner meant them.
    reader.setAutoTransform(true);
    refuseBySize(reader, bytes.size(), *request.availableMemory);
    leaveDecodingLimitToTheBudget();

    // A picture that decodes to 32 bits a pixel, as it stands, is decoded
    // straight into the picture's memory: Qt's decoders fill an image of the
    // right size and format in place, so no second copy of the picture is
    // held (PNG and JPEG of 8 bits a channel). Transparent pixels are then
    // laid over white where they lie.
    const QSize size = reader.size();
    const QImage::Format decoded = reader.imageFormat();
    std::optional<PictureStorage> storage;
    QImage image;
    if ((decoded == QImage::Format_RGB32 || decoded == QImage::Format_ARGB32) &&
        reader.transformation() == QImageIOHandler::TransformationNone && size.isValid()) {
        storage.emplace(size, request.watch, request.memory);
        if (!storage->isNull()) {
            QImage& pixels = storage->pixels();
            image = QImage(pixels.bits(), size.width(), size.height(), pixels.bytesPerLine(), decoded);
        }
    }
    const uchar* target = image.constBits();
    const bool read = reader.read(&image);
    if (device.cancelled())
        throw ReadCancelled();
    if (!read || image.isNull())
        refuseInvalid();
    if (target && image.constBits() == target) {
        if (image.format() == QImage::Format_ARGB32)
            layOverWhite(image);
        image = QImage();
        // The watch sees the lines at once (the display copy is built here,
        // on the reading's thread, not by the window later).
        if (request.watch)
            request.watch->pictureLines(0, size.height(), reinterpret_cast<const QRgb*>(storage->pixels().constBits()));
        StoredPicture done = storage->finish();
        if (done.isNull())
            throw outOfMemory();
        return done;
    }
    storage.reset();
    // Animated pictures: the first frame, as read above.
    return pictureFromImage(image, request);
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
    } else if (!copyConverted(storage, image,
                              // The conversion is the end of reading: it only asks whether to stop.
                              request.progress ? [&](qint64, qint64) { return request.progress(1, 1); }
                                               : ReadProgress())) {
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

    // The picture's size and the memory it needs, decoded and held, and the
    // file's bytes on top, are weighed from its header before the file is
    // read whole: a huge file or picture is refused without reading it.
    ReadRequest decode = request;
    decode.availableMemory = memoryFor(request);
    {
        QImageReader header(&file, format);
        header.setDecideFormatFromContent(false);
        header.setAutoTransform(true);
        refuseBySize(header, file.size(), *decode.availableMemory);
    }
    if (!file.seek(0))
        refuseInvalid();
    const QByteArray bytes = readWhole(file, request.progress);
    return decodePicture(bytes, format, decode, bytes.size());
}

StoredPicture readPictureBytes(const QByteArray& bytes, const ReadRequest& request)
{
    const QByteArray format = formatOfBytes(bytes.left(64));
    if (format.isEmpty())
        refuseInvalid();
    ReadRequest decode = request;
    decode.availableMemory = memoryFor(request);
    return decodePicture(bytes, format, decode, 0);
}

} // namespace kuvaro
