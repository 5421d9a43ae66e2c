#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace wendlow {

class WindowTilingManager;

// The tiling manager's status message and its command gate, which runs one window command at
// a time and only while windows may be controlled. The manager publishes both (its
// `messageChanged`, `busyChanged` and `messageToastRequested`). Main thread only.
class WindowCommandGate : public QObject {
public:
    WindowCommandGate(WindowTilingManager& manager, platform::Platform& platform);

    // An asynchronous window operation: it calls `done` once on the main queue when it ends.
    using WindowOperation = std::function<void(std::function<void()> done)>;

    // The status message; empty when there is none. Every assignment, also of the same or
    // the empty text, restarts its lifetime; a non-empty one is also shown as a toast (on a
    // later turn of the main queue, through `messageToastRequested`).
    const QString& message() const { return message_; }
    void setMessage(const QString& message);
    // The lifetime of the next message only (5 s when none); the next assignment uses it up.
    std::optional<double> nextMessageLifetime() const { return nextMessageLifetime_; }
    void setNextMessageLifetime(std::optional<double> seconds) { nextMessageLifetime_ = seconds; }
    static constexpr double defaultMessageLifetime = 5;
    static const QString messageToastIcon;
    static constexpr double messageToastWidth = 400;
    static constexpr double messageToastDuration = 3;

    // A window operation is running.
    bool busy() const { return busy_; }
    void setBusy(bool busy);
    // Whether window commands may run now; says why not in `message`.
    bool canControlWindows();
    // Runs `operation` unless another window command runs (dropped silently) or window
    // control is not allowed (the reason in `message`): marks busy, clears the message, runs
    // it and clears busy when it calls its `done`.
    void runWindowCommand(WindowOperation operation);
    static const QString remoteControlMessage;
    // Shown when the desktop gives no reason of its own why windows cannot be controlled.
    static const QString noWindowControlMessage;

private:
    WindowTilingManager& manager_;
    platform::Platform& platform_;
    QString message_;
    std::optional<double> nextMessageLifetime_;
    platform::Scheduler::TimerId messageClearItem_ = 0;
    bool busy_ = false;
};

}  // namespace wendlow
