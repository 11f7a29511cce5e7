#pragma once
// How the tests that run at real time wait.
//
// A wait for something that must happen ends the moment it has happened;
// its ceiling only turns an event that never comes into a failure rather
// than a hang, so it lies far beyond what the busiest machine takes and
// costs nothing when things go right. A fixed pause is left only where a
// test checks that nothing happens. Where the verdict hangs on the order
// of two things (an answer and the tool's watchdog), the test makes that
// order itself: the meter holds the answer until the test lets it go, or
// the test ticks the timer.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// The ceiling of every wait for something that must happen.
inline constexpr int kMustHappenWithinMs = 60000;

// Runs the event loop until pred holds or the time is up.
inline bool runEventsUntil(const std::function<bool()> &pred, int timeoutMs = kMustHappenWithinMs)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}
