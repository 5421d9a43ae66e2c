#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace wendlow::platform {

// Keys of the overview's own window records, beside WindowKeys.
namespace OverviewWindowKeys {
// The display the window server reports for a thumbnail window (when asked for).
inline constexpr const char* DisplayUUID = "WendlowDisplayUUID";
}  // namespace OverviewWindowKeys

// What happened when the app asked to hear the dock's notifications about the overview.
struct DockObserverAttempt {
    std::optional<qint64> dockPid;                  // none: no dock process runs
    int createError = 0;                            // not 0: no observer could be made
    QList<QPair<QString, int>> refused;             // notification names refused, with the error
    bool attached = false;                          // at least one name was accepted
};

// The desktop's overview of its Spaces as the labels need it: the system-wide notifications,
// the dock's notifications about the overview, and the windows the overview's own process
// shows (its Space thumbnails and its shield). A desktop without an overview has none of
// them (`NoDesktopOverview`).
class OverviewEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // False where the desktop has no overview at all: nothing can ever read it as open.
    virtual bool exists() const { return true; }
    // Listens to every system-wide notification (`notificationPosted`); false when it cannot.
    virtual bool startNotificationObserver() = 0;
    virtual void stopNotificationObserver() = 0;
    // Listens to the dock's notifications of these names (`dockNotification`).
    virtual DockObserverAttempt attachDockObserver(const QStringList& names) = 0;
    virtual void detachDockObserver() = 0;
    // The overview process's windows at levels 15 and 19 as window records (WindowKeys, and
    // OverviewWindowKeys::DisplayUUID for thumbnails when asked for); none when they cannot
    // be read. Safe to call from a worker thread.
    virtual std::optional<QVariantList> readOverviewWindows(bool includeDisplayUUIDs) const = 0;

signals:
    void notificationPosted(const QString& name);
    void dockNotification(const QString& name);
};

// No EWMH desktop has an overview: nothing to hear, no windows to read.
class NoDesktopOverview final : public OverviewEvents {
    Q_OBJECT
public:
    using OverviewEvents::OverviewEvents;
    bool exists() const override { return false; }
    bool startNotificationObserver() override { return false; }
    void stopNotificationObserver() override {}
    DockObserverAttempt attachDockObserver(const QStringList&) override { return {}; }
    void detachDockObserver() override {}
    std::optional<QVariantList> readOverviewWindows(bool) const override { return std::nullopt; }
};

}  // namespace wendlow::platform
