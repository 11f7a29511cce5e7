#pragma once
// Saves log workbooks on a worker thread, one after another in the order
// they were handed over, so that workbooks reach the disk in the order the
// log closed them and the window never waits for a save. Each save works
// from a frozen copy of its workbook; the log goes on writing meanwhile.
//
// The result of each save comes back on the thread of the saver's owner (the
// window's thread), through its event loop, in the order of the saves; a
// caller that must know at once (shutdown) calls finish().
#include "platform/spreadsheet.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;

namespace excel_log {

class LogSaver
{
public:
    // ok and, on failure, the reason naming the path.
    using Done = std::function<void(bool ok, const QString &error)>;

    LogSaver();
    // Lets every save in hand finish (their results are not delivered).
    ~LogSaver();
    LogSaver(const LogSaver &) = delete;
    LogSaver &operator=(const LogSaver &) = delete;

    void save(std::shared_ptr<const FrozenWorkbook> book, const QString &path, Done done);

    // Waits until every save handed over has ended and delivers the results
    // not yet delivered, here and now, in order.
    void finish();

    // Saves handed over whose result has not been delivered yet.
    int pending() const;
    // Their paths.
    QStringList pendingPaths() const;

private:
    struct Job
    {
        std::shared_ptr<const FrozenWorkbook> book;
        QString path;
        Done done;
        bool finished = false;
        bool ok = false;
        QString error;
    };

    void run();
    void deliver();

    mutable std::mutex mutex_;
    std::condition_variable wake_;      // a job arrived or the saver ends
    std::condition_variable finished_;  // a job ended
    std::deque<std::shared_ptr<Job>> jobs_;   // in order; finished ones first
    size_t next_ = 0;                         // first job not started
    bool ending_ = false;
    std::unique_ptr<QObject> receiver_;       // results are posted to it
    std::thread worker_;
};

} // namespace excel_log
