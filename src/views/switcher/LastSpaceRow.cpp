/*
 * Sizes, paints and reports the row from one copy of Fields taken at construction. nameWidth is
 * the shared measure: heightForWidth wraps the full name in it and paintEvent draws in it, so the
 * height a layout reserves matches the text painted. The optional key badge is a child widget,
 * looked up again with findChild; resizeEvent puts it at the right edge while paintEvent draws the
 * rest from the left.
 */
#include "views/switcher/LastSpaceRow.h"

#include "views/switcher/KeyView.h"

#include "views/common/KeyBadge.h"
#include "views/common/SpaceGlyph.h"
#include "views/switcher/SpacePickerRow.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace wendlow {

namespace {
constexpr double kLastRowPadV = 6, kLastRowPadH = 8, kLastRowGap = 10, kLastRowBadge = 24, kLastRowGlyph = 13;
QFont nameFont() { return SwitcherPalette::font(14); }
QFont lastFont() { return SwitcherPalette::font(11); }
}  // namespace

LastSpaceRow::LastSpaceRow(const Fields& fields, QWidget* parent) : QWidget(parent), fields_(fields) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Makes a parent layout ask heightForWidth, which matters when a long name wraps onto more
    // lines.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(fields.name);
    setAccessibleDescription(QStringLiteral("Previous Space"));
    if (!fields.shortcutText.isEmpty()) {
        auto* badge = new KeyBadge(fields.shortcutText, fields.dark, this);
        badge->setObjectName(QStringLiteral("toggleShortcut"));
    }
}

QAccessible::State LastSpaceRow::accessibleState() const { return currentItemState(fields_.isSelected, KeyView::holdsKeysFor(this)); }

QStringList LastSpaceRow::accessibleKeyBindings(const QString&) const {
    QStringList keys{QStringLiteral("0")};
    if (!fields_.shortcutText.isEmpty()) keys << fields_.shortcutText;
    return keys;
}

// Takes the rest of the line off the row width. Without icon and key badge a 340 px row loses 16 +
// 24 + 10 + 10 + 10 + 8 = 78 and the width of "last". Each optional part costs its own width plus
// one gap. The floor of 20 keeps the result positive in a very narrow row.
double LastSpaceRow::nameWidth(int rowWidth) const {
    double used = kLastRowPadH * 2 + kLastRowBadge + kLastRowGap + kLastRowGap + QFontMetricsF(lastFont()).horizontalAdvance("last") + kLastRowGap + 8;
    if (fields_.icon) used += kLastRowGlyph + kLastRowGap;
    if (auto* badge = findChild<KeyBadge*>()) used += badge->sizeHint().width() + kLastRowGap;
    return std::max(20.0, rowWidth - used);
}

int LastSpaceRow::heightForWidth(int width) const {
    const QFontMetricsF m(nameFont());
    double h = m.height();
    if (fields_.fullSpaceNames)
        h = m.boundingRect(QRectF(0, 0, nameWidth(width), 10000), Qt::TextWordWrap, fields_.name).height();
    // A name no taller than the 24 px number badge gives 6 * 2 + 24 = 36; fractional text heights
    // round up so the last line is not cut.
    return int(std::ceil(kLastRowPadV * 2 + std::max(kLastRowBadge, h)));
}

void LastSpaceRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const SwitcherPalette palette{fields_.dark};
    if (fields_.isSelected) paintSelection(p, rect(), palette.selectionFill(fields_.badgeColor));
    const QRectF r = QRectF(rect()).adjusted(kLastRowPadH, kLastRowPadV, -kLastRowPadH, -kLastRowPadV);
    const QRectF badge(r.left(), r.center().y() - kLastRowBadge / 2, kLastRowBadge, kLastRowBadge);
    paintNumberBadge(p, badge, QStringLiteral("0"), fields_.badgeColor, palette);
    double x = badge.right() + kLastRowGap;
    if (fields_.icon) {
        SpaceGlyph::paint(p, QRectF(x, r.center().y() - kLastRowGlyph / 2, kLastRowGlyph, kLastRowGlyph), *fields_.icon, kLastRowGlyph,
                          fields_.badgeColor.value_or(SwitcherPalette::accent()));
        x += kLastRowGlyph + kLastRowGap;
    }
    const QFontMetricsF m(nameFont());
    const double width = nameWidth(this->width());
    p.setFont(nameFont());
    p.setPen(palette.primary());
    // Width the name really takes, not the width offered to it, so "last" follows straight after a
    // short name.
    double used;
    if (fields_.fullSpaceNames) {
        const QRectF box = m.boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap, fields_.name);
        p.drawText(QRectF(x, r.center().y() - box.height() / 2, width, box.height()), Qt::TextWordWrap, fields_.name);
        used = box.width();
    } else {
        const QString text = m.elidedText(fields_.name, Qt::ElideRight, width);
        p.drawText(QRectF(x, r.top(), width, r.height()), Qt::AlignVCenter, text);
        used = m.horizontalAdvance(text);
    }
    p.setFont(lastFont());
    p.setPen(palette.secondary());
    p.drawText(QRectF(x + used + kLastRowGap, r.top(), 40, r.height()), Qt::AlignVCenter, QStringLiteral("last"));
}

void LastSpaceRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The key badge is in no layout, so its place has to be worked out again whenever the row's
    // size changes.
    if (auto* badgeView = findChild<KeyBadge*>()) {
        const QSize s = badgeView->sizeHint();
        badgeView->setGeometry(int(width() - kLastRowPadH - s.width()), (height() - s.height()) / 2, s.width(), s.height());
    }
}

void LastSpaceRow::mousePressEvent(QMouseEvent* event) {
    // Acts on the press, not the release; with no onClick set the row does nothing.
    if (event->button() == Qt::LeftButton && onClick) onClick();
}

}  // namespace wendlow

#include "moc_LastSpaceRow.cpp"
