/*
 * Runs the step-by-step tour and keeps its overlay on the toolbar it follows. Toolbars push their
 * item frames into reportFrames(), which stores them per window and may adopt the window as host
 * while the tour is active without one. layoutOverlay() turns the host's stored frames into global
 * targets, publishes them and creates or moves the overlay. The timer begun by start() calls
 * tick(), which repeats this as the window moves and handles a host that hides or disappears. Only
 * finish() records the tour as seen.
 */
#include "services/windowlayout/GridTour.h"

#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "services/core/Shared.h"
#include "services/layoutmodel/OnboardingWindowNumber.h"

#include <algorithm>

namespace wendlow {

// Written by finish() and read by startIfUnseen(); with a different string the tour counts as
// unseen again for everyone.
const QString GridTour::seenKey = QStringLiteral("tiling.gridTourSeen.v1");

WENDLOW_DEFINE_SHARED(GridTour)

namespace {

GridTourStep makeStep(const char* target, const char* title, const QString& body, QStringList keys = {},
                      std::optional<QString> caption = std::nullopt) {
    return {QString::fromUtf8(target), QString::fromUtf8(title), body, std::move(keys), std::move(caption)};
}

QList<GridTourStep> buildGridSteps(const platform::KeyFormatter& keys) {
    const QString alt = keys.modifier(platform::Modifier::Option);
    const QString super = keys.modifier(platform::Modifier::Command);
    return {
        makeStep("place", "Place windows",
                 QStringLiteral("Drag a window into a cell. Faster: press 1–9 while dragging. Hover the gap between two "
                                "windows to swap them, or hold Shift while dropping.")),
        makeStep("place", "Move with the keyboard",
                 QStringLiteral("%1 and an arrow moves the window you are working in to the next cell. %1 and a number "
                                "puts it into that cell. A window already there swaps places.")
                     .arg(alt),
                 {alt, QStringLiteral("sf:arrow.left"), QStringLiteral("sf:arrow.up"), QStringLiteral("sf:arrow.down"),
                  QStringLiteral("sf:arrow.right")},
                 QStringLiteral("or %1 and a number").arg(alt)),
        makeStep("edit", "Edit the grid",
                 QStringLiteral("Split cells and drag dividers to make your own grid. Let go of %1 to keep placing.")
                     .arg(super),
                 {super}, QStringLiteral("hold")),
        makeStep("layouts", "Layouts",
                 QStringLiteral("Pick how the screen is divided. Click the selected layout again to mirror it."),
                 {QStringLiteral("sf:arrow.left"), QStringLiteral("sf:arrow.right")}, QStringLiteral("switch layouts")),
        makeStep("layouts", "Make your own",
                 QStringLiteral("Press + at the end, or arrow past the last layout, for an empty grid. Split it to build "
                                "your own: it is saved with your first change. Hover a layout to edit or delete it."),
                 {QStringLiteral("sf:arrow.right")}, QStringLiteral("to reach +")),
        makeStep("arrange", "Smart arrange",
                 QStringLiteral("Want it fast and automatic? Smart arrange places your visible windows for you. "
                                "Front-most windows come first."),
                 {super, keys.returnKey()}, QStringLiteral("press again for another arrangement")),
        makeStep("more", "More options",
                 QStringLiteral("The arrow opens a second row. Windows shows all your windows with previews: hover one "
                                "and press a cell's number. Gap sets the space between cells.")),
        makeStep("tips", "Tips",
                 QStringLiteral("Show this tour again any time. The tab above the bar lists every way to place windows.")),
    };
}

}  // namespace

// Both tables are built once and live until the program ends, so references handed out by
// shownStep() stay valid. The style is asked for on each call, and as both tables have the same
// steps, a step number keeps its meaning when the style changes.
const QList<GridTourStep>& GridTour::steps() {
    using Style = platform::KeyFormatter::Style;
    static const QList<GridTourStep> symbols = buildGridSteps(platform::KeyFormatter(Style::symbols));
    static const QList<GridTourStep> words = buildGridSteps(platform::KeyFormatter(Style::words));
    return platform::KeyFormatter::current().style() == Style::words ? words : symbols;
}

GridTour::GridTour(platform::Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {
    startedAtMs_ = platform_.scheduler ? platform_.scheduler->monotonicMs() : 0;
}

GridTour::~GridTour() {
    cancelTimer();
    dropOverlay(false);
}

const GridTourStep& GridTour::shownStep() const {
    const QList<GridTourStep>& table = steps();
    return table.at(std::clamp(step_, 0, int(table.size()) - 1));
}

void GridTour::setStep(int step) {
    if (step_ == step) return;
    step_ = step;
    emit stepChanged();
}

void GridTour::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    emit activeChanged();
}

// An id of 0 stands for no timer, so a repeated call does nothing.
void GridTour::cancelTimer() {
    if (timer_ && platform_.scheduler) platform_.scheduler->cancel(timer_);
    timer_ = 0;
}

void GridTour::dropOverlay(bool fade) {
    if (!overlay_) return;
    // dismiss() ends with the overlay deleting itself, so ownership is released first; otherwise
    // it would be deleted twice. overlay_ is null from here on, even while the old panel still
    // fades.
    overlay_.release()->dismiss(fade);
}

double GridTour::secondsSinceStart() const {
    // Without a scheduler the elapsed time stays 0, so the period after which any toolbar may be
    // adopted never begins.
    if (!platform_.scheduler) return 0;
    return double(platform_.scheduler->monotonicMs() - startedAtMs_) / 1000.0;
}

// The tour must be active before layoutOverlay(), which returns at once otherwise. Cancelling the
// old timer lets a restart replace it instead of running two. With a null host no overlay appears
// until reportFrames() or tick() adopts a toolbar.
void GridTour::start(QWindow* host) {
    setStep(0);
    setActive(true);
    startedAtMs_ = platform_.scheduler ? platform_.scheduler->monotonicMs() : 0;
    host_ = host;
    layoutOverlay();
    cancelTimer();
    if (platform_.scheduler)
        timer_ = platform_.scheduler->every(platform::seconds(tickSeconds), [this] { tick(); }, this);
}

void GridTour::startIfUnseen() {
    if (platform_.defaults && platform_.defaults->standard().boolValue(seenKey, false)) return;
    // While the onboarding window exists the tour holds back without being marked as seen, so a
    // later call can still start it.
    if (onboardingWindowNumber() != 0) return;
    // A tour still running is ended and its toolbars forgotten, so the new start waits for fresh
    // reports instead of using old ones.
    if (active_) {
        lastFrames_.clear();
        host_.clear();
        stop();
    }
    start(nullptr);
}

// The step, host and targets are left as they are; start() resets the first two.
void GridTour::stop() {
    setActive(false);
    cancelTimer();
    dropOverlay(true);
}

void GridTour::finish() {
    // Stored before stop(), so whoever reacts to activeChanged already finds the tour marked as
    // seen.
    if (platform_.defaults) platform_.defaults->standard().setValue(seenKey, true);
    stop();
}

void GridTour::advance() {
    if (!active_) return;
    // With eight steps, advancing from step 7 finishes the tour.
    if (step_ < int(steps().size()) - 1)
        setStep(step_ + 1);
    else
        finish();
}

void GridTour::back() {
    if (!active_) return;
    setStep(std::max(step_ - 1, 0));
}

void GridTour::forgetToolbars() {
    lastFrames_.clear();
    host_.clear();
    stop();
}

// The result points into lastFrames_ and is valid only until that list changes, so use it at once
// and do not keep it.
const TourFrames* GridTour::lastFramesOf(const QWindow* window) const {
    for (const Reported& r : lastFrames_)
        if (r.window == window) return &r.frames;
    return nullptr;
}

std::optional<platform::ScreenInfo> GridTour::mainScreen() const {
    if (!platform_.screens) return std::nullopt;
    const QList<platform::ScreenInfo> all = platform_.screens->screens();
    if (all.isEmpty()) return std::nullopt;
    // The main display may be unknown or not in the list; the first screen then stands in for it.
    const std::optional<quint32> main = platform_.screens->mainDisplayID();
    for (const platform::ScreenInfo& s : all)
        if (main && s.displayNumber == main) return s;
    return all.first();
}

std::optional<platform::ScreenInfo> GridTour::screenUnderPointer() const {
    if (platform_.screens && platform_.input) {
        const QPointF mouse = platform_.input->mouseLocation();
        for (const platform::ScreenInfo& s : platform_.screens->screens())
            if (s.contains(mouse)) return s;
    }
    return mainScreen();
}

// The screen holding most of the window; none when it lies on no screen.
std::optional<platform::ScreenInfo> GridTour::screenOf(const QRectF& windowFrame) const {
    if (!platform_.screens) return std::nullopt;
    std::optional<platform::ScreenInfo> best;
    double bestArea = 0;
    for (const platform::ScreenInfo& s : platform_.screens->screens()) {
        // A screen that does not touch the window yields an empty rectangle with area 0, which the
        // strict comparison rejects. With equal shares the earlier screen wins.
        const QRectF overlap = s.frame.intersected(windowFrame);
        const double area = overlap.width() * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = s;
        }
    }
    return best;
}

void GridTour::reportFrames(const TourFrames& frames, QWindow* window) {
    if (!window) return;
    bool stored = false;
    for (Reported& r : lastFrames_) {
        if (r.window == window) {
            r.frames = frames;
            stored = true;
        }
    }
    // Toolbars that are gone leave the list, so their identity is never mistaken for a new one.
    lastFrames_.erase(std::remove_if(lastFrames_.begin(), lastFrames_.end(), [](const Reported& r) { return r.window.isNull(); }),
                      lastFrames_.end());
    // Appended even while the tour is inactive, so a later start(host) can show its overlay at
    // once. Known windows keep their place, which preserves the order of first reports that tick()
    // relies on.
    if (!stored) lastFrames_.append({window, frames});
    if (!active_) return;
    if (!hostAlive()) {
        const std::optional<platform::ScreenInfo> pointerScreen = screenUnderPointer();
        const std::optional<platform::ScreenInfo> own = screenOf(window->geometry());
        const bool sameScreen = own && pointerScreen && own->frame == pointerScreen->frame;
        const bool bothNone = !own && !pointerScreen;
        // For the first 0.6 s only a toolbar on the pointer's screen is adopted, or one on no
        // screen when the pointer has none either. A report from another screen at 0.3 s is
        // therefore just stored, while the same report at 0.7 s makes its window the host.
        if (!sameScreen && !bothNone && !(secondsSinceStart() > adoptAnySeconds)) return;
        host_ = window;
    }
    // Reports from toolbars other than the host are stored but do not move the overlay.
    if (host_ == window) layoutOverlay();
}

void GridTour::tick() {
    if (!active_) return;
    if (hostAlive() && host_->isVisible()) {
        layoutOverlay();
        return;
    }
    // The host is hidden or gone, so the overlay goes without a fade. A hidden host is kept, and
    // its overlay is made again on the first tick that finds it visible.
    if (overlay_) {
        dropOverlay(false);
        return;
    }
    // Reached only without an overlay, so replacing a lost host takes at least one more tick. The
    // first visible toolbar in report order is taken; after a fresh start that can happen at about
    // 0.75 s, the first 0.25 s tick past the limit.
    if (!hostAlive() && secondsSinceStart() > adoptAnySeconds) {
        for (const Reported& r : lastFrames_) {
            if (r.window && r.window->isVisible()) {
                host_ = r.window;
                layoutOverlay();
                return;
            }
        }
    }
}

void GridTour::layoutOverlay() {
    if (!active_ || !hostAlive()) return;
    const TourFrames* frames = lastFramesOf(host_);
    // Without reported frames there is nothing to point at, so the current state stays until a
    // report arrives.
    if (!frames || frames->isEmpty()) return;
    const QRectF w = host_->geometry();
    std::optional<platform::ScreenInfo> screen = screenOf(w);
    if (!screen) screen = mainScreen();
    if (!screen) return;
    TourFrames converted;
    // Reported frames are relative to the toolbar window: an item at (20, 5) in a window at (300,
    // 700) becomes (320, 705).
    for (auto it = frames->cbegin(); it != frames->cend(); ++it)
        converted.insert(it.key(), it.value().translated(w.topLeft()));
    // This runs about four times a second, so the signals are sent only for real changes.
    if (converted != targets_) {
        targets_ = converted;
        emit targetsChanged();
    }
    if (screen->frame != screenFrame_) {
        screenFrame_ = screen->frame;
        emit screenFrameChanged();
    }
    if (overlay_) {
        if (overlay_->frame() != screenFrame_) overlay_->setFrame(screenFrame_);
        return;
    }
    // Targets and screen frame are set before this call because the overlay draws from them.
    // Without a maker the tour runs on with no overlay.
    if (overlayMaker_) overlay_ = overlayMaker_(screenFrame_);
}

}  // namespace wendlow

#include "moc_GridTour.cpp"
