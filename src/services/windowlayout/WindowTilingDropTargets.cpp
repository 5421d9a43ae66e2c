// Drop targets and the preview: which zone or cell the pointer designates during a drag, and
// the preview panel and zone guide that show it.

#include "platform/KeyFormatter.h"
#include "services/windowlayout/DropZones.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

// Answers without changing any state, so it can be asked on each update. An empty result means
// that a release here has no target: no screen, a gap between cells, or no matching display.
std::optional<DropTarget> WindowTilingDragController::dropTarget(QPointF at) const {
    if (!platform_.screens) return std::nullopt;
    const QList<platform::ScreenInfo> all = screens();
    const platform::ScreenInfo* screen = nullptr;
    for (const platform::ScreenInfo& s : all)
        if (s.contains(at)) {
            screen = &s;
            break;
        }
    if (!screen) return std::nullopt;
    const WindowTilingManager& tiling = WindowTilingManager::shared();
    const QRectF work = screen->visibleFrame;
    DropTarget target;
    if (const std::optional<WindowGridLayout> layout = overlayLayout()) {
        // A slot chosen by number also holds while the pointer is on the part of the screen
        // outside the visible frame.
        if (!work.contains(at) && !numberedSlot) return std::nullopt;
        if (!(work.width() > 0) || !(work.height() > 0)) return std::nullopt;
        // A number key chooses the cell wherever the pointer is on that screen.
        const std::optional<int> index =
            numberedSlot ? numberedSlot
                         : gridCellHit(layout->cells, work, tiling.gap(), tiling.dropAnywhereInCell(), at);
        // The range check also covers a numbered slot that was chosen earlier and does not exist
        // in the present layout.
        if (!index || *index < 0 || *index >= layout->cells.size()) return std::nullopt;
        // The key counts cells from zero and the title from one: the third cell of a layout with
        // id a and title A gives a.2 and A · 3.
        target.key = layout->id + QLatin1Char('.') + QString::number(*index);
        target.title = layout->title + QStringLiteral(" \u00B7 ") + QString::number(*index + 1);
        target.fraction = layout->cells.at(*index);
    } else {
        const std::optional<WindowTile> tile = zoneHit(work, tiling.wideColumns(), at);
        if (!tile) return std::nullopt;
        // Zones use the raw tile value as key, which updatePreview() turns back into a tile for
        // the guide.
        target.key = rawValue(*tile);
        target.title = title(*tile);
        target.fraction = unitFrame(*tile, tiling.wideColumns());
    }
    bool matched = false;
    for (const LayoutDisplay& d : LayoutDisplay::currentDisplays(*platform_.screens))
        if (d.visibleFrame.rect() == work) {
            target.display = d;
            matched = true;
            break;
        }
    // A target must carry its display, so a screen whose visible frame equals none of the
    // displays' frames gives no target.
    if (!matched) return std::nullopt;
    // Zones get the same gap treatment as cells.
    target.frame = gridCellFrame(target.fraction, work, tiling.gap());
    return target;
}

void WindowTilingDragController::updatePreview() {
    // The order matters: visible drop targets or an open grid replace the single preview, which is
    // hidden first so that both never show together. Only the last part draws the preview and the
    // guide.
    if (dropTargetsVisible()) {
        hidePreview();
        updateGridPanels();
        if (dropTarget(pointer())) requestWindowResolution();
        return;
    }
    if (tilingGridIsOpen()) {
        hidePreview();
        updateGridHover();
        return;
    }
    const QPointF at = pointer();
    const std::optional<DropTarget> target = dropTarget(at);
    if (!target) {
        lastTile.reset();
        hidePreview();
        return;
    }
    // The poll comes here many times over the same target; comparing the key reports progress only
    // when the target changes.
    if (lastTile != target->key) {
        progress(QStringLiteral("preview tile=") + target->key);
        lastTile = target->key;
    }
    showPreview(target->title, target->frame);
    for (const platform::ScreenInfo& s : screens())
        if (s.contains(at)) {
            showGuide(s, windowTileFromRawValue(target->key));
            break;
        }
}

void WindowTilingDragController::ensurePreview() {
    // Without a factory preview_ stays null, so callers have to check it afterwards.
    if (preview_ || !overlayFactory_) return;
    // The hint is chosen once, when the preview is built.
    preview_ = overlayFactory_->makePreview(previewHint(WindowTilingManager::shared().dragActivation()));
}

QString WindowTilingDragController::previewHint(const QString& dragActivation) {
    // A tap of the key switches between the screen's zones and the grid while the mouse is held.
    if (dragActivation == QLatin1String("tap"))
        return platform::KeyFormatter::current().text(
            QStringLiteral("Release mouse to place  \u00B7  Tap \u2318 to switch  \u00B7  Esc exits"));
    return QStringLiteral("Release to place  \u00B7  Esc to cancel");
}

QString WindowTilingDragController::showTargetsPhrase(const QString& dragActivation, const QString& dragModifier) {
    const platform::KeyFormatter& keys = platform::KeyFormatter::current();
    if (dragActivation == QLatin1String("tap")) return keys.text(QStringLiteral("tap \u2318 once"));
    return keys.text(dragModifier == QLatin1String("command") ? QStringLiteral("hold \u2318")
                                                             : QStringLiteral("hold \u2303\u2325"));
}

void WindowTilingDragController::showPreview(const QString& title, const QRectF& frame) {
    ensurePreview();
    if (!preview_) {
        previewDestination = frame;
        return;
    }
    // Set before the early return, because a different target can have the same frame and still
    // needs its own caption.
    preview_->setTitle(title);
    // Only the caption may have changed: nothing moves.
    if (preview_->isVisible() && previewDestination == frame) return;
    previewDestination = frame;
    preview_->moveTo(frame, platform_.appearance && platform_.appearance->reduceMotion());
    // Listeners hear of a frame once. hidePreview() clears publishedPreview, so the same frame
    // shown again after hiding is announced again.
    if (publishedPreview != frame) {
        publishedPreview = frame;
        emit previewFrameChanged(frame);
    }
}

void WindowTilingDragController::showGuide(const platform::ScreenInfo& screen, std::optional<WindowTile> selected) {
    if (!guide_ && overlayFactory_) guide_ = overlayFactory_->makeGuide();
    if (!guide_) return;
    const QRectF work = screen.visibleFrame;
    guide_->place(work);
    // The guide takes the pointer relative to the visible frame: a pointer at (500, 325) over a
    // frame starting at (0, 25) becomes (500, 300).
    guide_->update(pointer() - work.topLeft(), selected, WindowTilingManager::shared().wideColumns());
    if (!guide_->isVisible()) guide_->show(platform_.appearance && platform_.appearance->reduceMotion());
}

void WindowTilingDragController::hidePreview() {
    if (preview_) preview_->hide();
    if (guide_) guide_->hide();
    // This runs on each update of a drag that is not armed, so the empty frame is sent only if a
    // real one was announced before. previewDestination is kept; showPreview() moves a hidden
    // panel anyway.
    if (!publishedPreview.isNull()) {
        publishedPreview = QRectF();
        emit previewFrameChanged(QRectF());
    }
}

}  // namespace wendlow
