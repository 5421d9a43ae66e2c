/*
 * Docks a note when its panel is dragged to the right edge of a screen, and animates the panel out
 * and back in. Moves near the edge arm the snap and show a hint; a repeating timer then watches
 * for the button's release, which docks the note, while moving away disarms it. The timer runs
 * only while the snap is armed. Both animations hold `animatingDock_` set, so the moves they cause
 * are not recorded as the note's place.
 */
#include "services/automations/ToastManager.h"
#include "services/notes/SpaceNotesManager.h"
#include "views/common/Motion.h"
#include "views/notes/NoteWindow.h"
#include "views/notes/TodoListView.h"

#include <QPropertyAnimation>

namespace wendlow {

namespace {

// In seconds, like the two below: a release is noticed within about 40 ms.
constexpr double kDragWatchInterval = 0.04;
constexpr double kSlideOutSeconds = 0.18;
constexpr double kRevealSeconds = 0.24;

}  // namespace

void NoteWindow::checkEdgeSnap() {
    if (!platform_.screens) return;
    const QList<platform::ScreenInfo> screens = platform_.screens->screens();
    const QRectF frame = currentFrame();
    std::optional<platform::ScreenInfo> screen;
    // The first overlapping screen in the list wins, even if more of the panel lies on another.
    for (const auto& s : screens)
        if (s.frame.intersects(frame)) {
            screen = s;
            break;
        }
    if (!screen)
        for (const auto& s : screens)
            if (s.displayNumber && s.displayNumber == platform_.screens->mainDisplayID()) screen = s;
    if (!screen) return;
    const double visibleRight = screen->visibleFrame.x() + screen->visibleFrame.width();
    // With the visible right side at 1920 the zone begins at 1886: a panel 320 wide at x = 1570
    // reaches 1890 and is at the edge. Anything further right counts as well.
    const bool atEdge = frame.x() + frame.width() >= visibleRight - edgeSnapDistance;
    // Needing the held button keeps moves made by the program from arming the snap, and the flag
    // keeps a long drag from starting it twice.
    if (atEdge && leftButtonDown() && !edgeSnapArmed_) {
        edgeSnapArmed_ = true;
        controller_.showEdgeHint(*screen, accent);
        // The window manager holds the pointer while it moves the window, so the release
        // is seen only through the global button state.
        if (dragWatch_) platform_.scheduler->cancel(dragWatch_);
        dragWatch_ = platform_.scheduler->every(platform::seconds(kDragWatchInterval), [this] { dragWatchTick(); }, this);
    } else if (!atEdge && edgeSnapArmed_) {
        disarmEdgeSnap();
    }
}

void NoteWindow::dragWatchTick() {
    if (leftButtonDown()) return;
    if (dragWatch_) platform_.scheduler->cancel(dragWatch_);
    dragWatch_ = 0;
    if (!edgeSnapArmed_) return;
    // The state is reset before `dock`, so moves made while docking do not find the snap still
    // armed.
    edgeSnapArmed_ = false;
    controller_.hideEdgeHint();
    controller_.dock(this);
}

void NoteWindow::disarmEdgeSnap() {
    edgeSnapArmed_ = false;
    if (dragWatch_) platform_.scheduler->cancel(dragWatch_);
    dragWatch_ = 0;
    controller_.hideEdgeHint();
}

void NoteWindow::dockToEdge() {
    // `isBlank` reads `doc`, so text still waiting for the save timer has to be written there
    // first.
    saveActiveTabContent();
    const bool blank = doc.isBlank();
    controller_.dock(this);
    if (!blank)
        platform_.scheduler->post([] {
            ToastManager::shared().show(QStringLiteral("Note docked — click the edge strip to reopen"),
                                        QStringLiteral("arrow.right.to.line"), 260, 2);
        });
}

// With reduced motion `done` runs before this returns, otherwise when the fade ends; it is not
// called if the note window is destroyed in between.
void NoteWindow::slideOut(std::function<void()> done) {
    if (Motion::reduceMotion()) {
        panel_->orderOut();
        if (done) done();
        return;
    }
    animatingDock_ = true;
    const QRectF before = currentFrame();
    // The slide only draws; the panel's place and the note's frame stay as they were.
    QPointer<MotionAnimation> slide = Motion::animate(panel_, "pos", panel_->pos() + QPoint(int(dockShift), 0),
                                                      MotionCurve::timed(CubicBezier::easeIn(), kSlideOutSeconds));
    panel_->fadeTo(0, MotionCurve::timed(CubicBezier::easeIn(), kSlideOutSeconds),
                   [self = QPointer<NoteWindow>(this), slide, before, done = std::move(done)] {
                       // Stopped first, or a slide still running could move the panel away from
                       // the frame restored below.
                       if (slide) slide->stop();
                       if (!self) return;
                       self->panel_->orderOut();
                       // Put back while hidden, so the jump is not seen; `animatingDock_` is still
                       // set.
                       self->panel_->setFrame(before);
                       self->panel_->setWindowOpacity(1);
                       self->panel_->fadeTo(1, MotionCurve::timed(CubicBezier::linear(), 0));
                       self->animatingDock_ = false;
                       if (done) done();
                   });
}

void NoteWindow::animateReveal() {
    if (Motion::reduceMotion()) {
        panel_->makeKey(0);
        panel_->orderFrontRegardless();
        return;
    }
    // Set before the first move, which would otherwise be stored as the note's place 44 to the
    // right of the real one.
    animatingDock_ = true;
    const QPoint target = panel_->pos();
    panel_->move(target + QPoint(int(dockShift), 0));
    // Transparent before it is ordered front, so it does not flash at full strength.
    panel_->setWindowOpacity(0);
    panel_->makeKey(0);
    panel_->orderFrontRegardless();
    // The second control value above 1 carries the panel slightly past its target before it
    // settles.
    const MotionCurve curve = MotionCurve::timed(CubicBezier{0.34, 1.28, 0.64, 1.0}, kRevealSeconds);
    QPointer<MotionAnimation> slide = Motion::animate(panel_, "pos", target, curve);
    panel_->fadeTo(1, curve, [self = QPointer<NoteWindow>(this), slide, target] {
        if (slide) slide->stop();
        if (!self) return;
        // Ends exactly on the target, wherever the stopped slide had got to.
        self->panel_->move(target);
        self->animatingDock_ = false;
    });
}

}  // namespace wendlow
