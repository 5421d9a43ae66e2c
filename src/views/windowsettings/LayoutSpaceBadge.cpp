/*
 * Paints a Space's number in bold white, centred on a rounded square filled with the Space's
 * colour. The static helpers look up colour and name in the settings store by Space id and index,
 * so other views can show the same values without building a badge.
 */
#include "views/windowsettings/LayoutSpaceBadge.h"

#include "services/settings/SettingsManager.h"
#include "views/common/QtColor.h"
#include "views/windowsettings/WindowTilingMenuParts.h"

#include <QPainter>
#include <QPainterPath>

namespace wendlow {

// Number and colour are read once here, so a badge does not follow a later change of the Space's
// settings; its owner has to build a new one.
LayoutSpaceBadge::LayoutSpaceBadge(const SpaceTracker::SpaceInfo& space, int side, double cornerRadius,
                                   double fontPoints, QWidget* parent)
    : QWidget(parent),
      number_(QString::number(space.indexOnDisplay)),
      fill_(spaceColor(space)),
      radius_(cornerRadius),
      points_(fontPoints) {
    setFixedSize(side, side);
    // Clicks pass through to the widget beneath, so a badge does not block the control it sits on.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QColor LayoutSpaceBadge::spaceColor(const SpaceTracker::SpaceInfo& space) {
    QColor color = qColor(SettingsManager::shared().color(space.id, space.indexOnDisplay).color());
    color.setAlphaF(1);
    return color;
}

QString LayoutSpaceBadge::spaceName(const SpaceTracker::SpaceInfo& space) {
    return SettingsManager::shared().name(space.id, space.indexOnDisplay);
}

void LayoutSpaceBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius_, radius_);
    p.fillPath(shape, fill_);
    p.setPen(Qt::white);
    p.setFont(tilingmenu::uiFont(points_, QFont::Bold));
    p.drawText(rect(), Qt::AlignCenter, number_);
}

}  // namespace wendlow

#include "moc_LayoutSpaceBadge.cpp"
