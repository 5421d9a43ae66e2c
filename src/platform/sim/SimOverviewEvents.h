#pragma once

#include "platform/OverviewEvents.h"

#include <QMutex>
#include <QRectF>

namespace wendlow::platform {
class Screens;
}

namespace wendlow::platform::sim {

class SimWindowServer;

// The simulated desktop's overview. `openOverview` does what the system does when its
// overview opens: the dock shows its layer-18 window, the overview process its shield and one
// thumbnail per Space in a row along the top of each screen, and both kinds of notification
// go out; `closeOverview` takes it all back.
class SimOverviewEvents final : public OverviewEvents {
    Q_OBJECT
public:
    SimOverviewEvents(SimWindowServer* windowServer, Screens* screens, QObject* parent = nullptr);

    bool startNotificationObserver() override;
    void stopNotificationObserver() override { notificationObserver_ = false; }
    DockObserverAttempt attachDockObserver(const QStringList& names) override;
    void detachDockObserver() override { dockObserver_ = false; }
    std::optional<QVariantList> readOverviewWindows(bool includeDisplayUUIDs) const override;

    // --- driving API ---
    void openOverview();
    void closeOverview();
    bool isOverviewOpen() const { return open_; }
    // A system-wide notification; observers hear it only while observing.
    void post(const QString& name);
    // A dock notification; heard only while the dock observer is attached.
    void postDock(const QString& name);
    void setDockPid(std::optional<qint64> pid) { dockPid_ = pid; }
    // False: the dock refuses every notification name (no accessibility permission).
    void setAccessibilityGranted(bool granted) { accessibilityGranted_ = granted; }
    // The overview process's windows as records; none: they cannot be read.
    void setOverviewWindows(std::optional<QVariantList> windows);
    bool isObservingNotifications() const { return notificationObserver_; }
    bool isDockObserverAttached() const { return dockObserver_; }
    int readCount() const;

    // The thumbnail rectangle (top-left global) of the `index`-th (from 0) of `count` Spaces on
    // a screen with this frame.
    static QRectF thumbnailFrame(const QRectF& screenFrame, int index, int count);

private:
    SimWindowServer* windowServer_;
    Screens* screens_;
    bool notificationObserver_ = false;
    bool dockObserver_ = false;
    bool accessibilityGranted_ = true;
    std::optional<qint64> dockPid_ = 310;
    bool open_ = false;
    qint64 dockWindow_ = 0;
    mutable QMutex mutex_;
    std::optional<QVariantList> windows_ = QVariantList();
    mutable int reads_ = 0;
};

}  // namespace wendlow::platform::sim
