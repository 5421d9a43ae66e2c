/*
 * Starts the window tiling manager and joins its parts. The constructor builds the parts, gives
 * each a reference back to the manager, and then loads the stored state in a fixed order. start()
 * is a separate, later step that connects the platform's app, screen and keyboard signals and sets
 * the hotkeys, drag controller and auto placer going. Most other methods are one-line forwards, so
 * a command's behaviour lives in the part it forwards to. What the manager does itself here is
 * keep the display list and the last outside app, and have placed windows follow a screen change.
 */
#include "services/windowlayout/WindowTilingManager.h"

#include "platform/KeyCodes.h"
#include "services/core/Shared.h"
#include "services/windowlayout/WindowAutoPlacer.h"
#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/layoutmodel/WindowMinimumSizes.h"
#include "services/windowlayout/WindowTrayPort.h"
#include "services/windowlayout/WindowTilingDragController.h"

#include <QDir>
#include <QSet>

namespace wendlow {

// The three texts name the same switch and differ in the action they speak of. They are plain
// literals without tr(), so nothing translates them here. As non-local statics they must not be
// read from another file's static initialiser, because the order between files is not fixed.
const QString WindowTilingManager::openGridTilingOffMessage =
    QStringLiteral("Enable window tiling in Windows to open the grid.");
const QString WindowTilingManager::sideTrayTilingOffMessage =
    QStringLiteral("Enable window tiling in Windows to browse windows.");
const QString WindowTilingManager::snapTilingOffMessage =
    QStringLiteral("Enable window tiling in Windows to use snapping.");

WENDLOW_DEFINE_SHARED(WindowTilingManager)

WindowTilingManager::WindowTilingManager(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    // The order matters: the layouts are read with the settings' column width, and the setup
    // fold needs the layouts and the Space defaults.
    gate_ = std::make_unique<WindowCommandGate>(*this, platform_);
    // Each part receives *this while the parts made further down are still null. A part's
    // constructor may keep the reference, but must not call a manager method that forwards to a
    // later part: message() can be answered from here on because the gate exists, snapTarget()
    // cannot until this line has run.
    placements_ = std::make_unique<WindowPlacements>(*this, platform_);
    singleCommands_ = std::make_unique<WindowSingleCommands>(*this, platform_);
    settings_ = std::make_unique<WindowTilingSettings>(*this, platform_);
    arrangeRequests_ = std::make_unique<WindowArrangeRequests>(*this, platform_);
    hotkeys_ = std::make_unique<WindowTilingHotkeys>(*this, platform_);
    attachments_ = std::make_unique<WindowGridAttachments>(*this, platform_);
    spaceLayouts_ = std::make_unique<WindowSpaceLayouts>(*this, platform_);
    // Called with its result unused, so that the engine, which is made on first use, already
    // exists when stored state is loaded.
    engine();
    // The manager becomes the store's QObject parent and so deletes it; there is no delete to
    // write for this raw pointer.
    layoutStore_ = new WindowLayoutStore(platform_, this);
    // Signal to signal: the store's change is re-emitted without a slot, and listeners need to
    // know the manager only. Connecting before the first load means a change reported while
    // loading is passed on too.
    connect(layoutStore_, &WindowLayoutStore::layoutListChanged, this, &WindowTilingManager::layoutListChanged);
    connect(layoutStore_, &WindowLayoutStore::spaceWindowDefaultsChanged, this,
            &WindowTilingManager::spaceWindowDefaultsChanged);
    layoutStore_->loadAliases();
    // Filled here so that displays() has an answer before start() connects the screen signal.
    // After that, displaysDidChange() replaces the list.
    displays_ = LayoutDisplay::currentDisplays(*platform_.screens);
    // Has to stay above the wideColumns() call below, which would otherwise hand the store the
    // value from before loading.
    settings_->load();
    // Made later than the other parts, once the settings are loaded. Until this line workspaces_
    // is null, so nothing that runs earlier in the constructor may reach workspaces(),
    // storageError() or the save and restore methods.
    workspaces_ = std::make_unique<WindowTilingWorkspaces>(*this, platform_);
    workspaces_->load();
    layoutStore_->setWideColumns(settings_->wideColumns());
    layoutStore_->loadSpaceWindowDefaults();
    spaceLayouts_->load();
    placements_->load();
    layoutStore_->loadLayouts();
    layoutStore_->migrateSetupsIfNeeded();
}

// With no body of its own, teardown follows the fields in reverse: work_ goes first, then the
// parts, and last the store and engine, which ~QObject deletes as children. A part's destructor
// therefore still runs while the store exists.
WindowTilingManager::~WindowTilingManager() = default;

// Returns a file path, not a URL, in spite of the name. The path is only joined together, without
// a check that the folder or the file exists: "C:/Data" gives
// "C:/Data/WindowLayout/workspaces.json".
QString WindowTilingManager::libraryURL() const {
    return QDir(QDir(platform_.folders.applicationSupport).filePath(QStringLiteral("WindowLayout")))
        .filePath(QStringLiteral("workspaces.json"));
}

// Keeps the app the user came from, even after this program's own window takes the front. With own
// pid 400, an app with pid 812 in front is stored; when 400 then comes to the front, the early
// return leaves 812 in place.
void WindowTilingManager::rememberExternalFrontmostApp() {
    const std::optional<platform::RunningApp> front = platform_.workspace->frontmostApplication();
    // The workspace lists only apps with windows of their own, the regular apps here.
    if (!front || front->pid <= 0 || front->pid == platform_.workspace->ownPid()) return;
    lastExternalPID_ = front->pid;
}

// Has two halves: the list is refreshed and announced in every case, while moving windows back
// depends on the guard further down.
void WindowTilingManager::displaysDidChange() {
    displays_ = LayoutDisplay::currentDisplays(*platform_.screens);
    // Sent after the list is replaced, so a listener that calls displays() gets the new screens.
    emit displaysChanged();
    // Windows tiling placed follow their display's new work area, unless a command runs;
    // without window control this stays silent.
    const platform::Capabilities* capabilities = platform_.capabilities;
    // The null test has to stand before canMoveOtherWindows(), as capabilities may be null. A
    // change that arrives during a command or while suspended ends here; this method does not
    // queue it for later.
    if (busy() || suspended_ || placements_->intents().isEmpty() || !capabilities || !capabilities->canMoveOtherWindows()) return;
    // Raised before the task starts, so that a second screen change in the meantime stops at the
    // busy() test above instead of starting another pass over the same windows.
    setBusy(true);
    // The task is started in work_, which ties it to the manager whose parts it uses. The empty
    // completion handler means that nothing here follows on from its result.
    singleCommands_->reapplyPlacementIntents().start(work_, [] {});
}

const QList<SavedWindowWorkspace>& WindowTilingManager::workspaces() const { return workspaces_->workspaces(); }

const std::optional<QString>& WindowTilingManager::storageError() const { return workspaces_->storageError(); }

// The optional carries the error, so an empty result is the success case and a result that tests
// true is the failure. Callers used to a bool that means success must read it the other way round.
std::optional<WindowCommandError> WindowTilingManager::saveWorkspaces(const QList<SavedWindowWorkspace>& list) {
    return workspaces_->saveWorkspaces(list);
}

// There is no co_await here, so this is an ordinary function: it moves its arguments on and
// returns the part's task as it is. The other Async forwards in this file work the same way and
// leave starting or awaiting to the caller.
Async<WindowTilingWorkspaces::SaveWorkspaceResult> WindowTilingManager::saveWorkspace(QString name, QString icon) {
    return workspaces_->saveWorkspace(std::move(name), std::move(icon));
}

Async<void> WindowTilingManager::restoreWorkspace(SavedWindowWorkspace workspace) {
    return workspaces_->restoreWorkspace(std::move(workspace));
}

// ---- Per-Space grid state and a Space's layouts ----

std::optional<QString> WindowTilingManager::spaceKey(const SpaceTracker::SpaceInfo& space,
                                                     const QList<SpaceTracker::SpaceInfo>& in) {
    // Static, because the key is worked out from the Space and the given list without any manager
    // state. The result can be empty, so test it before using it as a key for per-Space data.
    return WindowSpaceLayouts::spaceKey(space, in);
}
std::optional<SpaceTracker::SpaceInfo> WindowTilingManager::currentSpace(const std::optional<QString>& displayUUID) const {
    return spaceLayouts_->currentSpace(displayUUID);
}
std::pair<WindowGridLayout, bool> WindowTilingManager::gridSelection(const SpaceTracker::SpaceInfo& space) const {
    return spaceLayouts_->gridSelection(space);
}
WindowGridLayout WindowTilingManager::gridLayout(const std::optional<QString>& forDisplayUUID) const {
    return spaceLayouts_->gridLayout(forDisplayUUID);
}
WindowGridLayout WindowTilingManager::arrangeLayout(const std::optional<QString>& forDisplayUUID) const {
    return spaceLayouts_->arrangeLayout(forDisplayUUID);
}
void WindowTilingManager::selectLayout(const WindowGridLayout& layout, const std::optional<QString>& forDisplayUUID) {
    spaceLayouts_->selectLayout(layout, forDisplayUUID);
}
void WindowTilingManager::applySpaceGrid(const std::optional<QString>& onDisplayUUID) {
    spaceLayouts_->applySpaceGrid(onDisplayUUID);
}
void WindowTilingManager::saveLastGrid(const std::optional<QString>& forDisplayUUID) {
    spaceLayouts_->saveLastGrid(forDisplayUUID);
}
// Returns a reference and not a snapshot. Copy the map before a loop that also changes selections;
// Qt containers share their data, so the copy is cheap until one side is modified.
const QMap<QString, SpaceGridSelection>& WindowTilingManager::lastGridBySpace() const {
    return spaceLayouts_->lastGridBySpace();
}
// Keyed by a 64-bit number, whereas lastGridBySpace() and recentLayoutsBySpace() use strings, so a
// key from those maps does not fit here.
const QMap<qint64, int>& WindowTilingManager::previousGridCellCountBySpace() const {
    return spaceLayouts_->previousGridCellCountBySpace();
}
const QMap<QString, QStringList>& WindowTilingManager::recentLayoutsBySpace() const {
    return spaceLayouts_->recentLayoutsBySpace();
}
const QStringList& WindowTilingManager::recentLayoutsOverall() const { return spaceLayouts_->recentLayoutsOverall(); }
void WindowTilingManager::recordRecentLayout(const QString& layoutID, const QString& spaceKey) {
    spaceLayouts_->recordRecentLayout(layoutID, spaceKey);
}
void WindowTilingManager::noteRecentLayout(const QString& layoutID) { spaceLayouts_->noteRecentLayout(layoutID); }
WindowSpaceLayouts::RecentLayoutIDs WindowTilingManager::recentLayoutIDs(const SpaceTracker::SpaceInfo& forSpace) const {
    return spaceLayouts_->recentLayoutIDs(forSpace);
}
QSet<QString> WindowTilingManager::spaceKeys(const QString& usingLayoutID) const {
    return spaceLayouts_->spaceKeys(usingLayoutID);
}
// Can return nothing, unlike gridLayout(), whose return type promises a layout in every case.
std::optional<WindowGridLayout> WindowTilingManager::lastGridLayout(const SpaceTracker::SpaceInfo& space) const {
    return spaceLayouts_->lastGridLayout(space);
}
bool WindowTilingManager::hasEnabledArrangeAutomation(const SpaceTracker::SpaceInfo& space) const {
    return spaceLayouts_->hasEnabledArrangeAutomation(space);
}
void WindowTilingManager::setArrangeOnEnter(bool on, const SpaceTracker::SpaceInfo& space,
                                            const std::optional<QString>& layoutID) {
    spaceLayouts_->setArrangeOnEnter(on, space, layoutID);
}
bool WindowTilingManager::hasSpaceWindowDefaults(const SpaceTracker::SpaceInfo& space) const {
    return spaceLayouts_->hasSpaceWindowDefaults(space);
}
SpaceWindowDefaults WindowTilingManager::effectiveWindowDefaults(const SpaceTracker::SpaceInfo& space) const {
    return spaceLayouts_->effectiveWindowDefaults(space);
}
void WindowTilingManager::setSpaceWindowDefaults(const std::optional<QString>& layoutID, const QString& mode,
                                                 const SpaceTracker::SpaceInfo& space) {
    spaceLayouts_->setSpaceWindowDefaults(layoutID, mode, space);
}
std::pair<WindowGridLayout, bool> WindowTilingManager::spaceGrid(const SpaceTracker::SpaceInfo& space) const {
    return spaceLayouts_->spaceGrid(space);
}
void WindowTilingManager::assignLayout(const QString& layoutID, const QSet<QString>& toSpaceKeys) {
    spaceLayouts_->assignLayout(layoutID, toSpaceKeys);
}
void WindowTilingManager::setSpaceGrid(const WindowGridLayout& layout, const std::optional<QString>& forDisplayUUID) {
    spaceLayouts_->setSpaceGrid(layout, forDisplayUUID);
}
void WindowTilingManager::chooseGrid(const WindowGridLayout& layout, const std::optional<QString>& forDisplayUUID) {
    spaceLayouts_->chooseGrid(layout, forDisplayUUID);
}
WindowSpaceLayouts::SpaceLayoutChoices WindowTilingManager::spaceLayoutChoices(
    const std::optional<QString>& forDisplayUUID) const {
    return spaceLayouts_->spaceLayoutChoices(forDisplayUUID);
}
QList<WindowGridLayout> WindowTilingManager::stripLayouts(const std::optional<QString>& forDisplayUUID,
                                                          double panelWidth) const {
    return spaceLayouts_->stripLayouts(forDisplayUUID, panelWidth);
}
std::optional<WindowGridLayout> WindowTilingManager::layoutMatchingCells(const QList<QRectF>& cells,
                                                                         const std::optional<QString>& excludingID) const {
    return spaceLayouts_->layoutMatchingCells(cells, excludingID);
}

// ---- Arranging windows ----

const std::optional<GridRotationState>& WindowTilingManager::gridRotationState() const {
    return arrangeRequests_->gridRotationState();
}
void WindowTilingManager::setGridRotationState(const std::optional<GridRotationState>& state) {
    arrangeRequests_->setGridRotationState(state);
}

Async<void> WindowTilingManager::arrangeWindows(ArrangeRequest request) {
    return arrangeRequests_->arrangeWindows(std::move(request));
}
const std::optional<GridArrangementCycle>& WindowTilingManager::gridArrangementCycle() const {
    return arrangeRequests_->gridArrangementCycle();
}
Async<void> WindowTilingManager::waitForWindowsToSettle(double timeout) {
    return arrangeRequests_->waitForWindowsToSettle(timeout);
}
// The state comes by value, so the task works on its own copy even if setGridRotationState()
// replaces the stored one while it runs.
Async<void> WindowTilingManager::rotateArrangedWindows(GridRotationState state) {
    return arrangeRequests_->rotateArrangedWindows(std::move(state));
}
QList<int> WindowTilingManager::rotationOrder(const QList<QRectF>& cells) { return WindowArrangeRequests::rotationOrder(cells); }
void WindowTilingManager::rotateGridWindows() { arrangeRequests_->rotateGridWindows(); }
// Both arguments go into an Async task as references, so the caller has to keep the layout and the
// window list alive until that task has finished.
Async<bool> WindowTilingManager::openMissingApps(const WindowGridLayout& layout, const QList<TileWindow>& visible) {
    return arrangeRequests_->openMissingApps(layout, visible);
}
Async<void> WindowTilingManager::waitForAppWindows(QHash<QString, int> expected) {
    return arrangeRequests_->waitForAppWindows(std::move(expected));
}
void WindowTilingManager::arrange(const WindowGridLayout& layout, const std::optional<QString>& displayUUID, bool smart,
                                  bool keepGridOpen, bool onlyIfNeeded) {
    arrangeRequests_->arrange(layout, displayUUID, smart, keepGridOpen, onlyIfNeeded);
}
void WindowTilingManager::arrangeCurrentSpace(const WindowGridLayout& layout, const std::optional<QString>& onDisplayUUID) {
    arrangeRequests_->arrangeCurrentSpace(layout, onDisplayUUID);
}
void WindowTilingManager::arrangeSpace(const WindowGridLayout& layout, bool mirrored, const SpaceTracker::SpaceInfo& space) {
    arrangeRequests_->arrangeSpace(layout, mirrored, space);
}
void WindowTilingManager::arrangeBuiltIn(WindowArrangement arrangement) { arrangeRequests_->arrangeBuiltIn(arrangement); }
void WindowTilingManager::applySpaceWindowDefaults(const SpaceTracker::SpaceInfo& space) {
    arrangeRequests_->applySpaceWindowDefaults(space);
}
void WindowTilingManager::activateSpaceWindowDefaults() { arrangeRequests_->activateSpaceWindowDefaults(); }

// ---- Placing one window ----

WindowMinimumSizes& WindowTilingManager::minimumSizes() const { return placements_->minimumSizes(); }
const QMap<QString, AppPlacementPreference>& WindowTilingManager::appPlacementPreferences() const {
    return placements_->appPlacementPreferences();
}
void WindowTilingManager::learnPlacement(const QRectF& unitCell, const TileWindow& window) {
    placements_->learnPlacement(unitCell, window);
}
void WindowTilingManager::forgetAppPlacementPreferences() { placements_->forgetAppPlacementPreferences(); }
Async<std::optional<WindowPlacements::TargetWindow>> WindowTilingManager::targetWindow() {
    return placements_->targetWindow();
}
Async<void> WindowTilingManager::snapTarget(WindowTile tile, bool viaHotkey) {
    return placements_->snapTarget(tile, viaHotkey);
}
// The window and the display are taken by value and moved on, so the task has its own display data
// even if displaysDidChange() replaces the list meanwhile. A QRectF is just four numbers, so there
// is nothing to gain from moving the target.
Async<bool> WindowTilingManager::place(TileWindow window, QRectF target, LayoutDisplay display, bool reportFailure,
                                       bool allowConstrainedSize, bool requireCellFit) {
    return placements_->place(std::move(window), target, std::move(display), reportFailure, allowConstrainedSize,
                              requireCellFit);
}
void WindowTilingManager::finishDrop(quint32 windowID, qint64 startedAtMs) { placements_->finishDrop(windowID, startedAtMs); }
void WindowTilingManager::reconcileInterruptedPlacement(const TileWindow& window, const QRectF& target) {
    placements_->reconcileInterruptedPlacement(window, target);
}

// ---- Single-window commands ----

Async<bool> WindowTilingManager::drop(TileWindow window, QRectF target, LayoutDisplay display, bool allowConstrainedSize,
                                      bool requireCellFit, std::optional<QRectF> learningFraction, CancelToken cancel) {
    return singleCommands_->drop(std::move(window), target, std::move(display), allowConstrainedSize, requireCellFit,
                                 learningFraction, std::move(cancel));
}
Async<bool> WindowTilingManager::dropSwapping(TileWindow window, QRectF target, LayoutDisplay display,
                                              std::optional<QRectF> previousFrame, QList<QRectF> cellFrames,
                                              std::optional<QRectF> learningFraction, CancelToken cancel) {
    return singleCommands_->dropSwapping(std::move(window), target, std::move(display), previousFrame,
                                         std::move(cellFrames), learningFraction, std::move(cancel));
}
Async<bool> WindowTilingManager::swapPlace(TileWindow a, QRectF aHome, QRectF aTarget, TileWindow b, QRectF bHome,
                                           QRectF bTarget, LayoutDisplay display) {
    return singleCommands_->swapPlace(std::move(a), aHome, aTarget, std::move(b), bHome, bTarget, std::move(display));
}
void WindowTilingManager::swapWindows(const QRectF& firstCell, const QRectF& secondCell, const LayoutDisplay& display) {
    singleCommands_->swapWindows(firstCell, secondCell, display);
}
void WindowTilingManager::sendFrontWindowToCell() { singleCommands_->sendFrontWindowToCell(); }
Async<void> WindowTilingManager::restoreOriginalFrame() { return singleCommands_->restoreOriginalFrame(); }
Async<void> WindowTilingManager::moveWindowToOtherDisplay(int direction, bool swap) {
    return singleCommands_->moveWindowToOtherDisplay(direction, swap);
}

// The placer is a shared object and not one of the owned parts, so its lifetime is not managed by
// this class.
void WindowTilingManager::refreshAutoPlacer() { WindowAutoPlacer::shared().refresh(); }

// ---- Start-up and tiling hotkeys ----

void WindowTilingManager::start() {
    // Without this guard a second call would connect the lambdas below once more, and each app
    // switch would then be handled twice.
    if (started_) return;
    started_ = true;
    // Records the app in front at this moment. The signal connected below comes with a later
    // switch, so without this call lastExternalPID() would stay empty until then.
    rememberExternalFrontmostApp();
    // Each reaction runs on a later turn of the main queue.
    connect(platform_.workspace, &platform::Workspace::appActivated, this, [this] {
        // Passing this as the connect context drops the connection when the manager is destroyed.
        // It goes to post() as well, because the queued call runs after the signal has returned.
        platform_.scheduler->post([this] {
            // Comes before the refresh, so lastExternalPID() is already up to date when the placer
            // runs.
            rememberExternalFrontmostApp();
            refreshAutoPlacer();
        }, this);
    });
    // Queued for the same reason: displaysDidChange() reads the screens and may start moving
    // windows, which then happens after the code that emitted the signal has returned.
    connect(platform_.screens, &platform::Screens::screensChanged, this,
            [this] { platform_.scheduler->post([this] { displaysDidChange(); }, this); });
    // keyboard may be null, whereas workspace, screens and scheduler are used unchecked and have
    // to be present. Without a keyboard object the suggested shortcut is simply not reapplied when
    // the layout changes.
    if (platform_.keyboard)
        connect(platform_.keyboard, &platform::KeyboardLayout::layoutChanged, this,
                [this] { platform_.scheduler->post([this] { applySuggestedGridShortcut(); }, this); });
    // Comes after the front app has been recorded, so a hotkey pressed right away can already find
    // it.
    registerHotkeys();
    WindowTilingDragController::shared().start();
    WindowAutoPlacer::shared().start();
    WindowTrayPort::shared().recoverFromJournal();
    // An unreadable saved-workspace file lists as no workspaces and refuses every save: say
    // so once, or the user only sees them gone.
    if (const std::optional<QString>& unreadable = storageError()) {
        // Set before the text, since the lifetime applies to the message that comes next. The
        // value is in seconds.
        setNextMessageLifetime(8);
        setMessage(*unreadable);
    }
}

// ---- end of start-up and tiling hotkeys ----

}  // namespace wendlow

#include "moc_WindowTilingManager.cpp"
