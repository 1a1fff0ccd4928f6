#pragma once
// Memory for the two bitmaps of an opened picture, both in Format_RGB32.
//
// A picture of 100 million pixels takes 400 MB. Copying that for the working
// bitmap at every load, and again at every reset or undo, would make the
// program sluggish. Where the system allows it (Linux), the pristine bitmap
// lives in an anonymous memory file, and the working bitmap is a private,
// copy-on-write mapping of that file: making it costs nothing, and drawing
// copies only the memory pages that are drawn on. For small pictures,
// elsewhere, or when the system refuses, both are ordinary images that share
// their pixels until the first drawing. Restoring copies the drawn-on pixels
// back from the pristine bitmap either way (see TPictureView::restore).

#include "picture/ReadRequest.h"

#include <QImage>
#include <QSize>

#include <memory>

namespace kuvaro {

struct MemoryFile;

// A pristine bitmap: Format_RGB32 with read-only pixels (drawing into it would
// draw into a copy), and, where its pixels live in a memory file, that file.
class StoredPicture
{
public:
    StoredPicture() = default;
    // An ordinary image, converted to Format_RGB32 when it is not.
    explicit StoredPicture(const QImage& image);

    const QImage& image() const { return m_image; }
    bool isNull() const { return m_image.isNull(); }
    // Whether its working copies are copy-on-write mappings of a memory file.
    bool inMemoryFile() const { return bool(m_file); }

    // A working bitmap with the pixels of the pristine one: drawing into it
    // never changes the pristine one. An ordinary image shares the pristine
    // pixels until the first drawing copies them. Null when the memory cannot
    // be had.
    QImage workingCopy() const;

private:
    friend class PictureStorage;
    QImage m_image;
    std::shared_ptr<const MemoryFile> m_file;
};

// Storage for a new pristine bitmap while it is being filled in.
class PictureStorage
{
public:
    // Memory for a picture of this size; isNull() when it cannot be had.
    // The watch, if any, is told the size and sees every line writeLines() takes.
    PictureStorage(QSize size, PictureWatch* watch, PictureMemoryKind kind = PictureMemoryKind::Automatic);
    ~PictureStorage();
    PictureStorage(const PictureStorage&) = delete;
    PictureStorage& operator=(const PictureStorage&) = delete;

    bool isNull() const { return m_pixels.isNull(); }
    // The pixels to fill in, every one of them.
    QImage& pixels() { return m_pixels; }

    // Lines are best filled in by batches of this many (at least one):
    // about half a megabyte, small enough to stay in the cache.
    int batchLines() const;
    // Room for `count` (at most batchLines()) whole lines from `firstLine`
    // on, one after the other, to be filled in and handed to writeLines().
    // Where the picture's own memory can take them, it is that memory.
    QRgb* lineBuffer(int firstLine, int count);
    // Fills in `count` whole lines from `firstLine` on, given one after the
    // other in `lines` (best a lineBuffer()); false when the memory cannot
    // take them. Into a memory file they are written with plain write calls,
    // by a thread of its own while the reader goes on: the file gets its
    // pages as they are written, without zeroing them first and without a
    // page fault for each, which costs about half of writing through the
    // mapping, and getting the pages is most of what reading a large picture
    // costs.
    bool writeLines(int firstLine, int count, const QRgb* lines);
    // Hands the filled-in picture over as the pristine bitmap. Null when
    // lines could not be written.
    StoredPicture finish();

private:
    struct Mapping;
    struct Writer;
    QImage m_pixels;
    PictureWatch* m_watch = nullptr;
    std::unique_ptr<Mapping> m_mapping;
    std::unique_ptr<Writer> m_writer;
};

// Copies a decoded picture of any format and the same size into the 32-bit
// pixels, a band of lines at a time so the conversion needs little extra
// memory; false when even that memory cannot be had. Asks `progress` (lines
// done of all) before each band and ends in ReadCancelled when it says stop.
bool copyConverted(PictureStorage& storage, const QImage& decoded, const ReadProgress& progress = {});

} // namespace kuvaro
