#pragma once

#include "platform/Screens.h"

#include <QRect>
#include <QRectF>

namespace wendlow {

// The whole logical pixels a panel takes for `frame` on `screen`: `frame` grown to whole
// pixels, kept on the screen, and trimmed where Qt, rounding each edge as it scales the panel
// by the screen's factor (1.5 maps a logical pixel to one and a half), would put its last
// device pixel past the screen's edge. Without a scale the aligned frame on the screen.
QRect alignedOnScreen(const QRectF& frame, const platform::ScreenInfo& screen);

}  // namespace wendlow
