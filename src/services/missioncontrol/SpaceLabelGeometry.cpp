/*
 * Computes where Space labels go, as pure functions of the rectangles and settings passed in, with
 * no state kept between calls. labelFrame places a label directly on a screen or a given
 * rectangle. overlayLabelRect does it for a thumbnail: it finds the picture with previewImageRect,
 * lays the label out at full screen size, scales it down and lets fit keep it clear of the
 * borders. Since y grows upwards here, QRectF's top() and y() give the lower edge.
 */
#include "services/missioncontrol/SpaceLabelGeometry.h"

#include <algorithm>

namespace wendlow::SpaceLabelGeometry {

QString labelText(const QString& name, int index, bool showIndex) {
    return showIndex ? QStringLiteral("(%1) %2").arg(index).arg(name) : name;
}

// The font follows the screen's height even when `rect` is smaller. On a 1600 by 1000 screen at
// scale 1 the font size is 180, so a text 400 wide gives 400 + 540 = 940, within the limits of 240
// and 1520. The height is 350, and `bottom` puts y at 50, `top` at 600.
QRectF labelFrame(const QRectF& screenFrame, const std::optional<QRectF>& rect, bool fullScreen,
                  MCLabelPosition position, double textWidth, double fontScale) {
    const QRectF r = rect.value_or(screenFrame);
    if (fullScreen) return r;
    const double f = fontSize(screenFrame.height(), fontScale);
    double width = std::max(textWidth + 3 * f, 0.15 * r.width());
    width = std::min(width, 0.95 * r.width());
    const double height = r.height() * 0.35 * fontScale;
    // y grows upwards: the top edge is the larger y.
    double y = 0;
    switch (position) {
    case MCLabelPosition::top: y = r.y() + r.height() - height - 0.05 * r.height(); break;
    case MCLabelPosition::center: y = r.center().y() - height / 2; break;
    case MCLabelPosition::bottom: y = r.y() + 0.05 * r.height(); break;
    }
    return {r.center().x() - width / 2, y, width, height};
}

// For a 245 by 170 thumbnail of a 1600 by 1000 screen the inset is 16, the picture 213 by 133.125,
// and a strip of 20.875 stays free beneath it. A screen without width gives a picture of height 0.
QRectF previewImageRect(const QRectF& t, const QSizeF& screen) {
    const double inset = t.width() * 16.0 / 245.0;
    const double imageWidth = std::max(t.width() - 2 * inset, 0.0);
    const double available = std::max(t.height() - inset, 0.0);
    const double aspect = screen.width() > 0 ? screen.height() / screen.width() : 0;
    const double imageHeight = std::min(imageWidth * aspect, available);
    return {t.x() + inset, t.y() + t.height() - inset - imageHeight, imageWidth, imageHeight};
}

// Size is cut first, then position is clamped, so a rectangle that is small enough is only moved.
// Negative bounds count as size 0.
QRectF fit(const QRectF& r, const QRectF& b) {
    const double w = std::min(std::max(b.width(), 0.0), r.width());
    const double h = std::min(std::max(b.height(), 0.0), r.height());
    double x = std::max(r.center().x() - w / 2, b.left());
    double y = std::max(r.center().y() - h / 2, b.top());
    x = std::min(x, b.left() + b.width() - w);
    y = std::min(y, b.top() + b.height() - h);
    return {x, y, w, h};
}

QRectF overlayFrame(const QList<QRectF>& thumbnails, const QRectF& screenFrame) {
    QRectF u;
    // The first thumbnail replaces the null rectangle; later ones are united with it.
    for (const QRectF& t : thumbnails) u = u.isNull() ? t : u.united(t);
    if (u.isNull()) return {};
    const QRectF grown = u.adjusted(-48, -48, 48, 48).intersected(screenFrame);
    return grown.isEmpty() ? QRectF() : grown;
}

QRectF overlayLabelRect(const OverlayLabelInput& in) {
    const QRectF& s = in.screenFrame;
    const QRectF image = previewImageRect(in.thumbnail, s.size());
    if (image.width() <= 0 || image.height() <= 0 || s.width() <= 0 || s.height() <= 0) return {};
    const double sx = image.width() / s.width();
    const double sy = image.height() / s.height();
    // Keeps the label off the border: a width of 3 gives a margin of 8.
    const double g = in.borders ? 6.5 + in.borderWidth * 0.5 : 0;
    QRectF r, b;
    // Takes precedence over fillPreview. The label fills the strip under the picture, with the
    // margin only at the sides; when the picture reaches the thumbnail's lower edge the strip has
    // no height and there is no label.
    if (in.coverDesktopNames) {
        const double stripHeight = image.y() - in.thumbnail.y();
        r = {image.x(), in.thumbnail.y(), image.width(), stripHeight};
        b = {image.x() + g, in.thumbnail.y(), std::max(image.width() - 2 * g, 0.0), stripHeight};
    } else if (in.fillPreview) {
        r = image;
        b = image.adjusted(g, g, -g, -g);
    } else {
        // Laid out in screen units, as the text width is measured at the base font, then scaled
        // per axis, because a picture cut in height has a different vertical scale.
        const double base = fontSize(s.height(), in.fontScale);
        double w = in.textWidth + 3 * base;
        if (w <= 0.15 * s.width()) w = 0.15 * s.width();
        if (w > 0.95 * s.width()) w = 0.95 * s.width();
        const double h = 0.35 * s.height() * in.fontScale;
        double e = 0;
        switch (in.position) {
        case MCLabelPosition::top: e = s.height() - h - 0.05 * s.height(); break;
        case MCLabelPosition::center: e = (s.height() - h) * 0.5; break;
        case MCLabelPosition::bottom: e = 0.05 * s.height(); break;
        }
        r = image.intersected(
            QRectF(image.x() + (s.width() - w) * sx * 0.5, image.y() + e * sy, w * sx, h * sy));
        b = image.adjusted(g, g, -g, -g);
    }
    if (r.width() <= 0 || r.height() <= 0) return {};
    // With a picture scale of 0.133, a bottom offset of 50 shrinks to about 6.7, so a margin of 8
    // pushes the label up slightly.
    const QRectF out = fit(r, b);
    return out.width() > 0 && out.height() > 0 ? out : QRectF();
}

// Pure yellow gives 0.886 and takes black text; pure green gives 0.587 and takes white.
bool badgeTextIsBlack(const RGBColor& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b > 0.72; }

QRectF overviewArea(const QRectF& s, const QList<QRectF>& thumbnails) {
    double top = s.y() + s.height() - 40;
    if (!thumbnails.isEmpty()) {
        top = thumbnails.first().y();
        for (const QRectF& t : thumbnails) top = std::min(top, t.y());
    }
    // The height never falls below 1, even when a thumbnail reaches down to the screen's bottom.
    return {s.x(), s.y(), s.width(), std::max(top - s.y() - 8, 1.0)};
}

}  // namespace wendlow::SpaceLabelGeometry
