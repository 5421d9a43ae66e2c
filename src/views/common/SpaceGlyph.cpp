/*
 * Sorts an icon value into emoji, custom picture or symbol and draws it, or tells why it cannot.
 * paint and whyNotDrawn test the kinds in the same order, so a new kind has to go into both. The
 * widget only holds a value, a size and a colour and passes them to the static paint, which other
 * code can call with a painter of its own. Pictures are loaded anew on each call and nothing is
 * cached here.
 */
#include "views/common/SpaceGlyph.h"

#include "platform/SystemFont.h"

#include "services/core/AppearanceManager.h"
#include "services/settings/CustomIconStore.h"
#include "views/common/SymbolImages.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>

namespace wendlow {

namespace {

constexpr QStringView kEmojiPrefix = u"emoji:";
constexpr double kGlyphCornerRadius = 4;
constexpr int kMediumWeight = 500;

QImage customImage(const QString& icon) {
    const std::optional<QString> name = CustomIconStore::fileName(icon);
    // An empty image stands for each kind of failure, a missing platform included; callers test it
    // with isNull.
    if (!name || !platform::Platform::hasCurrent()) return {};
    return CustomIconStore().customIconImage(*name);
}

}  // namespace

SpaceGlyph::SpaceGlyph(const QString& icon, double size, const QColor& color, QWidget* parent)
    : QWidget(parent), icon_(icon), size_(size), color_(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SpaceGlyph::setIcon(const QString& icon) {
    icon_ = icon;
    updateGeometry();
    update();
}

void SpaceGlyph::setGlyphSize(double size) {
    size_ = size;
    // The size policy is fixed, so a layout follows sizeHint alone and has to be told that the
    // hint changed.
    updateGeometry();
    update();
}

void SpaceGlyph::setColor(const QColor& color) {
    color_ = color;
    update();
}

double SpaceGlyph::drawnSide(const QString& icon, double size) {
    // Must agree with the side paint uses: a picture that does not load gets a placeholder of
    // plain `size`.
    if (CustomIconStore::fileName(icon)) return customImage(icon).isNull() ? size : size + 2;
    return size;
}

std::optional<QString> SpaceGlyph::whyNotDrawn(const QString& icon) {
    if (icon.isEmpty()) return std::nullopt;
    if (icon.startsWith(kEmojiPrefix)) {
        const QString emoji = icon.mid(kEmojiPrefix.size());
        if (emoji.trimmed().isEmpty()) return QStringLiteral("the emoji is empty");
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, emoji);
        // The first boundary after the start must be the end of the text. Counting characters
        // would not do, as one emoji can be several code units, or several emoji joined into one.
        if (graphemes.toNextBoundary() != emoji.size()) return QStringLiteral("an emoji icon is one character");
        // A control character such as U+0007 is one grapheme and not white space, so it passes
        // both tests above.
        for (const QChar c : emoji)
            if (c.category() == QChar::Other_Control) return QStringLiteral("the emoji is a control character");
        // A character no font here has is laid out with glyph 0, which draws a box or nothing.
        QTextLayout layout(emoji, platform::emojiFont(16));
        // Glyph runs exist only once a line has been laid out.
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns())
            for (const quint32 glyph : run.glyphIndexes())
                if (glyph == 0) return QStringLiteral("no font here draws it");
        return std::nullopt;
    }
    if (const std::optional<QString> file = CustomIconStore::fileName(icon)) {
        if (customImage(icon).isNull()) return QStringLiteral("no picture of that name loads from the custom icons folder");
        return std::nullopt;
    }
    // The font is checked before the name, so a missing font is not reported as a wrong name.
    if (!SymbolImages::fontAvailable()) return QStringLiteral("the icon font is missing");
    if (!SymbolImages::hasSymbol(icon)) return QStringLiteral("no icon has that name");
    return std::nullopt;
}

void SpaceGlyph::paint(QPainter& painter, const QRectF& box, const QString& icon, double size, const QColor& color) {
    // Font, pen, hints and clip are put back by restore, so a caller's painter comes out as it
    // went in.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (icon.startsWith(kEmojiPrefix)) {
        // A font needs a size above zero, so tiny sizes are raised to 1.
        painter.setFont(platform::emojiFont(std::max(1.0, size)));
        // Colour emoji ignore the pen; a font without them draws in the text colour.
        const bool dark = platform::Platform::hasCurrent() && isDarkAppearance();
        painter.setPen(dark ? QColor(Qt::white) : QColor(Qt::black));
        painter.drawText(box, Qt::AlignCenter, icon.mid(kEmojiPrefix.size()));
    } else if (CustomIconStore::fileName(icon)) {
        const QImage image = customImage(icon);
        const double side = image.isNull() ? size : size + 2;
        const QRectF frame(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        QPainterPath clip;
        clip.addRoundedRect(frame, kGlyphCornerRadius, kGlyphCornerRadius);
        if (image.isNull()) {
            QColor grey(142, 142, 147);
            grey.setAlphaF(0.3f);
            painter.fillPath(clip, grey);
        } else {
            // Scaled to fill: the shorter side fits, the rest is cut off by the clip.
            const double scale = std::max(side / image.width(), side / image.height());
            // A 200 × 100 picture on a side of 20 is scaled by 0.2 to 40 × 20, and the clip cuts
            // 10 off at the left and at the right.
            const QSizeF drawn(image.width() * scale, image.height() * scale);
            painter.setClipPath(clip);
            painter.drawImage(QRectF(frame.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), image);
        }
    } else {
        SymbolImages::draw(painter, box, icon, size, kMediumWeight, color);
    }
    painter.restore();
}

QSize SpaceGlyph::sizeHint() const {
    // Leaves room for the 2 extra pixels of a custom picture whatever the value is, so a change of
    // icon does not resize the widget. A size of 16.5 gives 19.
    const int side = int(std::ceil(size_ + 2));
    return {side, side};
}

void SpaceGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), icon_, size_, color_);
}

}  // namespace wendlow

#include "moc_SpaceGlyph.cpp"
