// How the labels manager learns that the desktop overview opened or closed.
#include "services/missioncontrol/MissionControlLabelsManager.h"

#include "platform/LooseValue.h"
#include "services/core/Log.h"
#include "services/settings/EnumRawValues.h"
#include "services/settings/SettingsManager.h"

#include <QPointer>

#include <algorithm>

namespace wendlow {

namespace {

// A Dock window on this layer cancels the layer 18 reading in readPoll().
constexpr qint64 kDesktopLayer = -2147483603;

QString methodShortName(MCDetectionMethod m) {
    switch (m) {
    case MCDetectionMethod::notification: return QStringLiteral("Notification");
    case MCDetectionMethod::layer18: return QStringLiteral("Layer 18");
    case MCDetectionMethod::layer20: return QStringLiteral("Layer 20 (Dock)");
    case MCDetectionMethod::exposeShield: return QStringLiteral("Expose Shield");
    case MCDetectionMethod::axObserver: return QStringLiteral("AX");
    case MCDetectionMethod::force: return QStringLiteral("Force ON");
    }
    return {};
}

// Requested together when the observer is attached. handleDockNotification() takes AXExposeExit as
// closing and the others as opening.
const QStringList& dockNotificationNames() {
    static const QStringList names{QStringLiteral("AXExposeShowAllWindows"), QStringLiteral("AXExposeShowFrontWindows"),
                                   QStringLiteral("AXExposeShowDesktop"), QStringLiteral("AXExposeExit")};
    return names;
}

// Read from the settings at each call, so one pass should keep the value in a local if it must not
// change midway.
MCDetectionMethod method() { return SettingsManager::shared().mcLabelsDetectionMethod(); }

}  // namespace

// Reduces a window list to one flag per detection method. It changes no state; evaluatePoll()
// picks the flag that counts.
MissionControlLabelsManager::PollReading MissionControlLabelsManager::readPoll(const QVariantList& windows) {
    bool dock18 = false, dockDesktop = false;
    PollReading r;
    for (const QVariant& v : windows) {
        const QVariantMap m = v.toMap();
        const QString owner = platform::loose::string(m.value(platform::WindowKeys::OwnerName)).value_or(QString());
        // A missing layer becomes -1 and a missing owner an empty string; neither matches a test
        // below, so incomplete entries are passed over.
        const qint64 layer = platform::loose::integer(m.value(platform::WindowKeys::Layer)).value_or(-1);
        if (owner == QLatin1String("Dock")) {
            dock18 |= layer == 18;
            dockDesktop |= layer == kDesktopLayer;
            r.layer20 |= layer == 20;
        } else if (owner == QLatin1String("WindowManager")) {
            r.shield |= layer == 19;
        }
    }
    // Decided after the loop because the cancelling window may come later in the list. Dock
    // windows on 18 alone give true; 18 together with kDesktopLayer gives false.
    r.layer18 = dock18 && !dockDesktop;
    return r;
}

void MissionControlLabelsManager::applyDetectionMethod() {
    if (!enabled_) {
        WLOG(QStringLiteral("[MCLabels] applyDetectionMethod: not enabled yet, skipping (will apply on enable())"));
        return;
    }
    WLOG(QStringLiteral("[MCLabels] applyDetectionMethod → ") + rawValue(method()));
    // A background read may still be running for the previous method. The new generation makes
    // readFinished() discard its result.
    ++readGeneration_;
    latestWindows_.clear();
    installDetectionObservers();
    // A desktop without an overview polls only for the method that needs no signal.
    if (!overviewExists()) {
        // startPolling() does nothing while a timer exists, so the old one must go first; whether
        // a new one starts depends on the method.
        stopPolling();
        startPolling();
    }
    // Judges the new method without waiting for the next timer tick.
    onMainQueue([this] { readWindowList(); });
}

// The flags record which observers were really started, so only those are stopped. They are
// cleared in any case, which lets a later install start afresh.
void MissionControlLabelsManager::removeDetectionObservers() {
    if (notificationObserver_ && platform_.overview) platform_.overview->stopNotificationObserver();
    notificationObserver_ = false;
    if (dockObserver_ && platform_.overview) platform_.overview->detachDockObserver();
    dockObserver_ = false;
}

// At most one observer runs at a time. The old one is removed first because both start functions
// return early while their flag is set. The remaining methods rely on polling alone.
void MissionControlLabelsManager::installDetectionObservers() {
    removeDetectionObservers();
    switch (method()) {
    case MCDetectionMethod::notification: startNotificationObserver(); break;
    case MCDetectionMethod::axObserver: attachDockAXObserver(); break;
    default: break;
    }
}

void MissionControlLabelsManager::startNotificationObserver() {
    if (notificationObserver_ || !platform_.overview) return;
    if (!platform_.overview->startNotificationObserver()) return;
    notificationObserver_ = true;
    WLOG(QStringLiteral("[MCLabels] Started Mission Control observer (wildcard)"));
}

// dockObserver_ is set only once the platform reports the observer attached; until then the
// dockNotification handler ignores what arrives. Single refused names are logged and do not count
// as failure by themselves.
void MissionControlLabelsManager::attachDockAXObserver() {
    if (dockObserver_ || !platform_.overview) return;
    const platform::DockObserverAttempt a = platform_.overview->attachDockObserver(dockNotificationNames());
    if (!a.dockPid) {
        WLOG(QStringLiteral("[MCLabels] AXObserver: no Dock process found"));
        return;
    }
    if (a.createError != 0) {
        WLOG(QStringLiteral("[MCLabels] AXObserver: failed to create observer, err=%1").arg(a.createError));
        return;
    }
    for (const auto& [name, error] : a.refused)
        WLOG(QStringLiteral("[MCLabels] AXObserver: failed to add %1 err=%2").arg(name).arg(error));
    if (!a.attached) {
        WLOG(QStringLiteral("[MCLabels] AXObserver: no notifications registered (Accessibility permission?)"));
        return;
    }
    dockObserver_ = true;
    WLOG(QStringLiteral("[MCLabels] AXObserver attached to Dock pid=%1").arg(*a.dockPid));
}

void MissionControlLabelsManager::handleDockNotification(const QString& name) {
    WLOG(QStringLiteral("[MCLabels] Dock AX notification: ") + name);
    if (name == QLatin1String("AXExposeExit")) missionControlDidClose();
    else missionControlDidOpen();
}

// Does nothing while a timer runs, so a change of interval needs stopPolling() first.
void MissionControlLabelsManager::startPolling() {
    if (pollTimer_) return;
    // Where the desktop has no overview nothing can read "open" but the forced method, so
    // nothing polls for the others; and once it is open only a change of Space closes it,
    // after which the poll starts again to reopen it.
    if (!overviewExists() && (method() != MCDetectionMethod::force || missionControlActive_)) return;
    // The interval is fixed when the timer is made: 0.15 s without overlays, otherwise 0.05 s
    // while closed and 1/30 s while open. Opening and closing therefore restart the poll.
    const double interval = !overlayBranch() ? 0.15 : missionControlActive_ ? 1.0 / 30 : 0.05;
    pollTimer_ = platform_.scheduler->every(platform::seconds(interval), [this] { readWindowList(); }, this);
    WLOG(QStringLiteral("[MCLabels] Started MC polling (common mode)"));
}

void MissionControlLabelsManager::stopPolling() {
    if (pollTimer_) platform_.scheduler->cancel(pollTimer_);
    // Zero means no poll; readFinished() also tests it and drops results that arrive after polling
    // stopped.
    pollTimer_ = 0;
}

// Without overlays the list is read and judged in the same call. With them the read goes to the
// preview reader's queue and comes back to the main queue through readFinished().
void MissionControlLabelsManager::readWindowList() {
    if (!overlayBranch()) {
        // Without an overview only the forced method polls, and it reads no window.
        if (!platform_.windowServer || (!overviewExists() && method() == MCDetectionMethod::force)) {
            evaluatePoll({});
            return;
        }
        const QVariant list = platform_.windowServer->copyWindowList(platform::WindowListOptions::OnScreenOnly);
        // An unusable list skips this tick altogether, so it counts neither as open nor as closed.
        if (!list.isValid() || list.typeId() != QMetaType::QVariantList) return;
        evaluatePoll(list.toList());
        return;
    }
    // Only one read is under way at a time. Ticks during a slow read are dropped rather than
    // queued up.
    if (readInFlight_) return;
    readInFlight_ = true;
    // Everything the worker needs is copied here on the main thread. The worker never dereferences
    // `self`; that happens only after the hop back, once the pointer has been tested.
    const int generation = readGeneration_;
    const bool shield = method() == MCDetectionMethod::exposeShield;
    const bool multipleScreens = screens().size() > 1;
    QPointer<MissionControlLabelsManager> self(this);
    platform::OverviewEvents* overview = platform_.overview;
    platform::WindowServer* server = platform_.windowServer;
    platform::Scheduler* main = platform_.scheduler;
    previewReader_->post([self, overview, server, main, generation, shield, multipleScreens] {
        std::optional<QVariantList> list;
        if (shield && overview) list = overview->readOverviewWindows(multipleScreens);
        // Also reached when the overview read for the shield method gave nothing, so that method
        // falls back to the general list.
        if (!list && server) {
            const QVariant raw = server->copyWindowList(platform::WindowListOptions::OnScreenOnly);
            if (raw.isValid() && raw.typeId() == QMetaType::QVariantList) list = raw.toList();
        }
        main->post([self, list, generation] {
            if (self) self->readFinished(list, generation);
        });
    });
}

void MissionControlLabelsManager::readFinished(const std::optional<QVariantList>& windows, int generation) {
    // Cleared before the checks below; a discarded result would otherwise block every later read.
    readInFlight_ = false;
    if (generation != readGeneration_ || !pollTimer_ || !windows) return;
    latestWindows_ = *windows;
    evaluatePoll(*windows);
}

void MissionControlLabelsManager::evaluatePoll(const QVariantList& windows) {
    const PollReading r = readPoll(windows);
    const MCDetectionMethod m = method();
    // The two observer methods keep the current state, so for them the poll neither opens nor
    // closes anything.
    bool selected = missionControlActive_;
    switch (m) {
    case MCDetectionMethod::notification:
    case MCDetectionMethod::axObserver: selected = missionControlActive_; break;
    case MCDetectionMethod::layer18: selected = r.layer18; break;
    case MCDetectionMethod::layer20: selected = r.layer20; break;
    case MCDetectionMethod::exposeShield: selected = r.shield; break;
    case MCDetectionMethod::force: selected = true; break;
    }
    // Logs each disagreement with the current state, and while open one poll in ten, to keep the
    // log short.
    if (selected != missionControlActive_ || (missionControlActive_ && consecutiveOpen_ % 10 == 0)) {
        const auto yn = [](bool v) { return v ? QStringLiteral("Y") : QStringLiteral("n"); };
        const auto tf = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
        WLOG(QStringLiteral("[MCLabels] Poll: method=%1 N=%2 L18=%3 L20=%4 Sh=%5 force=%6 selected=%7 active=%8")
                 .arg(methodShortName(m), tf(notificationObserver_), yn(r.layer18), yn(r.layer20), yn(r.shield),
                      tf(m == MCDetectionMethod::force), selected ? QStringLiteral("OPEN") : QStringLiteral("closed"),
                      tf(missionControlActive_)));
    }
    if (selected) {
        ++consecutiveOpen_;
        consecutiveClosed_ = 0;
        // Without overlays two open readings in a row are needed: open, closed, open does not
        // count, as the closed one resets the counter. With overlays the first one is enough.
        if (!missionControlActive_ && consecutiveOpen_ >= (overlayBranch() ? 1 : 2)) {
            openedAtMs_ = platform_.scheduler->monotonicMs();
            missionControlDidOpen();
        }
    } else {
        ++consecutiveClosed_;
        consecutiveOpen_ = 0;
        // Closed readings are ignored for the first 500 ms after opening: at 400 ms the overview
        // stays open, at 501 ms a closed reading ends it.
        if (missionControlActive_ && platform_.scheduler->monotonicMs() - openedAtMs_ > 500) missionControlDidClose();
    }
    // Repeated at each judged poll, with the list just read, so overlays follow thumbnails that
    // move while the overview is open.
    if (overlayBranch()) updateActiveStates(windows);
}

}  // namespace wendlow
