#include "views/common/Panel.h"

#include <QBackingStore>
#include <QGuiApplication>

#include <chrono>
#include <cmath>

namespace wendlow {

namespace {

platform::SurfaceSpec surfaceSpec(const PanelStyle& style) {
    platform::SurfaceSpec spec;
    spec.kind = style.kind;
    spec.level = style.level;
    spec.allSpaces = style.allSpaces;
    spec.clickThrough = style.clickThrough;
    spec.takesFocus = style.takesFocus;
    spec.offTaskbar = true;
    spec.frameless = style.frameless;
    spec.outsideWindowManager = style.outsideWindowManager;
    spec.shapeCornerRadius = style.shapeCornerRadius;
    return spec;
}

}  // namespace

Panel::Panel(const PanelStyle& style, QWidget* parent) : Panel(platform::Platform::current(), style, parent) {}

Panel::Panel(platform::Platform& platform, const PanelStyle& style, QWidget* parent)
    : QWidget(parent, style.frameless ? Qt::Tool | Qt::FramelessWindowHint : Qt::Tool), platform_(platform), style_(style) {
    // Showing never activates: the keyboard comes only through makeKey with the user's time.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::NoDropShadowWindowHint, !style.shadow);
    if (platform_.surfaces) platform_.surfaces->apply(this, surfaceSpec(style));
    if (platform_.focus) {
        connect(platform_.focus, &platform::Focus::keyWindowChanged, this, &Panel::keyWindowChanged);
        connect(platform_.focus, &platform::Focus::appActiveChanged, this,
                [this](bool active) { active ? emit appBecameActive() : emit appResignedActive(); });
    }
}

Panel::~Panel() { cancelFade(); }

void Panel::setClickThrough(bool clickThrough) {
    if (style_.clickThrough == clickThrough) return;
    style_.clickThrough = clickThrough;
    if (platform_.surfaces) platform_.surfaces->setClickThrough(this, clickThrough);
}

void Panel::setLevel(int level) {
    if (style_.level == level) return;
    style_.level = level;
    if (platform_.surfaces) platform_.surfaces->apply(this, surfaceSpec(style_));
}

void Panel::createAhead() {
    if (!platform_.surfaces || isVisible()) return;
    platform_.surfaces->createAhead(this);
    // Its drawing surface at its size too (shared memory with the server, set up by a round
    // trip), so that the first frame only draws.
    if (QBackingStore* store = backingStore(); store && !size().isEmpty()) store->resize(size());
    settleDrawingSurface();
}

void Panel::settleDrawingSurface() {
    if (isVisible() || !testAttribute(Qt::WA_WState_Created)) return;
    QBackingStore* store = backingStore();
    if (!store || store->size().isEmpty()) return;
    // A paint begun on the whole surface waits for the server to have read the frame last
    // flushed from it, and clears it; the showing paints it all anew.
    store->beginPaint(QRegion(QRect(QPoint(), store->size())));
    store->endPaint();
}

void Panel::orderFrontRegardless() {
    if (!isVisible()) show();
    raise();
    if (platform_.surfaces) platform_.surfaces->restack();
}

bool Panel::makeKey(quint32 timestamp) {
    if (!style_.takesFocus || !platform_.focus) return false;
    orderFrontRegardless();
    if (!platform_.focus->makeKey(windowHandle(), timestamp)) return false;
    // A window the window manager does not manage is not activated by it: it takes the
    // keyboard itself.
    if (style_.outsideWindowManager && windowHandle()) windowHandle()->requestActivate();
    wasKey_ = wasKey_ || platform_.focus->keyWindow() == windowHandle();
    return true;
}

bool Panel::isKey() const {
    return isVisible() && platform_.focus && windowHandle() && platform_.focus->keyWindow() == windowHandle();
}

void Panel::orderOut() {
    cancelFade();
    const bool wasKey = isKey();
    hide();
    // A hidden panel has lost the keyboard, whatever the window manager does with it next.
    if (wasKey && wasKey_) {
        wasKey_ = false;
        emit resignedKey();
    }
}

namespace {
// The panel's Tab stops in the order Tab visits them.
QList<QWidget*> tabStops(QWidget* window) {
    QList<QWidget*> stops;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && w->window() == window) stops << w;
    return stops;
}
}  // namespace

bool Panel::focusNextPrevChild(bool next) {
    if (tabOut_) {
        const QList<QWidget*> stops = tabStops(this);
        QWidget* focus = focusWidget();
        const bool atEdge = stops.isEmpty() || !focus || focus == (next ? stops.last() : stops.first());
        if (atEdge && tabOut_(next)) return true;
    }
    return QWidget::focusNextPrevChild(next);
}

bool Panel::focusEdge(bool first) {
    const QList<QWidget*> stops = tabStops(this);
    if (stops.isEmpty() || !makeKey(0)) return false;
    QWidget* target = first ? stops.first() : stops.last();
    target->setFocus(first ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool Panel::hasKeyboard() const { return isVisible() && windowHandle() && QGuiApplication::focusWindow() == windowHandle(); }

bool Panel::handBack(quint32 timestamp) { return platform_.focus && platform_.focus->handBack(timestamp); }

bool Panel::deactivateApp(quint32 timestamp) { return platform_.focus && platform_.focus->deactivate(timestamp); }

bool Panel::isAppActive() const { return platform_.focus && platform_.focus->isAppActive(); }

void Panel::keyWindowChanged(QWindow* window) {
    const bool key = window && window == windowHandle();
    if (key == wasKey_) return;
    wasKey_ = key;
    if (!key) emit resignedKey();
}

void Panel::cancelFade() {
    if (fade_) fade_->stop();  // deletes itself when stopped
    fade_ = nullptr;
    if (fadeDone_ && platform_.scheduler) platform_.scheduler->cancel(fadeDone_);
    fadeDone_ = 0;
}

bool Panel::drawsFades() const { return platform_.capabilities && platform_.capabilities->hasCompositor(); }

void Panel::fadeTo(double opacity, const MotionCurve& curve, std::function<void()> done) {
    cancelFade();
    opacity_ = opacity;
    // Without a compositor a window's opacity is not drawn: the fade ends where it would end.
    if (drawsFades())
        fade_ = Motion::animate(this, "windowOpacity", opacity, curve);
    else
        setWindowOpacity(opacity);
    if (!platform_.scheduler) {
        if (done) done();
        return;
    }
    const auto delay = std::chrono::milliseconds(std::max<long>(0, std::lround(curve.duration * 1000)));
    fadeDone_ = platform_.scheduler->after(
        delay,
        [this, done = std::move(done)] {
            fadeDone_ = 0;
            if (done) done();
        },
        this);
}

}  // namespace wendlow

#include "moc_Panel.cpp"
