/*
 * Keeps one status message with a timed expiry and lets one window command run at a time,
 * reporting both through signals of the tiling manager. A command passes the busy flag, then the
 * permission check, then waits for a later turn of the scheduler before it runs. The check writes
 * its refusal into the same message that a starting command clears.
 */
#include "services/windowlayout/WindowCommandGate.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <cmath>
#include <memory>

namespace wendlow {

const QString WindowCommandGate::messageToastIcon = QStringLiteral("rectangle.split.2x2");
const QString WindowCommandGate::remoteControlMessage =
    QStringLiteral("Window controls are unavailable while a remote-control app is active.");
const QString WindowCommandGate::noWindowControlMessage =
    QStringLiteral("Wendlow cannot move windows on this desktop.");

WindowCommandGate::WindowCommandGate(WindowTilingManager& manager, platform::Platform& platform)
    : manager_(manager), platform_(platform) {}

void WindowCommandGate::setMessage(const QString& message) {
    if (messageClearItem_ != 0) {
        platform_.scheduler->cancel(messageClearItem_);
        messageClearItem_ = 0;
    }
    double lifetime = nextMessageLifetime_.value_or(defaultMessageLifetime);
    // A negative, infinite or NaN lifetime falls back to the default of 5 s, because the value
    // goes straight into the timer below.
    if (!std::isfinite(lifetime) || lifetime < 0) lifetime = defaultMessageLifetime;
    nextMessageLifetime_.reset();
    message_ = message;
    emit manager_.messageChanged();
    if (message.isEmpty()) return;
    // The toast comes after the current event, even when the message is set on the main queue.
    platform_.scheduler->post([this, message] { emit manager_.messageToastRequested(message); }, this);
    messageClearItem_ = platform_.scheduler->after(platform::seconds(lifetime), [this] {
        // The timer has fired, so its ID is zeroed first; otherwise the nested setMessage would
        // cancel a timer that is already spent.
        messageClearItem_ = 0;
        setMessage(QString());
    }, this);
}

void WindowCommandGate::setBusy(bool busy) {
    busy_ = busy;
    emit manager_.busyChanged();
}

bool WindowCommandGate::canControlWindows() {
    if (manager_.suspended()) {
        setMessage(remoteControlMessage);
        return false;
    }
    const platform::Capabilities* capabilities = platform_.capabilities;
    if (capabilities && capabilities->canMoveOtherWindows()) return true;
    // This desktop has no permission prompt to raise: the reason is all the user can act on.
    const QString reason = capabilities ? capabilities->cannotMoveOtherWindowsReason() : QString();
    setMessage(reason.isEmpty() ? noWindowControlMessage : reason);
    return false;
}

void WindowCommandGate::runWindowCommand(WindowOperation operation) {
    if (busy_) return;
    if (!canControlWindows()) return;
    // Busy is set before the post, so a second command asked for in the same turn is already
    // dropped.
    setBusy(true);
    setMessage(QString());
    platform_.scheduler->post([this, operation = std::move(operation)] {
        auto finished = std::make_shared<bool>(false);
        // The shared flag makes all copies of done end the command once; a late second call cannot
        // clear the busy state of a later command.
        auto done = [this, finished] {
            if (*finished) return;
            *finished = true;
            setBusy(false);
        };
        if (operation)
            operation(done);
        else
            done();
    }, this);
}

}  // namespace wendlow
