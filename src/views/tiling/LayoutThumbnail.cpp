/*
 * Paints a layout in one of two styles, chosen by whether it has valid app assignments; the
 * widget's own painting goes through the same static function that other painters can call
 * directly.
 */
#include "views/tiling/LayoutThumbnail.h"

#include "views/windowsettings/SetupMiniPreview.h"
#include "views/windowsettings/TileDiagram.h"

#include <QPainter>

namespace wendlow {

LayoutThumbnail::LayoutThumbnail(const WindowGridLayout& layout, QWidget* parent) : QWidget(parent), layout_(layout) {
    // Mouse events pass through to the widget that holds the thumbnail.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LayoutThumbnail::setLayout(const WindowGridLayout& layout) {
    // An equal layout causes no repaint.
    if (layout == layout_) return;
    layout_ = layout;
    update();
}

void LayoutThumbnail::paint(QPainter& painter, const QRectF& frame, const WindowGridLayout& layout) {
    const QMap<int, QStringList> apps = layout.validApps();
    if (apps.isEmpty())
        TileDiagram::paint(painter, frame, layout.cells, false, TileDiagram::tint(std::nullopt));
    else
        SetupMiniPreview::paint(painter, frame, layout.cells, apps, Qt::white);
}

void LayoutThumbnail::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, QRectF(rect()), layout_);
}

}  // namespace wendlow

#include "moc_LayoutThumbnail.cpp"
