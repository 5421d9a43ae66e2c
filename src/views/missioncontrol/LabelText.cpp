/*
 * Composes one overview label out of up to four runs (index prefix, picture, emoji, name),
 * measures it and paints it on one line. build() first asks withIcon() for an icon version and
 * falls back to plain text when it gives none. width() and height() add up the same runs that
 * draw() later paints, so a caller can size a box before drawing. Pictures come from a
 * process-wide cache that has no lock, so all use has to stay on one thread.
 */
#include "views/missioncontrol/LabelText.h"

#include "platform/Platform.h"
#include "platform/SystemFont.h"
#include "services/settings/CustomIconStore.h"
#include "views/common/SymbolImages.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

// Pictures per icon value for the life of the process; a failed load is not kept.
QImage cachedIconImage(const QString& icon) {
    static QHash<QString, QImage> cache;
    const auto it = cache.constFind(icon);
    if (it != cache.cend()) return *it;
    QImage image;
    if (icon.startsWith(QLatin1String("custom:"))) {
        // Returning here keeps nothing in the cache, so the same icon can still load once a
        // platform exists.
        if (!platform::Platform::hasCurrent()) return {};
        image = CustomIconStore(platform::Platform::current()).customIconImage(icon.mid(7));
    } else {
        // Drawn large and white; tinted when used.
        image = SymbolImages::templateImage(icon, 64, 700, 2.0);
    }
    if (!image.isNull()) cache.insert(icon, image);
    return image;
}

// SourceIn keeps the mask's alpha and replaces its colour, so soft edges survive. The copied pixel
// ratio makes the mask land one to one: at ratio 2 a 128 px image is 64 units wide, and the fill,
// given as 128 units, simply runs over the edge.
QImage tinted(const QImage& mask, const QColor& color) {
    QImage out(mask.size(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(mask.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawImage(0, 0, mask);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    return out;
}

}  // namespace

QFont boldLabelFont(double size) {
    // The size is in screen units, like the frames worked out from it: a font in points would
    // be drawn larger by the screen's dots per inch over 72 and no longer fit its label.
    QFont font = platform::systemFont({std::max(size, 1.0), 700, platform::FontDesign::Default});
    // Rounded to whole pixels and held to at least 1, since Qt refuses a pixel size of 0: 14.6
    // gives 15, 0.3 gives 1.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    return font;
}

// The colour's own alpha is not read; a caller that wants it passes it as `alpha`.
QColor labelColor(const RGBColor& c, double alpha) {
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(std::clamp(alpha, 0.0, 1.0)));
}

// Leaves `font` and `text` unset. build() fills them in, and until then width() and height() would
// measure the prefix in a default font.
std::optional<LabelText> LabelText::withIcon(const std::optional<QString>& icon, const QFont& iconFont,
                                             const QColor& color, std::optional<int> index) {
    if (!icon || icon->isEmpty()) return std::nullopt;
    LabelText t;
    t.iconFont = iconFont;
    t.color = color;
    if (index) t.prefix = QStringLiteral("(%1) ").arg(*index);
    if (icon->startsWith(QLatin1String("emoji:"))) {
        t.emoji = icon->mid(6).trimmed();
        if (t.emoji.isEmpty()) return std::nullopt;
        return t;
    }
    const QImage image = cachedIconImage(*icon);
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return std::nullopt;
    const bool custom = icon->startsWith(QLatin1String("custom:"));
    // A custom picture keeps its own colours; a symbol is only a mask and takes the text colour.
    t.icon = custom ? image : tinted(image, color);
    // pixelSize() is -1 for a font set in points, hence the second choice.
    const double size = iconFont.pixelSize() > 0 ? iconFont.pixelSize() : iconFont.pointSizeF();
    // The longer side becomes the font size and the shape is kept: 128 × 64 at size 20 gives 20 ×
    // 10.
    const double scale = size / std::max(image.width(), image.height());
    t.iconSize = QSizeF(image.width(), image.height()) * scale;
    return t;
}

LabelText LabelText::build(const QString& name, std::optional<int> index, const std::optional<QString>& icon,
                           MCLabelIconStyle style, const QFont& font, const QFont& iconFont, const QColor& color) {
    if (style != MCLabelIconStyle::off) {
        // An icon that cannot be shown falls through to the plain text below, so even the
        // icon-only style then shows the name.
        if (std::optional<LabelText> t = withIcon(icon, iconFont, color, index)) {
            t->font = font;
            if (style == MCLabelIconStyle::iconAndName) t->text = QLatin1Char(' ') + name;
            return *t;
        }
    }
    LabelText t;
    t.font = font;
    t.iconFont = iconFont;
    t.color = color;
    // The index goes in first, so a name that itself contains "%1" or "%2" is left as typed.
    t.text = index ? QStringLiteral("(%1) %2").arg(*index).arg(name) : name;
    return t;
}

// Must count the same runs in the same fonts as draw(), or the centring there goes off.
double LabelText::width() const {
    const QFontMetricsF fm(font);
    double w = fm.horizontalAdvance(prefix) + fm.horizontalAdvance(text);
    if (icon) w += iconSize.width();
    if (!emoji.isEmpty()) w += QFontMetricsF(iconFont).horizontalAdvance(emoji);
    return w;
}

double LabelText::height() const {
    double h = QFontMetricsF(font).height();
    if (icon) h = std::max(h, iconSize.height());
    if (!emoji.isEmpty()) h = std::max(h, QFontMetricsF(iconFont).height());
    return h;
}

// Only a picture is dropped; an emoji is text and stays in.
QString LabelText::plain() const { return prefix + emoji + text; }

void LabelText::draw(QPainter& painter, const QRectF& box) const {
    if (box.width() <= 0 || box.height() <= 0) return;
    painter.save();
    // This replaces the caller's clip rather than narrowing it; the restore at the end brings the
    // caller's back.
    painter.setClipRect(box);
    painter.setPen(color);
    const QFontMetricsF fm(font);
    const double total = width();
    // Text wider than the box starts at its left edge, so only the end is lost.
    double x = box.left() + std::max((box.width() - total) / 2, 0.0);
    // Centres the span from ascent to descent: with ascent 15, descent 5 and the middle at 50, the
    // baseline is 55 and the text spans 40 to 60.
    const double baseline = box.center().y() + (fm.ascent() - fm.descent()) / 2;
    const double right = box.right();
    // Each run gets only the room left before `right` and moves x on by what was really drawn, so
    // the calls below must stay in reading order.
    const auto drawRun = [&](const QString& run, const QFont& f) {
        if (run.isEmpty() || x >= right) return;
        const QFontMetricsF m(f);
        const QString shown = m.elidedText(run, Qt::ElideRight, right - x);
        painter.setFont(f);
        painter.drawText(QPointF(x, baseline), shown);
        x += m.horizontalAdvance(shown);
    };
    drawRun(prefix, font);
    if (icon && x < right) {
        const double capHeight = fm.capHeight();
        // The picture is centred on the middle of the capitals, not on the line: baseline 55,
        // capitals 10 high and a picture 20 high put it from 40 to 60. It is not shortened like
        // text; the clip cuts what sticks out.
        const QRectF target(x, baseline - capHeight / 2 - iconSize.height() / 2, iconSize.width(), iconSize.height());
        painter.drawImage(target, *icon);
        x += iconSize.width();
    }
    drawRun(emoji, iconFont);
    drawRun(text, font);
    painter.restore();
}

}  // namespace wendlow
