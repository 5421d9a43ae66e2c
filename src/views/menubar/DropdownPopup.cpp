/*
 * Hosts the dropdown's content and reports how it was closed. Closing ends in hideEvent, which
 * emits closed; for Escape, escaped follows once the window is hidden. closingByPress_ carries the
 * reason from the mouse press to hideEvent, and the application-wide key filter is installed just
 * while the popup shows.
 */
#include "views/menubar/DropdownPopup.h"

#include "views/common/AccessibleControls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace wendlow {

DropdownPopup::DropdownPopup(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
    // Read as a dialog named for the app whose tray item opened it, not a nameless filler.
    setAccessibleRole(this, QAccessible::Dialog);
    setAccessibleName(QStringLiteral("Wendlow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

DropdownPopup::~DropdownPopup() { qApp->removeEventFilter(this); }

void DropdownPopup::setContent(QWidget* content) {
    // The old content may be the sender of the signal being handled, so it is hidden now and
    // deleted later from the event loop.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    if (content) layout()->addWidget(content);
}

void DropdownPopup::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    closingByPress_ = false;
    // Escape must reach us before a field of the content takes it.
    qApp->installEventFilter(this);
}

void DropdownPopup::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    qApp->removeEventFilter(this);
    const bool byPress = closingByPress_;
    closingByPress_ = false;
    emit closed(byPress);
}

bool DropdownPopup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter sees events of the whole application; the window check leaves Escape in other
        // windows alone.
        if (widget && widget->window() == this && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            closeByEscape();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DropdownPopup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        closeByEscape();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DropdownPopup::closeByEscape() {
    close();
    emit escaped();
}

void DropdownPopup::mousePressEvent(QMouseEvent* event) {
    if (!rect().contains(event->position().toPoint())) {
        // Set before close(), because hideEvent runs before that call returns.
        closingByPress_ = true;
        close();
        return;
    }
    QWidget::mousePressEvent(event);
}

}  // namespace wendlow

#include "moc_DropdownPopup.cpp"
