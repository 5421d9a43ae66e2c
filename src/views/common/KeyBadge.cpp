/*
 * Paints a short text centred in a widget whose size policy holds it to the measured text. Text
 * and appearance are set once in the constructor, so a change of either needs a new badge.
 */
#include "views/common/KeyBadge.h"

#include "views/common/AccessibleControls.h"

#include "platform/SystemFont.h"

#include <QFontMetrics>
#include <QPainter>

namespace wendlow {

KeyBadge::KeyBadge(const QString& text, bool isDark, QWidget* parent) : QWidget(parent), text_(text), dark_(isDark) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(badgeFont());
    setAccessibleRole(this, QAccessible::Graphic);
    // The text is painted by hand, so assistive tools would not find it without this name.
    setAccessibleName(text_);
}

QFont KeyBadge::badgeFont() {
    QFont font = platform::desktopFont();
    platform::setLayoutPointSize(font, 10);
    font.setWeight(QFont::Medium);
    return font;
}

QColor KeyBadge::textColor() const {
    QColor c = dark_ ? QColor(Qt::white) : QColor(Qt::black);
    c.setAlphaF(0.38f);
    return c;
}

QSize KeyBadge::sizeHint() const {
    // A painter on a widget starts with the widget's font, so this measures what paintEvent()
    // draws.
    const QFontMetrics m(font());
    return {m.horizontalAdvance(text_), m.height()};
}

void KeyBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(textColor());
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

}  // namespace wendlow

#include "moc_KeyBadge.cpp"
