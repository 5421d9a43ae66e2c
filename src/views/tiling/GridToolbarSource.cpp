/*
 * Forwards the toolbar's reads and commands to the shared tiling manager, drag controller and side
 * tray. It keeps no copy of their state: the getters ask the owning object at the time of the
 * call, so a listener that hears changed has to read the values again. The constructor funnels the
 * owners' separate signals into that one signal, which carries no hint of what changed. A few
 * commands do more than forward: arranging is refused in some states, a new gap also refreshes an
 * open grid, and the layout editor opens only after a delay.
 */
#include "views/tiling/GridToolbarSource.h"

#include "platform/Platform.h"
#include "services/windowlayout/GridTour.h"
#include "services/sidetray/WindowSideTray.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/settingskit/SettingsWindowOpener.h"


namespace wendlow {

namespace {
WindowTilingManager& tiling() { return WindowTilingManager::shared(); }
WindowTilingDragController& drag() { return WindowTilingDragController::shared(); }
constexpr double kEditorDelaySeconds = 0.45;
}  // namespace

GridToolbarSource::GridToolbarSource(QObject* parent) : QObject(parent) {
    WindowTilingManager& m = tiling();
    // The braced list compiles only while its signals share one signature; a signal with other
    // parameters needs a connect call of its own.
    for (auto signal : {&WindowTilingManager::layoutListChanged, &WindowTilingManager::busyChanged,
                        &WindowTilingManager::preferredLayoutIDChanged, &WindowTilingManager::gridMirroredChanged,
                        &WindowTilingManager::dropLayoutChanged, &WindowTilingManager::gapChanged,
                        &WindowTilingManager::quickPickEnabledChanged, &WindowTilingManager::spaceWindowDefaultsChanged})
        connect(&m, signal, this, &GridToolbarSource::changed);
    WindowTilingDragController& d = drag();
    for (auto signal : {&WindowTilingDragController::liveGridEditingChanged,
                        &WindowTilingDragController::hasGridChangesToSaveChanged,
                        &WindowTilingDragController::helpPanelOpenChanged, &WindowTilingDragController::plusTileActiveChanged})
        connect(&d, signal, this, &GridToolbarSource::changed);
    connect(&d, &WindowTilingDragController::stripChanged, this, &GridToolbarSource::changed);
    // trayOpen() reads the tray itself, so the tray's own signal has to be passed on too.
    connect(&WindowSideTray::shared(), &WindowSideTray::activeChanged, this, &GridToolbarSource::changed);
}

QList<WindowGridLayout> GridToolbarSource::stripLayouts(const std::optional<QString>& displayUUID) {
    return drag().stripLayouts(displayUUID);
}

// Falls back to the current layout, so the caller gets a layout even when no drop layout is set;
// openGridLayout() can come back empty instead.
WindowGridLayout GridToolbarSource::shownLayout() const {
    return tiling().dropLayout() ? *tiling().dropLayout() : tiling().currentLayout();
}

std::optional<WindowGridLayout> GridToolbarSource::openGridLayout() const { return tiling().openGridLayout(); }

std::optional<WindowGridLayout> GridToolbarSource::layout(const QString& id) const {
    // The const local keeps the range loop from detaching the shared list.
    const QList<WindowGridLayout> all = tiling().layouts();
    for (const WindowGridLayout& l : all)
        if (l.id == id) return l;
    // An unknown id gives no layout; with duplicate ids the first in the list wins.
    return std::nullopt;
}

int GridToolbarSource::spacesUsing(const QString& layoutID) const { return int(tiling().spaceKeys(layoutID).size()); }
bool GridToolbarSource::liveGridEditing() const { return drag().liveGridEditing(); }
bool GridToolbarSource::hasGridChangesToSave() const { return drag().hasGridChangesToSave(); }
bool GridToolbarSource::helpPanelOpen() const { return drag().helpPanelOpen(); }
bool GridToolbarSource::plusTileActive() const { return drag().plusTileActive(); }
bool GridToolbarSource::busy() const { return tiling().busy(); }
bool GridToolbarSource::trayOpen() const { return WindowSideTray::shared().active(); }
bool GridToolbarSource::quickPickEnabled() const { return tiling().quickPickEnabled(); }
double GridToolbarSource::gap() const { return tiling().gap(); }

QString GridToolbarSource::saveChangesHelp() const { return drag().saveChangesHelp(); }
void GridToolbarSource::selectLayout(const WindowGridLayout& layout) { drag().selectLayout(layout); }
void GridToolbarSource::startNewGrid() { drag().startNewGrid(); }

// Only the id is passed on, so the other fields of the given layout have no effect here.
void GridToolbarSource::deleteStripLayout(const WindowGridLayout& layout, const std::optional<QString>& displayUUID) {
    drag().deleteStripLayout(layout.id, displayUUID);
}

void GridToolbarSource::endLiveGridEditing() { drag().endLiveGridEditing(); }
void GridToolbarSource::saveEditedGrid() { drag().saveGridChanges(); }
void GridToolbarSource::saveEditedGridAsCopy() { drag().saveGridAsCopy(); }

void GridToolbarSource::smartArrangeGrid(const std::optional<QString>& displayUUID) {
    // Does nothing while the side tray is active or the grid tour is running.
    if (trayOpen() || GridTour::shared().active()) return;
    drag().gridKeys().arrangeVisibleWindows(displayUUID);
}

void GridToolbarSource::setHelpPanelOpen(bool open) { drag().setHelpPanelOpen(open); }

void GridToolbarSource::setGap(double gap) {
    // The gap is stored before the early return, so it is kept even with no drop layout, and
    // before the refreshes below, so they come after the new value is set.
    tiling().setGap(gap);
    if (!tiling().dropLayout()) return;
    drag().updateGridPanels();
    // The panels can be up to date without an overlay layout; then there are no cells to send and
    // the windows are left alone.
    if (const std::optional<WindowGridLayout> shown = drag().overlayLayout())
        tiling().requestGridAttachmentUpdate(shown->cells, true, false);
}

void GridToolbarSource::setQuickPickEnabled(bool on) { tiling().setQuickPickEnabled(on); }
void GridToolbarSource::openSideTray() { tiling().openSideTray(); }
void GridToolbarSource::returnToGrid() { tiling().showGridFromTray(); }

void GridToolbarSource::openLayoutEditor(const WindowLayoutRequest& request) {
    // The grid is closed at once, also when there is no scheduler to open the editor later.
    tiling().closeGrid(true);
    platform::Platform& platform = platform::Platform::current();
    if (!platform.scheduler) return;
    // The request is captured by value because the caller's reference may be gone when the delay
    // ends. The callback uses no member of this object, and the manager, not this object, is what
    // the scheduler is given along with it.
    platform.scheduler->after(
        platform::seconds(kEditorDelaySeconds),
        [request] {
            SettingsWindowOpener::show(SettingsSection::Windows, std::nullopt, WindowSettingsPage::Layouts,
                                       std::nullopt, 0, request);
        },
        &WindowTilingManager::shared());
}

}  // namespace wendlow

#include "moc_GridToolbarSource.cpp"
