#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace plat {

// A timer that restarts its countdown only when its interval or its enabled state
// changes; setting either to the value it already has leaves the countdown running.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* owner, int intervalMs = 1000, bool enabled = true);

    void SetInterval(int intervalMs);
    int Interval() const { return interval_; }
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    // Milliseconds left in the running countdown, or -1 when disabled.
    int RemainingTime() const;

    std::function<void()> OnTimer;

private:
    void Restart();

    QTimer timer_;
    int interval_;
    bool enabled_;
};

} // namespace plat
