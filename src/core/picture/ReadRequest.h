#pragma once
// What a picture reader is asked for besides the picture: the memory it may
// use, progress and the way to cancel, a watch on the lines, and the choices
// the tests and benchmarks make. The readers report the bytes read so far
// before each large read; a report that returns false cancels the reading,
// which then ends with ReadCancelled.

#include <QRgb>
#include <QSize>
#include <QtGlobal>

#include <exception>
#include <functional>
#include <optional>

namespace kuvaro {

using ReadProgress = std::function<bool(qint64 done, qint64 total)>;

// Reading was cancelled through its progress report: nothing was opened.
class ReadCancelled : public std::exception
{
public:
    const char* what() const noexcept override { return "reading cancelled"; }
};

// Sees a picture while it is read: its size first, then its finished lines,
// 32-bit, in batches of whole lines one after the other, each line once, the
// batches in any order. Work on every pixel is done here while the lines are
// still in the cache, instead of in a second pass over the whole picture.
// A reader may leave lines out (Qt's decoders fill the picture themselves):
// a watch must be able to tell that it did not see them all.
class PictureWatch
{
public:
    virtual void pictureSize(QSize size) = 0;
    virtual void pictureLines(int first, int count, const QRgb* lines) = 0;

protected:
    ~PictureWatch() = default;
};

// Which memory new pictures get. Automatic: copy-on-write memory for pictures
// of CopyOnWriteFromBytes and more, where the system has it; smaller ones are
// copied faster than such memory is set up (picture/PictureStorage.h).
enum class PictureMemoryKind { Automatic, Ordinary, CopyOnWrite };
inline constexpr qint64 CopyOnWriteFromBytes = qint64(32) << 20;

struct ReadRequest
{
    // The memory the picture may take; none given: what the system says it
    // can still give (availableMemoryBytes()); -1: not checked.
    std::optional<qint64> availableMemory = {};
    ReadProgress progress = {};
    PictureWatch* watch = nullptr;
    PictureMemoryKind memory = PictureMemoryKind::Automatic;
    // Common BMP layouts read row by row without Qt's reader; the tests and
    // the benchmark turn it off to compare with Qt's reader.
    bool fastBmpRows = true;
};

} // namespace kuvaro
