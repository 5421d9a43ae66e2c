/*
 * Takes tray cards dropped on a small picture of the grid and has the tray place their windows.
 * Each drag event goes through dropCell, which checks the dragged id, the tray's records and the
 * open layout before it looks for a cell. The result is kept as the hovered cell and passed to the
 * artwork, a child widget lying over the picture painted here. A drop works out its cell afresh
 * and hands the tray both the cell's frame and its unit rectangle.
 */
#include "views/tiling/WindowSideTrayGrid.h"

#include "services/core/Log.h"
#include "services/sidetray/WindowSideTray.h"
#include "services/sidetray/WindowSideTrayRules.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/tiling/WindowSlotArtwork.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

namespace wendlow {

namespace {

// Empty when the drag does not carry the tray's own format or when the parser refuses its text, so
// foreign drags find no cell.
std::optional<quint32> payload(const QMimeData* data) {
    if (!data || !data->hasFormat(WindowSideTray::pasteboardType)) return std::nullopt;
    return WindowSideTrayRules::parsePayload(QString::fromUtf8(data->data(WindowSideTray::pasteboardType)));
}

}  // namespace

WindowSideTrayGrid::WindowSideTrayGrid(const platform::ScreenInfo& screen, QWidget* parent)
    : QWidget(parent), screen_(screen), artwork_(new WindowSlotArtwork(this)) {
    setAcceptDrops(true);
    setAccessibleName(QStringLiteral("Grid cells"));
}

void WindowSideTrayGrid::setUnderlay(const QImage& picture, const QRectF& source) {
    // The cache key tells whether both images share the same data without comparing pixels. An
    // equal picture loaded separately therefore counts as new.
    if (picture.cacheKey() == underlay_.cacheKey() && source == underlaySource_) return;
    underlay_ = picture;
    underlaySource_ = source;
    // A new picture may need the same pixel size, which paintEvent would take for a current copy,
    // so the old one is dropped here.
    underlayDrawn_ = QPixmap();
    update();
}

void WindowSideTrayGrid::paintEvent(QPaintEvent*) {
    if (underlay_.isNull()) return;
    // The cells above repaint on every drag move: the scaled picture is made once.
    const double ratio = devicePixelRatioF();
    // A view of 300 × 200 at a device ratio of 1.5 needs 450 × 300 pixels. The copy is made again
    // when the size or the ratio changes this.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (underlayDrawn_.size() != pixels && !pixels.isEmpty()) {
        QImage drawn(pixels, QImage::Format_ARGB32_Premultiplied);
        QPainter scale(&drawn);
        scale.setRenderHint(QPainter::SmoothPixmapTransform);
        scale.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), underlay_, underlaySource_);
        scale.end();
        underlayDrawn_ = QPixmap::fromImage(drawn);
        underlayDrawn_.setDevicePixelRatio(ratio);
    }
    QPainter p(this);
    p.drawPixmap(QPointF(0, 0), underlayDrawn_);
}

void WindowSideTrayGrid::resizeEvent(QResizeEvent*) {
    artwork_->setGeometry(rect());
    artwork_->update();
}

std::optional<int> WindowSideTrayGrid::dropCell(const QMimeData* data, const QPointF& local) const {
    const std::optional<quint32> id = payload(data);
    // The window may have left the tray since the drag began.
    if (!id || !WindowSideTray::shared().hasRecord(*id)) return std::nullopt;
    WindowTilingManager& manager = WindowTilingManager::shared();
    const std::optional<WindowGridLayout> layout = manager.openGridLayout();
    if (!layout) return std::nullopt;
    // The cells are laid out over this view's own rectangle, so the position must be in its
    // coordinates.
    return WindowSideTrayRules::dropCell(layout->cells, QRectF(rect()), manager.gap(), local);
}

void WindowSideTrayGrid::setHovered(std::optional<int> cell) {
    hovered_ = cell;
    artwork_->setHovered(cell);  // redraws on a change; the view's own drawing does not depend on it
}

void WindowSideTrayGrid::dragEnterEvent(QDragEnterEvent* event) {
    setHovered(dropCell(event->mimeData(), event->position()));
    // Entering is always accepted so the moves keep coming; only a cell takes the drop.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void WindowSideTrayGrid::dragMoveEvent(QDragMoveEvent* event) {
    setHovered(dropCell(event->mimeData(), event->position()));
    if (hovered_) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        // Refuses a drop at this place only; later moves still arrive and can be accepted.
        event->ignore();
    }
}

void WindowSideTrayGrid::dragLeaveEvent(QDragLeaveEvent*) { setHovered(std::nullopt); }

void WindowSideTrayGrid::dropEvent(QDropEvent* event) {
    // Worked out from the drop's own position rather than taken from hovered_, as the tray or the
    // grid may have changed since the last move.
    const std::optional<int> cell = dropCell(event->mimeData(), event->position());
    const std::optional<quint32> id = payload(event->mimeData());
    const std::optional<WindowGridLayout> layout = WindowTilingManager::shared().openGridLayout();
    if (!cell || !id || !layout) {
        // Let go where no cell takes it: the log says why nothing was placed.
        WLOG(QStringLiteral("[WindowSideTray] drop at (%1, %2) placed nothing: %3")
                 .arg(event->position().x())
                 .arg(event->position().y())
                 .arg(!id                                        ? QStringLiteral("not a tray card")
                      : !WindowSideTray::shared().hasRecord(*id) ? QStringLiteral("the window is no longer in the tray")
                      : !layout                                  ? QStringLiteral("no grid is open")
                                                                 : QStringLiteral("no cell there")));
        // Qt sends no leave event after a drop, so the highlight is cleared by hand on both ways
        // out.
        setHovered(std::nullopt);
        event->ignore();
        return;
    }
    WindowSideTray& tray = WindowSideTray::shared();
    const QRectF unit = layout->cells[*cell];
    tray.place(*id, screen_, tray.trayCellFrame(screen_, unit), unit);
    setHovered(std::nullopt);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

}  // namespace wendlow

#include "moc_WindowSideTrayGrid.cpp"
