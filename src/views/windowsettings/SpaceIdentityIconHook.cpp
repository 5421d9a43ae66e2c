#include "views/windowsettings/SpaceIdentityIconHook.h"

#include <QWidget>

namespace wendlow {

// HOOK: the automation editors' SpaceIdentityIcon takes this place once it lands; until then
// an empty square of its size.
QWidget* makeSpaceIdentityIcon(const SpaceTracker::SpaceInfo&, const QColor&, QWidget* parent) {
    auto* icon = new QWidget(parent);
    icon->setFixedSize(24, 24);
    return icon;
}

}  // namespace wendlow
