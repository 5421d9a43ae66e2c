#pragma once

#include "services/core/RGBColor.h"
#include "services/settings/SettingsCatalogue.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace wendlow {

// The overview labels' formulas. Every rectangle here is in screen coordinates with the
// origin at the bottom left of the primary screen (ScreenCoordinates converts at the window).
namespace SpaceLabelGeometry {

// The label font's size and the label's corner radius follow the screen's height.
inline double fontSize(double screenHeight, double fontScale) { return screenHeight * 0.18 * fontScale; }
inline double cornerRadius(double screenHeight) { return screenHeight * 0.06; }
// The text margin on either side of a label.
inline double horizontalInset(double fontScale) { return 20 * fontScale; }

// "(index) name" with the index shown, else the name.
QString labelText(const QString& name, int index, bool showIndex);

// A label's frame inside `rect` (the screen's frame when none) on a screen `screenHeight`
// high, for a text `textWidth` wide drawn at fontSize(screenHeight, fontScale): the whole
// rectangle when `fullScreen`, else a label 3 font sizes wider than the text, between 15 % and
// 95 % of the width, 35 % × fontScale of the height, placed by `position`.
QRectF labelFrame(const QRectF& screenFrame, const std::optional<QRectF>& rect, bool fullScreen,
                  MCLabelPosition position, double textWidth, double fontScale);

// The desktop picture inside an overview thumbnail (inset 16/245 of its width at the left,
// right and top, the screen's aspect, at most the height left).
QRectF previewImageRect(const QRectF& thumbnail, const QSizeF& screenSize);

// `r` moved and cut to fit inside `bounds`, keeping its centre where it can.
QRectF fit(const QRectF& r, const QRectF& bounds);

// The overlay's frame: the thumbnails' union grown by 48 points, within the screen; empty
// when they do not meet the screen.
QRectF overlayFrame(const QList<QRectF>& thumbnails, const QRectF& screenFrame);

struct OverlayLabelInput {
    QRectF thumbnail;
    QRectF screenFrame;
    double textWidth = 0;  // the label text at the base font
    double fontScale = 1.1;
    double borderWidth = 3;
    bool borders = true;
    bool fillPreview = false;
    bool coverDesktopNames = false;
    MCLabelPosition position = MCLabelPosition::bottom;
};
// Where an overlay paints one Space's label (screen coordinates); empty: no label.
QRectF overlayLabelRect(const OverlayLabelInput& in);

// The "Current" badge's text is black on a colour lighter than 0.72 (luma), else white.
bool badgeTextIsBlack(const RGBColor& color);

// The large label's area below a screen's thumbnails: from the screen's bottom up to 8 points
// below the lowest thumbnail, or to 48 points below the screen's top without thumbnails.
QRectF overviewArea(const QRectF& screenFrame, const QList<QRectF>& thumbnails);

}  // namespace SpaceLabelGeometry

}  // namespace wendlow
