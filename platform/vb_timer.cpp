/*
 * Runs a precise QTimer only while enabled, with a positive interval and outside manual mode; each
 * setter updates its fields, then calls sync() to start or stop it.
 */
#include "platform/vb_timer.h"

#include <algorithm>

VbTimer::VbTimer(int intervalMs, QObject *parent) : QObject(parent), interval_(intervalMs)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &VbTimer::tick);
}

void VbTimer::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    if (on)
        ++periods_;
    sync();
}

void VbTimer::setInterval(int ms)
{
    if (ms == interval_)
        return;
    interval_ = ms;
    if (enabled_)
        ++periods_;
    // Stopping first makes sync() restart at the new period, because sync() leaves an active timer
    // alone.
    timer_.stop();
    sync();
}

void VbTimer::setManual(bool manual)
{
    manual_ = manual;
    timer_.stop();
    sync();
}

void VbTimer::setTimeScale(double scale)
{
    scale_ = scale > 0 ? scale : 1.0;
    timer_.stop();
    sync();
}

void VbTimer::fire()
{
    if (enabled_ && interval_ > 0)
        emit tick();
}

void VbTimer::sync()
{
    const bool shouldRun = enabled_ && interval_ > 0 && !manual_;
    if (!shouldRun) {
        timer_.stop();
    } else if (!timer_.isActive()) {
        // For example, 500 ms at scale 0.001 truncates to 0, which is raised to 1 ms.
        timer_.start(std::max(1, int(interval_ * scale_)));
    }
}
