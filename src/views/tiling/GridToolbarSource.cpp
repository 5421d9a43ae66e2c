#include "views/tiling/GridToolbarSource.h"

#include "platform/Platform.h"
#include "services/windowlayout/GridTour.h"
#include "services/windowlayout/WindowLayoutStore.h"
#include "services/windowlayout/WindowSideTray.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/settings/SettingsWindowController.h"

#include <algorithm>

namespace wendlow {

namespace {
WindowTilingManager& tiling() { return WindowTilingManager::shared(); }
WindowTilingDragController& drag() { return WindowTilingDragController::shared(); }
constexpr double kEditorDelaySeconds = 0.45;
constexpr double kCommandMessageSeconds = 8;
}  // namespace

GridToolbarSource::GridToolbarSource(QObject* parent) : QObject(parent) {
    WindowTilingManager& m = tiling();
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
    connect(&WindowSideTray::shared(), &WindowSideTray::activeChanged, this, &GridToolbarSource::changed);
}

QList<WindowGridLayout> GridToolbarSource::stripLayouts(const std::optional<QString>&) {
    // The offered layouts up to the strip's length, the shown one always among them.
    QList<WindowGridLayout> all = tiling().layouts();
    const WindowGridLayout shown = shownLayout();
    const int length = 5;
    QList<WindowGridLayout> strip = all.mid(0, length);
    if (std::none_of(strip.cbegin(), strip.cend(), [&](const WindowGridLayout& l) { return l.id == shown.id; })) {
        if (strip.size() == length) strip.removeLast();
        strip.append(shown);
    }
    return strip;
}

WindowGridLayout GridToolbarSource::shownLayout() const {
    return tiling().dropLayout() ? *tiling().dropLayout() : tiling().currentLayout();
}

std::optional<WindowGridLayout> GridToolbarSource::openGridLayout() const { return tiling().openGridLayout(); }

std::optional<WindowGridLayout> GridToolbarSource::layout(const QString& id) const {
    const QList<WindowGridLayout> all = tiling().layouts();
    for (const WindowGridLayout& l : all)
        if (l.id == id) return l;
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

QString GridToolbarSource::saveChangesHelp() const {
    const std::optional<WindowGridLayout> shown = drag().overlayLayout();
    if (!shown || drag().plusTileActive()) return QStringLiteral("Save the edited grid to reuse it");
    QString help = QStringLiteral("Save the changes to \"%1\"").arg(shown->title);
    const int n = spacesUsing(shown->id);
    if (n > 0) help += QStringLiteral(" · Used on %1 Space%2").arg(n).arg(n == 1 ? QString() : QStringLiteral("s"));
    return help;
}

void GridToolbarSource::selectLayout(const WindowGridLayout& layout) {
    drag().setPlusTileActive(false);
    if (layout.id != shownLayout().id) {
        drag().setHasGridChangesToSave(false);
        tiling().changeOpenGridLayout(layout);
    } else {
        tiling().toggleGridMirrored();
    }
}

void GridToolbarSource::startNewGrid() {}

void GridToolbarSource::deleteStripLayout(const WindowGridLayout& layout, const std::optional<QString>&) {
    WindowLayoutStoreError error;
    if (!tiling().deleteLayout(layout.id, &error)) {
        tiling().setNextMessageLifetime(kCommandMessageSeconds);
        tiling().setMessage(error.message);
    }
}

void GridToolbarSource::endLiveGridEditing() { drag().endLiveGridEditing(); }
void GridToolbarSource::saveEditedGrid() {}
void GridToolbarSource::saveEditedGridAsCopy() {}

void GridToolbarSource::smartArrangeGrid(const std::optional<QString>& displayUUID) {
    if (!tiling().dropLayout() || tiling().busy() || trayOpen() || GridTour::shared().active()) return;
    tiling().arrange(shownLayout(), displayUUID, true, true, false);
}

void GridToolbarSource::setHelpPanelOpen(bool open) { drag().setHelpPanelOpen(open); }

void GridToolbarSource::setGap(double gap) {
    tiling().setGap(gap);
    if (!tiling().dropLayout()) return;
    drag().updateGridPanels();
    if (const std::optional<WindowGridLayout> shown = drag().overlayLayout())
        tiling().requestGridAttachmentUpdate(shown->cells, true, false);
}

void GridToolbarSource::setQuickPickEnabled(bool on) { tiling().setQuickPickEnabled(on); }
void GridToolbarSource::openSideTray() { tiling().openSideTray(); }
void GridToolbarSource::returnToGrid() { WindowSideTray::shared().finish(true); }

void GridToolbarSource::openLayoutEditor(const WindowLayoutRequest& request) {
    tiling().closeGrid(true);
    platform::Platform& platform = platform::Platform::current();
    if (!platform.scheduler) return;
    platform.scheduler->after(
        platform::seconds(kEditorDelaySeconds),
        [request] {
            SettingsWindowController::shared().show(SettingsSection::Windows, std::nullopt, WindowSettingsPage::Layouts,
                                                    std::nullopt, 0, request);
        },
        &WindowTilingManager::shared());
}

}  // namespace wendlow
