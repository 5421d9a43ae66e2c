/*
 * Shows one clip over a dimmed page, growing from a source rectangle to a centred 16:9 place and
 * shrinking back. A single number, openness_, runs from 0 at the source to 1 when open; the
 * video's rectangle, opacity and corners, the backdrop and the shadow follow from it through
 * layoutChildren() and paintEvent(). The controls and close button follow open_ instead, so they
 * go as soon as closing begins. The view does not collapse itself: requestClose() calls the
 * callback, and the owner answers with setOpen().
 */
#include "views/clips/LightboxView.h"

#include "views/common/AccessibleControls.h"
#include "views/common/SymbolImages.h"
#include "views/clips/ClipCatalogue.h"
#include "views/clips/ClipControls.h"
#include "views/clips/LoopingVideoView.h"
#include "views/clips/WelcomeArea.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>

#include <algorithm>

namespace wendlow {

namespace {

constexpr double kVideoRadius = 12;

class LightboxCloseButton : public QAbstractButton {
public:
    LightboxCloseButton() {
        setFixedSize(26, 26);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(QStringLiteral("Close"));
        trackKeyboardFocus(this);
        clickOnReturn(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 36));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        SymbolImages::draw(p, QRectF(rect()), QStringLiteral("xmark"), 13, 600, Qt::white);
        if (hasKeyboardFocus(this)) drawKeyboardFocusRing(p, QRectF(rect()), 8);
    }
};

// Mixes position and size separately; t is not clamped, so a value above 1 overshoots b.
QRectF lerp(const QRectF& a, const QRectF& b, double t) {
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return QRectF(mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()), mix(a.height(), b.height()));
}

}  // namespace

// The widget that has the focus now is remembered for requestClose(), so the view must be built
// before the focus moves. A clip without a file gets neither video nor controls, just the backdrop
// and the close button.
LightboxView::LightboxView(const QString& clip, QWidget* parent, double controlsHeight, double controlsGap)
    : QWidget(parent),
      clip_(clip),
      controlsHeight_(controlsHeight),
      controlsGap_(controlsGap),
      returnFocus_(QApplication::focusWidget()) {
    // The keyboard goes to its controls (the focus proxy below); to assistive tools it is a
    // dialog over the page.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleRole(this, QAccessible::Dialog);
    setAccessibleName(QStringLiteral("Clip"));
    if (const std::optional<QUrl> file = onboardingVideoURL(clip)) {
        video_ = new LoopingVideoView(*file, false, 0, &model_, this);
        // Clicks on the video fall through to the backdrop, which closes.
        video_->setAttribute(Qt::WA_TransparentForMouseEvents);
        controls_ = new ClipControls(model_, clipTint(clip), this);
    }
    auto* close = new LightboxCloseButton;
    close->setParent(this);
    closeButton_ = close;
    connect(close, &QAbstractButton::clicked, this, &LightboxView::requestClose);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Window context lets Escape close the lightbox wherever in the window the focus is.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &LightboxView::requestClose);
    // Focus given to the lightbox lands on its first control, where Space and Return act.
    setFocusProxy(controls_ ? static_cast<QWidget*>(controls_->playButton()) : closeButton_);
    layoutChildren();
}

QList<QWidget*> LightboxView::keyboardStops() const {
    QList<QWidget*> stops;
    if (controls_ && controls_->isVisible()) stops.append(controls_->playButton());
    if (closeButton_->isVisible()) stops.append(closeButton_);
    return stops;
}

bool LightboxView::focusNextPrevChild(bool next) {
    // The keyboard stays on the lightbox's own controls while it lies over the page.
    const QList<QWidget*> stops = keyboardStops();
    // Returning true even with no stops keeps Tab from moving on into the page.
    if (stops.isEmpty()) return true;
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    // Focus outside the stops enters at the first or, going back, the last. Otherwise it wraps:
    // with two stops, forward from 1 gives (1 + 1) % 2 = 0. Stepping back adds count - 1 instead
    // of subtracting 1, which keeps the remainder from going negative.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QRectF LightboxView::targetRect(const QSizeF& size, double controlsHeight, double controlsGap) {
    const double availableWidth = size.width() - 2 * margin;
    const double availableHeight = size.height() - 2 * margin - (controlsHeight + controlsGap);
    double w, h;
    // The tighter side sets the size: 1000 × 500 of free room is lower than the 562.5 that full
    // width needs, so the height 500 is used and the width becomes about 889.
    if (availableHeight < availableWidth * 9.0 / 16.0) {
        h = availableHeight;
        w = h * 16.0 / 9.0;
    } else {
        w = availableWidth;
        h = w * 9.0 / 16.0;
    }
    // Video, gap and controls are centred as one block, so the video itself sits above the middle.
    return QRectF((size.width() - w) / 2.0, (size.height() - (controlsHeight + controlsGap + h)) / 2.0, w, h);
}

QRectF LightboxView::videoRect() const {
    return lerp(from_, targetRect(QSizeF(size()), controlsHeight_, controlsGap_), openness_);
}

void LightboxView::setSource(const QRectF& from) {
    from_ = from;
    layoutChildren();
}

// Animates when there is a curve and the state really changes; otherwise it jumps to the end
// value. A repeated call with the same state therefore cuts a running animation short.
void LightboxView::setOpen(bool open, const std::optional<MotionCurve>& animation) {
    const bool changed = open != open_;
    open_ = open;
    // Stopped first so that an old run cannot go on writing openness_ beside the new one.
    if (animation_) animation_->stop();
    const double end = open ? 1.0 : 0.0;
    if (animation && changed) {
        animation_ = Motion::animate(this, "openness", end, *animation);
        if (!animation_) setOpenness(end);
    } else {
        setOpenness(end);
    }
    if (open) setFocus(Qt::OtherFocusReason);
    layoutChildren();
}

void LightboxView::setOpenness(double value) {
    openness_ = value;
    layoutChildren();
    update();
}

void LightboxView::layoutChildren() {
    const QRectF target = targetRect(QSizeF(size()), controlsHeight_, controlsGap_);
    if (video_) {
        const QRectF r = videoRect();
        video_->setGeometry(r.toAlignedRect());
        // The corners shrink with the video as it collapses onto its source.
        const double scale = target.width() > 0 ? r.width() / target.width() : 1.0;
        // A video 200 wide on its way to 800 gets a radius of 3; the clamp stops it at 12 when the
        // rectangle is wider than the target.
        video_->setCornerRadius(kVideoRadius * std::clamp(scale, 0.0, 1.0));
        video_->setOpacity(0.5 + 0.5 * openness_);
    }
    if (controls_) {
        controls_->setGeometry(QRectF(target.x(), target.bottom() + controlsGap_, target.width(), controlsHeight_)
                                   .toAlignedRect());
        controls_->setVisible(open_);
    }
    // Puts the centre of the 26 × 26 button 27 in from the right edge and 25 down.
    closeButton_->move(width() - 27 - 13, 25 - 13);
    closeButton_->setVisible(open_);
}

void LightboxView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

void LightboxView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.78 * openness_));
    if (!video_ || openness_ <= 0) return;
    // A soft shadow below the video, stacked translucent layers (no blur effect here).
    const QRectF r = videoRect();
    p.setPen(Qt::NoPen);
    for (int i = 8; i >= 1; --i) {
        // The outermost layer spreads 40 and drops 30, the innermost 5 and 3.75. They overlap most
        // near the video, so the shadow fades outwards.
        const double spread = i * 5.0;
        p.setBrush(QColor::fromRgbF(0, 0, 0, 0.6 * openness_ / 10.0));
        p.drawRoundedRect(r.translated(0, 30.0 * i / 8.0).adjusted(-spread, -spread, spread, spread),
                          kVideoRadius + spread, kVideoRadius + spread);
    }
}

void LightboxView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    requestClose();
}

void LightboxView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        requestClose();
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && video_) {
        model_.togglePlayback();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Shared by a press on the backdrop, the close button and Escape. The focus moves before the
// callback, and only to a widget that is still visible and lies outside this view.
void LightboxView::requestClose() {
    // The keyboard goes back to what opened the lightbox while it collapses onto it.
    if (returnFocus_ && returnFocus_->isVisible() && !isAncestorOf(returnFocus_))
        returnFocus_->setFocus(Qt::OtherFocusReason);
    if (onClose_) onClose_();
}

}  // namespace wendlow

#include "moc_LightboxView.cpp"
