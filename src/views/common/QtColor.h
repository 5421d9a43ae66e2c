#pragma once

#include "services/core/DynamicColor.h"

#include <QColor>

namespace wendlow {

// A colour for drawing. Components are handed over as doubles at the last moment.
QColor qColor(const RGBColor& color);
// The variant for the app's effective appearance now (dark, else light).
QColor qColor(const DynamicColor& color);

// Mixes two colours in sRGB channel by channel as a × (1 − t) + b × t, opaque. A colour that
// is not valid counts as the system grey; t is not clamped.
QColor blendColors(const QColor& a, const QColor& b, double fraction);

// `top` laid over `bottom` by its alpha; the result is as opaque as `bottom`.
QColor composite(const QColor& top, const QColor& bottom);
// The contrast ratio of two opaque colours (1 to 21) by their relative luminance.
double contrastRatio(const QColor& a, const QColor& b);
// `preferred` laid over `backdrop` when that reads at `minimum` contrast or better, else
// white or a black, whichever stands out more (white or pure black always reaches 4.5).
QColor legibleInk(const QColor& preferred, const QColor& backdrop, double minimum = 4.5);
// A tile of `color` at `fillOpacity` on the opaque `backdrop`, under a white gloss that fades
// from `glossTopOpacity` at its top to nothing at its bottom, as it shows half way down (where
// a number drawn on it sits).
QColor glossedTileMiddle(const QColor& color, double fillOpacity, double glossTopOpacity, const QColor& backdrop);

// White, black and grey levels with an alpha, as the drawings use them.
inline QColor white(double alpha) { return QColor::fromRgbF(1, 1, 1, float(alpha)); }
inline QColor black(double alpha) { return QColor::fromRgbF(0, 0, 0, float(alpha)); }
inline QColor grey(double level, double alpha = 1) {
    return QColor::fromRgbF(float(level), float(level), float(level), float(alpha));
}

}  // namespace wendlow
