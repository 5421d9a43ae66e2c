/*
 * Draws the handle of a docked note and turns pointer input on it into hover, click and drag
 * callbacks. The view holds the visual flags, paints from them and cuts the panel's mask to match,
 * while the nub object creates the panel, sizes and moves it, and fills in the view's callbacks in
 * its constructor. Hover runs from the view to the nub, which expands at once but collapses
 * through a scheduler timer, then writes the expanded flag back into the view. A flag that changes
 * the outline has to be set before updateShape() runs, because the mask is computed from the flags
 * and the current size.
 */
#include "views/notes/NoteNubWindow.h"

#include "platform/ShapeRegion.h"
#include "platform/SystemFont.h"

#include "platform/TextMetrics.h"
#include "views/common/Motion.h"
#include "views/common/SymbolImages.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

PanelStyle nubStyle() {
    PanelStyle style;
    style.kind = platform::SurfaceKind::Panel;
    style.level = platform::WindowLevel::Floating;
    style.takesFocus = false;
    style.shadow = false;
    style.allSpaces = false;
    return style;
}

// Used for painting and, when the platform offers no text metrics, for measuring in the nub's
// constructor. It has to agree with the 11 point, weight 600 FontSpec there, or the pill's width
// no longer fits its titles.
QFont titleFont() {
    QFont f = QApplication::font();
    platform::setLayoutPointSize(f, 11);
    f.setWeight(QFont::DemiBold);
    return f;
}

// Keeps a span of `height` inside the visible frame with the margin; the top limit wins.
double clampTop(double top, double height, const QRectF& visible) {
    // The bottom limit is applied first, so a span too tall for the screen still starts at the top
    // margin. With a visible frame from 0 to 800 and a height of 54, a top of 790 becomes 800 - 54
    // - 4 = 742.
    top = std::min(top, visible.bottom() - height - NoteNubWindow::margin);
    return std::max(top, visible.top() + NoteNubWindow::margin);
}

}  // namespace

// --- the view ------------------------------------------------------------------------------

NubView::NubView(const QColor& accent, QList<NubRow> rows, QWidget* parent)
    : QWidget(parent), accent_(accent), rows_(std::move(rows)) {
    // Keeps rows_ from being empty, which paintEvent() relies on when it draws rows_.first().
    if (rows_.isEmpty()) rows_ = {{QStringLiteral("Note"), QStringLiteral("note.text")}};
    // Without tracking, moves with no button held would not arrive and hoverRow could not follow
    // the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::OpenHandCursor);
}

int NubView::rowAt(QPointF point) const {
    // Rows start 8 below the top. A y of 40 gives 32 / 26, so row 1; a y of 5 gives a small
    // negative number, which floor turns into -1, where plain truncation would report row 0.
    const int row = int(std::floor((point.y() - 8) / rowHeight));
    return row < 0 || row >= rows_.size() ? -1 : row;
}

QString NubView::accessibleItemText(int index) const {
    // value() yields an empty row for an index out of range, so that case reads "Open note" as
    // well.
    const QString title = rows_.value(index).title.trimmed();
    return title.isEmpty() ? QStringLiteral("Open note") : QStringLiteral("Open %1").arg(title);
}

QRect NubView::accessibleItemRect(int index) const {
    // With the pill closed or a single row, the whole view acts as the item.
    if (!expanded || rows_.size() < 2) return rect();
    return QRectF(4, 8 + rowHeight * index, width() - 8, rowHeight).toAlignedRect();
}

void NubView::chooseAccessibleItem(int index) {
    if (onClickRow && index >= 0 && index < rows_.size()) onClickRow(index);
}

QColor NubView::contrastingTextColor() const {
    const QColor c = accent_.toRgb();
    // Weighted brightness from 0 to 1: pure yellow gives 0.886 and so black text, pure red gives
    // 0.299 and so white.
    const double luminance = 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF();
    return luminance > 0.6 ? QColor(Qt::black) : QColor(Qt::white);
}

void NubView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateShape();
}

// Builds the same outlines that paintEvent() fills, so the numbers in both places must change
// together. The path is in view coordinates but masks the top-level window, which works because
// the view sits at the panel's origin.
void NubView::updateShape() {
    const double w = width(), h = height();
    QPainterPath path;
    if (!expanded) {
        const double bar = hovered || emphasized ? 9 : 6;
        path.addRoundedRect(QRectF(w - bar, 5, bar, h - 10), bar / 2, bar / 2);
    } else {
        const double radius = rows_.size() >= 2 ? 14 : (h - 12) / 2;
        // The shape runs 12 past the right edge, so most of its right-hand rounding is cut off and
        // the pill seems to come out of the screen's edge. A single row 54 high gets a radius of
        // 21, fully round ends.
        path.addRoundedRect(QRectF(0, 6, w + 12, h - 12), radius, radius);
    }
    // The pointer meets the drawn part only, which at the screen edge is where it arrives.
    if (QWidget* top = window()) top->setMask(platform::shapeRegion(path));
}

// The view brings its own state and shape up to date before reporting, since the callback may
// expand it and reshape it again.
void NubView::setHovered(bool on) {
    hovered = on;
    if (!on) hoverRow = -1;
    updateShape();
    update();
    if (onHoverChanged) onHoverChanged(on);
}

void NubView::enterEvent(QEnterEvent*) { setHovered(true); }
void NubView::leaveEvent(QEvent*) { setHovered(false); }

void NubView::press(QPointF global) {
    dragging = false;
    // Kept in global coordinates because the panel moves under the pointer during a drag, which
    // would shift local ones.
    pressOrigin = global;
}

void NubView::dragTo(QPointF global) {
    if (!dragging) {
        // The larger of the two axis distances counts: a move of (2, 3) is still a click, (2, 4)
        // starts a drag.
        const double travel = std::max(std::abs(global.x() - pressOrigin.x()), std::abs(global.y() - pressOrigin.y()));
        if (travel <= dragThreshold) return;
        dragging = true;
        setCursor(Qt::ClosedHandCursor);
        // Passes the press position, not the current one, so the grab offset is taken from where
        // the nub was seized. The same call then goes on to report the first move.
        if (onDragBegan) onDragBegan(pressOrigin);
    }
    if (onDragMoved) onDragMoved(global);
}

void NubView::release(QPointF local) {
    // A finished drag returns here, so it never counts as a click too.
    if (dragging) {
        dragging = false;
        setCursor(Qt::OpenHandCursor);
        if (onDragEnded) onDragEnded();
        return;
    }
    int row = 0;
    // The padding above and below the rows gives -1, which is taken as row 0, the same row a click
    // on the closed bar reports.
    if (expanded && rows_.size() >= 2) row = std::max(0, rowAt(local));
    if (onClickRow) onClickRow(row);
}

void NubView::mouseMoveEvent(QMouseEvent* e) {
    if (e->buttons() & Qt::LeftButton) return dragTo(e->globalPosition());
    if (expanded && rows_.size() >= 2) {
        const int row = rowAt(e->position());
        if (row != hoverRow) {
            hoverRow = row;
            update();
        }
    }
}

void NubView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) press(e->globalPosition());
}

void NubView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) release(e->position());
}

void NubView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    if (!expanded) {
        const double bar = hovered || emphasized ? 9 : 6;
        QColor fill = accent_;
        if (!hovered && !emphasized) fill.setAlphaF(0.82);
        QPainterPath path;
        path.addRoundedRect(QRectF(w - bar, 5, bar, h - 10), bar / 2, bar / 2);
        p.fillPath(path, fill);
        return;
    }
    const double radius = rows_.size() >= 2 ? 14 : (h - 12) / 2;
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 6, w + 12, h - 12), radius, radius);
    // The clip also keeps the row highlight and the text inside the pill.
    p.setClipPath(clip);
    p.fillPath(clip, accent_);
    const QColor text = contrastingTextColor();
    p.setFont(titleFont());
    p.setPen(text);
    const QFontMetricsF fm(titleFont());
    auto drawRow = [&](const NubRow& row, double midY) {
        // Fetched only to learn whether the symbol exists. With one the title starts at 14 + 14 +
        // 6 = 34, without one at 20.
        const QImage symbol = SymbolImages::image(row.symbol, 11, 600, text, devicePixelRatioF());
        double symbolWidth = 0;
        if (!symbol.isNull()) {
            symbolWidth = 14;
            SymbolImages::draw(p, QRectF(14, midY - 7, 14, 14), row.symbol, 11, 600, text);
        }
        const double x = 14 + symbolWidth + 6;
        const QRectF box(x, midY - fm.height() / 2, std::max(0.0, w - x - 10), fm.height());
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(row.title, Qt::ElideRight, box.width()));
    };
    if (rows_.size() < 2) return drawRow(rows_.first(), h / 2);
    for (int i = 0; i < rows_.size(); ++i) {
        // rowAt() is the inverse of this layout: row 1 spans y from 34 to 60.
        const QRectF rowRect(4, 8 + rowHeight * i, w - 8, rowHeight);
        if (i == hoverRow) {
            QColor hover = text;
            hover.setAlphaF(0.18);
            QPainterPath hp;
            hp.addRoundedRect(rowRect.adjusted(2, 2, -2, -2), 7, 7);
            p.fillPath(hp, hover);
        }
        drawRow(rows_[i], rowRect.center().y());
    }
}

// --- the nub -------------------------------------------------------------------------------

NoteNubWindow::NoteNubWindow(const QUuid& id, qint64 space, const QColor& accent, const QList<NubRow>& rows,
                             platform::Platform& platform)
    : docID(id), spaceID(space), platform_(platform) {
    const platform::FontSpec font{11, 600};
    double widest = 0;
    for (const NubRow& row : rows) {
        const double width = platform_.textMetrics ? platform_.textMetrics->width(row.title, font)
                                                   : QFontMetricsF(titleFont()).horizontalAdvance(row.title);
        widest = std::max(widest, width);
    }
    // The 46 covers the 34 before a title with a symbol, the 10 after it and 2 to spare. A widest
    // title of 70.3 gives 71 + 46 = 117; beyond 180 in total, titles are elided when drawn.
    peekWidth = rows.isEmpty() ? 86 : std::min(std::ceil(widest) + 46, 180.0);
    // Three rows give 26 * 3 + 16 = 94, the 16 being the padding of 8 above and below.
    peekHeight = rows.size() >= 2 ? NubView::rowHeight * rows.size() + 16 : collapsedHeight;

    panel_ = new Panel(platform_, nubStyle());
    panel_->setAttribute(Qt::WA_TranslucentBackground);
    panel_->resize(int(collapsedWidth), int(collapsedHeight));
    // A name of its own, so window lists and tools can tell a docked note from the app's other panels.
    panel_->setWindowTitle(QStringLiteral("Wendlow Note Nub"));
    view_ = new NubView(accent, rows, panel_);
    view_->setAccessibleName(QStringLiteral("Docked note"));
    view_->resize(panel_->size());
    // The view outlives this object for a while, as the destructor only schedules the panel's
    // deletion, so each callback checks that the nub still exists.
    QPointer<NoteNubWindow> self(this);
    view_->onHoverChanged = [self](bool on) { if (self) self->hoverChanged(on); };
    view_->onDragBegan = [self](QPointF p) { if (self) self->dragBegan(p); };
    view_->onDragMoved = [self](QPointF p) { if (self) self->dragMoved(p); };
    view_->onDragEnded = [self] { if (self && self->onMoved) self->onMoved(self); };
    view_->onClickRow = [self](int row) { if (self && self->onClickTab) self->onClickTab(row); };
}

NoteNubWindow::~NoteNubWindow() {
    // Both timers' callbacks use this object, so pending ones are cancelled before it goes.
    if (collapseWork_) platform_.scheduler->cancel(collapseWork_);
    if (emphasisEnd_) platform_.scheduler->cancel(emphasisEnd_);
    // Hides the panel at once; its deletion waits for the event loop.
    panel_->orderOut();
    panel_->deleteLater();
}

QRectF NoteNubWindow::frame() const { return QRectF(panel_->geometry()); }

quint32 NoteNubWindow::screenNumber(const platform::ScreenInfo& screen) { return screen.displayNumber.value_or(0); }

void NoteNubWindow::setFrame(const QRectF& f, bool animated, double duration, const CubicBezier& curve) {
    const QRect target = f.toRect();
    // The view takes its final size immediately, even when the panel's geometry is animated
    // towards it.
    view_->resize(target.size());
    if (animated && !Motion::reduceMotion())
        Motion::animate(panel_, "geometry", target, MotionCurve::timed(curve, duration));
    else
        panel_->setGeometry(target);
}

void NoteNubWindow::hoverChanged(bool inside) {
    // Coming back within the 0.2 seconds drops the pending collapse, and leaving again starts a
    // full new delay.
    if (collapseWork_) platform_.scheduler->cancel(collapseWork_);
    collapseWork_ = 0;
    if (inside) return setExpanded(true);
    collapseWork_ = platform_.scheduler->after(platform::seconds(0.2), [this] {
        // The timer has fired, so its id is cleared to keep later code from cancelling it.
        collapseWork_ = 0;
        setExpanded(false);
    }, this);
}

void NoteNubWindow::setExpanded(bool expand) {
    if (view_->expanded == expand) return;
    if (!expand) {
        // A drag keeps the pill open, as does a pointer still within 2 pixels of the frame. With
        // no input service the position is set far outside, so the collapse goes ahead.
        if (view_->dragging) return;
        const QPointF mouse = platform_.input ? platform_.input->mouseLocation() : QPointF(-1e9, -1e9);
        if (frame().adjusted(-2, -2, 2, 2).contains(mouse)) return;
    }
    view_->expanded = expand;
    view_->updateShape();
    const QRectF old = frame();
    const double w = expand ? peekWidth : collapsedWidth;
    const double h = expand ? peekHeight : collapsedHeight;
    // Grows and shrinks around the vertical centre while the right edge stays put. A bar at top
    // 300, 54 high, has its centre at 327, so a pill 94 high starts at 280, unless clampTop()
    // shifts it.
    double top = old.center().y() - h / 2;
    if (platform_.screens)
        for (const auto& s : platform_.screens->screens())
            if (s.contains(QPointF(old.right() - 1, old.center().y()))) {
                top = clampTop(top, h, s.visibleFrame);
                break;
            }
    setFrame(QRectF(old.right() - w, top, w, h), true, expand ? 0.16 : 0.13,
             expand ? CubicBezier::easeOut() : CubicBezier::easeIn());
    view_->update();
}

// Where inside the panel it was grabbed; dragMoved() subtracts this so the nub does not jump to
// the pointer.
void NoteNubWindow::dragBegan(QPointF global) { grabOffset_ = global - frame().topLeft(); }

void NoteNubWindow::dragMoved(QPointF global) {
    const QRectF f = frame();
    double top = global.y() - grabOffset_.y();
    if (platform_.screens)
        for (const auto& s : platform_.screens->screens())
            if (s.frame.intersects(f)) {
                top = clampTop(top, f.height(), s.visibleFrame);
                break;
            }
    // Only the height on the screen follows the pointer; x is kept, so the nub stays at its edge.
    panel_->move(qRound(f.x()), qRound(top));
}

void NoteNubWindow::animateMove(double x, double y) {
    const QRectF f = frame();
    // The control value 1.28 lies above 1, so the nub runs slightly past its target and settles
    // back.
    setFrame(QRectF(x, y, f.width(), f.height()), true, 0.22, CubicBezier{0.34, 1.28, 0.64, 1.0});
}

// Draws attention to the nub: the bar is wider and fully opaque for 1.1 seconds and the panel
// fades in. With reduced motion the fade is left out and only the emphasis shows.
void NoteNubWindow::pulse() {
    view_->emphasized = true;
    view_->updateShape();
    view_->update();
    if (!Motion::reduceMotion()) {
        panel_->setWindowOpacity(0);
        panel_->fadeTo(1, MotionCurve::timed(CubicBezier::easeOut(), 0.25));
    }
    // A second pulse replaces the running timer, so the emphasis lasts its full time from the
    // latest one.
    if (emphasisEnd_) platform_.scheduler->cancel(emphasisEnd_);
    emphasisEnd_ = platform_.scheduler->after(platform::seconds(1.1), [this] {
        emphasisEnd_ = 0;
        view_->emphasized = false;
        view_->updateShape();
        view_->update();
    }, this);
}

}  // namespace wendlow

#include "moc_NoteNubWindow.cpp"
