#include "picture/PictureStorage.h"

#include "picture/Worker.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#define KUVARO_COPY_ON_WRITE 1
#else
#define KUVARO_COPY_ON_WRITE 0
#endif

namespace kuvaro {

// The anonymous memory file that holds one pristine bitmap.
struct MemoryFile
{
    int fd = -1;
    size_t bytes = 0;
    ~MemoryFile()
    {
#if KUVARO_COPY_ON_WRITE
        if (fd >= 0)
            ::close(fd);
#endif
    }
};

namespace {

// Lines are filled in by batches of about this many bytes.
constexpr qint64 BatchBytes = qint64(512) << 10;

qsizetype rgb32BytesPerLine(int width) { return qsizetype(width) * 4; }

#if KUVARO_COPY_ON_WRITE

// What an image mapped from a memory file needs to give the mapping back.
struct Unmapping
{
    void* address = nullptr;
    size_t bytes = 0;
    std::shared_ptr<const MemoryFile> file;
};

// Giving the pages of a large picture back to the system takes about as long
// as getting them (some 100 ms for 100 million pixels). A picture goes when
// the next one replaces it; the new one is shown without waiting.
void releaseMapping(void* info)
{
    std::unique_ptr<Unmapping> u(static_cast<Unmapping*>(info));
    auto unmap = [address = u->address, bytes = u->bytes, file = std::move(u->file)]() mutable {
        ::munmap(address, bytes);
        file.reset(); // the last reference to the file closes it
    };
    if (SerialWorker* worker = memoryWorker())
        worker->post(std::move(unmap));
    else
        unmap();
}

QImage mappedImage(void* address, QSize size, std::shared_ptr<const MemoryFile> file, bool writable)
{
    auto* info = new Unmapping{address, file->bytes, std::move(file)};
    const qsizetype bpl = rgb32BytesPerLine(size.width());
    if (writable)
        return QImage(static_cast<uchar*>(address), size.width(), size.height(), bpl, QImage::Format_RGB32,
                      releaseMapping, info);
    return QImage(static_cast<const uchar*>(address), size.width(), size.height(), bpl, QImage::Format_RGB32,
                  releaseMapping, info);
}

#endif

} // namespace

StoredPicture::StoredPicture(const QImage& image)
    : m_image(image.isNull() || image.format() == QImage::Format_RGB32 ? image
                                                                        : image.convertToFormat(QImage::Format_RGB32))
{
}

QImage StoredPicture::workingCopy() const
{
#if KUVARO_COPY_ON_WRITE
    if (m_file) {
        void* address = ::mmap(nullptr, m_file->bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE, m_file->fd, 0);
        if (address == MAP_FAILED)
            return QImage();
#if defined(MADV_POPULATE_READ)
        // Mapped ahead, so that the magnifier, reading around the mouse, does
        // not stop for a page fault in each line. The image's own unmapping
        // comes after this in the same queue, so never during it.
        if (SerialWorker* worker = memoryWorker())
            worker->post([address, bytes = m_file->bytes] { ::madvise(address, bytes, MADV_POPULATE_READ); });
#endif
        return mappedImage(address, m_image.size(), m_file, true);
    }
#endif
    // An ordinary image shares its pixels until the first drawing copies them
    // (QImage's own copy-on-write): a picture that is only looked at is never
    // copied, and the pristine bitmap never sees the drawing.
    return m_image;
}

#if KUVARO_COPY_ON_WRITE

struct PictureStorage::Mapping
{
    std::shared_ptr<MemoryFile> file;
    void* address = nullptr;
    ~Mapping()
    {
        if (address)
            ::munmap(address, file->bytes);
    }
};

// Writes batches of lines into the memory file on a worker of its own, in
// the order they come, from a few buffers that the reader fills in turn.
struct PictureStorage::Writer
{
    static constexpr int Buffers = 3;

    Writer(int fd, size_t bufferBytes) : m_fd(fd)
    {
        for (auto& b : m_buffers)
            b.reset(new QRgb[bufferBytes / 4]);
    }

    // The next buffer, once the worker is done with what it held.
    QRgb* buffer()
    {
        const int i = m_next;
        m_worker.waitFor(m_tickets[i]);
        m_next = (m_next + 1) % Buffers;
        return m_buffers[i].get();
    }
    int bufferIndex(const QRgb* p) const
    {
        for (int i = 0; i < Buffers; ++i)
            if (m_buffers[i].get() == p)
                return i;
        return -1;
    }
    // Queues a buffer to be written at `offset`; false once a write failed.
    bool write(int buffer, size_t bytes, off_t offset)
    {
        if (m_failed)
            return false;
        const QRgb* from = m_buffers[buffer].get();
        m_tickets[buffer] = m_worker.post([this, from, bytes, offset] {
            if (!m_failed && !writeAll(reinterpret_cast<const char*>(from), bytes, offset))
                m_failed = true;
        });
        return true;
    }
    // Waits until everything queued is written; false when a write failed.
    bool drain()
    {
        m_worker.drain();
        return !m_failed;
    }

private:
    bool writeAll(const char* from, size_t bytes, off_t offset) const
    {
        for (size_t done = 0; done < bytes;) {
            const ssize_t put = ::pwrite(m_fd, from + done, bytes - done, offset + off_t(done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            done += size_t(put);
        }
        return true;
    }

    const int m_fd;
    std::unique_ptr<QRgb[]> m_buffers[Buffers];
    quint64 m_tickets[Buffers] = {};
    int m_next = 0;
    std::atomic<bool> m_failed = false;
    // Last, so that it finishes its jobs before the buffers go.
    SerialWorker m_worker;
};

#else // no memory files on this system

struct PictureStorage::Mapping
{
};

struct PictureStorage::Writer
{
};

#endif

PictureStorage::PictureStorage(QSize size, PictureWatch* watch, PictureMemoryKind kind)
{
    if (size.isEmpty())
        return;
    m_watch = watch;
    if (m_watch)
        m_watch->pictureSize(size);
    const size_t bytes = size_t(rgb32BytesPerLine(size.width())) * size_t(size.height());
#if KUVARO_COPY_ON_WRITE
    const bool copyOnWrite = kind == PictureMemoryKind::CopyOnWrite ||
                             (kind == PictureMemoryKind::Automatic && qint64(bytes) >= CopyOnWriteFromBytes);
    if (copyOnWrite) {
        auto file = std::make_shared<MemoryFile>();
        file->bytes = bytes;
        file->fd = ::memfd_create("kuvaro-picture", MFD_CLOEXEC);
        // Neither reserved nor mapped in advance: the reader writes every
        // pixel, and the first write to a page gets it, zeroed, as the page
        // is faulted in. Reserving (fallocate) and mapping (MAP_POPULATE)
        // the whole file first cost a third more time for the same pages.
        // The budget check before reading (pictureSizeRefusal) stands for
        // the reservation, as it does for an ordinary image.
        if (file->fd >= 0 && ::ftruncate(file->fd, off_t(bytes)) == 0) {
            void* address = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file->fd, 0);
            if (address != MAP_FAILED) {
                m_mapping = std::make_unique<Mapping>();
                m_mapping->file = file;
                m_mapping->address = address;
                m_pixels = QImage(static_cast<uchar*>(address), size.width(), size.height(),
                                  rgb32BytesPerLine(size.width()), QImage::Format_RGB32);
                m_writer = std::make_unique<Writer>(
                    file->fd, size_t(batchLines()) * size_t(rgb32BytesPerLine(size.width())));
                return;
            }
        }
    }
#else
    Q_UNUSED(kind);
    Q_UNUSED(bytes);
#endif
    // Not filled: reading a picture writes every pixel, and a picture that
    // cannot be read is thrown away with its memory.
    m_pixels = QImage(size, QImage::Format_RGB32);
}

PictureStorage::~PictureStorage()
{
    // A reading that failed or was cancelled: the writer stops before the memory goes.
    m_writer.reset();
}

int PictureStorage::batchLines() const
{
    return int(std::clamp<qint64>(BatchBytes / std::max<qsizetype>(1, m_pixels.bytesPerLine()), 1,
                                  std::max(1, m_pixels.height())));
}

QRgb* PictureStorage::lineBuffer(int firstLine, int count)
{
#if KUVARO_COPY_ON_WRITE
    if (m_writer && count <= batchLines())
        return m_writer->buffer();
#else
    Q_UNUSED(count);
#endif
    return reinterpret_cast<QRgb*>(m_pixels.scanLine(std::clamp(firstLine, 0, std::max(0, m_pixels.height() - 1))));
}

bool PictureStorage::writeLines(int firstLine, int count, const QRgb* lines)
{
    if (m_pixels.isNull() || firstLine < 0 || count < 0 || firstLine + count > m_pixels.height())
        return false;
    const size_t bytes = size_t(count) * size_t(m_pixels.bytesPerLine());
#if KUVARO_COPY_ON_WRITE
    if (m_writer) {
        const int buffer = m_writer->bufferIndex(lines);
        if (buffer < 0) {
            // Lines from elsewhere go through a buffer: the caller may use
            // its own memory again as soon as this returns.
            for (int done = 0; done < count;) {
                const int n = std::min(batchLines(), count - done);
                QRgb* b = m_writer->buffer();
                std::memcpy(b, lines + size_t(done) * size_t(m_pixels.width()),
                            size_t(n) * size_t(m_pixels.bytesPerLine()));
                if (!writeLines(firstLine + done, n, b))
                    return false;
                done += n;
            }
            return true;
        }
        if (!m_writer->write(buffer, bytes, off_t(firstLine) * off_t(m_pixels.bytesPerLine())))
            return false;
        if (m_watch)
            m_watch->pictureLines(firstLine, count, lines);
        return true;
    }
#endif
    if (lines != reinterpret_cast<const QRgb*>(m_pixels.constScanLine(firstLine)))
        std::memcpy(m_pixels.scanLine(firstLine), lines, bytes);
    if (m_watch)
        m_watch->pictureLines(firstLine, count, lines);
    return true;
}

StoredPicture PictureStorage::finish()
{
    StoredPicture done;
#if KUVARO_COPY_ON_WRITE
    if (m_writer) {
        const bool written = m_writer->drain();
        m_writer.reset();
        if (!written)
            return done;
    }
    if (m_mapping) {
        const QSize size = m_pixels.size();
        m_pixels = QImage();
        done.m_file = m_mapping->file;
        // Read-only data: drawing into the image would copy it first, so the
        // pixels in the memory file stay those of the picture as read.
        done.m_image = mappedImage(m_mapping->address, size, m_mapping->file, false);
        m_mapping->address = nullptr;
        m_mapping.reset();
        return done;
    }
#endif
    done.m_image = m_pixels;
    m_pixels = QImage();
    return done;
}

bool copyConverted(PictureStorage& storage, const QImage& decoded, const ReadProgress& progress)
{
    const int w = decoded.width();
    const int band = storage.batchLines();
    const bool direct = decoded.format() == QImage::Format_RGB32 && decoded.bytesPerLine() == qsizetype(w) * 4;
    for (int y = 0; y < decoded.height(); y += band) {
        if (progress && !progress(y, decoded.height()))
            throw ReadCancelled();
        const int n = std::min(band, decoded.height() - y);
        const QImage band = direct ? QImage() : decoded.copy(0, y, w, n).convertToFormat(QImage::Format_RGB32);
        if (!direct && band.isNull())
            return false;
        const uchar* from = direct ? decoded.constScanLine(y) : band.constBits();
        if (!storage.writeLines(y, n, reinterpret_cast<const QRgb*>(from)))
            return false;
    }
    return true;
}

} // namespace kuvaro
