#pragma once

#include "platform/Platform.h"

#include <QObject>

#include <functional>

namespace wendlow {

// The pomodoro timer. This holds the surface the app's start-up uses; the timer itself comes
// with the automations' own feature.
class PomodoroManager : public QObject {
    Q_OBJECT
public:
    static PomodoroManager& shared();
    explicit PomodoroManager(platform::Platform& platform, QObject* parent = nullptr);

    // Called on the main queue when the timer starts, on every tick and when it is cancelled.
    // One consumer at a time: assigning replaces the previous one.
    std::function<void()> onTimerUpdate;

private:
    platform::Platform& platform_;
};

}  // namespace wendlow
