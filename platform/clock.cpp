#include "platform/clock.h"

#include <ctime>

namespace {

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The local time's offset from UTC at the given second, as the C library
// has it after reading the zone again.
int localOffsetSeconds(qint64 utcSeconds)
{
    tzset();
    const time_t t = time_t(utcSeconds);
    tm local{};
    if (!localtime_r(&t, &local))
        return 0;
    return int(local.tm_gmtoff);
}

} // namespace

QDateTime SystemClock::now() const
{
    const qint64 ms = utcMs_();
    const qint64 minute = floorDiv(ms, 60000);
    if (minute != minute_) {
        offsetSeconds_ = localOffsetSeconds(minute * 60);
        minute_ = minute;
    }
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, offsetSeconds_);
}
