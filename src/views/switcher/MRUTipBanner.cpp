/*
 * Draws the tip as one painted widget and calls back when one of its buttons is pressed. The
 * buttons are not child widgets: openSettingsRect, gotItRect and closeRect work out their places
 * from the current width and the font metrics. paintEvent and mousePressEvent both use these
 * rectangles, so what is drawn and what reacts move together. heightForWidth adds up the same
 * stack of heights from top to bottom.
 */
#include "views/switcher/MRUTipBanner.h"

#include "views/common/SymbolImages.h"
#include "views/switcher/SwitcherPalette.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace wendlow {

const QString MRUTipBanner::title = QStringLiteral("Tip: Check your settings");
const QString MRUTipBanner::body = QStringLiteral(
    "If spaces jump around after switching, turn off the option that rearranges workspaces by most recent "
    "use in your desktop's settings.");

namespace {

constexpr double kPad = 12, kSpacing = 8;
// Each label is used both to measure its button and to draw it, so the button widths follow the
// text.
const QString kOpen = QStringLiteral("Open Settings");
const QString kGotIt = QStringLiteral("Got it");

QFont titleFont() { return SwitcherPalette::font(12, 600); }
QFont bodyFont() { return SwitcherPalette::font(10); }
QFont buttonFont() { return SwitcherPalette::font(11, 500); }
double headerHeight() { return QFontMetricsF(titleFont()).height(); }
double buttonHeight() { return QFontMetricsF(buttonFont()).height() + 12; }

}  // namespace

MRUTipBanner::MRUTipBanner(bool dark, std::function<void()> onOpenSettings, std::function<void()> onDismiss,
                           QWidget* parent)
    : QWidget(parent), dark_(dark), onOpenSettings_(std::move(onOpenSettings)), onDismiss_(std::move(onDismiss)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The text wraps between the two side paddings: at width 346 it has 346 - 24 = 322. The height of
// 10000 only keeps the box from limiting it.
double MRUTipBanner::bodyHeight(int width) const {
    return QFontMetricsF(bodyFont()).boundingRect(QRectF(0, 0, width - 2 * kPad, 10000), Qt::TextWordWrap, body).height();
}

// Stacks padding, title, gap, body, gap, buttons and padding. openSettingsRect and paintEvent
// rebuild the same offsets, so a change to the order or the gaps must be made in all three.
int MRUTipBanner::heightForWidth(int width) const {
    return int(std::ceil(2 * kPad + headerHeight() + kSpacing + bodyHeight(width) + kSpacing + buttonHeight()));
}

// A 14 px square centred on the title line; at width 346 its left edge is 346 - 12 - 14 = 320.
QRectF MRUTipBanner::closeRect() const { return {width() - kPad - 14, kPad + headerHeight() / 2 - 7, 14, 14}; }

QRectF MRUTipBanner::openSettingsRect() const {
    // The label, a 4 px gap, the 9 px arrow and 12 px of padding at each side; paintEvent places
    // label and arrow by the same numbers.
    const double w = QFontMetricsF(buttonFont()).horizontalAdvance(kOpen) + 4 + 9 + 24;
    return {kPad, kPad + headerHeight() + kSpacing + bodyHeight(width()) + kSpacing, w, buttonHeight()};
}

QRectF MRUTipBanner::gotItRect() const {
    // Takes top and height from the first button and starts 8 px to its right, so it moves along
    // when that label or the body text changes size.
    const QRectF open = openSettingsRect();
    const double w = QFontMetricsF(buttonFont()).horizontalAdvance(kGotIt) + 24;
    return {open.right() + 8, open.top(), w, open.height()};
}

void MRUTipBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = SwitcherPalette::accent();
    // The colour is passed by value, so accent itself stays opaque for the later fills.
    auto withAlpha = [](QColor c, double a) {
        c.setAlphaF(a);
        return c;
    };
    const QColor titleColor = dark_ ? QColor(Qt::white) : QColor::fromRgbF(0.15, 0.15, 0.15);
    const QColor bodyColor = dark_ ? QColor::fromRgbF(1, 1, 1, 0.7) : QColor::fromRgbF(0.3, 0.3, 0.3);

    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(shape, withAlpha(accent, dark_ ? 0.15 : 0.1));
    p.setPen(QPen(withAlpha(accent, dark_ ? 0.3 : 0.2), 1));
    // A 1 px line is centred on its path; moving the path in by half a pixel keeps the whole line
    // inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    const double hh = headerHeight();
    SymbolImages::draw(p, QRectF(kPad, kPad + hh / 2 - 6, 12, 12), QStringLiteral("lightbulb.fill"), 12, 400, accent);
    p.setFont(titleFont());
    p.setPen(titleColor);
    // Starts after the 12 px icon and a 6 px gap. At width 346 the box runs from 30 to 312, which
    // ends before the cross at 320.
    p.drawText(QRectF(kPad + 12 + 6, kPad, width() - 2 * kPad - 40, hh), Qt::AlignVCenter, title);
    SymbolImages::draw(p, closeRect(), QStringLiteral("xmark"), 10, 500, bodyColor);

    p.setFont(bodyFont());
    p.setPen(bodyColor);
    p.drawText(QRectF(kPad, kPad + hh + kSpacing, width() - 2 * kPad, bodyHeight(width())), Qt::TextWordWrap, body);

    const QRectF open = openSettingsRect();
    QPainterPath openShape;
    openShape.addRoundedRect(open, 6, 6);
    p.fillPath(openShape, accent);
    p.setFont(buttonFont());
    p.setPen(Qt::white);
    const double textW = QFontMetricsF(buttonFont()).horizontalAdvance(kOpen);
    p.drawText(QRectF(open.left() + 12, open.top(), textW + 1, open.height()), Qt::AlignVCenter, kOpen);
    SymbolImages::draw(p, QRectF(open.left() + 12 + textW + 4, open.center().y() - 4.5, 9, 9),
                       QStringLiteral("arrow.up.forward"), 9, 500, Qt::white);

    const QRectF got = gotItRect();
    p.setPen(QPen(withAlpha(accent, 0.5), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(got.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setPen(accent);
    p.drawText(got, Qt::AlignCenter, kGotIt);
}

// Presses count up to 4 px outside the cross, which makes its target 22 px wide. An empty callback
// is skipped, and a press on the text or background does nothing here.
void MRUTipBanner::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (openSettingsRect().contains(at)) {
        if (onOpenSettings_) onOpenSettings_();
    } else if (gotItRect().contains(at) || closeRect().adjusted(-4, -4, 4, 4).contains(at)) {
        if (onDismiss_) onDismiss_();
    }
}

}  // namespace wendlow

#include "moc_MRUTipBanner.cpp"
