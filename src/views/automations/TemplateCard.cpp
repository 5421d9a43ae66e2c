/*
 * Shows one template as a clickable card and passes clicks on to the callbacks given at
 * construction. The face is painted by hand in paintEvent(), while the delete mark is a child
 * button, made only when there is a delete callback. The hover state ties the two together: it
 * shows the mark, changes the outline and narrows the room for the text. It must therefore change
 * through setHovering(), which updates the mark and asks for a repaint.
 */
#include "views/automations/TemplateCard.h"

#include "services/core/AppColors.h"
#include "services/core/SpaceColorPalette.h"
#include "views/automations/AutomationViewKit.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QPainter>
#include <QPainterPath>

namespace wendlow {

QColor templateCardColor(const std::optional<qint64>& colorIndex, const QColor& accent) {
    // The range is checked before the cast below: -1 as a size_t would be a huge index far past
    // the end of the palette.
    if (!colorIndex || *colorIndex < 0 || *colorIndex >= qint64(spaceColorPalette.size())) return accent;
    const SpaceColor& c = spaceColorPalette[size_t(*colorIndex)];
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue));
}

QString templateAutomationCount(qsizetype count) {
    // Only 1 goes without the "s"; 0 gives "0 automations".
    return QStringLiteral("%1 automation%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

TemplateCard::TemplateCard(const SpaceTemplate& spaceTemplate, std::function<void()> onApply,
                           std::function<void()> onDelete, QWidget* parent)
    : QAbstractButton(parent), template_(spaceTemplate), onApply_(std::move(onApply)), onDelete_(std::move(onDelete)) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Lets a layout squeeze the card well below the 160 of its size hint; the name is then elided.
    setMinimumWidth(10);
    // Drawn, not a text of the button: named for the template it applies.
    setAccessibleName(spaceTemplate.name);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a card without an action must test first.
        if (onApply_) onApply_();
    });
    // Without a callback delete_ stays null, which is why hovering, resizing and painting test it.
    if (onDelete_) {
        delete_ = new SymbolButton(QStringLiteral("xmark"), 9, 500, qColor(AppColors::textTertiary()), {}, 11, this);
        delete_->setVisible(false);
        connect(delete_, &QAbstractButton::clicked, this, [this] {
            if (onDelete_) onDelete_();
        });
    }
}

QColor TemplateCard::cardColor() const { return templateCardColor(template_.colorIndex, pageAccent()); }

void TemplateCard::setHovering(bool hovering) {
    hovering_ = hovering;
    if (delete_) delete_->setVisible(hovering);
    update();
}

QSize TemplateCard::sizeHint() const { return {160, 48}; }

void TemplateCard::enterEvent(QEnterEvent*) { setHovering(true); }
void TemplateCard::leaveEvent(QEvent*) { setHovering(false); }

void TemplateCard::resizeEvent(QResizeEvent*) {
    if (delete_) {
        // Sized first, because the position is worked out from the mark's own width and height.
        delete_->adjustSize();
        delete_->move(width() - 10 - delete_->width(), (height() - delete_->height()) / 2);
    }
}

void TemplateCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = cardColor();
    QPainterPath card;
    // Half a pixel in on each side, so the outline of width 1 falls on whole pixels and is not cut
    // at the widget's edge.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(card, template_.isBuiltIn ? withOpacity(color, 0.08) : qColor(AppColors::cardBackground()));
    // Hovering goes before the built-in look, so both sorts of card get the same outline under the
    // pointer.
    const QColor outline = hovering_ ? withOpacity(color, 0.3)
                           : template_.isBuiltIn ? withOpacity(color, 0.2)
                                                 : qColor(AppColors::border());
    p.setPen(QPen(outline, 1));
    p.drawPath(card);

    const QRectF square(10, (height() - 28) / 2.0, 28, 28);
    QPainterPath squarePath;
    squarePath.addRoundedRect(square, 6, 6);
    p.fillPath(squarePath, withOpacity(color, 0.15));
    const QString icon = template_.icon.value_or(QString());
    if (icon.startsWith(QStringLiteral("emoji:"))) {
        p.setFont(settingsFont(18));
        p.setPen(qColor(AppColors::textPrimary()));
        // Drops the six characters of "emoji:" and draws the rest.
        p.drawText(square.adjusted(-4, -4, 4, 4), Qt::AlignCenter, icon.mid(6));
    } else {
        SymbolImages::draw(p, square, icon.isEmpty() ? QStringLiteral("doc.on.doc") : icon, 16, 400, color);
    }

    const double x = square.right() + 10;
    // Keeps the text clear of the delete mark: a card 160 wide has its right limit at 150, or at
    // 130 while the mark shows.
    const double right = width() - 10 - (delete_ && hovering_ ? 20 : 0);
    p.setFont(settingsFont(12, 500));
    p.setPen(qColor(AppColors::textPrimary()));
    const QFontMetricsF nameMetrics(p.font());
    // The name ends 1 above the middle of the card and the count starts 1 below it, so the two
    // lines stay together at any height.
    const double top = height() / 2.0 - nameMetrics.height() - 1;
    // A built-in card gives up 10 of the name's width for its dot, which starts 4 after the end of
    // the text as elided.
    QString name = nameMetrics.elidedText(template_.name, Qt::ElideRight, right - x - (template_.isBuiltIn ? 10 : 0));
    p.drawText(QRectF(x, top, right - x, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    if (template_.isBuiltIn) {
        p.setFont(settingsFont(8));
        p.setPen(qColor(AppColors::textTertiary()));
        p.drawText(QRectF(x + nameMetrics.horizontalAdvance(name) + 4, top, 8, nameMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("\u2022"));
    }
    p.setFont(settingsFont(10));
    p.setPen(qColor(AppColors::textTertiary()));
    p.drawText(QRectF(x, height() / 2.0 + 1, right - x, 14), Qt::AlignLeft | Qt::AlignTop,
               templateAutomationCount(template_.automations.size()));
}

}  // namespace wendlow

#include "moc_TemplateCard.cpp"
