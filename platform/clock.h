#pragma once
// The current date and time; tests set and advance it.
#include <QDateTime>

#include <limits>

class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The computer's clock in its local time. The clock is read at every call,
// so a clock set forward or back shows at once; the local time's offset
// from UTC is looked up once per minute of UTC (zone offsets change only at
// whole minutes), as each lookup makes the C library read the time-zone
// file again. The time comes with that offset (date() and time() are the
// local date and time). For use from one thread.
class SystemClock : public Clock
{
public:
    using UtcMs = qint64 (*)();
    explicit SystemClock(UtcMs utcMs = &QDateTime::currentMSecsSinceEpoch) : utcMs_(utcMs) {}
    QDateTime now() const override;

private:
    UtcMs utcMs_;
    // The UTC minute the offset belongs to; none before the first reading.
    mutable qint64 minute_ = std::numeric_limits<qint64>::min();
    mutable int offsetSeconds_ = 0;
};

class ManualClock : public Clock
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2024, 1, 1), QTime(0, 0)))
        : now_(std::move(start)) {}
    QDateTime now() const override { return now_; }
    void set(const QDateTime &t) { now_ = t; }
    void advanceSeconds(qint64 s) { now_ = now_.addSecs(s); }
    void advanceMs(qint64 ms) { now_ = now_.addMSecs(ms); }

private:
    QDateTime now_;
};
