/*
 * Keeps one overlay window in step with the overview's thumbnails and paints their labels, borders
 * and current markers. update() decides whether there is anything to show, places the window, and
 * hands the canvas a snapshot of entries, style, screen and origin. The canvas paints from that
 * snapshot alone, apart from the coordinate conversion, so whatever changes the picture has to be
 * part of the comparison in update(). Thumbnails and label rectangles have their origin at the
 * bottom left and are flipped to the top left just before drawing.
 */
#include "views/missioncontrol/MCPreviewOverlayWindow.h"

#include "platform/SystemFont.h"
#include "services/core/ScreenCoordinates.h"
#include "services/missioncontrol/SpaceLabelGeometry.h"
#include "services/settings/SettingsManager.h"
#include "views/missioncontrol/LabelText.h"
#include "views/missioncontrol/SpaceLabelWindow.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace wendlow {

// The canvas is a child widget, so Qt deletes it with the window and shows it along with it.
MCPreviewOverlayWindow::MCPreviewOverlayWindow(platform::Platform& platform)
    : Panel(platform, SpaceLabelWindow::labelStyle(true)), canvas_(new Canvas(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowTitle(QStringLiteral("Wendlow Overview Labels"));
}

MCPreviewOverlayWindow::Canvas::Canvas(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Hides QWidget::update(), which is why the repaint below is asked of the canvas. Hiding the
// window leaves the snapshot in place, so the same data afterwards brings it back without a new
// repaint request.
void MCPreviewOverlayWindow::update(const QList<MCPreviewDecoration>& decorations, const platform::ScreenInfo& screen) {
    const MCPreviewStyle style = MCPreviewStyle::fromSettings(SettingsManager::shared());
    const bool anyLabel = std::any_of(decorations.begin(), decorations.end(), [](const auto& d) { return d.showsLabel; });
    // Borders or at least one label keep the overlay up; a "Current" badge alone does not.
    if (decorations.isEmpty() || (!style.borders && !anyLabel)) {
        if (QWidget::isVisible()) orderOut();
        return;
    }
    const ScreenCoordinates coordinates = ScreenCoordinates::current();
    QList<QRectF> thumbnails;
    for (const auto& d : decorations) thumbnails << d.thumbnail;
    const QRectF frame = SpaceLabelGeometry::overlayFrame(thumbnails, coordinates.toBottomLeft(screen.frame));
    if (frame.isEmpty()) {
        if (QWidget::isVisible()) orderOut();
        return;
    }
    const QRectF topLeft = coordinates.toTopLeft(frame);
    // Rounds outwards so no edge is cut: 10.4 to 50.2 becomes 10 to 51. The canvas origin must
    // therefore come from this rectangle, not from the fractional frame.
    const QRect g = topLeft.toAlignedRect();
    if (geometry() != g) {
        setGeometry(g);
        // No layout manages the canvas, so it has to be resized by hand, after the window has its
        // new size.
        canvas_->setGeometry(rect());
    }
    // The frame counts as well as the display number, because the screen's height sets the font
    // size. Before the first call there is no target screen, so the first snapshot is taken in any
    // case.
    const bool sameScreen = canvas_->targetScreen && canvas_->targetScreen->displayNumber == screen.displayNumber &&
                            canvas_->targetScreen->frame == screen.frame;
    // The origin is compared too: unchanged thumbnails land elsewhere in the canvas once the
    // window has moved.
    if (!(canvas_->entries == decorations && canvas_->style == style && sameScreen &&
          canvas_->origin == QPointF(g.topLeft()))) {
        canvas_->entries = decorations;
        canvas_->style = style;
        canvas_->targetScreen = screen;
        canvas_->origin = g.topLeft();
        // Counts requests; Qt may merge several into one paint, so paintCount can be lower.
        ++repaints_;
        canvas_->update();
    }
    // Comes after the snapshot is stored, so the first paint already has a style and a screen.
    if (!QWidget::isVisible()) orderFrontRegardless();
}

void MCPreviewOverlayWindow::Canvas::paintEvent(QPaintEvent*) {
    if (!style || !targetScreen) return;
    ++paintCount;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Source mode writes the transparent pixels over the old ones; with SourceOver they would
    // change nothing and the previous drawing would stay.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setClipRect(rect());

    const MCPreviewStyle& st = *style;
    const ScreenCoordinates coordinates = ScreenCoordinates::current();
    const QRectF s = coordinates.toBottomLeft(targetScreen->frame);
    // Flips to global top-left coordinates, then shifts to the canvas's own.
    const auto toView = [&](const QRectF& bottomLeft) { return coordinates.toTopLeft(bottomLeft).translated(-origin); };
    // The size a label would have on the full screen; it is scaled down for each thumbnail below.
    const double base = SpaceLabelGeometry::fontSize(s.height(), st.fontScale);
    const QFont baseFont = boldLabelFont(base);
    const double halfBorder = st.borderWidth * 0.5;
    const double margin = SpaceLabelGeometry::horizontalInset(st.fontScale);

    for (const MCPreviewDecoration& e : entries) {
        const QRectF image = SpaceLabelGeometry::previewImageRect(e.thumbnail, s.size());
        // Skips the whole entry, with its border and badge, and keeps the scale below from being
        // zero.
        if (image.width() <= 0 || image.height() <= 0) continue;
        const QRectF imageView = toView(image);
        if (e.showsLabel) {
            const std::optional<int> index = st.showIndex ? std::optional(e.index) : std::nullopt;
            SpaceLabelGeometry::OverlayLabelInput in;
            in.thumbnail = e.thumbnail;
            in.screenFrame = s;
            // Measured at full-screen size; white is only a filler, as the colour has no effect on
            // the width.
            in.textWidth = LabelText::build(e.name, index, e.icon, st.iconStyle, baseFont, baseFont, Qt::white).width();
            in.fontScale = st.fontScale;
            in.borderWidth = st.borderWidth;
            in.borders = st.borders;
            in.fillPreview = st.fillPreview;
            in.coverDesktopNames = st.coverDesktopNames;
            in.position = st.position;
            const QRectF label = SpaceLabelGeometry::overlayLabelRect(in);
            if (!label.isEmpty()) {
                const QRectF l = toView(label);
                // The smaller ratio, so the label fits both ways: a 320 × 180 picture of a 1600 ×
                // 1000 screen gives 0.2 and 0.18, so 0.18 is used and a base size of 50 becomes 9.
                const double k = std::min(image.width() / s.width(), image.height() / s.height());
                // The label's clip has to be undone before the border, ring and badge, which lie
                // partly or wholly outside it.
                p.save();
                p.setClipRect(l);
                QPainterPath path;
                const double radius = SpaceLabelGeometry::cornerRadius(s.height()) * k;
                path.addRoundedRect(l, radius, radius);
                p.fillPath(path, st.useSpaceColor ? labelColor(e.color, st.opacity) : labelColor(st.background, st.opacity));
                double textSize = base * k;
                // Leaves room above and below in a low label: at 20 high the text is at most 15.
                if (st.coverDesktopNames) textSize = std::min(textSize, l.height() * 0.75);
                // The chosen text colour brings its own alpha; the opacity setting applies to the
                // background only.
                const QColor textColor = st.useSpaceColor ? QColor(Qt::white) : labelColor(st.foreground, st.foreground.a);
                // Takes effect in the icon-only style alone. A label filling a 200 × 100 preview
                // gets an icon of 65.
                const double iconSize = st.fillPreview && !st.coverDesktopNames ? std::min(l.width(), l.height()) * 0.65 : textSize;
                const QFont textFont = boldLabelFont(textSize);
                const QFont iconFont = st.iconStyle == MCLabelIconStyle::iconOnly ? boldLabelFont(iconSize) : textFont;
                const LabelText text = LabelText::build(e.name, index, e.icon, st.iconStyle, textFont, iconFont, textColor);
                const double th = text.height();
                // The side margins shrink with the picture: margin 10 at scale 0.2 takes 2 from
                // each side. If nothing is left, the width is 0 and draw() returns at once.
                text.draw(p, QRectF(l.left() + margin * k, l.center().y() - th * 0.5,
                                    std::max(l.width() - 2 * margin * k, 0.0), th));
                p.restore();
            }
        }
        // The badge does not depend on the borders setting, while the ring below is drawn only
        // with borders on.
        const bool badge = e.isCurrent && (st.currentMarker == MCCurrentMarker::label || st.currentMarker == MCCurrentMarker::both);
        if (st.borders) {
            p.setPen(QPen(labelColor(e.color, 1), st.borderWidth));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(imageView, 4, 4);
            if (e.isCurrent && (st.currentMarker == MCCurrentMarker::ring || st.currentMarker == MCCurrentMarker::both)) {
                // A pen straddles its path, so half the border lies outside the picture. With a
                // border of 4 it ends 2 out; the ring's path is 5.5 out and its 2.5 pen covers
                // 4.25 to 6.75, a gap of 2.25 that holds for any border width. The ring's radius
                // is the border's 4 plus this same distance, which keeps the corners concentric.
                const double grow = 3.5 + halfBorder;
                QColor white(Qt::white);
                white.setAlphaF(0.95f);
                p.setPen(QPen(white, 2.5));
                p.drawRoundedRect(imageView.adjusted(-grow, -grow, grow, grow), 7.5 + halfBorder, 7.5 + halfBorder);
            }
        }
        if (badge) {
            // A fixed size: unlike the label, the badge does not shrink with the thumbnail.
            QFont font = platform::systemFont({12, 600, platform::FontDesign::Default});
            const QFontMetricsF fm(font);
            const QString text = QStringLiteral("Current");
            const double tw = fm.horizontalAdvance(text), th = fm.height();
            // Padding of 9 at each side and 3 above and below, which the box's left edge and the
            // text position below rely on. Text of 46 × 15 gives 64 × 21.
            const QSizeF size(tw + 18, th + 6);
            // Above the picture: its bottom edge 7 + half a border over the picture's top.
            const QRectF box(imageView.center().x() - tw * 0.5 - 9, imageView.top() - 7 - halfBorder - size.height(),
                             size.width(), size.height());
            QPainterPath path;
            // Half the height as radius makes the ends full half circles.
            path.addRoundedRect(box, size.height() / 2, size.height() / 2);
            p.fillPath(path, labelColor(e.color, 1));
            p.setFont(font);
            p.setPen(SpaceLabelGeometry::badgeTextIsBlack(e.color) ? Qt::black : Qt::white);
            // drawText() takes the baseline, so the ascent is added to the top padding.
            p.drawText(QPointF(box.left() + 9, box.top() + 3 + fm.ascent()), text);
        }
    }
}

}  // namespace wendlow

#include "moc_MCPreviewOverlayWindow.cpp"
