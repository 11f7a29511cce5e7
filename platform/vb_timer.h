#pragma once
// A timer with the semantics the tool's procedures expect:
//  - setEnabled(true) on a running timer keeps its phase;
//  - setInterval() with a different value restarts a running timer;
//  - an interval of 0 never ticks;
//  - one-shot use is up to the handler (it switches itself off).
// In manual mode nothing ticks on its own; tests call fire().
#include <QObject>
#include <QTimer>

class VbTimer : public QObject
{
    Q_OBJECT
public:
    explicit VbTimer(int intervalMs, QObject *parent = nullptr);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    int interval() const { return interval_; }
    void setInterval(int ms);

    void setManual(bool manual);
    bool isManual() const { return manual_; }

    // Runs the real timer at interval × scale (tests shorten waits with it);
    // interval() keeps reporting the interval the code set.
    void setTimeScale(double scale);

    // Runs one tick now, as if the interval had elapsed. Does nothing while
    // the timer is switched off, like a real tick that never comes.
    void fire();

    // How many periods have begun: each switch-on, and each restart by a
    // new interval while on. Whoever drives manual timers on a clock of
    // its own reads each timer's phase from it.
    quint64 periodsBegun() const { return periods_; }

signals:
    void tick();

private:
    void sync();
    QTimer timer_;
    int interval_;
    bool enabled_ = false;
    bool manual_ = false;
    double scale_ = 1.0;
    quint64 periods_ = 0;
};
