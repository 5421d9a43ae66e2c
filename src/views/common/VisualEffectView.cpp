/*
 * Paints a widget's whole area as one rounded rectangle, in a part-opaque colour chosen from the
 * material and the light or dark appearance. The blending mode is only stored and has no effect on
 * the painting.
 */
#include "views/common/VisualEffectView.h"

#include "platform/Platform.h"
#include "services/core/AppearanceManager.h"

#include <QPainter>
#include <QPainterPath>

namespace wendlow {

VisualEffectView::VisualEffectView(Material material, BlendingMode blendingMode, QWidget* parent)
    : QWidget(parent), material_(material), blendingMode_(blendingMode) {
    // Without this the corners outside the rounded path, and the share the fill lets through,
    // would not show what lies behind.
    setAttribute(Qt::WA_TranslucentBackground);
}

void VisualEffectView::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    update();
}

QColor VisualEffectView::fillColor(bool dark) const {
    QColor c;
    switch (material_) {
    case Material::HudWindow:
        c = dark ? QColor(48, 48, 52) : QColor(236, 236, 240);
        c.setAlphaF(0.86f);
        break;
    case Material::Popover:
    case Material::Menu:
        c = dark ? QColor(40, 40, 44) : QColor(246, 246, 248);
        c.setAlphaF(0.92f);
        break;
    case Material::Sidebar:
    case Material::UnderWindowBackground:
        c = dark ? QColor(34, 34, 38) : QColor(242, 242, 246);
        c.setAlphaF(0.88f);
        break;
    }
    return c;
}

void VisualEffectView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    // The platform is checked first, so with none current the light fill is used.
    const bool dark = platform::Platform::hasCurrent() && isDarkAppearance();
    painter.fillPath(path, fillColor(dark));
}

}  // namespace wendlow

#include "moc_VisualEffectView.cpp"
