/*
 * Draws one sidebar entry and turns mouse, keyboard and hover input into signals. The item does
 * not change its own state: clicks, steps and hovering are only reported, and selected_ and
 * hovering_ change through the setters, which ask for a repaint. Painting reads its colours from
 * the three colour methods, which work them out from that state each time.
 */
#include "views/settings/SidebarNavItem.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace wendlow {

std::optional<Tone> sectionTone(SettingsSection section) {
    switch (section) {
    case SettingsSection::Spaces:
        return Tone::Spaces;
    case SettingsSection::Windows:
        return Tone::Windows;
    case SettingsSection::Workspaces:
        return Tone::Both;
    // Sections that end here give an empty tone, which symbolColor() and backgroundColor() pass on
    // to toneAccent() as it is.
    default:
        return std::nullopt;
    }
}

SidebarNavItem::SidebarNavItem(SettingsSection section, QWidget* parent) : QWidget(parent), section_(section) {
    setCursor(Qt::PointingHandCursor);
    // A click takes the keyboard too, so it goes on from the section the user chose; the
    // ring shows only for the keyboard's own moves, as on the page's controls.
    setFocusPolicy(Qt::StrongFocus);
    trackKeyboardFocus(this);
    setAccessibleName(title(section));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

void SidebarNavItem::setSelected(bool selected) {
    // Setting the same value again neither repaints nor announces anything to assistive tools.
    if (selected_ == selected) return;
    selected_ = selected;
    update();
    QAccessible::State changed;
    // This marks which state changed, not its new value, so it is true for deselecting as well.
    changed.selected = true;
    announceStateChange(this, changed);
}

void SidebarNavItem::setHovering(bool hovering) {
    if (hovering_ == hovering) return;
    hovering_ = hovering;
    update();
}

QColor SidebarNavItem::symbolColor() const {
    if (selected_) return qColor(toneAccent(sectionTone(section_)));
    return qColor(AppColors::textSecondary());
}

QColor SidebarNavItem::titleColor() const {
    return qColor(selected_ ? AppColors::textPrimary() : AppColors::textSecondary());
}

QColor SidebarNavItem::backgroundColor() const {
    // Selection goes before hovering: a selected item keeps its tint under the pointer.
    if (selected_) {
        QColor c = qColor(toneAccent(sectionTone(section_)));
        c.setAlphaF(0.1f);
        return c;
    }
    if (hovering_) return qColor(AppColors::subtleFill());
    return Qt::transparent;
}

QSize SidebarNavItem::sizeHint() const {
    // Measured at the selected weight of 600, so selecting an item does not change its hint. A
    // font 16 high gives max(20, 16) + 16 = 36.
    const QFontMetrics m(settingsFont(13, 600));
    return {176, std::max(20, m.height()) + 16};
}

void SidebarNavItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(background, backgroundColor());
    const QRectF symbolBox(10, 0, 20, height());
    SymbolImages::draw(p, symbolBox, icon(section_), 14, 500, symbolColor());
    p.setFont(settingsFont(13, selected_ ? 600 : 500));
    p.setPen(titleColor());
    // The symbol box ends at x = 30, so the title starts at 40 and stops 10 short of the right
    // edge: at a width of 176 it gets 126.
    p.drawText(QRectF(symbolBox.right() + 10, 0, width() - symbolBox.right() - 20, height()),
               Qt::AlignLeft | Qt::AlignVCenter, title(section_));
    if (hasKeyboardFocus(this)) drawKeyboardFocusRing(p, QRectF(rect()), 8);
}

void SidebarNavItem::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    emit hoverChanged(true);
}

void SidebarNavItem::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    emit hoverChanged(false);
}

void SidebarNavItem::mouseReleaseEvent(QMouseEvent* event) {
    // The click counts on release, so moving off the item before letting go cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void SidebarNavItem::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) emit clicked();
    else if (event->key() == Qt::Key_Up) emit stepped(-1);
    else if (event->key() == Qt::Key_Down) emit stepped(1);
    else QWidget::keyPressEvent(event);
}

}  // namespace wendlow

#include "moc_SidebarNavItem.cpp"
