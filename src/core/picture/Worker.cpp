/*
 * Runs queued jobs one at a time on a single thread each SerialWorker owns, numbering each job as
 * it is posted and counting jobs as they finish. waitFor() and drain() block on that count, and
 * the destructor sets the stop flag, wakes the thread and joins it. Two such workers exist for the
 * whole run.
 */
#include "picture/Worker.h"

#include <QGlobalStatic>

namespace kuvaro {

// m_thread is the last member, so the mutex, queue and counters exist before run() starts.
SerialWorker::SerialWorker() : m_thread([this] { run(); }) {}

SerialWorker::~SerialWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

quint64 SerialWorker::post(std::function<void()> job)
{
    quint64 ticket;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(job));
        ticket = ++m_posted;
    }
    m_wake.notify_all();
    return ticket;
}

void SerialWorker::waitFor(quint64 ticket)
{
    std::unique_lock lock(m_mutex);
    // Jobs finish in ticket order, so m_finished reaching the ticket means that job and every
    // earlier one have run.
    m_done.wait(lock, [&] { return m_finished >= ticket; });
}

void SerialWorker::drain()
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] { return m_finished == m_posted; });
}

void SerialWorker::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
        // The queue is empty here only after stop, so jobs queued earlier still run before the
        // thread ends.
        if (m_queue.empty())
            return;
        std::function<void()> job = std::move(m_queue.front());
        m_queue.pop_front();
        // Unlocked while the job runs, so post() and waitFor() do not block behind it.
        lock.unlock();
        job();
        job = nullptr; // what the job held goes on this thread, before the next one
        lock.lock();
        ++m_finished;
        m_done.notify_all();
    }
}

Q_GLOBAL_STATIC(SerialWorker, theMemoryWorker)

SerialWorker* memoryWorker() { return theMemoryWorker(); }

Q_GLOBAL_STATIC(SerialWorker, theLoadWorker)

SerialWorker* loadWorker() { return theLoadWorker(); }

} // namespace kuvaro
