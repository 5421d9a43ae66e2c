#pragma once

#include "services/core/DynamicColor.h"

#include <QColor>

namespace wendlow {

// A colour for drawing. Components are handed over as doubles at the last moment.
QColor qColor(const RGBColor& color);
// The variant for the app's effective appearance now (dark, else light).
QColor qColor(const DynamicColor& color);

}  // namespace wendlow
