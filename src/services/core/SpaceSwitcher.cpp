/*
 * Moves the user to another Space by focusing a tiny off-screen window that sits in that Space
 * alone, so that the desktop follows the focus. setup binds one such window per Space and cleanup
 * drops those of deleted Spaces. switchTo first tries the app of a full-screen Space, otherwise it
 * looks up the window, repairs its placement if needed and hands it to performSwitch. Both routes
 * schedule a delayed check that only logs whether the Space became current. An ordinary Space can
 * be reached only after setup has made its window.
 */
#include "services/core/SpaceSwitcher.h"

#include "platform/LooseValue.h"

#include "services/core/Log.h"
#include "services/core/Shared.h"

#include <QUrl>
#include <QVariantList>

namespace wendlow {

WENDLOW_DEFINE_SHARED(SpaceSwitcher)

namespace {
const QString kAcknowledgedKey = QStringLiteral("hasAcknowledgedMRUTip");
constexpr quint32 kAllSpacesMask = 7;
// Far off every screen, 1 × 1: the window is never seen.
const QRectF kAnchorRect(-10000, -10000, 1, 1);
// How long the anchor window stays ordered in after taking the focus before it is hidden again.
constexpr std::chrono::milliseconds kOrderOutDelay{150};
// Counted from the request, so the check runs well after the 150 ms order-out of the same switch.
constexpr std::chrono::milliseconds kResultCheckDelay{1200};
}  // namespace

// Keeps a reference to the platform, which must outlive this object, and reads the stored flag at
// once, so platform.defaults must already be set.
SpaceSwitcher::SpaceSwitcher(platform::Platform& platform, QObject* parent)
    : QObject(parent),
      platform_(platform),
      hasAcknowledgedMRUTip_(platform.defaults->standard().boolValue(kAcknowledgedKey, false)),
      lastSwitchDate_(QDate(1, 1, 1), QTime(0, 0), Qt::UTC) {}

// Closed explicitly because the windows are shared: a pending order-out step may still hold one,
// and dropping the map's reference would not destroy it.
SpaceSwitcher::~SpaceSwitcher() {
    for (auto& [id, window] : spaceWindows_) window->close();
}

// Stores and notifies even when the value is unchanged. The default is written before the signal,
// so a listener finds the same value in both places.
void SpaceSwitcher::setHasAcknowledgedMRUTip(bool acknowledged) {
    hasAcknowledgedMRUTip_ = acknowledged;
    platform_.defaults->standard().setValue(kAcknowledgedKey, acknowledged);
    emit hasAcknowledgedMRUTipChanged();
}

QMap<qint64, qint64> SpaceSwitcher::anchorWindowNumbers() const {
    QMap<qint64, qint64> out;
    for (const auto& [id, window] : spaceWindows_) out.insert(id, window->windowNumber());
    return out;
}

// All or nothing: one entry that is not an integer discards the whole answer. Validation treats a
// missing answer as a misplaced window, while the callers that move windows treat it as an empty
// list and only add.
std::optional<QList<qint64>> SpaceSwitcher::spacesOfWindow(qint64 windowNumber) const {
    const QVariant answer = platform_.windowServer->copySpacesForWindows(kAllSpacesMask, {windowNumber});
    if (answer.metaType() != QMetaType::fromType<QVariantList>()) return std::nullopt;
    QList<qint64> ids;
    for (const QVariant& v : answer.toList()) {
        const std::optional<qint64> id = platform::loose::integer(v);
        if (!id) return std::nullopt;
        ids.append(*id);
    }
    return ids;
}

void SpaceSwitcher::setup(const QList<SpaceTracker::SpaceInfo>& spaces) {
    for (const SpaceTracker::SpaceInfo& space : spaces) {
        // Makes repeated calls cheap: a Space that already has its window keeps it, with the same
        // window number.
        if (spaceWindows_.count(space.id)) continue;
        Anchor window(platform_.windowServer->createAnchorWindow(kAnchorRect));
        // Nothing is stored for this Space, so the next call to setup tries again.
        if (!window) continue;
        window->orderFront();  // ordering gives it a window number
        const qint64 number = window->windowNumber();
        if (number <= 0) {
            WLOG(QStringLiteral("[Switch] setup ERROR: no window number for space %1 — switches to this space cannot "
                                "use window focus")
                     .arg(space.id));
        } else {
            // The new window may already have been put in some Space. It is taken out of all of
            // them before being added to its own, because validation later accepts one Space only.
            const QList<qint64> holding = spacesOfWindow(number).value_or(QList<qint64>());
            if (!holding.isEmpty()) platform_.windowServer->removeWindowsFromSpaces({number}, holding);
            platform_.windowServer->addWindowsToSpaces({number}, {space.id});
            WLOG(QStringLiteral("[Switch] setup: bound window %1 to space %2").arg(number).arg(space.id));
        }
        window->orderOut();
        spaceWindows_.emplace(space.id, std::move(window));
    }
}

void SpaceSwitcher::cleanup(const QSet<qint64>& validSpaceIDs) {
    for (auto it = spaceWindows_.begin(); it != spaceWindows_.end();) {
        if (validSpaceIDs.contains(it->first)) {
            ++it;
            continue;
        }
        // Copied first: erase destroys the map node that holds the key, and the log line still
        // needs it.
        const qint64 id = it->first;
        it->second->close();
        it = spaceWindows_.erase(it);
        WLOG(QStringLiteral("[Switch] cleanup: closed window for deleted space %1").arg(id));
    }
}

// A display without a readable current Space is left out, so the list can be shorter than the
// number of displays. A failed read gives an empty list, which the result check logs as not
// landed.
QList<qint64> SpaceSwitcher::activeSpaceIDs() const {
    QList<qint64> ids;
    const QVariant raw = platform_.windowServer->copyManagedDisplaySpaces();
    if (raw.metaType() != QMetaType::fromType<QVariantList>()) return ids;
    for (const QVariant& display : raw.toList()) {
        const QVariant current = display.toMap().value(QStringLiteral("Current Space"));
        if (current.metaType() != QMetaType::fromType<QVariantMap>() &&
            current.metaType() != QMetaType::fromType<QVariantHash>())
            continue;
        if (const std::optional<qint64> id = SpaceTracker::spaceIDOf(current.toMap())) ids.append(*id);
    }
    return ids;
}

void SpaceSwitcher::switchTo(qint64 spaceID) {
    WLOG(QStringLiteral("[Switch] attempt: target=%1 activeNow=%2")
             .arg(spaceID)
             .arg(SpaceTracker::formatIDList(activeSpaceIDs())));

    for (const SpaceTracker::SpaceInfo& space : SpaceTracker::shared().allSpaces()) {
        if (space.id != spaceID) continue;
        if (space.isFullscreen && space.fullscreenAppBundleID) {
            // If the owning app is not found running, the loop ends and the switch falls through
            // to the anchor window.
            for (const platform::RunningApp& app : platform_.workspace->runningApplications()) {
                if (app.bundleID != *space.fullscreenAppBundleID) continue;  // case-sensitive
                WLOG(QStringLiteral("[Switch] target %1 is a fullscreen space — activating app %2")
                         .arg(spaceID)
                         .arg(app.bundleID));
                // This route neither sets lastSwitchDate_ nor emits switchStarted; both belong to
                // switches through an anchor window.
                platform_.workspace->activate(app.pid);
                scheduleSwitchResultCheck(spaceID);
                return;
            }
        }
        break;
    }

    const auto it = spaceWindows_.find(spaceID);
    if (it == spaceWindows_.end()) {
        WLOG(QStringLiteral("[Switch] ABORT target=%1: no switcher window for this space — nothing to focus, switch "
                            "cannot happen")
                 .arg(spaceID));
        return;
    }
    // A copy of the shared pointer, so that a cleanup run from a switchStarted handler cannot
    // destroy the window while it is in use.
    const Anchor window = it->second;
    if (!validateWindowInSpace(window, spaceID)) {
        WLOG(QStringLiteral("[Switch] window for target %1 was NOT found only in its expected space — auto-fixing "
                            "placement first")
                 .arg(spaceID));
        fixWindowPlacement(window, spaceID);
    }
    performSwitch(window, spaceID);
}

void SpaceSwitcher::performSwitch(const Anchor& window, qint64 spaceID) {
    WLOG(QStringLiteral("[Switch] switching to target=%1 via window focus").arg(spaceID));
    // Set before the signal, so a switchStarted handler that asks for lastSwitchDate() already
    // sees this switch.
    lastSwitchDate_ = platform_.scheduler->now();
    scheduleSwitchResultCheck(spaceID);
    emit switchStarted(spaceID);
    window->makeKeyAndOrderFront();
    platform_.workspace->activateSelf();
    // The window is kept alive by this step even if a cleanup closes it meanwhile.
    platform_.scheduler->after(
        kOrderOutDelay,
        [window] {
            window->orderOut();
            // Rereads the Spaces now instead of waiting for an announcement or the next poll.
            SpaceTracker::shared().updateCurrentSpace();
        },
        this);
}

// Each switch keeps its own check and target. Going to 5 and then to 7 within 1.2 s can log 5 as
// not landed, because only the Spaces current at check time count.
void SpaceSwitcher::scheduleSwitchResultCheck(qint64 targetSpaceID) {
    platform_.scheduler->after(
        kResultCheckDelay,
        [this, targetSpaceID] {
            const QList<qint64> active = activeSpaceIDs();
            const QString outcome = active.contains(targetSpaceID) ? QStringLiteral("landed")
                                                                   : QStringLiteral("DID NOT land");
            WLOG(QStringLiteral("[Switch] result for target %1: %2 — active spaces now %3")
                     .arg(targetSpaceID)
                     .arg(outcome, SpaceTracker::formatIDList(active)));
        },
        this);
}

bool SpaceSwitcher::validateWindowInSpace(const Anchor& window, qint64 expectedSpaceID) {
    const qint64 number = window->windowNumber();
    if (number <= 0) return false;
    const std::optional<QList<qint64>> holding = spacesOfWindow(number);
    if (!holding) return false;
    // The window must be in the expected Space and nowhere else: for 5, a holding list of [5, 9]
    // fails just as [9] does.
    if (*holding == QList<qint64>{expectedSpaceID}) return true;
    WLOG(QStringLiteral("[Switch] window %1 expected in space %2, but found in %3")
             .arg(number)
             .arg(expectedSpaceID)
             .arg(SpaceTracker::formatIDList(*holding)));
    return false;
}

void SpaceSwitcher::fixWindowPlacement(const Anchor& window, qint64 spaceID) {
    const qint64 number = window->windowNumber();
    if (number <= 0) {
        printLine(QStringLiteral("[SpaceSwitcher] Cannot fix - invalid window number"));
        return;
    }
    // Ordered in before it is moved, as in setup, and hidden again at the end.
    window->orderFront();
    const QList<qint64> holding = spacesOfWindow(number).value_or(QList<qint64>());
    if (!holding.isEmpty()) {
        platform_.windowServer->removeWindowsFromSpaces({number}, holding);
        printLine(QStringLiteral("[SpaceSwitcher] Removed window from spaces: ") + SpaceTracker::formatIDList(holding));
    }
    platform_.windowServer->addWindowsToSpaces({number}, {spaceID});
    printLine(QStringLiteral("[SpaceSwitcher] Fixed window %1 to space %2").arg(number).arg(spaceID));
    window->orderOut();
}

// Unlike the repair of an anchor, this removes the window only from the other Spaces and leaves
// its ordering alone. With holding [3, 5] and target 5, it is removed from 3 and added to 5 again.
void SpaceSwitcher::carryWindow(qint64 windowNumber, qint64 spaceID) {
    const QList<qint64> holding = spacesOfWindow(windowNumber).value_or(QList<qint64>());
    if (holding == QList<qint64>{spaceID}) return;
    QList<qint64> others = holding;
    others.removeAll(spaceID);
    if (!others.isEmpty()) platform_.windowServer->removeWindowsFromSpaces({windowNumber}, others);
    platform_.windowServer->addWindowsToSpaces({windowNumber}, {spaceID});
    WLOG(QStringLiteral("[Switch] carried window %1 to space %2").arg(windowNumber).arg(spaceID));
}

void SpaceSwitcher::openDockSettings() {
    const std::optional<QUrl> url = platform_.system ? platform_.system->dockSettingsURL() : std::nullopt;
    if (!url) {
        WLOG(QStringLiteral("[SpaceSwitcher] No Dock settings on this desktop: its desktops are never reordered"));
        return;
    }
    platform_.workspace->openURL(*url);
}

}  // namespace wendlow

#include "moc_SpaceSwitcher.cpp"
