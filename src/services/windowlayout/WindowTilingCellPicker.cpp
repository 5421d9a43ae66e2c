// The drag controller's side of the cell picker: the launchers over the open grid's badges,
// opening the picker for a launcher's cell and handing the chosen window to the placement.

#include "services/windowlayout/CellPickController.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <QPointer>

namespace wendlow {

bool WindowTilingDragController::cellPickerOpen() const { return CellPickController::shared().isOpen(); }

void WindowTilingDragController::closeCellPicker(bool animated) { CellPickController::shared().close(animated); }

void WindowTilingDragController::hideCellPickLaunchers() { CellPickController::shared().hideLaunchers(); }

void WindowTilingDragController::showCellPickLaunchers(const QList<CellPickCircle>& circles) {
    CellPickController& picker = CellPickController::shared();
    QPointer<WindowTilingDragController> self(this);
    // While the picker is open the grid's layout keys belong to its search field.
    picker.openChanged = [self](bool open) {
        if (self) self->gridKeys().cellPickOpenChanged(open);
    };
    QList<CellPickController::Circle> launchers;
    for (const CellPickCircle& c : circles) launchers.append({c.key, c.cell, c.frame, c.screen});
    picker.showLaunchers(launchers, [self](const CellPickController::Circle& c) {
        if (self) self->openCellPicker({c.key, int(c.cell), c.frame, c.screen});
    });
}

void WindowTilingDragController::openCellPicker(const CellPickCircle& circle) {
    if (WindowTilingManager::shared().busy()) return;
    QPointer<WindowTilingDragController> self(this);
    CellPickController::shared().open(circle.cell, circle.screen, circle.frame, [self, circle](const CellPickRow& row) {
        if (self) self->placePicked(row.window, circle.cell, circle.screen);
    });
}

}  // namespace wendlow
