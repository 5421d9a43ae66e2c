/*
 * Draws one row of the Windows tab and sends its clicks to callbacks. The fields given at
 * construction decide the height, the accessible text and which of two drawings is used, one for
 * layouts and one for actions. Painting and hit testing both take the pills' places from
 * smartPillRect() and manualPillRect(), so a pill is clickable exactly where it is drawn.
 */
#include "views/switcher/WindowTabRowView.h"
#include "views/common/KeyText.h"

#include "views/common/SymbolImages.h"
#include "views/switcher/KeyView.h"
#include "views/switcher/SpacePickerRow.h"
#include "views/windowsettings/SetupMiniPreview.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace wendlow {

namespace {

constexpr double kTabGap = 10, kPadH = 8, kPreviewW = 60, kPreviewH = 34, kIconW = 34, kIconH = 22;



QFont tabPillFont() { return SwitcherPalette::font(10, 500); }

// Leaves 7 pixels on each side of the text and 3 above and below it, so a text 50 wide and 12 high
// gets a pill of 64 by 18.
QSizeF pillSize(const QString& text) {
    const QFontMetricsF m(tabPillFont());
    return {m.horizontalAdvance(text) + 14, m.height() + 6};
}

void paintPill(QPainter& p, const QRectF& box, const QString& text, const SwitcherPalette& palette) {
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    p.fillPath(capsule, palette.chipFill());
    p.setPen(QPen(palette.dark ? QColor::fromRgbF(1, 1, 1, 0.1) : QColor::fromRgbF(0, 0, 0, 0.1), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the whole 1 pixel outline inside the box; on the edge itself,
    // half of it would fall outside the fill.
    const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    p.setFont(tabPillFont());
    p.setPen(palette.primary());
    p.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

WindowTabRowView::WindowTabRowView(const Fields& fields, QWidget* parent) : QWidget(parent), fields_(fields) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The fields are not replaced after construction, so the height needs working out only once.
    setFixedHeight(sizeHint().height());
    // A layout row's count is spoken as part of its name; an action row's subtitle goes into the
    // description instead.
    setAccessibleName(isLayout() ? fields.title + QStringLiteral(", ") + fields.subtitle : fields.title);
    if (!isLayout()) setAccessibleDescription(fields.subtitle);
}

QAccessible::State WindowTabRowView::accessibleState() const {
    return currentItemState(fields_.isSelected, KeyView::holdsKeysFor(this));
}

// The key after the word: a mark, or a name in brackets, so "Smart Return" does not read as a name.
QString WindowTabRowView::smartPillText() {
    return keysShownAsMarks() ? QStringLiteral("Smart ↩") : keyText(QStringLiteral("Smart (↩)"));
}

QString WindowTabRowView::manualPillText() {
    return keysShownAsMarks() ? QStringLiteral("Manual ⇧↩") : keyText(QStringLiteral("Manual (⇧↩)"));
}

QString WindowTabRowView::symbolName(WindowTabRow::Kind kind) {
    switch (kind) {
    case WindowTabRow::Kind::allLayouts: return QStringLiteral("rectangle.split.3x3");
    case WindowTabRow::Kind::thisWindow: return QStringLiteral("macwindow");
    case WindowTabRow::Kind::saveLayout: return QStringLiteral("plus.square.on.square");
    case WindowTabRow::Kind::manageLayouts: return QStringLiteral("square.and.pencil");
    // Layout rows draw their miniature in place of a symbol, so they get an empty name.
    case WindowTabRow::Kind::layout: break;
    }
    return {};
}

QSize WindowTabRowView::sizeHint() const {
    if (isLayout()) return {340, int(kPreviewH + 12)};
    const double title = QFontMetricsF(SwitcherPalette::font(14)).height();
    const double sub = fields_.subtitle.isEmpty() ? 0 : 1 + QFontMetricsF(SwitcherPalette::font(11)).height();
    // The icon's 22 pixels are the least content height, so a short title with no subtitle still
    // gives 22 + 14 = 36. Rounding up keeps a fractional font height from being cut.
    return {340, int(std::ceil(std::max(kIconH, title + sub) + 14))};
}

// Measured from the row's right edge: in a row 400 wide, a pill 80 wide starts at 400 - 8 - 80 =
// 312.
QRectF WindowTabRowView::manualPillRect() const {
    const QSizeF s = pillSize(manualPillText());
    return {width() - kPadH - s.width(), (height() - s.height()) / 2, s.width(), s.height()};
}

QRectF WindowTabRowView::smartPillRect() const {
    const QSizeF s = pillSize(smartPillText());
    // Hangs on the manual pill's left edge, so a change to that pill's text or padding moves this
    // one too. With the manual pill at 312 and this one 70 wide, it starts at 312 - 10 - 70 = 232.
    return {manualPillRect().left() - kTabGap - s.width(), (height() - s.height()) / 2, s.width(), s.height()};
}

void WindowTabRowView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const SwitcherPalette palette{fields_.dark};
    const QRectF r = QRectF(rect()).adjusted(kPadH, 0, -kPadH, 0);
    const double mid = r.center().y();
    const QFont title = SwitcherPalette::font(14);
    const QFont small = SwitcherPalette::font(11);

    if (isLayout()) {
        if (fields_.row.layout) {
            const WindowGridLayout& layout = *fields_.row.layout;
            SetupMiniPreview::paint(p, QRectF(r.left(), mid - kPreviewH / 2, kPreviewW, kPreviewH), layout.cells,
                                    layout.validApps(), palette.primary());
        }
        // The right limit of what is still free. The pills or the digit's badge take their part
        // first, then the subtitle ends here and the title fills what is left.
        double right = r.right();
        if (fields_.isSelected) {
            paintPill(p, smartPillRect(), smartPillText(), palette);
            paintPill(p, manualPillRect(), manualPillText(), palette);
            right = smartPillRect().left() - kTabGap;
        } else if (fields_.digit) {
            const QRectF badge(right - 20, mid - 10, 20, 20);
            QPainterPath path;
            path.addRoundedRect(badge, 5, 5);
            p.fillPath(path, palette.chipFill());
            p.setFont(SwitcherPalette::font(11, 600, true));
            p.setPen(palette.secondary());
            p.drawText(badge, Qt::AlignCenter, QString::number(*fields_.digit));
            right -= 20 + kTabGap;
        }
        const double subW = QFontMetricsF(small).horizontalAdvance(fields_.subtitle);
        p.setFont(small);
        p.setPen(palette.secondary());
        p.drawText(QRectF(right - subW, r.top(), subW + 1, r.height()), Qt::AlignVCenter, fields_.subtitle);
        const double x = r.left() + kPreviewW + kTabGap;
        // The count keeps its full width and the title gives way, shortened with an ellipsis. The
        // lower bound of 0 covers a row too narrow for both, where the difference would be
        // negative.
        const double titleW = std::max(0.0, right - subW - 4 - x);
        p.setFont(title);
        p.setPen(palette.primary());
        p.drawText(QRectF(x, r.top(), titleW, r.height()), Qt::AlignVCenter,
                   QFontMetricsF(title).elidedText(fields_.title, Qt::ElideRight, titleW));
        return;
    }

    SymbolImages::draw(p, QRectF(r.left(), mid - kIconH / 2, kIconW, kIconH), symbolName(fields_.row.kind), 16, 400,
                       palette.secondary());
    double right = r.right();
    // The row for all layouts keeps its chevron whether selected or not; the other action rows
    // show the Return mark, and only while selected.
    if (fields_.row.kind == WindowTabRow::Kind::allLayouts) {
        SymbolImages::draw(p, QRectF(right - 11, mid - 5.5, 11, 11), QStringLiteral("chevron.right"), 11, 600,
                           palette.secondary());
        right -= 11 + 8;
    } else if (fields_.isSelected) {
        const QFont hint = SwitcherPalette::font(13);
        const double w = QFontMetricsF(hint).horizontalAdvance(keyText(QStringLiteral("↩")));
        p.setFont(hint);
        p.setPen(palette.primary());
        p.drawText(QRectF(right - w, r.top(), w + 1, r.height()), Qt::AlignVCenter, keyText(QStringLiteral("↩")));
        right -= w + 8;
    }
    const double x = r.left() + kIconW + kTabGap;
    const double w = right - x;
    const QFontMetricsF tm(title);
    const double sub = fields_.subtitle.isEmpty() ? 0 : 1 + QFontMetricsF(small).height();
    // Centres title and subtitle as one block. With a title 17 high and a subtitle 14 high, sub is
    // 15, the block is 32 and starts 16 above the middle; without a subtitle the title is centred
    // alone.
    const double top = mid - (tm.height() + sub) / 2;
    p.setFont(title);
    p.setPen(palette.primary());
    p.drawText(QRectF(x, top, w, tm.height()), Qt::AlignVCenter, tm.elidedText(fields_.title, Qt::ElideRight, w));
    if (!fields_.subtitle.isEmpty()) {
        p.setFont(small);
        p.setPen(palette.secondary());
        p.drawText(QRectF(x, top + tm.height() + 1, w, sub - 1), Qt::AlignVCenter,
                   QFontMetricsF(small).elidedText(fields_.subtitle, Qt::ElideRight, w));
    }
}

void WindowTabRowView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPointF at = event->position();
    // The pills are drawn only on a selected layout row, so only there are they tested. Elsewhere
    // the same spot is an ordinary click on the row.
    if (isLayout() && fields_.isSelected) {
        if (smartPillRect().contains(at)) {
            if (onSmart) onSmart();
            // Returns even when no callback is set, so a click on a pill does not also count as a
            // click on the row.
            return;
        }
        if (manualPillRect().contains(at)) {
            if (onManual) onManual();
            return;
        }
    }
    if (onClick) onClick();
}

}  // namespace wendlow

#include "moc_WindowTabRowView.cpp"
