/*
 * A line edit that leaves the renaming to its owner and reports through callbacks. Typing goes out
 * through onTextChanged, Return sends the text once more and then commits, and Escape calls
 * onCancel without restoring the old text. Text from outside comes in through updateFromBinding(),
 * which gives way while the field has the focus.
 */
#include "views/common/InlineRenameField.h"

#include "platform/SystemFont.h"

#include "platform/Platform.h"

#include <QKeyEvent>
#include <QPainter>

namespace wendlow {

namespace {
constexpr std::chrono::milliseconds kSelectDelay{50};
}

InlineRenameField::InlineRenameField(const QString& text, double fontSize, std::optional<QColor> textColor,
                                     bool transparent, Callbacks callbacks, QWidget* parent)
    : QLineEdit(text, parent), callbacks_(std::move(callbacks)), transparent_(transparent) {
    QFont font = platform::desktopFont();
    platform::setLayoutPointSize(font, fontSize > 0 ? fontSize : 13);
    font.setWeight(QFont::Medium);
    setFont(font);
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette p = palette();
    // The background is drawn in paintEvent (white at 10 %), or not at all when transparent.
    p.setColor(QPalette::Base, Qt::transparent);
    if (textColor) p.setColor(QPalette::Text, *textColor);
    setPalette(p);
    // textEdited fires for the user's edits but not for setText(), so text taken in by
    // updateFromBinding() is not echoed back to the owner.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (callbacks_.onTextChanged) callbacks_.onTextChanged(t);
    });
    // Focus and select-all once, a moment after being built; no second attempt.
    if (platform::Platform::hasCurrent()) {
        platform::Platform::current().scheduler->after(
            kSelectDelay,
            [this] {
                if (parentWidget() || isVisible()) setFocus(Qt::OtherFocusReason);
                selectAll();
            },
            this);
    }
}

bool InlineRenameField::isBeingEdited() const { return hasFocus(); }

void InlineRenameField::updateFromBinding(const QString& text) {
    // Setting equal text again would still move the cursor to the end and drop the undo history.
    if (!isBeingEdited() && this->text() != text) setText(text);
}

bool InlineRenameField::event(QEvent* event) {
    // Tab never reaches keyPressEvent: the widget moves the focus first. With onTab the
    // field keeps it and reports the direction instead.
    if (event->type() == QEvent::KeyPress && callbacks_.onTab) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Shift-Tab may arrive as Backtab or as Tab with the Shift modifier; both count as
            // backwards.
            callbacks_.onTab(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QLineEdit::event(event);
}

void InlineRenameField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Sent before onCommit so that the owner commits what the field shows, even when that text
        // was set by code and never reported.
        if (callbacks_.onTextChanged) callbacks_.onTextChanged(text());
        if (callbacks_.onCommit) callbacks_.onCommit();
        event->accept();
        return;
    case Qt::Key_Escape:
        if (callbacks_.onCancel) callbacks_.onCancel();
        event->accept();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void InlineRenameField::paintEvent(QPaintEvent* event) {
    if (!transparent_) {
        // This painter must end with the block, before the base class opens its own on the same
        // widget; the fill also has to lie under the text.
        QPainter painter(this);
        QColor fill(Qt::white);
        fill.setAlphaF(0.1f);
        painter.fillRect(rect(), fill);
    }
    QLineEdit::paintEvent(event);
}

}  // namespace wendlow

#include "moc_InlineRenameField.cpp"
