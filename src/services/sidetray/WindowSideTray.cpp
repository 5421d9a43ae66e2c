/*
 * Runs a tray session and puts back windows listed in the recovery journal. begin picks a screen
 * and starts the capture coroutine, which takes pictures on worker queues and, back on the main
 * thread, publishes cards, backdrop and grid in one go. finish tears this down and hands the
 * placed windows to the tiling manager. The session id and cancel token link the two: finish
 * replaces both, so a capture that is still suspended finds itself stale and stops. While
 * finishing or journal recovery is still restoring windows, begin does nothing.
 */
#include "services/sidetray/WindowSideTray.h"

#include "platform/LooseValue.h"
#include "platform/WindowListEntry.h"
#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/sidetray/WindowSideTrayRules.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/windowusage/WindowUsageTracker.h"

#include <coroutine>

namespace wendlow {

const QString WindowSideTray::journalKey = QStringLiteral("tiling.sideTrayRecovery");
const QString WindowSideTray::introductionKey = QStringLiteral("tiling.sideTrayIntroductionSeen.v1");
const QString WindowSideTray::usageSortKey = QStringLiteral("windowUsage.sort");
const QString WindowSideTray::pasteboardType = QStringLiteral("com.wendlow.side-tray-window");
const QString WindowSideTray::noAccessMessage =
    QStringLiteral("Wendlow can’t read this screen, so the side tray can’t open.");
const QString WindowSideTray::noWindowsMessage = QStringLiteral("No windows are available to place on this screen.");
const QString WindowSideTray::captureFailedMessage =
    QStringLiteral("Couldn’t read window pictures. Wendlow can’t read this screen.");
const QString WindowSideTray::closeFailedMessage =
    QStringLiteral("This window couldn’t be closed. Try closing it in its app.");
const QString WindowSideTray::finishClosingMessage = QStringLiteral("Finish closing the window in its app.");

WENDLOW_DEFINE_SHARED(WindowSideTray)

void WindowSideTray::install() {
    WindowTrayPort::install([]() -> WindowTrayPort& { return WindowSideTray::shared(); });
}

namespace {


}  // namespace

WindowSideTray::WindowSideTray(platform::Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {
    if (platform_.defaults) {
        const QVariant stored = platform_.defaults->standard().value(usageSortKey);
        // The type is compared exactly rather than converted, so a stored number, for instance,
        // falls back to "app" just as a missing value does.
        usageSort_ = stored.metaType() == QMetaType::fromType<QString>() ? stored.toString() : QStringLiteral("app");
    } else {
        usageSort_ = QStringLiteral("app");
    }
    if (platform_.scheduler) {
        captureQueue_ = platform_.scheduler->makeSerialQueue(QStringLiteral("side tray capture"));
        blurQueue_ = platform_.scheduler->makeSerialQueue(QStringLiteral("side tray blur"));
    }
}

WindowSideTray::~WindowSideTray() = default;

void WindowSideTray::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    emit activeChanged();
}

bool WindowSideTray::accessibilityTrusted() const {
    return platform_.windowControl && platform_.windowControl->isTrusted();
}

void WindowSideTray::showMessage(const QString& text) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    manager.setNextMessageLifetime(messageLifetime);
    manager.setMessage(text);
}

std::optional<platform::ScreenInfo> WindowSideTray::sessionScreen() const {
    // Screens are matched by their exact frame, so the result is empty once the session's display
    // has gone, moved or changed size.
    if (!screenFrame_ || !platform_.screens) return std::nullopt;
    for (const platform::ScreenInfo& s : platform_.screens->screens())
        if (s.frame == *screenFrame_) return s;
    return std::nullopt;
}

// ---- Session

void WindowSideTray::begin() {
    // Restoring counts as busy too: windows are then still being expanded or unminimised.
    if (active_ || preparing_ || restoring_) return;
    platform::ScreenCapture* shooter = platform_.screenCapture;
    if (!shooter || !shooter->access().granted) {
        // The request ends this attempt; nothing here resumes it once access is granted, so begin
        // has to be called again.
        if (shooter) shooter->requestAccess();
        showMessage(noAccessMessage);
        return;
    }
    if (!platform_.screens) return;
    const QList<platform::ScreenInfo> screens = platform_.screens->screens();
    std::optional<platform::ScreenInfo> screen;
    // Without an input source the point is (0, 0), which selects the screen holding the origin. If
    // no screen contains the point, the main display is tried and then the first in the list.
    const QPointF mouse = platform_.input ? platform_.input->mouseLocation() : QPointF();
    for (const platform::ScreenInfo& s : screens)
        if (s.contains(mouse)) {
            screen = s;
            break;
        }
    if (!screen) {
        const auto mainID = platform_.screens->mainDisplayID();
        for (const platform::ScreenInfo& s : screens)
            if (mainID && s.displayNumber == mainID) screen = s;
        if (!screen && !screens.isEmpty()) screen = screens.first();
    }
    if (!screen) return;
    if (!WindowSideTrayRules::usableScreen(screen->visibleFrame.size())) return;

    // The connections last as long as this object, so they are made only once. Connecting again
    // for each session would run refresh several times per change.
    if (!followsUsage_) {
        // An open tray follows the usage settings its cards show.
        followsUsage_ = true;
        WindowUsageTracker& usage = WindowUsageTracker::shared();
        connect(&usage, &WindowUsageTracker::enabledChanged, this, [this] { refresh(); });
        connect(&usage, &WindowUsageTracker::unusedHoursChanged, this, [this] { refresh(); });
    }
    WindowTilingManager::shared().closeGrid(true);
    // Set before the coroutine starts, so a second begin during its suspensions returns at the
    // top.
    preparing_ = true;
    placed_.clear();
    sharpWindowIDs_.clear();
    // A new id for each session lets late results of an earlier one be told apart from this one's.
    session_ = QUuid::createUuid();
    screenFrame_ = screen->frame;
    task_ = CancelToken();
    emit stateChanged();
    capture(*screen, session_, screen->visibleFrame, task_).start(work_, [] {});
}

// The arguments are taken by value because the coroutine outlives begin, whose local screen is
// gone after the first suspension. It changes tray state only on the main thread.
Async<void> WindowSideTray::capture(platform::ScreenInfo screen, QUuid session, QRectF area, CancelToken cancel) {
    platform::Scheduler& main = *platform_.scheduler;
    platform::ScreenCapture& shooter = *platform_.screenCapture;
    // Asked only on the main thread, where the session id changes. It has to be asked again after
    // a suspension, since finish may have run meanwhile.
    const auto stillCurrent = [&] { return session_ == session && !cancel.isCancelled(); };

    const std::optional<QList<platform::CapturableWindow>> content = shooter.capturableWindows();
    if (!content) {
        if (stillCurrent()) captureFailed(QStringLiteral("the window list could not be read"));
        co_return;
    }
    QSet<quint32> capturable;
    for (const platform::CapturableWindow& w : *content) capturable.insert(w.id);

    const QList<TileWindow> visible = co_await WindowTilingManager::shared().engine().visibleWindows();
    QList<TileWindow> taken;
    for (const TileWindow& w : visible)
        if (WindowSideTrayRules::mostlyInside(w.frame, area)) taken.append(w);
    // The tracker is told of each window mostly inside the area, including those that get no card
    // below.
    WindowUsageTracker::shared().noteWindows(taken);

    QList<WindowSideTrayCardEntry> captured;
    for (const TileWindow& w : taken) {
        // Each picture suspends the coroutine, so this check in every round stops the remaining
        // pictures soon after the session ends.
        if (!stillCurrent()) co_return;
        if (!capturable.contains(w.id)) continue;
        const QSize size = WindowSideTrayRules::windowPictureSize(w.frame.size());
        co_await resumeOn(*captureQueue_);
        // A window whose contents nothing keeps (covered where nothing composites) gets a
        // card without a picture rather than a picture of what covers it.
        const bool available = shooter.windowPictureAvailable(w.id);
        QImage picture = available ? shooter.windowImage(w.id, size) : QImage();
        co_await resumeOn(main);
        // A picture that should have been available but came back null drops the window. One that
        // was never available passes through with its null image and still gets a card.
        if (available && picture.isNull()) continue;
        captured.append({w, picture});
    }
    if (!stillCurrent()) co_return;
    if (captured.isEmpty()) {
        // Cleared on this path as well, otherwise begin would refuse every later session.
        preparing_ = false;
        emit stateChanged();
        showMessage(noWindowsMessage);
        co_return;
    }

    // Taken with fewer pixels and blurred by a radius as much smaller; the backdrop draws it
    // over the whole work area.
    const double reduction = WindowSideTrayRules::kBackdropReduction;
    // Dividing the scale by the reduction shrinks the blur with the picture. With a reduction of
    // 4, for example, a scale of 2 becomes 0.5, and a radius of 6 × scale falls from 12 to 3
    // pixels.
    const double scale = WindowSideTrayRules::screenPictureScale(screen.visibleFrame.width()) / reduction;
    const QSize pictureSize = WindowSideTrayRules::reducedBackdropSize(
        WindowSideTrayRules::screenPictureSize(screen.visibleFrame.size()));
    co_await resumeOn(*captureQueue_);
    const QImage screenPicture = shooter.areaImage(screen.visibleFrame, pictureSize);
    // Goes straight from one worker queue to the other; the blur needs nothing but its arguments,
    // so no stop on the main thread is required.
    co_await resumeOn(*blurQueue_);
    const QImage blurred = blurredBackdropImage(screenPicture, scale);
    co_await resumeOn(main);
    // A stale capture leaves without touching any state: finish has already reset preparing_, and
    // a newer session may have set it again.
    if (!stillCurrent()) co_return;
    // Tested before the blurred image, because a null picture also gives a null blur and the wrong
    // reason would be logged.
    if (screenPicture.isNull()) {
        captureFailed(QStringLiteral("the screen picture could not be taken"));
        co_return;
    }
    if (blurred.isNull()) {
        captureFailed(QStringLiteral("the screen picture could not be blurred"));
        co_return;
    }

    records_.clear();
    for (const WindowSideTrayCardEntry& e : captured) records_.insert(e.window.id, e.window);
    trayCards_ = captured;
    // Keeps only the capturable windows that ended up with a card.
    captureSources_.clear();
    for (quint32 id : capturable)
        if (records_.contains(id)) captureSources_.insert(id);
    // There is no suspension from here to the end, so the cards, records and backdrop are replaced
    // in one main-thread run.
    preparing_ = false;
    setActive(true);

    // The backdrop.
    backdropFrame_ = screen.visibleFrame;
    backdropImage_ = blurred;
    backdropShown_ = true;
    // A placeholder that differs from a computed signature makes updateBackdropHoles go through
    // for the new backdrop even when it has the same holes as the last one.
    backdropMaskSignature_ = QStringLiteral("uninitialized");
    backdropHoles_.clear();
    if (surfaces_) surfaces_->showBackdrop(backdropFrame_, backdropImage_);
    // Has to follow setActive and backdropShown_, as the update returns early unless both are set.
    updateBackdropHoles();

    renderTray(screen, false);

    WindowTilingManager& manager = WindowTilingManager::shared();
    manager.applySpaceGrid(std::nullopt);
    manager.openGrid(manager.currentLayout());
    // Without a layout to drop windows on, the tray is of no use, so the session ends at once.
    if (!manager.dropLayout()) finish(true);
    WLOG(QStringLiteral("[WindowSideTray] started count=%1").arg(captured.size()));
    emit stateChanged();
}

// Called only after the capture has checked that it is still current, so clearing preparing_
// cannot disturb another session.
void WindowSideTray::captureFailed(const QString& reason) {
    preparing_ = false;
    emit stateChanged();
    showMessage(captureFailedMessage);
    WLOG(QStringLiteral("[WindowSideTray] capture failed ") + reason);
}

void WindowSideTray::finish(bool expand) {
    // Also accepts a session that is still preparing, which is how a capture under way gets
    // cancelled.
    if (!active_ && !preparing_) return;
    // The new id and the cancelled token both make suspended work stale; the fresh token keeps the
    // cancellation from reaching later work.
    session_ = QUuid::createUuid();
    task_.cancel();
    task_ = CancelToken();
    preparing_ = false;
    captureSources_.clear();
    // Only a placement of the tray shows the indicator.
    if (placing_) WindowTilingDragController::shared().hidePlacementIndicator();
    hideHoverPreview();
    if (panelShown_ && surfaces_) surfaces_->hideTrayPanel();
    panelShown_ = false;
    if (backdropShown_ && surfaces_) surfaces_->hideBackdrop();
    backdropShown_ = false;
    backdropImage_ = QImage();
    // The pictures are the tray's bulk: none outlives the session.
    trayCards_.clear();
    lastPanel_ = WindowSideTrayPanelLayout();
    // Taken before the clear, since the coroutine below needs them after the session's own state
    // is gone.
    const QList<WindowTrayPlacement> placements = placed_.values();
    placed_.clear();
    std::shared_ptr<Run> pending = std::move(placementTask_);
    placementTask_.reset();
    setActive(false);
    if (expand && !placements.isEmpty()) {
        // Set before the coroutine starts, so begin stays blocked until the windows have grown
        // into place. Without expand or placements it is not set, and a new session can start
        // immediately.
        restoring_ = true;
        runFinish(pending, placements).start(work_, [] {});
    }
    WLOG(QStringLiteral("[WindowSideTray] finished expand=%1 selected=%2")
             .arg(QLatin1String(boolText(expand)))
             .arg(placements.size()));
    emit stateChanged();
}

Async<void> WindowSideTray::runFinish(std::shared_ptr<Run> pending, QList<WindowTrayPlacement> placements) {
    // A placement under way is waited for before the final frames are applied, so the two do not
    // overlap. The shared pointer in this coroutine's frame keeps the run alive, and a run that is
    // already done does not suspend.
    if (pending) co_await pending->wait();
    co_await WindowTilingManager::shared().finishTrayPlacements(placements);
    restoring_ = false;
    emit stateChanged();
}

// ---- Journal

void WindowSideTray::recoverFromJournal() {
    if (!platform_.defaults) return;
    const QVariant value = platform_.defaults->standard().value(journalKey);
    QVariantList entries;
    // The journal is taken whole or not at all: a single entry that is not a map or hash empties
    // the list.
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        entries = value.toList();
        for (const QVariant& e : entries)
            if (e.metaType() != QMetaType::fromType<QVariantMap>() && e.metaType() != QMetaType::fromType<QVariantHash>()) {
                entries.clear();
                break;
            }
    }
    // Without accessibility access the stored journal is left untouched, so a later start can
    // still use it.
    if (entries.isEmpty() || !accessibilityTrusted()) return;
    restoring_ = true;
    restoreJournalWindows(entries).start(work_, [] {});
}

// Handles the entries one by one. Those that are malformed or whose app is no longer the same
// process are dropped; those whose window cannot be found or unminimised stay in the journal for
// another try.
Async<void> WindowSideTray::restoreJournalWindows(QVariantList entries) {
    QVariantList pending;
    for (const QVariant& item : entries) {
        QVariantMap entry = item.toMap();
        // A hash is copied key by key, so both accepted forms are read the same way below.
        if (item.metaType() == QMetaType::fromType<QVariantHash>()) {
            const QVariantHash hash = item.toHash();
            for (auto it = hash.cbegin(); it != hash.cend(); ++it) entry.insert(it.key(), it.value());
        }
        const auto id = platform::loose::integer(entry.value(QStringLiteral("id")));
        const auto pid = platform::loose::integer(entry.value(QStringLiteral("pid")));
        const auto launch = platform::loose::number(entry.value(QStringLiteral("launch")));
        // The range checks keep the later narrowing from wrapping: an id of 4294967296 would
        // otherwise become 0.
        if (!id || !pid || !launch || *id < 0 || *id > 0xFFFFFFFFLL || *pid < INT32_MIN || *pid > INT32_MAX) continue;
        std::optional<platform::RunningApp> app;
        if (platform_.workspace)
            for (const platform::RunningApp& a : platform_.workspace->runningApplications())
                if (a.pid == *pid) app = a;
        if (!app || !app->launchDate.isValid()) continue;
        // A process id can be reused, so the launch time has to match exactly, in seconds with a
        // fraction: 1700000000250 ms must be stored as 1700000000.25.
        if (double(app->launchDate.toMSecsSinceEpoch()) / 1000.0 != *launch) continue;
        WindowTilingEngine& engine = WindowTilingManager::shared().engine();
        const std::optional<TileWindow> window = co_await engine.resolveWindow(quint32(*id), *pid, true);
        if (!window) {
            pending.append(item);
            continue;
        }
        platform::WindowControl* control = platform_.windowControl;
        const platform::WindowHandle element = window->element;
        // The lambda captures copies, so it does not depend on this coroutine's locals while the
        // engine runs it.
        const bool restored = co_await engine.run([control, element] {
            return control && control->unminimize(element) == platform::WindowStatus::Success;
        });
        if (!restored) pending.append(item);
    }
    // Written only after all entries are done. If every window came back this stores an empty
    // list, which recoverFromJournal treats as nothing to do.
    if (platform_.defaults) platform_.defaults->standard().setValue(journalKey, pending);
    restoring_ = false;
    emit stateChanged();
}

}  // namespace wendlow

#include "moc_WindowSideTray.cpp"
