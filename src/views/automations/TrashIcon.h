#pragma once

#include <QImage>

namespace wendlow {

// The "trash" symbol at the system font of `size` points, in the palette's danger red at
// 70 % opacity: the label of delete buttons.
QImage trashIconImage(double size, double scale = 1.0);

}  // namespace wendlow
