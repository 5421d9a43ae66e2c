/*
 * Paints the drop preview: a tinted frame over the whole view and a badge with icon, title and
 * hint. badgeFrame works out the pill from the title, the hint and the view's width, and
 * paintEvent places the content inside it using the same fonts and constants, so a change to one
 * side must be made in the other.
 */
#include "views/tiling/WindowTilePreviewView.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace wendlow {

namespace {

constexpr double kBadgeTop = 22;
constexpr double kBadgePaddingX = 16;
constexpr double kBadgePaddingY = 11;
constexpr double kIconSize = 16;
constexpr double kIconSpacing = 7;
constexpr double kPreviewRowSpacing = 5;

// Used for measuring and drawing alike, so the badge fits the text it is given.
QFont titleFont() {
    QFont f;
    f.setPixelSize(13);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont hintFont() {
    QFont f;
    f.setPixelSize(10);
    f.setWeight(QFont::Medium);
    return f;
}

}  // namespace

WindowTilePreviewView::WindowTilePreviewView(const QString& hint, QWidget* parent) : QWidget(parent), hint_(hint) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WindowTilePreviewView::setTitle(const QString& title) {
    // An equal title neither repaints nor counts, and that includes an empty one set before any
    // other.
    if (title == title_) return;
    title_ = title;
    ++titleChanges_;
    update();
}

QRectF WindowTilePreviewView::badgeFrame() const {
    const QFontMetricsF titleMetrics(titleFont()), hintMetrics(hintFont());
    const double rowWidth = kIconSize + kIconSpacing + titleMetrics.horizontalAdvance(title_);
    const double rowHeight = std::max(kIconSize, titleMetrics.height());
    const double contentWidth = std::max(rowWidth, hintMetrics.horizontalAdvance(hint_));
    // With a title 90 wide and a hint 150 wide, the row is 16 + 7 + 90 = 113, the content 150 and
    // the badge 182. A view 120 wide caps it at 104. At 16 or less the width becomes 0, which
    // paintEvent takes as no badge.
    const double width = std::min(contentWidth + 2 * kBadgePaddingX, std::max(0.0, double(this->width()) - 16));
    const double height = rowHeight + kPreviewRowSpacing + hintMetrics.height() + 2 * kBadgePaddingY;
    return {(this->width() - width) / 2, kBadgeTop, width, height};
}

void WindowTilePreviewView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = qColor(AppColors::accent());
    // The frame: a tint strongest at the top, an accent stroke and a faint inner line.
    QPainterPath outer;
    // The inset of 1 keeps the 2 wide stroke within the view.
    outer.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
    QLinearGradient fill(0, 0, 0, height());
    QColor top = accent, bottom = accent;
    top.setAlphaF(0.2);
    bottom.setAlphaF(0.06);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.fillPath(outer, fill);
    QColor stroke = accent;
    stroke.setAlphaF(0.9);
    p.setPen(QPen(stroke, 2));
    p.drawPath(outer);
    QPainterPath inner;
    // Starts just inside the accent stroke, which covers the outer 2 pixels; the radius is smaller
    // by 2 so that both curves stay parallel.
    inner.addRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 14, 14);
    p.setPen(QPen(QColor(255, 255, 255, int(0.15 * 255)), 0.5));
    p.drawPath(inner);

    // The badge: a dark pill with the target's name and the hint.
    const QRectF badge = badgeFrame();
    if (badge.width() <= 0) return;
    QPainterPath pill;
    pill.addRoundedRect(badge, 12, 12);
    p.fillPath(pill, QColor(30, 30, 32, 235));
    p.setPen(QPen(QColor(255, 255, 255, int(0.2 * 255)), 1));
    p.drawPath(pill);
    p.save();
    // The icon is drawn at its full 16 however little room there is, so the clip holds it inside
    // the pill. Save and restore bound the clip to the badge's content.
    p.setClipPath(pill);
    const QRectF content = badge.adjusted(kBadgePaddingX, kBadgePaddingY, -kBadgePaddingX, -kBadgePaddingY);
    const QFontMetricsF titleMetrics(titleFont()), hintMetrics(hintFont());
    const double rowHeight = std::max(kIconSize, titleMetrics.height());
    // Capped to the content so a long title cannot push the row out. In a badge 104 wide the
    // content is 72, and after icon and gap 49 remain for the title, which is elided to that.
    const double rowWidth = std::min(content.width(), kIconSize + kIconSpacing + titleMetrics.horizontalAdvance(title_));
    const double rowLeft = content.center().x() - rowWidth / 2;
    SymbolImages::draw(p, QRectF(rowLeft, content.top() + (rowHeight - kIconSize) / 2, kIconSize, kIconSize),
                       QStringLiteral("rectangle.inset.filled"), kIconSize, 400, accent);
    p.setFont(titleFont());
    p.setPen(Qt::white);
    const QRectF titleBox(rowLeft + kIconSize + kIconSpacing, content.top(), rowWidth - kIconSize - kIconSpacing,
                          rowHeight);
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(title_, Qt::ElideRight, titleBox.width()));
    p.setFont(hintFont());
    p.setPen(QColor(255, 255, 255, int(0.65 * 255)));
    // The hint is centred on the badge by itself, while icon and title are centred above it as one
    // row.
    p.drawText(QRectF(content.left(), content.top() + rowHeight + kPreviewRowSpacing, content.width(), hintMetrics.height()),
               Qt::AlignHCenter | Qt::AlignVCenter, hintMetrics.elidedText(hint_, Qt::ElideRight, content.width()));
    p.restore();
}

}  // namespace wendlow

#include "moc_WindowTilePreviewView.cpp"
