/*
 * Runs file writes and removals on one background thread, fed by a queue. Callers append jobs
 * under the mutex, and the worker takes them from the front and performs them with the mutex
 * released. One condition variable serves both directions: new work or the end for the worker,
 * finished work for wait().
 */
#include "platform/file_writer.h"

#include "platform/logging.h"
#include "platform/paths.h"

#include <QFile>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vx {

namespace {

class BackgroundFileWriter final : public FileWriter {
public:
    // The worker leaves only when the queue is empty, so joining it finishes every queued job.
    // Without any job there is no thread to join.
    ~BackgroundFileWriter() override
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    void write(const QString &path, QByteArray bytes) override
    {
        enqueue(Job{path, std::move(bytes), false});
    }

    void remove(const QString &path) override { enqueue(Job{path, {}, true}); }

    void wait() override
    {
        std::unique_lock lock(m_mutex);
        // An empty queue is not enough: the job being performed has already left it, and m_busy
        // stands for that one.
        m_changed.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
    }

private:
    struct Job {
        QString path;
        QByteArray bytes;
        bool remove = false;
    };

    void enqueue(Job job)
    {
        {
            const std::lock_guard lock(m_mutex);
            // A queued write of the same path is overtaken; anything else
            // between them (a remove) keeps its place.
            if (!job.remove && !m_jobs.empty() && !m_jobs.back().remove && m_jobs.back().path == job.path) {
                m_jobs.back() = std::move(job);
            } else {
                m_jobs.push_back(std::move(job));
            }
            // The thread starts with the first job, under the lock, so two callers cannot both
            // start it.
            if (!m_thread.joinable()) {
                m_thread = std::thread([this] { run(); });
            }
        }
        m_changed.notify_all();
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
            if (m_jobs.empty()) {
                return;
            }
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_busy = true;
            // Released during the disk work, so that callers can go on queueing.
            lock.unlock();
            perform(job);
            lock.lock();
            m_busy = false;
            m_changed.notify_all();
        }
    }

    static void perform(const Job &job)
    {
        if (job.remove) {
            QFile::remove(job.path);
            return;
        }
        QString error;
        if (!writeFileAtomically(job.path, job.bytes, &error)) {
            qCWarning(lcStore) << "cannot write" << job.path << error;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_ending = false;
    std::thread m_thread;
};

} // namespace

std::shared_ptr<FileWriter> FileWriter::live()
{
    return std::make_shared<BackgroundFileWriter>();
}

} // namespace vx
