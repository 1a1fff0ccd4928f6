#pragma once
// The program's only threads besides the window's own: each SerialWorker is
// one thread that runs the jobs given to it one after the other, in the order
// they were given. Three kinds exist:
//
// - The memory worker (memoryWorker()), for the whole run: giving the pages
//   of a replaced picture back to the system, and mapping the pages of a new
//   working bitmap ahead. Its jobs touch only the memory they were handed
//   (an address range and the memory file that backs it, kept alive by the
//   job); never a QImage, a widget or anything the window's thread reads.
// - The writer of one picture being read (PictureStorage), for the length of
//   that read: it writes batches of lines into the picture's memory file from
//   buffers the reader filled. The reader does not touch a buffer again until
//   the job that writes it is done (waitFor()).
// - The loader (loadWorker()), for the whole run: it reads and decodes one
//   picture at a time (PictureLoad), so that the window answers meanwhile. Its
//   job touches only what it was handed (the source's path, bytes or image,
//   copies of their own) and what it makes (the picture's storage, its writer
//   and display copy), and hands the result over under the load's lock; the
//   progress and the wish to cancel pass as atomics. The window's thread only
//   looks at those and takes the result once the job is done.
//
// Everything else, every QImage, the memory files' owners and all state of
// the window, belongs to the window's thread alone. Nothing needs a lock
// beyond the worker's own queue.

#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kuvaro {

class SerialWorker
{
public:
    SerialWorker();
    // Runs every job still queued, then ends the thread.
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    // Queues a job; the number it returns is for waitFor().
    quint64 post(std::function<void()> job);
    // Waits until the job of that number and all before it have run.
    void waitFor(quint64 ticket);
    // Waits until every job queued so far has run.
    void drain();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<std::function<void()>> m_queue;
    quint64 m_posted = 0, m_finished = 0;
    bool m_stop = false;
    std::thread m_thread;
};

// The memory worker of the whole run; null once the program is ending.
SerialWorker* memoryWorker();
// The loader of the whole run; null once the program is ending.
SerialWorker* loadWorker();

} // namespace kuvaro
