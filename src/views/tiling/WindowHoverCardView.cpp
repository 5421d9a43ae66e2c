/*
 * Paints an enlarged window card and, if there are slots, a caption and a row of numbered caps
 * below it. The card picture is made beforehand by renderHoverCardImage and handed to the
 * constructor; painting only tilts it and adds its shadow. The rectangle helpers are shared by
 * painting, by drawnRegion and by the accessibility methods, so a change of geometry there reaches
 * them all.
 */
#include "views/tiling/WindowHoverCardView.h"

#include "services/core/AppColors.h"
#include "services/sidetray/WindowSideTray.h"
#include "views/common/QtColor.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

constexpr double kSlotRow = 76;
constexpr double kAngle = -0.28;       // radians about the vertical axis
constexpr double kHoverPerspective = 1400;  // eye distance of the tilt

}  // namespace

WindowHoverCardView::WindowHoverCardView(const QImage& card, QSizeF cardSize, int slotCount, bool tilt, QWidget* parent)
    : QWidget(parent), card_(card), cardSize_(cardSize), slotCount_(slotCount), tilt_(tilt) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Window preview"));
    if (slotCount_ > 0) setAccessibleDescription(QStringLiteral("Press a number to place"));
}

// The preview shows while its card is under the pointer: that card's number keys.
void WindowHoverCardView::chooseAccessibleItem(int index) { WindowSideTray::shared().placeHoveredWindow(index); }

QRectF WindowHoverCardView::cardRect() const {
    // With slots the card is centred in what remains above their row: a view 400 high puts the
    // middle at (400 - 76) / 2 = 162, and at 200 without slots.
    const double midY = slotCount_ > 0 ? (height() - kSlotRow) / 2 : height() / 2.0;
    return QRectF(width() / 2.0 - cardSize_.width() / 2, midY - cardSize_.height() / 2, cardSize_.width(),
                  cardSize_.height());
}

QImage WindowHoverCardView::renderHoverCardImage(const QImage& picture, const QString& title, const QString& subtitle,
                                                 const QIcon& icon, QSizeF size, double scale) {
    // Sizes that are not finite must be turned away before the conversion to int below, which has
    // no defined result for them. A NaN scale is not caught by the comparison here.
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || size.isEmpty() || scale <= 0) return {};
    const QSize pixels(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.fill(Qt::transparent);
    // From here on the painter works in points: at scale 2 a 300 by 200 card has 600 by 400
    // pixels, yet is still drawn with w = 300 and h = 200.
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const double w = size.width(), h = size.height();
    QPainterPath plate;
    plate.addRoundedRect(QRectF(0, 0, w, h).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    p.fillPath(plate, QColor::fromRgbF(0.12, 0.12, 0.12, 0.98));
    p.setPen(QPen(QColor(255, 255, 255, 46), 1));
    p.drawPath(plate);
    if (!icon.isNull()) icon.paint(&p, QRect(18, 18, 25, 25));
    QFont font;
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    p.setFont(font);
    p.setPen(Qt::white);
    // The text starts at 54, right of the icon, and 72 is that start plus a margin of 18 at the
    // right. Both lines are shortened to the same width that they are drawn in.
    const QRectF titleRect(54, 15, w - 72, 18);
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(font).elidedText(title, Qt::ElideMiddle, int(titleRect.width())));
    font.setPixelSize(10);
    font.setWeight(QFont::Normal);
    p.setFont(font);
    p.setPen(QColor(170, 170, 170));
    p.drawText(QRectF(54, 34, w - 72, 15), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(font).elidedText(subtitle, Qt::ElideRight, int(w - 72)));
    // Margins of 12 at the sides and the bottom, with the header's 62 above: the height loses 62 +
    // 12 = 74. A card less than 74 high gives a negative height, which the check on the icon's
    // side below catches.
    const QRectF pictureRect(12, 62, w - 24, h - 74);
    QPainterPath clip;
    clip.addRoundedRect(pictureRect, 10, 10);
    p.setClipPath(clip);
    if (!picture.isNull()) {
        p.drawImage(pictureRect, picture);
    } else if (!icon.isNull()) {
        // No picture could be had: the app's icon stands for the window.
        const double side = std::min({96.0, pictureRect.width() * 0.5, pictureRect.height() * 0.5});
        if (side > 0)
            icon.paint(&p, QRectF(pictureRect.center() - QPointF(side / 2, side / 2), QSizeF(side, side)).toRect());
    }
    return image;
}

QTransform WindowHoverCardView::cardTransform() const {
    if (!tilt_) return {};
    // The third column divides by a depth that grows to the right, so the right side recedes. For
    // a point 200 right of the centre the depth is about 1.039 and it lands near 185, while one
    // 200 to the left stays near -200.
    const QTransform turn(std::cos(kAngle), 0, -std::sin(kAngle) / kHoverPerspective, 0, 1, 0, 0, 0, 1);
    const QPointF c = cardRect().center();
    // Qt applies the leftmost factor first: the card's centre goes to the origin, is turned there
    // and goes back, so the card tilts about its own middle and not about the view's corner.
    return QTransform::fromTranslate(-c.x(), -c.y()) * turn * QTransform::fromTranslate(c.x(), c.y());
}

QRectF WindowHoverCardView::captionRect() const { return QRectF(0, height() - 72, width(), 16); }

// Caps are 10 apart and at most 36 wide, shrinking to keep 24 of the width free. Six caps in a
// width of 300 would get 37.7 and are held to 36, so the row is 266 wide and starts at 17. The
// slot count divides here, so it must not be zero.
QRectF WindowHoverCardView::capRect(int index) const {
    const int n = slotCount_;
    const double W = width(), H = height();
    const double s = std::min((W - 24 - (n - 1) * 10) / n, 36.0);
    const double row = n * s + (n - 1) * 10;
    return QRectF(index * (s + 10) + (W - row) / 2, H - 10 - s, s, s);
}

QRegion WindowHoverCardView::drawnRegion() const {
    const QRectF card = cardRect();
    // The extra 5 at the bottom takes in the shadow, which paintEvent draws 5 lower than the card.
    QRegion region(cardTransform().map(QPolygonF(card.adjusted(0, 0, 0, 5))).toPolygon());
    if (slotCount_ < 1) return region;
    QFont caption = font();
    // Size and weight must match the caption font in paintEvent, or the region would not fit the
    // drawn text.
    caption.setPixelSize(11);
    caption.setWeight(QFont::Medium);
    const QRect text = QFontMetrics(caption).boundingRect(captionRect().toRect(), Qt::AlignCenter,
                                                          QStringLiteral("Press a number to place"));
    region += text.adjusted(-2, -2, 2, 2);
    // The ring's pen is 2 wide and centred on the circle, so it reaches 1 beyond capRect.
    for (int i = 0; i < slotCount_; ++i)
        region += QRegion(capRect(i).adjusted(-1, -1, 1, 1).toAlignedRect(), QRegion::Ellipse);
    return region;
}

void WindowHoverCardView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QRectF card = cardRect();
    p.save();
    p.setTransform(cardTransform());
    QPainterPath shadow;
    shadow.addRoundedRect(card.translated(0, 5), 18, 18);
    p.fillPath(shadow, QColor(0, 0, 0, 70));
    p.drawImage(card, card_);
    // Drops the tilt, so the caption and the caps are drawn flat.
    p.restore();

    const int n = slotCount_;
    if (n < 1) return;
    QFont caption = font();
    caption.setPixelSize(11);
    caption.setWeight(QFont::Medium);
    p.setFont(caption);
    p.setPen(Qt::white);
    p.drawText(captionRect(), Qt::AlignCenter, QStringLiteral("Press a number to place"));
    const bool dark = true;  // the caps sit on the dark preview in either appearance
    const QColor accent = qColor(AppColors::accent().resolved(dark));
    QFont digits = font();
    digits.setPixelSize(16);
    digits.setWeight(QFont::DemiBold);
    digits.setStyleHint(QFont::Monospace);
    p.setFont(digits);
    for (int i = 0; i < n; ++i) {
        const QRectF circle = capRect(i);
        p.setBrush(QColor::fromRgbF(0.1, 0.1, 0.1, 0.95));
        p.setPen(QPen(accent, 2));
        p.drawEllipse(circle);
        p.setPen(Qt::white);
        p.drawText(QRectF(circle.x(), circle.center().y() - 10, circle.width(), 20), Qt::AlignCenter, capText(i));
    }
}

}  // namespace wendlow

#include "moc_WindowHoverCardView.cpp"
