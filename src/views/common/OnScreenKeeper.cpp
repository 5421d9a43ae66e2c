/*
 * Answers a change of monitors by moving stranded windows back into view. The signal queues one
 * pass on the scheduler, which reads the current screens and offers each top-level window to
 * `keepOnScreen`, apart from those left to their owners. The new place comes from static geometry
 * helpers that touch no window, so they also serve for frames not shown yet: a whole frame stays
 * as it is, another is fitted into its nearest screen.
 */
#include "views/common/OnScreenKeeper.h"

#include "services/core/Log.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

double area(const QRectF& r) { return r.isValid() ? r.width() * r.height() : 0; }

// Zero on an axis where the point lies within the rectangle's span. For x from 0 to 1000 and y
// from 0 to 800, the point (1200, 500) gives dx 200 and dy 0, so 200.
double distance(const QPointF& p, const QRectF& r) {
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

// Windows whose place their owners set at each showing, or that take no clicks.
bool leftToItsOwner(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop ||
           w->windowFlags().testFlag(Qt::WindowTransparentForInput) ||
           w->testAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace

// As a child of `platform.screens` the keeper goes when that object does, and `follow` finds it
// there to avoid making a second one.
OnScreenKeeper::OnScreenKeeper(platform::Platform& platform) : QObject(platform.screens), platform_(platform) {
    connect(platform.screens, &platform::Screens::screensChanged, this, &OnScreenKeeper::screensChanged);
}

void OnScreenKeeper::follow(platform::Platform& platform) {
    if (!platform.screens || platform.screens->findChild<OnScreenKeeper*>(QString(), Qt::FindDirectChildrenOnly)) return;
    new OnScreenKeeper(platform);
}

std::optional<platform::ScreenInfo> OnScreenKeeper::nearestScreen(const QRectF& frame,
                                                                  const QList<platform::ScreenInfo>& screens) {
    const platform::ScreenInfo* best = nullptr;
    double bestOverlap = 0;
    for (const platform::ScreenInfo& s : screens) {
        const double overlap = area(s.frame.intersected(frame));
        // Strictly greater: a screen that merely touches the frame is not chosen here, and of
        // equal overlaps the first listed wins.
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = &s;
        }
    }
    if (!best) {
        double bestDistance = 0;
        for (const platform::ScreenInfo& s : screens) {
            const double d = distance(frame.center(), s.frame);
            if (!best || d < bestDistance) {
                bestDistance = d;
                best = &s;
            }
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

// Each screen is tested alone, so a frame spread over two adjoining screens is not whole.
bool OnScreenKeeper::isWholeOnAScreen(const QRectF& frame, const QList<platform::ScreenInfo>& screens) {
    return std::any_of(screens.begin(), screens.end(), [&](const platform::ScreenInfo& s) {
        // Whole points: a window's frame is in device-independent integers, a screen's may not be.
        return s.frame.adjusted(-0.5, -0.5, 0.5, 0.5).contains(frame);
    });
}

QRectF OnScreenKeeper::fittedInto(const QRectF& frame, const QRectF& area) {
    QRectF out = frame;
    // Right and bottom go first so that left and top have the last word. In an area from 0 to
    // 1000, a frame 1200 wide at 100 moves to -200, then to 0.
    if (out.right() > area.right()) out.moveRight(area.right());
    if (out.bottom() > area.bottom()) out.moveBottom(area.bottom());
    if (out.left() < area.left()) out.moveLeft(area.left());
    if (out.top() < area.top()) out.moveTop(area.top());
    return out;
}

QRectF OnScreenKeeper::keptOnScreen(const QRectF& frame, const QList<platform::ScreenInfo>& screens) {
    if (screens.isEmpty() || isWholeOnAScreen(frame, screens)) return frame;
    // Has a value here, as the list is not empty.
    const std::optional<platform::ScreenInfo> screen = nearestScreen(frame, screens);
    const QRectF area = screen->visibleFrame.isEmpty() ? screen->frame : screen->visibleFrame;
    return fittedInto(frame, area);
}

bool OnScreenKeeper::keepOnScreen(QWidget* window, const QList<platform::ScreenInfo>& screens) {
    if (!window || !window->isWindow() || !window->isVisible()) return false;
    const QRectF frame(window->frameGeometry());
    const QRectF kept = keptOnScreen(frame, screens);
    if (kept == frame) return false;
    // `move` places the outer frame's corner, which matches the `frameGeometry` measured above.
    window->move(kept.topLeft().toPoint());
    return true;
}

void OnScreenKeeper::screensChanged() {
    // Several signals before the pass runs share that one pass.
    if (queued_) return;
    queued_ = true;
    // A turn later: the owners that lay out their windows anew for the screens go first.
    platform_.scheduler->post([this] {
        // Cleared before the work, so a change arriving during the pass queues another.
        queued_ = false;
        const QList<platform::ScreenInfo> screens = platform_.screens->screens();
        if (screens.isEmpty()) return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (leftToItsOwner(w)) continue;
            const QRect before = w->frameGeometry();
            if (keepOnScreen(w, screens))
                WLOG(QStringLiteral("[Screens] %1 moved back on screen from %2,%3")
                         .arg(w->windowTitle().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->windowTitle())
                         .arg(before.x())
                         .arg(before.y()));
        }
    }, this);
}

}  // namespace wendlow

#include "moc_OnScreenKeeper.cpp"
