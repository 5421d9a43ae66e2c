/*
 * Paints a strip of equal segments as one widget and keeps the index of the chosen one. Clicks,
 * arrow keys and assistive tools all go through setSelectedIndex, which drops invalid or unchanged
 * indices before it updates the description, repaints, announces and emits. Painting, hit testing
 * and the accessible rectangles share segmentRect, so they agree on where a segment lies.
 */
#include "views/settingskit/SettingsSegmentedControl.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace wendlow {

namespace {
constexpr int kHeight = 22;
constexpr int kPadding = 10;  // each side of a segment's label
}

// An empty list gets -1, which also keeps std::clamp from being called with an upper bound below
// its lower one. Otherwise the start index is pulled into range: 7 with three labels becomes 2.
SettingsSegmentedControl::SettingsSegmentedControl(const QStringList& labels, int selected, QWidget* parent)
    : QWidget(parent), labels_(labels), selected_(labels.isEmpty() ? -1 : std::clamp(selected, 0, int(labels.size()) - 1)) {
    setFont(settingsFont(11, 500));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    updateAccessibleText();
}

void SettingsSegmentedControl::setSelectedIndex(int index) {
    // The arrow keys pass selected_ - 1 or + 1 unchecked and rely on this to stop at the ends
    // instead of wrapping. Returning on an equal index also lets a listener write the same choice
    // back without a signal loop.
    if (index < 0 || index >= labels_.size() || index == selected_) return;
    selected_ = index;
    updateAccessibleText();
    update();
    announceSelection(this, index);
    emit selectedIndexChanged(index);
}

QColor SettingsSegmentedControl::selectedColor() const { return qColor(toneAccent(SettingsEnvironment::tone(this))); }

// The widest label sets the width of every segment: labels 30, 50 and 40 wide give 3 * (50 + 20) +
// 2 = 212. The extra 2 leave one pixel for the border on each side.
QSize SettingsSegmentedControl::sizeHint() const {
    int width = 0;
    for (const QString& label : labels_) width = std::max(width, fontMetrics().horizontalAdvance(label) + 2 * kPadding);
    return {int(width * labels_.size()) + 2, kHeight};
}

QRect SettingsSegmentedControl::segmentRect(int index) const {
    if (labels_.isEmpty() || index < 0 || index >= labels_.size()) return {};
    const double w = (width() - 2) / double(labels_.size());
    // The width is the difference of two truncated edges, so neighbours meet without gaps or
    // overlaps. At a widget width of 102 with three labels the edges are 1, 34, 67 and 101, giving
    // widths of 33, 33 and 34.
    return QRect(int(1 + index * w), 1, int(1 + (index + 1) * w) - int(1 + index * w), height() - 2);
}

int SettingsSegmentedControl::segmentAt(const QPoint& point) const {
    for (int i = 0; i < labels_.size(); ++i)
        if (segmentRect(i).contains(point)) return i;
    return -1;
}

bool SettingsSegmentedControl::event(QEvent* event) {
    // The tone is looked up while painting, so a repaint is enough to follow a change.
    if (event->type() == SettingsEnvironment::changedEventType()) update();
    return QWidget::event(event);
}

void SettingsSegmentedControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside the
    // widget.
    track.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.fillPath(track, qColor(AppColors::mutedFill()));
    p.setPen(QPen(qColor(AppColors::border()), 1));
    p.drawPath(track);
    for (int i = 0; i < labels_.size(); ++i) {
        const QRect r = segmentRect(i);
        const bool selected = i == selected_;
        if (selected) {
            QPainterPath fill;
            fill.addRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 5, 5);
            p.fillPath(fill, isEnabled() ? selectedColor() : qColor(AppColors::switchOff()));
        } else if (i > 0 && i - 1 != selected_) {
            // A separator stands at a segment's left edge and is left out on both sides of the
            // selected fill. With index 1 of four selected, only segment 3 draws one.
            p.fillRect(QRectF(r.left(), r.top() + 5, 1, r.height() - 10), qColor(AppColors::border()));
        }
        p.setPen(selected ? QColor(Qt::white) : qColor(AppColors::textPrimary()));
        p.drawText(r, Qt::AlignCenter, labels_[i]);
    }
    if (hasFocus() && selected_ >= 0) {
        QColor ring = selectedColor();
        ring.setAlphaF(0.5f);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

// The segment under the release counts, not the one pressed; a release on the border or outside
// hits none and changes nothing.
void SettingsSegmentedControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int index = segmentAt(event->position().toPoint());
    if (index >= 0) setSelectedIndex(index);
}

// At either end an arrow key is still consumed, though the choice stays. Other keys go to QWidget,
// which ignores them so that the parent can handle them.
void SettingsSegmentedControl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Left) setSelectedIndex(selected_ - 1);
    else if (event->key() == Qt::Key_Right) setSelectedIndex(selected_ + 1);
    else QWidget::keyPressEvent(event);
}

void SettingsSegmentedControl::updateAccessibleText() {
    setAccessibleDescription(selected_ >= 0 ? labels_[selected_] : QString());
}

}  // namespace wendlow

#include "moc_SettingsSegmentedControl.cpp"
