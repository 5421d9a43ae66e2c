/*
 * Hosts one widget that is taller than its host by a strip at the top and the bottom, and lets
 * Qt's clipping of children hide both strips. The size methods report the content's size less the
 * strips, and place() sets the content's geometry to match.
 */
#include "views/settingskit/ClippedInset.h"

#include <QEvent>

#include <algorithm>

namespace wendlow {

ClippedInset::ClippedInset(QWidget* content, int top, int bottom, QWidget* parent)
    : QWidget(parent), content_(content), top_(top), bottom_(bottom) {
    content_->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(content_->hasHeightForWidth());
    setSizePolicy(policy);
    place();
}

QSize ClippedInset::sizeHint() const {
    const QSize s = content_->sizeHint();
    // Content 100 high with a top of 20 and a bottom of 1 gives 79; strips larger than the content
    // give 0, not a negative height.
    return {s.width(), std::max(0, s.height() - top_ - bottom_)};
}

QSize ClippedInset::minimumSizeHint() const {
    const QSize s = content_->minimumSizeHint();
    return {s.width(), std::max(0, s.height() - top_ - bottom_)};
}

bool ClippedInset::hasHeightForWidth() const { return content_->hasHeightForWidth(); }

int ClippedInset::heightForWidth(int width) const {
    return std::max(0, content_->heightForWidth(width) - top_ - bottom_);
}

bool ClippedInset::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        // The content's wishes changed: the outer layout is told, and the content is placed at
        // once because this widget may keep its size and get no resize event.
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void ClippedInset::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void ClippedInset::place() {
    const int h = content_->hasHeightForWidth() ? content_->heightForWidth(width()) : content_->sizeHint().height();
    // Content shorter than the space is stretched, so the strips stay outside: a height of 200
    // with strips of 20 and 1 needs at least 221.
    content_->setGeometry(0, -top_, width(), std::max(h, height() + top_ + bottom_));
}

}  // namespace wendlow

#include "moc_ClippedInset.cpp"
