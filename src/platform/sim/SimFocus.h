#pragma once

#include "platform/Focus.h"

#include <QPointer>

namespace wendlow::platform::sim {

class SimWindowServer;

// A focus model with a window manager that prevents focus stealing: a request whose time
// is older than the user's last focus change is refused, as X11 window managers do.
// Windows of other apps are the window server's window numbers. The app is active while
// one of our windows has the focus.
class SimFocus final : public Focus {
    Q_OBJECT
public:
    explicit SimFocus(SimWindowServer* windowServer, QObject* parent = nullptr);

    bool makeKey(QWindow* window, quint32 timestamp) override;
    bool handBack(quint32 timestamp = 0) override;
    bool hasRemembered() const override { return remembered_ != 0; }
    bool deactivate(quint32 timestamp = 0) override;
    QWindow* keyWindow() const override { return ours_; }
    bool isAppActive() const override { return ours_ != nullptr; }

    // --- driving API ---
    // The user focuses another app's window at `time`.
    void userFocuses(qint64 windowNumber, quint32 time);
    // The current time of the sim's server; requests with time 0 use it.
    void setServerTime(quint32 time) { serverTime_ = time; }
    qint64 focusedWindowNumber() const { return ours_ ? 0 : other_; }
    qint64 rememberedWindowNumber() const { return remembered_; }
    // Times of the requests made so far, in order.
    QList<quint32> requestTimes() const { return times_; }

private:
    bool accept(quint32* timestamp);
    // Moves the focus and raises the signals for what changed.
    void focusOn(QWindow* ours, qint64 other);

    SimWindowServer* windowServer_;
    QPointer<QWindow> ours_;
    qint64 other_ = 0;
    qint64 remembered_ = 0;
    quint32 userTime_ = 0;
    quint32 serverTime_ = 1;
    QList<quint32> times_;
};

}  // namespace wendlow::platform::sim
