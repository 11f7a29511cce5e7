/*
 * Jobs sit in one deque in the order they were handed over, and next_ splits it into finished jobs
 * at the front and jobs still to save behind them. save appends a job and starts the worker on
 * first use; run saves one job at a time with the mutex released, marks it finished and posts
 * deliver to receiver_. deliver pops finished jobs from the front and calls their handlers outside
 * the lock, while finish waits on finished_ until no job is left unsaved.
 */
#include "excel_log/log_saver.h"

#include <QMetaObject>
#include <QObject>

namespace excel_log {

LogSaver::LogSaver() : receiver_(std::make_unique<QObject>()) {}

LogSaver::~LogSaver()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that run cannot check the predicate and then miss the wakeup; run
        // returns only once next_ has reached the end, so queued saves are still written.
        ending_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void LogSaver::save(std::shared_ptr<const FrozenWorkbook> book, const QString &path, Done done)
{
    auto job = std::make_shared<Job>();
    job->book = std::move(book);
    job->path = path;
    job->done = std::move(done);
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // Started only on the first save; it then stays alive until the destructor, because run
        // returns only when ending_ is set.
        if (!worker_.joinable())
            worker_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void LogSaver::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return next_ < jobs_.size() || ending_; });
        if (next_ >= jobs_.size())
            return;   // ending, and nothing left to save
        std::shared_ptr<Job> job = jobs_[next_];
        // The save runs unlocked, so save, pending and deliver can proceed during a long write.
        lock.unlock();
        QString error;
        const bool ok = job->book->saveAs(job->path, &error);
        lock.lock();
        job->book.reset();   // the frozen cells are let go here
        job->ok = ok;
        job->error = error;
        job->finished = true;
        ++next_;
        finished_.notify_all();
        QMetaObject::invokeMethod(receiver_.get(), [this] { deliver(); }, Qt::QueuedConnection);
    }
}

void LogSaver::deliver()
{
    // One result at a time, in order; a result's handler may open a message
    // box whose event loop delivers the next ones.
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::lock_guard lock(mutex_);
            if (jobs_.empty() || !jobs_.front()->finished)
                return;
            job = jobs_.front();
            jobs_.pop_front();
            // Popping the front shifts every index down by one; the popped job was finished, so
            // next_ is at least 1 and still names the same unstarted job afterwards.
            --next_;
        }
        // Called with no lock held, so a handler may call save, pending or finish without
        // deadlocking.
        if (job->done)
            job->done(job->ok, job->error);
    }
}

void LogSaver::finish()
{
    {
        std::unique_lock lock(mutex_);
        // Once this wait ends, every job is finished, so the deliver call below drains the whole
        // deque.
        finished_.wait(lock, [this] { return next_ >= jobs_.size(); });
    }
    deliver();
}

int LogSaver::pending() const
{
    std::lock_guard lock(mutex_);
    return int(jobs_.size());
}

QStringList LogSaver::pendingPaths() const
{
    std::lock_guard lock(mutex_);
    QStringList paths;
    for (const auto &job : jobs_)
        paths << job->path;
    return paths;
}

} // namespace excel_log
