// The placement indicator ("Placing…", "Swapping…", "Arranging…") and the arrangement mask.

#include "services/windowlayout/WindowTilingDragController.h"

namespace wendlow {

// The flag and the text are stored even when no factory can build the panel, so they tell what was
// asked for. The panel is built at first use and then reused.
void WindowTilingDragController::showPlacementIndicator(const QString& text, const QRectF& over) {
    placementIndicatorShown_ = true;
    placementIndicatorText_ = text;
    if (!placementIndicator_ && overlayFactory_) placementIndicator_ = overlayFactory_->makePlacementIndicator();
    if (!placementIndicator_) return;
    // The match needs the single ellipsis character; text with three dots, like any other text,
    // gets the name for placing.
    const QString name = text == QStringLiteral("Arranging\u2026")  ? QStringLiteral("Arranging windows")
                         : text == QStringLiteral("Swapping\u2026") ? QStringLiteral("Swapping windows")
                                                                   : QStringLiteral("Placing window");
    placementIndicator_->show(text, name, over);
}

// Hides without asking which placement is current, and takes the mask down as well.
void WindowTilingDragController::hidePlacementIndicator() {
    placementIndicatorShown_ = false;
    arrangementMaskShown_ = false;
    if (placementIndicator_) placementIndicator_->hide();
    if (arrangementMask_) arrangementMask_->hide();
}

void WindowTilingDragController::hidePlacementIndicatorIfGeneration(qint64 expected) {
    // An older placement never hides the indicator of a newer one.
    if (generation != expected) return;
    // The arrangement mask is left alone here; only hidePlacementIndicator() removes it.
    placementIndicatorShown_ = false;
    if (placementIndicator_) placementIndicator_->hide();
}

void WindowTilingDragController::showArrangementMask(const QRectF& over) {
    // Set even if no mask can be built, and the indicator below is still shown.
    arrangementMaskShown_ = true;
    if (!arrangementMask_ && overlayFactory_) arrangementMask_ = overlayFactory_->makeArrangementMask();
    if (arrangementMask_) arrangementMask_->show(over);
    // The indicator (above the mask) says what is happening.
    showPlacementIndicator(QStringLiteral("Arranging\u2026"), over);
}

}  // namespace wendlow
