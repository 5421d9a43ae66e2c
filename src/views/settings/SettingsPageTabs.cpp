/*
 * Lays out and paints a strip of pill-shaped page tabs and turns clicks and arrow keys into
 * choices. Painting and hit testing both take their rectangles from tabRect, which works from the
 * current width, so what is drawn is what reacts. Input never moves the highlight itself: it emits
 * tabChosen, and the receiver has to call setSelectedIndex for the strip to change.
 */
#include "views/settings/SettingsPageTabs.h"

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
constexpr int kTrackPadding = 2;
constexpr int kSpacing = 3;
constexpr int kPillPaddingX = 14;
constexpr int kLeastPillPaddingX = 6;
constexpr int kPillPaddingY = 6;

QFont tabFont(bool selected) { return settingsFont(12.5, selected ? 600 : 500); }
}  // namespace

SettingsPageTabs::SettingsPageTabs(const QStringList& pages, int selected, QWidget* parent)
    : QWidget(parent), pages_(pages), selected_(selected) {
    setFocusPolicy(Qt::StrongFocus);
    // Narrower than its labels with full padding, the strip narrows the padding, never a label.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(tr("Pages"));
}

// Returning early for the same index avoids a repeated announcement. The index is not checked
// against the list; one outside it leaves no pill highlighted.
void SettingsPageTabs::setSelectedIndex(int index) {
    if (index == selected_) return;
    selected_ = index;
    updateGeometry();
    update();
    announceSelection(this, index);
}

// Measures in the heavier face that a selected label uses, so the sum does not depend on the
// selection.
int SettingsPageTabs::labelsWidth() const {
    const QFontMetrics m(tabFont(true));
    int width = 0;
    for (const QString& page : pages_) width += m.horizontalAdvance(page);
    return width;
}

// Adds the track padding, the labels, the padding on both sides of each pill and the gaps between
// pills. Three labels of 150 pixels in total with padding 14 need 4 + 150 + 84 + 6 = 244.
int SettingsPageTabs::stripWidth(int pillPadding) const {
    const int n = int(pages_.size());
    return 2 * kTrackPadding + labelsWidth() + n * 2 * pillPadding + std::max(0, n - 1) * kSpacing;
}

// Shares the width left after labels and gaps between all pill sides. With those three labels at
// width 220, the spare is 220 - 160 = 60, and 60 / 6 gives 10. The division rounds down, so the
// pills do not outgrow the strip until the lower limit of 6 applies. The test for no pages also
// prevents a division by zero.
int SettingsPageTabs::pillPadding() const {
    const int n = int(pages_.size());
    if (n == 0 || width() >= stripWidth(kPillPaddingX)) return kPillPaddingX;
    const int spare = width() - stripWidth(0);
    return std::clamp(spare / (2 * n), kLeastPillPaddingX, kPillPaddingX);
}

// An index outside the list gives an empty rectangle.
QRect SettingsPageTabs::tabRect(int index) const {
    int x = kTrackPadding;
    const int padding = pillPadding();
    for (int i = 0; i < pages_.size(); ++i) {
        // Every pill is as wide as its label in the semibold face, so choosing one moves none.
        const int w = QFontMetrics(tabFont(true)).horizontalAdvance(pages_[i]) + 2 * padding;
        if (i == index) return QRect(x, kTrackPadding, w, height() - 2 * kTrackPadding);
        x += w + kSpacing;
    }
    return {};
}

// The gaps between pills and the edge of the track belong to no tab and give -1.
int SettingsPageTabs::tabAt(const QPoint& point) const {
    for (int i = 0; i < pages_.size(); ++i)
        if (tabRect(i).contains(point)) return i;
    return -1;
}

QColor SettingsPageTabs::textColor(int index) const {
    if (index != selected_) return qColor(AppColors::textSecondary());
    const std::optional<Tone> tone = SettingsEnvironment::tone(this);
    return tone ? qColor(toneColor(*tone)) : qColor(AppColors::textPrimary());
}

QColor SettingsPageTabs::fillColor(int index) const {
    if (index != selected_) return Qt::transparent;
    const std::optional<Tone> tone = SettingsEnvironment::tone(this);
    if (!tone) return qColor(AppColors::cardBackground());
    QColor c = qColor(toneColor(*tone));
    c.setAlphaF(0.18f);
    return c;
}

// Asks for full padding; the size policy makes this width the upper limit, and minimumSizeHint
// sets how far the strip may shrink.
QSize SettingsPageTabs::sizeHint() const {
    return {stripWidth(kPillPaddingX), QFontMetrics(tabFont(true)).height() + 2 * kPillPaddingY + 2 * kTrackPadding};
}

QSize SettingsPageTabs::minimumSizeHint() const { return {stripWidth(kLeastPillPaddingX), sizeHint().height()}; }

// The tone is looked up at each paint and not stored, so a changed environment needs only a
// repaint.
bool SettingsPageTabs::event(QEvent* event) {
    if (event->type() == SettingsEnvironment::changedEventType()) update();
    return QWidget::event(event);
}

void SettingsPageTabs::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(track, qColor(AppColors::mutedFill()));
    for (int i = 0; i < pages_.size(); ++i) {
        const QRectF r = tabRect(i);
        if (i == selected_) {
            QPainterPath pill;
            pill.addRoundedRect(r, 6, 6);
            // The shadow is as opaque as the pill it falls from.
            const QColor fill = fillColor(i);
            QColor shadow(0, 0, 0);
            // A toned pill has alpha 0.18, so its shadow gets 0.12 × 0.18, about 0.02.
            shadow.setAlphaF(0.12f * fill.alphaF());
            p.fillPath(pill.translated(0, 1), shadow);
            p.fillPath(pill, fill);
        }
        p.setFont(tabFont(i == selected_));
        p.setPen(textColor(i));
        p.drawText(r, Qt::AlignCenter, pages_[i]);
    }
    if (hasFocus()) {
        QColor ring = qColor(AppColors::accent());
        ring.setAlphaF(0.4f);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        // Moved in by 1 pixel so that the 2 pixel pen stays inside the widget and is not clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

// Only the place of release counts. Releasing on the selected tab emits its index too, so a
// receiver must accept a repeated choice.
void SettingsPageTabs::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int index = tabAt(event->position().toPoint());
    if (index >= 0) emit tabChosen(index);
}

// The choice does not wrap round. Left on the first tab and Right on the last go to QWidget like
// other keys, which leaves them for the parent.
void SettingsPageTabs::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Left && selected_ > 0) emit tabChosen(selected_ - 1);
    else if (event->key() == Qt::Key_Right && selected_ + 1 < pages_.size()) emit tabChosen(selected_ + 1);
    else QWidget::keyPressEvent(event);
}

}  // namespace wendlow

#include "moc_SettingsPageTabs.cpp"
