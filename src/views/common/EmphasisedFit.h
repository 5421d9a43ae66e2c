#pragma once

#include <QFont>

namespace wendlow {

// A row of one-line names where one is set heavier (the current one): the heavier face is
// wider, so it could cut a name the others show whole. This returns `emphasised` made a pixel
// at a time smaller, down to `leastPixelSize`, until `text` fits `width`, when the regular
// weight of the same font shows it whole; else `emphasised` unchanged (the text is cut as
// any other would be).
QFont emphasisedFontToFit(const QFont& emphasised, const QString& text, double width, int leastPixelSize);

}  // namespace wendlow
