#pragma once

#include "platform/Platform.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace wendlow {

// Wide enough for an end time of 64-bit seconds counted in milliseconds.
__extension__ typedef __int128 PomodoroMilliseconds;

// The app's one pomodoro timer: counts down a work period of whole minutes on the
// scheduler's clock and shows a break toast when it is over. Nothing of it is stored.
class PomodoroManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    Q_PROPERTY(qint64 remainingSeconds READ remainingSeconds NOTIFY remainingSecondsChanged)
public:
    static PomodoroManager& shared();
    explicit PomodoroManager(platform::Platform& platform, QObject* parent = nullptr);

    bool isRunning() const { return isRunning_; }
    // Whole seconds left, truncated towards zero; 0 when stopped.
    qint64 remainingSeconds() const { return remainingSeconds_; }
    // The remaining time as minutes and seconds ("24:59", "5:00").
    QString timeText() const;

    // Starts a period of `minutes`, replacing a running one. Minutes whose seconds do not
    // fit a signed 64-bit number start nothing. From another thread it is posted to the
    // main queue.
    void start(qint64 minutes);
    // Stops the timer; says so only when the user asked and a period was running.
    void cancel(bool userInitiated);
    // The timer's one-second step: publishes the time left or completes the period.
    void tick();

    static const QString breakMessage;
    static const QString breakIcon;

    // Called on the main queue when the timer starts, on every tick and when it is cancelled.
    // One consumer at a time: assigning replaces the previous one.
    std::function<void()> onTimerUpdate;

signals:
    void isRunningChanged();
    void remainingSecondsChanged();

private:
    bool onMainThread() const;
    void setRunning(bool running);
    void setRemainingSeconds(qint64 seconds);

    platform::Platform& platform_;
    bool isRunning_ = false;
    qint64 remainingSeconds_ = 0;
    platform::Scheduler::TimerId timer_ = 0;
    // Milliseconds since 1970 at which the period ends.
    std::optional<PomodoroMilliseconds> endTimeMs_;
};

}  // namespace wendlow
