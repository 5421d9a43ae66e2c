/*
 * Keeps one button for each wanted pair of neighbouring occupied cells. Every update turns the
 * layout's cells into frames, finds out which of them hold a window, derives the pairs and
 * reconciles them with the items stored by pair key. Items no longer wanted leave the map at once,
 * while their panels fade before being ordered out. A press runs from the panel's action through
 * click() to the tiling manager. attach() has to come first: without a platform no window is found
 * and update() only hides.
 */
#include "services/windowlayout/GridSwapButton.h"

#include "platform/Platform.h"
#include "services/core/Log.h"
#include "services/layoutmodel/GridGeometry.h"
#include "services/layoutmodel/OnboardingWindowNumber.h"
#include "services/layoutmodel/TraceText.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <chrono>

namespace wendlow {

namespace {

constexpr double kMinWindowWidth = 80;
constexpr double kMinWindowHeight = 60;

}  // namespace

// Orders the panels out directly instead of through hide(), whose delayed step checks alive_ and
// does nothing once this object is gone.
GridSwapButton::~GridSwapButton() {
    for (const std::shared_ptr<Item>& item : std::as_const(items_))
        if (item->panel) item->panel->orderOut();
}

void GridSwapButton::attach(platform::Platform* platform, GridSwapFactory* factory) {
    platform_ = platform;
    factory_ = factory;
}

double GridSwapButton::uptime() const {
    return platform_ && platform_->scheduler ? platform_->scheduler->monotonicMs() / 1000.0 : 0;
}

void GridSwapButton::update(const WindowGridLayout& layout, const platform::ScreenInfo& screen, double gap) {
    const QRectF work = screen.visibleFrame;
    QList<QRectF> frames;
    for (const QRectF& cell : layout.cells) frames.append(gridCellFrame(cell, work, gap));
    // The key ties the occupancy cache to layout, work area, gap and cell count, so a change in
    // one of them forces a new window read. The first arg call fills %1 to %6 in one pass, the
    // second fills %7.
    const QString key = QStringLiteral("%1-%2-%3-%4-%5-%6-%7")
                            .arg(layout.id, TraceText::number(work.x()), TraceText::number(work.y()),
                                 TraceText::number(work.width()), TraceText::number(work.height()),
                                 TraceText::number(gap))
                            .arg(frames.size());
    const QSet<int> occupied = occupiedCells(frames, key);
    if (occupied.size() < 2) {
        hideAll();
        return;
    }
    // click() needs a LayoutDisplay, not a ScreenInfo, so the display is looked up by an exactly
    // equal visible frame. Without a match there is nothing to swap on and the buttons go.
    std::optional<LayoutDisplay> display;
    if (platform_ && platform_->screens)
        for (const LayoutDisplay& d : LayoutDisplay::currentDisplays(*platform_->screens))
            if (d.visibleFrame.rect() == work) {
                display = d;
                break;
            }
    if (!display) {
        hideAll();
        return;
    }
    const QMap<QString, SwapPair> wanted = swapPairs(frames, occupied, gap, display->uuid.value_or(QStringLiteral("main")));
    for (auto it = items_.begin(); it != items_.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        // The copy keeps the item alive past the erase, so that hide() can still work on its
        // panel.
        const std::shared_ptr<Item> stale = it.value();
        it = items_.erase(it);
        hide(stale);
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const SwapPair& pair = it.value();
        // Centres the button on the pair's point: a centre of (500, 300) gives a 44 by 44 frame at
        // (478, 278).
        const QRectF target(pair.center.x() - buttonSize / 2, pair.center.y() - buttonSize / 2, buttonSize, buttonSize);
        std::shared_ptr<Item> item = items_.value(it.key());
        // A kept button only gets new data. Its action reads the pair at the moment of the press,
        // so it swaps the current frames without a new action being set.
        if (item) {
            item->pair = pair;
            item->display = *display;
        } else {
            if (!factory_) continue;
            item = std::make_shared<Item>(Item{factory_->makeSwapButton(), pair, *display});
            // The item owns the panel and the panel holds the action, so a strong capture would
            // form a cycle that is never freed. The alive check guards the captured this.
            std::weak_ptr<Item> weakItem = item;
            std::weak_ptr<int> alive = alive_;
            item->panel->setAction([this, weakItem, alive] {
                const std::shared_ptr<Item> pressed = weakItem.lock();
                if (pressed && !alive.expired()) click(*pressed);
            });
            items_.insert(it.key(), item);
        }
        GridSwapButtonSurface& panel = *item->panel;
        panel.setSymbol(pair.symbol);
        if (panel.frame() != target) panel.setFrame(target);
        panel.setIgnoresMouse(false);
        if (!panel.isOrderedIn() || !panel.shown()) {
            panel.orderFront();
            // Shown on the next turn, so the view animates in from its hidden state.
            std::weak_ptr<Item> weakItem = item;
            if (platform_ && platform_->scheduler)
                platform_->scheduler->post([weakItem] {
                    if (const std::shared_ptr<Item> shown = weakItem.lock()) shown->panel->setShown(true);
                });
            else
                panel.setShown(true);
        }
    }
}

void GridSwapButton::hideAll() {
    // The map is emptied first, so items() and contains() stop seeing the buttons while they still
    // fade.
    const QHash<QString, std::shared_ptr<Item>> all = std::exchange(items_, {});
    for (const std::shared_ptr<Item>& item : all) hide(item);
}

void GridSwapButton::hide(const std::shared_ptr<Item>& item) {
    item->panel->setShown(false);
    // A fading panel stays ordered in for another 250 ms and must not take clicks meant for what
    // lies below it.
    item->panel->setIgnoresMouse(true);
    if (!platform_ || !platform_->scheduler) {
        item->panel->orderOut();
        return;
    }
    // The panel fades, then goes; a pair wanted again meanwhile gets a new panel.
    std::shared_ptr<Item> held = item;
    // The captured item keeps the panel alive until the fade is over, although the map has let go
    // of it.
    std::weak_ptr<int> alive = alive_;
    platform_->scheduler->after(std::chrono::milliseconds(hideDelayMs), [held, alive] {
        if (!alive.expired()) held->panel->orderOut();
    });
}

bool GridSwapButton::contains(QPointF point) const {
    for (const std::shared_ptr<Item>& item : items_)
        if (item->panel->isOrderedIn() && item->panel->shown() && item->panel->frame().contains(point)) return true;
    return false;
}

void GridSwapButton::click(const Item& item) {
    const double now = uptime();
    WindowTilingManager& tiling = WindowTilingManager::shared();
    // Checked before the time is noted, so a press refused here does not start the click interval.
    if (tiling.busy()) return;
    // clicked_ lets the first press through even when the clock is still below 0.8. After a press
    // accepted at 10.0 the next one counts only after 10.8, and refused presses do not extend the
    // wait.
    if (clicked_ && now - lastClick_ <= clickInterval) return;
    clicked_ = true;
    lastClick_ = now;
    WLOG(QStringLiteral("[Swap] click first=%1 second=%2")
             .arg(TraceText::rect(item.pair.firstFrame), TraceText::rect(item.pair.secondFrame)));
    tiling.swapWindows(item.pair.firstFrame, item.pair.secondFrame, item.display);
}

QSet<int> GridSwapButton::occupiedCells(const QList<QRectF>& cellFrames, const QString& key) {
    const double now = uptime();
    // A hit leaves occupancyTime_ alone, so the 0.4 s run from the last real read and frequent
    // updates cannot keep an old result alive.
    if (key == occupancyKey_ && now - occupancyTime_ <= occupancyLifetime) {
        const QList<int> cells = occupied_.keys();
        return QSet<int>(cells.begin(), cells.end());
    }
    occupancyKey_ = key;
    occupancyTime_ = now;
    occupied_ = claimedCells(onScreenWindowFrames(), cellFrames);
    const QList<int> cells = occupied_.keys();
    return QSet<int>(cells.begin(), cells.end());
}

QList<QRectF> GridSwapButton::onScreenWindowFrames() const {
    QList<QRectF> frames;
    if (!platform_ || !platform_->windowControl) return frames;
    // A pid of 0 means it is unknown and switches off the filter for our own windows below.
    const qint64 ownPid = platform_->workspace ? platform_->workspace->ownPid() : 0;
    const quint32 onboarding = onboardingWindowNumber();
    for (const platform::ServerWindow& w : platform_->windowControl->serverWindowList()) {
        if (w.layer != 0) continue;
        // Of our own windows only the onboarding window counts.
        if (ownPid && w.pid == ownPid && (w.number == 0 || w.number != onboarding)) continue;
        // Both limits are exclusive, so a window exactly 80 wide is skipped. The negated form also
        // rejects a size that is not a number.
        if (!(w.bounds.width() > kMinWindowWidth) || !(w.bounds.height() > kMinWindowHeight)) continue;
        frames.append(w.bounds);
    }
    return frames;
}

}  // namespace wendlow
