#pragma once

#include "platform/TextMetrics.h"

#include <QFont>

class QTextDocument;

namespace wendlow::platform {

// The desktop's general font: the application's font, which is the desktop's unless the app
// sets one, and follows it when the desktop changes it.
QFont desktopFont();

// The system font of a spec: the general font, or the fixed font for the monospaced
// designs; a rounded family when one is installed, else the general font. Monospaced
// digits are the general font: the common UI fonts here draw every digit equally wide.
QFont systemFont(const FontSpec& spec);

// The font emoji are drawn in, at `points`: an installed colour emoji face first, so a
// character the general font also has (☕, ✈) shows as the emoji at the emoji's size and not
// as the text face's small outline, then the general font.
QFont emojiFont(double points);

// Sizes `font` in layout points. Every layout here is measured in device-independent pixels,
// so a point of text is one such pixel, whatever DPI the desktop reports for printed points.
// Sizes round to whole pixels.
void setLayoutPointSize(QFont& font, double points);

// Lays `document` out with the same rule, so the point sizes a rich text stores (a note's,
// say) read at the size they were written at, beside the rest of the app's text.
void useLayoutPoints(QTextDocument& document);

}  // namespace wendlow::platform
