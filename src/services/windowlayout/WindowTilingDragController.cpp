#include "services/windowlayout/WindowTilingDragController.h"

#include "services/core/Shared.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(WindowTilingDragController)

WindowTilingDragController::WindowTilingDragController(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

void WindowTilingDragController::start() { started_ = true; }

void WindowTilingDragController::gridStateChanged() {
    // A grid change ends any grid drawing and any gesture in progress.
    editingGrid = false;
    reset();
}

void WindowTilingDragController::layoutChanged() {}

void WindowTilingDragController::destinationChanged() {}

void WindowTilingDragController::refreshGridStyle() {}

void WindowTilingDragController::reset() { commandTapPending = false; }

void WindowTilingDragController::updateGridPanels() {}

void WindowTilingDragController::showPlacementIndicator(const QString&, const QRectF&) {
    placementIndicatorShown_ = true;
}

void WindowTilingDragController::hidePlacementIndicator() {
    placementIndicatorShown_ = false;
    arrangementMaskShown_ = false;
}

void WindowTilingDragController::showArrangementMask(const QRectF& over) {
    arrangementMaskShown_ = true;
    showPlacementIndicator(QStringLiteral("Arranging…"), over);
}

void WindowTilingDragController::configureLayoutKeys() {}

}  // namespace wendlow
