#pragma once
// A window's manual timers on a simulated clock: each timer ticks at its
// interval from the moment its period began (switched on, or restarted by a
// new interval) and keeps that phase from tick to tick, as the real timers
// do. The set clock moves with the simulated time.
#include "platform/clock.h"
#include "platform/vb_timer.h"

#include <functional>
#include <map>
#include <vector>

class VirtualTimers
{
public:
    explicit VirtualTimers(ManualClock *clock = nullptr) : clock_(clock) {}

    // The timers of a (new) window; what was due for the old ones is gone.
    void watch(std::vector<VbTimer *> timers)
    {
        timers_ = std::move(timers);
        due_.clear();
    }

    qint64 now() const { return now_; }

    // Runs the timers for ms of simulated time. `between` runs before the
    // first tick and after every tick (to answer requests, to let the event
    // loop deliver what a tick sent). With `until`, stops after the first
    // tick that makes it hold and returns true.
    bool advance(qint64 ms, const std::function<void()> &between = {}, const std::function<bool()> &until = {})
    {
        const qint64 end = now_ + ms;
        if (between)
            between();
        for (;;) {
            VbTimer *next = nullptr;
            qint64 nextAt = end + 1;
            for (VbTimer *t : timers_) {
                if (!t->isEnabled() || t->interval() <= 0) {
                    due_.erase(t);
                    continue;
                }
                auto it = due_.find(t);
                if (it == due_.end() || it->second.period != t->periodsBegun())
                    it = due_.insert_or_assign(t, Due{now_ + t->interval(), t->periodsBegun()}).first;
                if (it->second.at < nextAt) {
                    nextAt = it->second.at;
                    next = t;
                }
            }
            if (!next)
                break;
            moveTo(nextAt);
            due_[next].at = now_ + next->interval();
            next->fire();
            if (between)
                between();
            if (until && until())
                return true;
        }
        moveTo(end);
        return false;
    }

private:
    void moveTo(qint64 t)
    {
        if (t <= now_)
            return;
        if (clock_)
            clock_->advanceMs(t - now_);
        now_ = t;
    }

    struct Due
    {
        qint64 at;
        quint64 period;
    };
    ManualClock *clock_;
    std::vector<VbTimer *> timers_;
    std::map<VbTimer *, Due> due_;
    qint64 now_ = 0;
};
