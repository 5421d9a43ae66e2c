/*
 * Shows one note tab as a rounded pill and turns mouse, keyboard and accessibility input into
 * callbacks, leaving the response to whoever set them. The mouse handlers convert positions to
 * window coordinates and pass them to press(), drag() and release(), which share the drag's start
 * and a flag telling whether it has really begun. Hovering governs the close button and a faint
 * background, while the active state governs the font weight, text strength and accent fill.
 * Colours are derived from the palette, so they are worked out again whenever the palette follower
 * calls back.
 */
#include "views/notes/NoteTabPill.h"
#include "views/common/KeyText.h"

#include "platform/SystemFont.h"

#include "views/common/PaletteFollower.h"
#include "views/common/SymbolImages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

namespace wendlow {

NoteTabPill::NoteTabPill(const QString& title, const QColor& accent, bool isActive, QWidget* parent)
    : QWidget(parent), accent_(accent), active_(isActive) {
    setFixedHeight(int(height));
    setAttribute(Qt::WA_Hover);
    // Reached by Tab; a click keeps the focus where it was (in the editor).
    setFocusPolicy(Qt::TabFocus);
    trackKeyboardFocus(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(9, 0, 6, 0);
    row->setSpacing(4);
    label_ = new QLabel(title, this);
    label_->setTextFormat(Qt::PlainText);
    // Lets presses on the title through to the pill, which handles clicks and drags.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label_);
    closeButton_ = new QToolButton(this);
    closeButton_->setAutoRaise(true);
    closeButton_->setFocusPolicy(Qt::NoFocus);
    closeButton_->setToolTip(keyText(QStringLiteral("Close tab (goes to trash, ⌘⇧T restores)")));
    closeButton_->setAccessibleName(QStringLiteral("Close tab"));
    closeButton_->setIconSize(QSize(10, 10));
    closeButton_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; background: transparent; }"));
    closeButton_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Hidden without giving its place up, so a hover does not make the pill wider.
    QSizePolicy keep = closeButton_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    closeButton_->setSizePolicy(keep);
    closeButton_->setVisible(false);
    connect(closeButton_, &QToolButton::clicked, this, [this] {
        if (onClose) onClose();
    });
    row->addWidget(closeButton_);
    // The title and the close symbol take their colours from the pill's palette, which is the
    // note window's only once the pill is placed, and changes with light and dark.
    PaletteFollower::follow(this, [this] {
        // The colour is baked into the icon's image, so a palette change needs a new image, not
        // just a repaint.
        QColor tint = palette().color(QPalette::WindowText);
        tint.setAlphaF(0.55);
        closeButton_->setIcon(
            QIcon(QPixmap::fromImage(SymbolImages::image(QStringLiteral("xmark"), 8, 700, tint, 2.0))));
        applyStyle();
    });
}

QString NoteTabPill::title() const { return label_->text(); }

void NoteTabPill::setActiveTab(bool active) {
    active_ = active;
    applyStyle();
}

// Runs on a change of the active state and from the palette follower. An inactive title is drawn
// in medium weight at 55% of the text colour's strength, an active one in demi-bold at full
// strength.
void NoteTabPill::applyStyle() {
    QFont f = QApplication::font();
    platform::setLayoutPointSize(f, 11);
    f.setWeight(active_ ? QFont::DemiBold : QFont::Medium);
    label_->setFont(f);
    QColor text = palette().color(QPalette::WindowText);
    if (!active_) text.setAlphaF(0.55);
    // Only the text colour is the label's own; the rest follows the pill.
    QPalette p;
    p.setColor(QPalette::WindowText, text);
    label_->setPalette(p);
    update();
}

// The active fill wins over the hover fill, so hovering over the active tab changes only its close
// button. The transparent result has alpha 0, which makes paintEvent() skip the fill.
QColor NoteTabPill::backgroundColor() const {
    if (active_) {
        QColor c = accent_;
        c.setAlphaF(0.3);
        return c;
    }
    if (hovering_) {
        QColor c = palette().color(QPalette::WindowText);
        c.setAlphaF(0.08);
        return c;
    }
    return Qt::transparent;
}

void NoteTabPill::setHovering(bool hovering) {
    hovering_ = hovering;
    closeButton_->setVisible(hovering);
    update();
}

void NoteTabPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor bg = backgroundColor();
    if (bg.alpha() != 0) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(path, bg);
    }
    if (hasKeyboardFocus(this)) drawKeyboardFocusRing(p, QRectF(rect()), 6);
}

QStringList NoteTabPill::accessibleActions() const { return {QAccessibleActionInterface::pressAction()}; }

void NoteTabPill::doAccessibleAction(const QString& action) {
    // Selects directly instead of going through press(), so no drag start is left behind.
    if (action == QAccessibleActionInterface::pressAction() && onSelect) onSelect();
}

void NoteTabPill::keyPressEvent(QKeyEvent* e) {
    // Enter on the number pad carries the keypad modifier, so that one is let through. Other
    // modifiers leave the key to the checks below.
    const bool plain = e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier;
    if (plain && (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        if (onSelect) onSelect();
        return;
    }
    // The menu key (or Shift+F10) offers the tab's menu, where the keyboard renames and closes.
    if (opensMenu(e)) {
        // Raises the signal by hand with a point in the pill's own coordinates, the form Qt uses
        // for it, so a handler written for the mouse serves the keyboard too.
        emit customContextMenuRequested(rect().center());
        return;
    }
    QWidget::keyPressEvent(e);
}

void NoteTabPill::enterEvent(QEnterEvent*) { setHovering(true); }
void NoteTabPill::leaveEvent(QEvent*) { setHovering(false); }

// Selection happens on the press, not the release, so a tab is already selected when its drag
// begins. Qt delivers a double-click after an ordinary press, so onSelect has run by then; the
// second press returns before a drag start is set, and moving during it drags nothing.
void NoteTabPill::press(QPointF windowPos, int clickCount) {
    if (clickCount == 2) {
        if (onDoubleClick) onDoubleClick();
        return;
    }
    if (onSelect) onSelect();
    dragStartX_ = windowPos.x();
    didDrag_ = false;
}

void NoteTabPill::drag(QPointF windowPos) {
    if (!dragStartX_) return;
    if (!didDrag_) {
        // Only horizontal travel counts, and it must exceed the threshold: after a press at x =
        // 100, 106 is still a click and 107 begins the drag.
        if (std::abs(windowPos.x() - *dragStartX_) <= dragThreshold) return;
        didDrag_ = true;
        if (onDragBegan) onDragBegan(windowPos);
    }
    // The move that begins a drag is also reported as its first move, with the same position.
    if (onDragMoved) onDragMoved(windowPos);
}

void NoteTabPill::release(QPointF windowPos) {
    // Called before the state is cleared, so isDragging() is still true inside the callback. A
    // press without a drag ends silently.
    if (didDrag_ && onDragEnded) onDragEnded(windowPos);
    dragStartX_.reset();
    didDrag_ = false;
}

void NoteTabPill::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    // Window coordinates stay comparable even if the pill itself is moved within the window during
    // the drag.
    press(mapTo(window(), e->position()), 1);
}

void NoteTabPill::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(e);
    press(mapTo(window(), e->position()), 2);
}

// No button check is needed: drag() ignores moves unless a left press has set the start.
void NoteTabPill::mouseMoveEvent(QMouseEvent* e) { drag(mapTo(window(), e->position())); }

void NoteTabPill::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    release(mapTo(window(), e->position()));
}

}  // namespace wendlow

#include "moc_NoteTabPill.cpp"
