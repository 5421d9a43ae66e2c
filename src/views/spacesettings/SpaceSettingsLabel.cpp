/*
 * Makes a QLabel ready to show in its constructor: the font comes from the shared tiling-menu
 * helper, and the colour is resolved once into the label's own palette.
 */
#include "views/spacesettings/SpaceSettingsLabel.h"

#include "views/common/QtColor.h"
#include "views/windowsettings/WindowTilingMenuParts.h"

namespace wendlow {

SpaceSettingsLabel::SpaceSettingsLabel(const QString& text, double points, int weight, const DynamicColor& color,
                                       QWidget* parent)
    : QLabel(text, parent) {
    setFont(tilingmenu::uiFont(points, weight));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, qColor(color));
    setPalette(p);
}

}  // namespace wendlow

#include "moc_SpaceSettingsLabel.cpp"
