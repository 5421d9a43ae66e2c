#pragma once

#include "services/layoutmodel/LayoutDisplay.h"
#include "services/layoutmodel/TileWindow.h"

#include <QRectF>

namespace wendlow {

// One window the user placed from the side tray while it was open.
struct WindowTrayPlacement {
    TileWindow window;
    QRectF fraction;  // the cell as a unit rectangle of the display's work area
    LayoutDisplay display;
    qint64 spaceID = 0;  // the Space it was placed on
};

}  // namespace wendlow
