/*
 * Paints one Space row straight from a Fields value, without child widgets, and passes mouse
 * presses to two callbacks. heightForWidth and paintEvent both take the name's room from
 * nameWidth, so a wrapped name is measured and drawn at the same width; a trailing item whose size
 * changes must change in nameWidth too. Painting goes from the badge at the left to the trailing
 * items, right to left, and ends with the name and subline. setFields swaps the values and
 * repaints without asking for a new layout.
 */
#include "views/switcher/SpacePickerRow.h"

#include "views/switcher/KeyView.h"
#include "views/common/KeyText.h"

#include "views/common/SpaceGlyph.h"
#include "views/common/SymbolImages.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace wendlow {

namespace {

constexpr double kPadV = 7, kPadH = 8, kPickerRowGap = 10, kBadge = 24, kNameGap = 6, kGlyph = 13;

QFont nameFont(bool current) { return SwitcherPalette::font(14, current ? 600 : 400); }
QFont smallFont() { return SwitcherPalette::font(11); }

double textWidth(const QFont& f, const QString& t) { return QFontMetricsF(f).horizontalAdvance(t); }

}  // namespace

void paintNumberBadge(QPainter& p, const QRectF& box, const QString& text, const std::optional<QColor>& badgeColor,
                      const SwitcherPalette& palette) {
    QPainterPath path;
    path.addRoundedRect(box, 6, 6);
    // Fill and text colour change together: a badge colour takes white text, and without one the
    // neutral chip takes the primary text colour.
    p.fillPath(path, badgeColor ? *badgeColor : palette.chipFill());
    p.setFont(SwitcherPalette::font(12, 700, true));
    p.setPen(badgeColor ? QColor(Qt::white) : palette.primary());
    p.drawText(box, Qt::AlignCenter, text);
}

void paintSelection(QPainter& p, const QRectF& box, const QColor& fill) {
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    p.fillPath(path, fill);
}

SpacePickerRow::SpacePickerRow(const Fields& fields, QWidget* parent) : QWidget(parent), fields_(fields) {
    setAttribute(Qt::WA_Hover);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A wrapped name makes the height depend on the width, so the layout has to ask heightForWidth
    // and not settle for the hint made at 340.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(fields.name);
    setAccessibleDescription(describe(fields));
}

// The accessible texts are stored on the widget, so they are set again here. update() only
// repaints: a change that needs another height would be drawn in the old one.
void SpacePickerRow::setFields(const Fields& fields) {
    fields_ = fields;
    setAccessibleName(fields.name);
    setAccessibleDescription(describe(fields));
    update();
}

// Parts keep a fixed order and absent ones leave no stray comma: a current Space with two to-dos
// and no subline gives "Current Space, 2 to-dos". An empty subline is left out here, though
// heightForWidth still keeps a line for it.
QString SpacePickerRow::describe(const Fields& fields) {
    QStringList parts;
    if (fields.isCurrent) parts << QStringLiteral("Current Space");
    if (fields.isInactive) parts << QStringLiteral("Inactive");
    if (fields.hasNote) parts << QStringLiteral("Has a note");
    if (fields.openTodos > 0) parts << todoText(fields.openTodos);
    if (fields.subline && !fields.subline->isEmpty()) parts << *fields.subline;
    return parts.join(QStringLiteral(", "));
}

QStringList SpacePickerRow::accessibleKeyBindings(const QString&) const {
    if (!fields_.shortcutNumber) return {};
    return {QString::number(*fields_.shortcutNumber)};
}

QAccessible::State SpacePickerRow::accessibleState() const {
    return currentItemState(fields_.isSelected, KeyView::holdsKeysFor(this));
}

QString SpacePickerRow::todoText(int openTodos) {
    if (openTodos < 1) return {};
    return openTodos == 1 ? QStringLiteral("1 to-do") : QStringLiteral("%1 to-dos").arg(openTodos);
}

// Takes what the other items need from the row width. At 340 a plain row uses 16 + 24 + 10 + 10 +
// 8 = 68 and leaves 272; a custom icon takes 19 more and leaves 253. The floor of 20 keeps the
// width positive in a very narrow row.
double SpacePickerRow::nameWidth(int rowWidth) const {
    double used = kPadH * 2 + kBadge + kPickerRowGap + kPickerRowGap + 8;  // badge, stack gap, flexible space
    if (fields_.customIcon) used += kGlyph + kNameGap;
    if (fields_.isCurrent) used += kNameGap + textWidth(smallFont(), QStringLiteral("current"));
    if (fields_.hasNote) used += kNameGap + 9;
    if (fields_.openTodos > 0) used += kPickerRowGap + textWidth(SwitcherPalette::font(10), todoText(fields_.openTodos)) + 12;
    if (fields_.isCurrent) used += kPickerRowGap + 8;
    // With full names the hint's room is kept on unselected rows too. Otherwise selecting a row
    // could wrap its name anew and change its height.
    if (fields_.isSelected || fields_.fullSpaceNames) used += kPickerRowGap + textWidth(SwitcherPalette::font(13), keyText(QStringLiteral("↩")));
    return std::max(20.0, rowWidth - used);
}

int SpacePickerRow::heightForWidth(int width) const {
    const QFontMetricsF name(nameFont(fields_.isCurrent));
    double nameHeight = name.height();
    if (fields_.fullSpaceNames)
        nameHeight = name.boundingRect(QRectF(0, 0, nameWidth(width), 10000), Qt::TextWordWrap, fields_.name).height();
    double text = nameHeight;
    if (fields_.subline) text += 1 + QFontMetricsF(smallFont()).height();
    // The badge sets the least height, 7 * 2 + 24 = 38. Rounding up keeps fractional font heights
    // from being cut off.
    return int(std::ceil(kPadV * 2 + std::max(kBadge, text)));
}

QSize SpacePickerRow::sizeHint() const { return {340, heightForWidth(340)}; }

void SpacePickerRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const SwitcherPalette palette{fields_.dark};
    // Set before the first drawing call, so the badge, trailing items and text are all dimmed
    // alike.
    if (fields_.isInactive) p.setOpacity(0.45);
    const QRectF r = QRectF(rect()).adjusted(kPadH, kPadV, -kPadH, -kPadV);

    // Number badge, or a dot without a number.
    const QRectF badge(r.left(), r.center().y() - kBadge / 2, kBadge, kBadge);
    if (fields_.shortcutNumber) {
        paintNumberBadge(p, badge, QString::number(*fields_.shortcutNumber), fields_.badgeColor, palette);
    } else {
        // The dot is centred in the same 24-point box as a number badge, so names start at the
        // same x with or without a number.
        p.setPen(Qt::NoPen);
        p.setBrush(fields_.badgeColor.value_or(palette.secondary()));
        p.drawEllipse(QRectF(badge.center().x() - 4.5, badge.center().y() - 4.5, 9, 9));
    }

    // Trailing items, right to left.
    double right = r.right();
    const QFont hintFont = SwitcherPalette::font(13);
    if (fields_.isSelected || fields_.fullSpaceNames) {
        const double w = textWidth(hintFont, keyText(QStringLiteral("↩")));
        // An unselected row with full names leaves this room empty, so its dot and pill stay put
        // when the selection comes or goes.
        if (fields_.isSelected) {
            p.setFont(hintFont);
            QColor c = palette.primary();
            c.setAlphaF(c.alphaF() * 0.85);
            p.setPen(c);
            p.drawText(QRectF(right - w, r.top(), w, r.height()), Qt::AlignVCenter | Qt::AlignRight, keyText(QStringLiteral("↩")));
        }
        right -= w + kPickerRowGap;
    }
    if (fields_.isCurrent) {
        p.setPen(Qt::NoPen);
        p.setBrush(fields_.badgeColor.value_or(palette.currentGreen()));
        p.drawEllipse(QRectF(right - 8, r.center().y() - 4, 8, 8));
        // Each trailing item moves the edge for the next one. In a row 340 wide without the hint,
        // the edge starts at 332, the dot fills 324 to 332 and the pill must end at 314.
        right -= 8 + kPickerRowGap;
    }
    if (fields_.openTodos > 0) {
        const QFont f = SwitcherPalette::font(10);
        const QString text = todoText(fields_.openTodos);
        const QFontMetricsF m(f);
        // The text gets 6 points of room at each side and 2 above and below. The same 12 is
        // reserved in nameWidth.
        const QRectF pill(right - m.horizontalAdvance(text) - 12, r.center().y() - (m.height() + 4) / 2,
                          m.horizontalAdvance(text) + 12, m.height() + 4);
        QColor fill = fields_.badgeColor.value_or(SwitcherPalette::accent());
        fill.setAlphaF(0.3);
        QPainterPath path;
        path.addRoundedRect(pill, 4, 4);
        p.fillPath(path, fill);
        QColor c = palette.primary();
        c.setAlphaF(c.alphaF() * 0.85);
        p.setPen(c);
        p.setFont(f);
        p.drawText(pill, Qt::AlignCenter, text);
    }

    // Name line and the last-visit line.
    double x = badge.right() + kPickerRowGap;
    const QFont nf = nameFont(fields_.isCurrent);
    const QFontMetricsF nm(nf);
    const double width = nameWidth(this->width());
    // On one line the box is no wider than the name itself, so "current" and the note mark follow
    // a short name directly and do not stand at the far edge.
    QRectF nameBox;
    if (fields_.fullSpaceNames)
        nameBox = nm.boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap, fields_.name);
    else
        nameBox = QRectF(0, 0, std::min(width, nm.horizontalAdvance(fields_.name)), nm.height());
    const double subHeight = fields_.subline ? 1 + QFontMetricsF(smallFont()).height() : 0;
    double top = r.center().y() - (nameBox.height() + subHeight) / 2;
    // The middle of the first line, not of the whole name, so the icon and note mark stay beside
    // the first line when the name wraps.
    const double lineMid = top + nm.height() / 2;
    if (fields_.customIcon) {
        SpaceGlyph::paint(p, QRectF(x, lineMid - kGlyph / 2, kGlyph, kGlyph), *fields_.customIcon, kGlyph,
                          fields_.badgeColor.value_or(SwitcherPalette::accent()));
        x += kGlyph + kNameGap;
    }
    p.setFont(nf);
    p.setPen(palette.primary());
    const QRectF nameRect(x, top, nameBox.width() + 1, nameBox.height());
    if (fields_.fullSpaceNames)
        p.drawText(nameRect, Qt::TextWordWrap, fields_.name);
    else
        p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, nm.elidedText(fields_.name, Qt::ElideRight, width));
    double after = nameRect.right() + kNameGap;
    if (fields_.isCurrent) {
        p.setFont(smallFont());
        p.setPen(palette.secondary());
        const double w = textWidth(smallFont(), "current");
        p.drawText(QRectF(after, top, w + 1, nm.height()), Qt::AlignVCenter, "current");
        after += w + kNameGap;
    }
    if (fields_.hasNote)
        SymbolImages::draw(p, QRectF(after, lineMid - 4.5, 9, 9), QStringLiteral("note.text"), 9, 400, palette.secondary());
    if (fields_.subline) {
        p.setFont(smallFont());
        QColor c = palette.primary();
        // On the selection fill the subline uses a fainter primary colour in place of the
        // secondary one.
        if (fields_.isSelected)
            c.setAlphaF(c.alphaF() * 0.7);
        else
            c = palette.secondary();
        p.setPen(c);
        // Starts beside the badge and not at x, which an icon has moved, so the subline lines up
        // with the icon above it.
        const QRectF sub(badge.right() + kPickerRowGap, top + nameBox.height() + 1, width + kGlyph, subHeight - 1);
        p.drawText(sub, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(smallFont()).elidedText(*fields_.subline, Qt::ElideRight, sub.width()));
    }
}

void SpacePickerRow::mousePressEvent(QMouseEvent* event) {
    // Acts on the press, not the release. The callbacks are optional, so an unset one makes the
    // press do nothing.
    if (event->button() == Qt::LeftButton && onClick) onClick();
    if (event->button() == Qt::RightButton && onContextMenu) onContextMenu(event->globalPosition().toPoint());
}

}  // namespace wendlow

#include "moc_SpacePickerRow.cpp"
