/*
 * Simulates the system overview opening and closing: it builds window records, adds a dock window
 * to the window server and then signals the observers. The records are in place before the
 * notifications go out, so a listener that reads at once finds them. Notifications and the dock
 * have separate observer switches, and a name posted while its switch is off is lost, not queued.
 * The mutex guards the records and the read count.
 */
#include "platform/sim/SimOverviewEvents.h"

#include "platform/Screens.h"
#include "platform/WindowServer.h"
#include "platform/sim/SimWindowServer.h"

#include <QMutexLocker>
#include <QVariantMap>

namespace wendlow::platform::sim {

namespace {

constexpr int kThumbnailLevel = 15;
constexpr int kShieldLevel = 19;
constexpr int kDockOverviewLayer = 18;

// Carries no display identifier; openOverview adds one to thumbnails only, so the shield record
// has none.
QVariantMap record(qint64 number, int level, const QRectF& r) {
    return {{WindowKeys::OwnerName, QStringLiteral("WindowManager")},
            {WindowKeys::Number, number},
            {WindowKeys::Layer, level},
            {WindowKeys::Bounds,
             QVariantMap{{"X", r.x()}, {"Y", r.y()}, {"Width", r.width()}, {"Height", r.height()}}}};
}

}  // namespace

SimOverviewEvents::SimOverviewEvents(SimWindowServer* windowServer, Screens* screens, QObject* parent)
    : OverviewEvents(parent), windowServer_(windowServer), screens_(screens) {}

bool SimOverviewEvents::startNotificationObserver() {
    notificationObserver_ = true;
    return true;
}

// Without a dock pid nothing is attached or refused; without permission every name is refused.
// Both early returns leave dockObserver_ as it was, while an empty name list clears it.
DockObserverAttempt SimOverviewEvents::attachDockObserver(const QStringList& names) {
    DockObserverAttempt a;
    a.dockPid = dockPid_;
    if (!dockPid_) return a;
    if (!accessibilityGranted_) {
        for (const QString& n : names) a.refused.append({n, -25211});
        return a;
    }
    a.attached = !names.isEmpty();
    dockObserver_ = a.attached;
    return a;
}

std::optional<QVariantList> SimOverviewEvents::readOverviewWindows(bool includeDisplayUUIDs) const {
    QMutexLocker lock(&mutex_);
    ++reads_;
    // An unreadable list passes through as nullopt, distinct from an empty one, and still counts
    // as a read.
    if (!windows_ || includeDisplayUUIDs) return windows_;
    QVariantList out;
    for (QVariant v : *windows_) {
        // Works on a copy, so the stored records keep their identifiers for later reads.
        QVariantMap m = v.toMap();
        m.remove(OverviewWindowKeys::DisplayUUID);
        out.append(m);
    }
    return out;
}

int SimOverviewEvents::readCount() const {
    QMutexLocker lock(&mutex_);
    return reads_;
}

void SimOverviewEvents::setOverviewWindows(std::optional<QVariantList> windows) {
    QMutexLocker lock(&mutex_);
    windows_ = std::move(windows);
}

QRectF SimOverviewEvents::thumbnailFrame(const QRectF& screenFrame, int index, int count) {
    const double w = 200, h = 130, gap = 24;
    // Three Spaces take 3 * 200 + 2 * 24 = 648. On a screen 1440 wide starting at x 0, the
    // thumbnails begin at 396, 620 and 844.
    const double row = count * w + (count - 1) * gap;
    return {screenFrame.center().x() - row / 2 + index * (w + gap), screenFrame.top() + 30, w, h};
}

void SimOverviewEvents::openOverview() {
    // A second open would add another dock window and lose the number of the first.
    if (open_) return;
    open_ = true;
    QVariantList records;
    // Numbering restarts with each opening: with a screen present the shield is 7000 and the
    // thumbnails follow from 7001.
    qint64 number = 7000;
    const QList<ScreenInfo> screens = screens_ ? screens_->screens() : QList<ScreenInfo>();
    if (!screens.isEmpty()) records.append(record(number++, kShieldLevel, screens.first().frame));
    // One thumbnail per Space of each display, on the screen showing that display.
    const QVariantList displays = windowServer_ ? windowServer_->copyManagedDisplaySpaces().toList() : QVariantList();
    for (int d = 0; d < displays.size(); ++d) {
        const QVariantMap display = displays[d].toMap();
        const QString id = display.value(QStringLiteral("Display Identifier")).toString();
        const int count = int(display.value(QStringLiteral("Spaces")).toList().size());
        const ScreenInfo* screen = nullptr;
        for (const ScreenInfo& s : screens)
            if (s.uuid.compare(id, Qt::CaseInsensitive) == 0) screen = &s;
        // A display whose identifier matches no screen takes the screen at the same position in
        // the list; if there is none, its Spaces are skipped.
        if (!screen && d < screens.size()) screen = &screens[d];
        if (!screen) continue;
        for (int i = 0; i < count; ++i) {
            QVariantMap r = record(number++, kThumbnailLevel, thumbnailFrame(screen->frame, i, count));
            r.insert(OverviewWindowKeys::DisplayUUID, id);
            records.append(r);
        }
    }
    setOverviewWindows(records);
    if (windowServer_) {
        SimWindow dock;
        dock.ownerName = QStringLiteral("Dock");
        dock.layer = kDockOverviewLayer;
        dock.bounds = screens.isEmpty() ? QRectF(0, 0, 100, 100) : screens.first().frame;
        dockWindow_ = windowServer_->addWindow(dock);
    }
    post(QStringLiteral("com.apple.expose.awake"));
    postDock(QStringLiteral("AXExposeShowAllWindows"));
}

void SimOverviewEvents::closeOverview() {
    if (!open_) return;
    open_ = false;
    // An empty list means readable with no windows; nullopt would mean the read fails.
    setOverviewWindows(QVariantList());
    if (windowServer_ && dockWindow_) windowServer_->removeWindow(dockWindow_);
    dockWindow_ = 0;
    // Closing is told only through the dock; no system-wide notification is posted.
    postDock(QStringLiteral("AXExposeExit"));
}

void SimOverviewEvents::post(const QString& name) {
    if (notificationObserver_) emit notificationPosted(name);
}

void SimOverviewEvents::postDock(const QString& name) {
    if (dockObserver_) emit dockNotification(name);
}

}  // namespace wendlow::platform::sim

#include "moc_SimOverviewEvents.cpp"
