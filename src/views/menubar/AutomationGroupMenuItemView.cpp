/*
 * Draws one automation group as a menu row and turns mouse releases into the onRun and onInfo
 * callbacks. Hovering highlights the run area and reveals the info button, which stays for a short
 * delay after the pointer leaves. Painting and hit testing share runRect() and infoRect(), so what
 * is drawn and what responds stay in step.
 */
#include "views/menubar/AutomationGroupMenuItemView.h"

#include "platform/SystemFont.h"

#include "views/common/SymbolImages.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace wendlow {

namespace {
const QColor kIndigo = QColor::fromRgbF(0.35f, 0.34f, 0.84f);
}

AutomationGroupMenuItemView::AutomationGroupMenuItemView(const AutomationGroupRow& group, bool dark,
                                                         platform::Platform& platform, QWidget* parent)
    : QWidget(parent), group_(group), dark_(dark), platform_(platform) {
    setFixedSize(rowWidth, rowHeight);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    if (group_.hasInfo()) setToolTip(QString());  // the info button carries the description
}

// With an info button the area gives up 34 on the right: 4 of gap, the button's 26 and 4 of
// margin. Without one it keeps just the margin of 4.
QRect AutomationGroupMenuItemView::runRect() const {
    return QRect(4, 4, rowWidth - 4 - (hasInfoButton() ? 34 : 4), rowHeight - 8);
}

QRect AutomationGroupMenuItemView::infoRect() const {
    // An empty rectangle contains no point, so hit tests on it fail.
    if (!hasInfoButton()) return {};
    return QRect(rowWidth - 4 - 26, (rowHeight - 26) / 2, 26, 26);
}

void AutomationGroupMenuItemView::hoverEntered() {
    hovered_ = true;
    if (hasInfoButton()) {
        // Coming back in time cancels the pending hide. A handle of 0 means none is pending.
        if (hideInfo_) platform_.scheduler->cancel(hideInfo_);
        hideInfo_ = 0;
        infoVisible_ = true;
    }
    update();
}

void AutomationGroupMenuItemView::hoverLeft() {
    hovered_ = false;
    if (hasInfoButton()) {
        if (hideInfo_) platform_.scheduler->cancel(hideInfo_);
        // Only the info button waits; the highlight goes at once.
        hideInfo_ = platform_.scheduler->after(platform::seconds(hoverSeconds), [this] {
            // The timer has fired, so the handle is cleared to keep later hover changes from
            // cancelling it.
            hideInfo_ = 0;
            if (!hovered_) infoVisible_ = false;
            update();
        }, this);
    }
    update();
}

void AutomationGroupMenuItemView::enterEvent(QEnterEvent*) { hoverEntered(); }
void AutomationGroupMenuItemView::leaveEvent(QEvent*) { hoverLeft(); }

void AutomationGroupMenuItemView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The info button counts only while it is visible. When it is hidden, a release there does
    // nothing, because the run area ends before it.
    if (infoVisible_ && infoRect().contains(at)) {
        // The receiver places a panel on the screen, so the rectangle is handed over in global
        // coordinates.
        if (onInfo) onInfo(QRect(mapToGlobal(infoRect().topLeft()), infoRect().size()));
        return;
    }
    // Kept as the last step, because the callback may close the menu that owns this row.
    if (runRect().contains(at) && onRun) onRun();
}

void AutomationGroupMenuItemView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor label = palette().color(QPalette::WindowText);
    QColor secondary = label;
    secondary.setAlphaF(0.55f);
    const QRect run = runRect();
    if (hovered_) {
        p.setPen(Qt::NoPen);
        // A faint white lightens a dark menu and a faint black darkens a light one.
        p.setBrush(dark_ ? QColor::fromRgbF(1, 1, 1, 0.09f) : QColor::fromRgbF(0, 0, 0, 0.06f));
        p.drawRoundedRect(run, 6, 6);
    }
    double x = run.left() + 8;
    const QRectF badge(x, (rowHeight - 24) / 2.0, 24, 24);
    QColor badgeFill = kIndigo;
    badgeFill.setAlphaF(0.14f);
    p.setPen(Qt::NoPen);
    p.setBrush(badgeFill);
    p.drawRoundedRect(badge, 5, 5);
    SymbolImages::draw(p, badge, QStringLiteral("play.rectangle.stack"), 11, 500, kIndigo);
    x += 24 + 8;

    QFont countFont = font();
    platform::setLayoutPointSize(countFont, 10);
    const QString count = group_.countText();
    // The right side is laid out first, from the play symbol back to the count, because the title
    // gets what is left.
    const int countWidth = QFontMetrics(countFont).horizontalAdvance(count);
    const double playX = run.right() - 8 - 12;
    const double countX = playX - 8 - countWidth;

    QFont titleFont = font();
    platform::setLayoutPointSize(titleFont, 12);
    titleFont.setWeight(QFont::Medium);
    p.setFont(titleFont);
    p.setPen(label);
    // The title starts at 4 + 8 + 24 + 8 = 44. With the count at 200 it gets 200 - 8 - 44 = 148,
    // and never more than 180; longer text ends in an ellipsis.
    const double titleWidth = std::min(180.0, countX - 8 - x);
    p.drawText(QRectF(x, 0, titleWidth, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(titleFont).elidedText(group_.displayTitle(), Qt::ElideRight, int(titleWidth)));
    p.setFont(countFont);
    p.setPen(secondary);
    p.drawText(QRectF(countX, 0, countWidth, rowHeight), Qt::AlignVCenter, count);
    SymbolImages::draw(p, QRectF(playX, (rowHeight - 12) / 2.0, 12, 12), QStringLiteral("play.fill"), 10, 600, secondary);
    // Follows infoVisible_ and not hovered_, so the symbol stays through the delay after the
    // pointer leaves.
    if (infoVisible_) SymbolImages::draw(p, infoRect(), QStringLiteral("info.circle"), 14, 400, secondary);
}

}  // namespace wendlow

#include "moc_AutomationGroupMenuItemView.cpp"
