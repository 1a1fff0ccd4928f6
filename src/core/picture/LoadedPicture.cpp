/*
 * Reads a picture from a file or the clipboard and fits it to the view frame, with a
 * DisplayBuilder watching the lines so the display copy is made during the read. PictureLoad runs
 * that same load as a job on the loader worker, or inline when there is none. The job and the
 * handle share one State through a shared_ptr. Progress and cancellation pass through atomics; the
 * result or the exception is handed over under the mutex and signalled by the condition variable,
 * which wait() and take() block on.
 */
#include "picture/LoadedPicture.h"

#include "base/Errors.h"
#include "picture/Fit.h"
#include "picture/PictureReader.h"
#include "picture/Worker.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace kuvaro {

LoadedPicture loadPicture(const PictureSource& source, QSize frame, double ratio, const ReadProgress& progress)
{
    // The display copy is built while the lines are read, not in a second
    // pass over the whole picture.
    DisplayBuilder builder(frame, ratio);
    ReadRequest request;
    request.progress = progress;
    request.watch = &builder;

    LoadedPicture loaded;
    if (source.path.isEmpty()) {
        loaded.picture =
            source.encoded.isEmpty() ? pictureFromImage(source.image, request) : readPictureBytes(source.encoded, request);
        loaded.name = QStringLiteral("Zwischenablage");
    } else {
        loaded.picture = readPictureFile(source.path, request);
        loaded.path = QFileInfo(source.path).absoluteFilePath();
        loaded.name = loaded.path;
    }
    // A null picture is turned into an exception here, so a caller never gets a LoadedPicture
    // without pixels.
    if (loaded.picture.isNull())
        throw invalidPicture();
    loaded.display = builder.take();
    // The builder fitted the picture when it learnt its size; without a
    // display copy from it the same fit is computed here.
    loaded.scale = loaded.display.image.isNull() ? fitScale(frame, loaded.pristine().size()) : loaded.display.viewScale;
    loaded.viewSize = fittedViewSize(loaded.pristine().size(), loaded.scale);
    return loaded;
}

// The job holds its own shared_ptr to this State, so it stays alive after the PictureLoad is
// destroyed and the job can still store its result.
struct PictureLoad::State
{
    std::atomic<int> permille = 0;
    std::atomic<bool> cancelled = false;
    mutable std::mutex mutex;
    mutable std::condition_variable finished;
    bool done = false;
    LoadedPicture result;
    std::exception_ptr failure;
};

PictureLoad::PictureLoad(const PictureSource& source, QSize frame, double ratio) : m_state(std::make_shared<State>())
{
    // Everything is captured by value because the job may run after the constructor has returned.
    auto job = [state = m_state, source, frame, ratio] {
        LoadedPicture result;
        std::exception_ptr failure;
        try {
            // A load cancelled before the worker reached it ends in ReadCancelled without opening
            // anything.
            if (state->cancelled)
                throw ReadCancelled();
            result = loadPicture(source, frame, ratio, [&state](qint64 done, qint64 total) {
                // Capped at 999, so progress alone never reads as finished. For example, 5 of 8
                // gives 625, and 8 of 8 gives 999 instead of 1000.
                if (total > 0)
                    state->permille = int(std::min<qint64>(999, done * 1000 / total));
                // Returning false asks the reader to stop at this report.
                return !state->cancelled.load();
            });
        } catch (...) {
            failure = std::current_exception();
        }
        // done is set only after result and failure are stored, so a waiter that sees it can read
        // both.
        std::lock_guard lock(state->mutex);
        state->result = std::move(result);
        state->failure = failure;
        state->done = true;
        state->finished.notify_all();
    };
    // Without a worker the load runs here, and the object is already done when the constructor
    // returns.
    if (SerialWorker* worker = loadWorker())
        worker->post(std::move(job));
    else
        job();
}

// Only raises the flag. The running job notices it at its next progress report.
PictureLoad::~PictureLoad()
{
    if (m_state)
        m_state->cancelled = true;
}

int PictureLoad::permille() const { return m_state->permille; }

void PictureLoad::cancel() { m_state->cancelled = true; }

bool PictureLoad::wait(int ms) const
{
    std::unique_lock lock(m_state->mutex);
    // The predicate guards against spurious wakeups; the return value is done after at most ms
    // milliseconds.
    return m_state->finished.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_state->done; });
}

LoadedPicture PictureLoad::take()
{
    std::unique_lock lock(m_state->mutex);
    m_state->finished.wait(lock, [&] { return m_state->done; });
    // failure is not cleared, so every later take() throws the same exception again.
    if (m_state->failure)
        std::rethrow_exception(m_state->failure);
    return std::move(m_state->result);
}

} // namespace kuvaro
