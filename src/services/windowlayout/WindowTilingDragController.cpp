/*
 * Holds the shared drag controller's lifecycle and gesture state: starting up, abandoning a
 * gesture, reacting to a changed destination and choosing which raw input to watch. Nothing is
 * watched until start() runs; after that a press can begin a gesture, and the watch widens while
 * tracking is set or the tiling manager has a drop layout. The watch is not re-evaluated by
 * itself, so updateInputWatch() has to run after either condition changes, as reset() does at its
 * end. Hotkeys are handed on to the grid key helper, and the layouts come from the tiling manager.
 */
#include "services/windowlayout/WindowTilingDragController.h"

#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/windowlayout/GridTour.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <QCoreApplication>
#include <QUuid>

namespace wendlow {

WENDLOW_DEFINE_SHARED(WindowTilingDragController)

namespace {


// The first eight characters of a UUID are its first hex group, so a label looks like "3F2A91BC".
QString freshRunLabel() { return QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper(); }

}  // namespace

bool tilingGridIsOpen() { return WindowTilingManager::shared().dropLayout().has_value(); }

WindowTilingDragController::WindowTilingDragController(platform::Platform& platform, QObject* parent)
    : QObject(parent), diagnosticSession(freshRunLabel()), platform_(platform) {
    gestureStartedAt = nowMs();
    gridKeys_ = std::make_unique<WindowTilingGridKeys>(*this, platform_);
    toolbarHooks_ = std::make_unique<WindowTilingToolbarHooks>(platform_);
}

void WindowTilingDragController::configureLayoutKeys() { gridKeys_->configureLayoutKeys(); }

void WindowTilingDragController::updateSlotHotkeys() { gridKeys_->updateSlotHotkeys(); }

WindowTilingDragController::~WindowTilingDragController() {
    // The subscription's callback captures a bare `this`, so it has to end before the controller
    // is gone.
    if (inputWatch_ && watchedMonitor_) watchedMonitor_->unsubscribe(inputWatch_);
    if (placementTask) placementTask->cancel();
    stopPoll();
}

// Monotonic time is only good for measuring intervals; without a scheduler every reading is 0.
std::int64_t WindowTilingDragController::nowMs() const {
    return platform_.scheduler ? platform_.scheduler->monotonicMs() : 0;
}

// The started flag makes repeated calls harmless; a second pass would connect the signals twice.
void WindowTilingDragController::start() {
    if (started_) return;
    started_ = true;
    ensurePreview();
    const QString build = QCoreApplication::applicationVersion();
    trace(QStringLiteral("diagnostics ready build=") + (build.isEmpty() ? QStringLiteral("?") : build));
    progress(QStringLiteral("tracking ready accessibility=%1")
                 .arg(QLatin1String(boolText(platform_.windowControl && platform_.windowControl->isTrusted()))));
    updateInputWatch();
    // The tour's Return grabs exist only while the tour runs.
    connect(&GridTour::shared(), &GridTour::activeChanged, this, [this] { gridKeys_->updateTourReturnKeys(); });
    // A Space switch always closes the open grid.
    if (platform_.workspace)
        connect(platform_.workspace, &platform::Workspace::activeSpaceDidChange, this, [this] {
            platform_.scheduler->post([] { WindowTilingManager::shared().closeGrid(false); }, this);
        });
}

// An id and pid of 0 in the log mean that no candidate window is set.
void WindowTilingDragController::trace(const QString& message) const {
    WLOG(QStringLiteral("[WindowDragTrace] gesture=%1 generation=%2 id=%3 pid=%4 %5")
             .arg(gestureLabel())
             .arg(generation)
             .arg(candidate ? candidate->id : 0)
             .arg(candidate ? candidate->pid : 0)
             .arg(message));
}

void WindowTilingDragController::progress(const QString& message) {
    WLOG(QStringLiteral("[WindowTilingDrag] ") + message);
}

// Joins the session label and the gesture number, such as "3F2A91BC.7", which keeps gestures of
// different runs apart in one log.
QString WindowTilingDragController::gestureLabel() const {
    return diagnosticSession + QLatin1Char('.') + QString::number(gestureNumber);
}

void WindowTilingDragController::reset() {
    // Logged before anything is cleared, so the line still carries the old generation, candidate
    // and flags.
    if (tracking || resolutionTask || placementTask)
        trace(QStringLiteral("reset tracking=%1 moved=%2 cancelled=%3 cancelLookup=%4 cancelPlacement=%5")
                  .arg(QLatin1String(boolText(tracking)), QLatin1String(boolText(moved)),
                       QLatin1String(boolText(cancelled)), QLatin1String(boolText(resolutionTask != nullptr)),
                       QLatin1String(boolText(placementTask != nullptr))));
    ++generation;
    // The member is emptied before cancel() runs, so code reached from the cancel already finds no
    // task here.
    if (resolutionTask) std::exchange(resolutionTask, {})->cancel();
    if (placementTask) std::exchange(placementTask, {})->cancel();
    tracking = false;
    if (placementIndicator_) placementIndicator_->hide();
    placementIndicatorShown_ = false;
    stopPoll();
    window.reset();
    candidate.reset();
    swapOccupants.reset();
    lastTile.reset();
    moved = false;
    cancelled = false;
    followOffset.reset();
    hidePreview();
    tapActive = false;
    holdRearmRequired = false;
    numberedSlot.reset();
    commandTapPending = false;
    hideDropTargets();
    updateSlotHotkeys();
    // Has to follow the clearing of `tracking`: with no grid open, the watch then shrinks back to
    // button presses.
    updateInputWatch();
}

void WindowTilingDragController::destinationChanged() {
    // Without a running gesture, or with the grid open, there is no drag to carry over, so
    // everything is reset.
    if (!tracking || tilingGridIsOpen()) {
        reset();
        if (tilingGridIsOpen()) updateGridPanels();
        return;
    }
    // The drag goes on: only the slot, tile and overlays tied to the old destination are dropped,
    // while the window, candidate and running tasks stay.
    numberedSlot.reset();
    lastTile.reset();
    hidePreview();
    hideDropTargets();
    trace(QStringLiteral("destination.changed mode=") + WindowTilingManager::shared().dragDestination());
    if (moved && !cancelled) updatePreview();
}

// The order decides: an active plus tile suppresses any layout, then an open grid wins over
// visible drop targets.
std::optional<WindowGridLayout> WindowTilingDragController::overlayLayout() const {
    if (plusTileActive_) return std::nullopt;
    WindowTilingManager& tiling = WindowTilingManager::shared();
    if (std::optional<WindowGridLayout> open = tiling.openGridLayout()) return open;
    if (dropTargetsVisible()) return tiling.currentLayout();
    return std::nullopt;
}

// ---- overlay windows of other owners ----

void WindowTilingDragController::registerOverlayWindow(QWindow* window, DragOverlayRole role) {
    if (!window) return;
    overlayWindows_.insert(window, {QPointer<QWindow>(window), role});
}

void WindowTilingDragController::unregisterOverlayWindow(QWindow* window) { overlayWindows_.remove(window); }

std::optional<DragOverlayRole> WindowTilingDragController::overlayRole(const QWindow* window) const {
    if (!window) return std::nullopt;
    const auto it = overlayWindows_.constFind(window);
    // An entry can outlive its window; its QPointer is then null, so a new window at the same
    // address does not inherit the old role.
    if (it == overlayWindows_.cend() || !it->first) return std::nullopt;
    return it->second;
}

// ---- published state ----

void WindowTilingDragController::setLiveGridEditing(bool value) {
    // Stored before the signal, so slots read the new value; like the setters below, it emits even
    // when nothing changed.
    liveGridEditing_ = value;
    emit liveGridEditingChanged();
}

void WindowTilingDragController::setHasGridChangesToSave(bool value) {
    hasGridChangesToSave_ = value;
    emit hasGridChangesToSaveChanged();
}

void WindowTilingDragController::setHelpPanelOpen(bool value) {
    helpPanelOpen_ = value;
    emit helpPanelOpenChanged();
}

void WindowTilingDragController::setPlusTileActive(bool value) {
    plusTileActive_ = value;
    emit plusTileActiveChanged();
}

// ---- input ----

void WindowTilingDragController::updateInputWatch() {
    if (!started_ || !platform_.globalInput) return;
    using namespace platform::InputKind;
    // A press may start a gesture at any time; the rest only while a gesture or the open grid
    // needs it, so an idle desktop costs one raw button event per click.
    platform::InputKinds kinds = ButtonDown;
    const bool gridOpen = tilingGridIsOpen();
    if (tracking || gridOpen) kinds |= ButtonUp | DragMotion | ModifiersChanged | KeyDown;
    if (gridOpen) kinds |= Motion;
    // Keeps the subscription when the kinds are the same. For example, opening the grid during a
    // drag only adds Motion, which still means subscribing anew.
    if (kinds == watchedKinds_ && inputWatch_) return;
    // The handle goes back to the monitor that issued it, and before the new subscription, so no
    // event is handled twice.
    if (inputWatch_ && watchedMonitor_) watchedMonitor_->unsubscribe(inputWatch_);
    watchedKinds_ = kinds;
    watchedMonitor_ = platform_.globalInput;
    inputWatch_ = platform_.globalInput->subscribe(kinds, [this](const platform::GlobalInputEvent& e) { handle(e); });
}

quint32 WindowTilingDragController::currentFlags() const {
    return platform_.input ? platform_.input->modifierFlags() : 0;
}

bool WindowTilingDragController::escapeHeld() const {
    static constexpr quint16 kEscape = 53;
    return platform_.input && platform_.input->isKeyDown(kEscape);
}

QList<platform::ScreenInfo> WindowTilingDragController::screens() const {
    return platform_.screens ? platform_.screens->screens() : QList<platform::ScreenInfo>();
}

}  // namespace wendlow

#include "moc_WindowTilingDragController.cpp"
