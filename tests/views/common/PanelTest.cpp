/*
 * Checks how a panel takes and gives up the keyboard, lets clicks through and fades, against a
 * simulated desktop. Focus runs on timestamps: userFocuses sets when the user last chose a window,
 * and makeKey succeeds only for a panel whose style takes focus and with a time that is not older.
 * Being key belongs to one panel, while being active belongs to the application and can outlast
 * the panel's being on screen. Fades are checked on their logical state, what is drawn and when
 * they complete.
 */
#include "views/common/Panel.h"

#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <QWindow>

namespace wendlow {
namespace WENDLOW_UNIT {

class PanelTest : public test::WendlowTest {
protected:
    // Only running animations count; a stopped one may still be a child of the widget.
    static bool drawsAFade(const QWidget& w) {
        for (const MotionAnimation* a : w.findChildren<MotionAnimation*>())
            if (a->state() == QAbstractAnimation::Running) return true;
        return false;
    }
    platform::sim::SimFocus& focus() { return desktop().focus; }
    static PanelStyle style(bool takesFocus) {
        return {platform::SurfaceKind::Panel, platform::WindowLevel::PopUpMenu, takesFocus, true};
    }
};

TEST_F(PanelTest, TakesTheKeyboardOnlyWithTheUsersTime) {
    // The times that follow are measured against this 100: makeKey(90) is refused and makeKey(150)
    // accepted.
    focus().userFocuses(5001, 100);
    Panel panel(style(true));
    QSignalSpy became(&panel, &Panel::appBecameActive);

    panel.orderFrontRegardless();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(panel.isKey()) << "shown without the keyboard";
    EXPECT_EQ(focus().focusedWindowNumber(), 5001);
    const auto spec = desktop().surfaces.specOf(panel.windowHandle());
    ASSERT_TRUE(spec);
    EXPECT_TRUE(spec->allSpaces && spec->offTaskbar && spec->frameless && spec->takesFocus);

    EXPECT_FALSE(panel.makeKey(90)) << "older than the user's last focus change";
    EXPECT_FALSE(panel.isKey());
    EXPECT_TRUE(panel.makeKey(150));
    EXPECT_TRUE(panel.isKey());
    EXPECT_TRUE(panel.isAppActive());
    EXPECT_EQ(became.count(), 1);
    // The user's time is handed on unchanged with the focus request, and the window that had the
    // keyboard is remembered so that it can be given back.
    EXPECT_EQ(focus().requestTimes().last(), 150u);
    EXPECT_EQ(focus().rememberedWindowNumber(), 5001);

    panel.orderOut();
    EXPECT_FALSE(panel.isKey()) << "a hidden panel is not key";

    Panel toast(style(false));
    toast.orderFrontRegardless();
    // 200 is later than any time used so far, so it is the style that refuses, not the clock.
    EXPECT_FALSE(toast.makeKey(200));
    EXPECT_FALSE(toast.isKey());
    EXPECT_EQ(desktop().surfaces.specOf(toast.windowHandle())->takesFocus, false);
    EXPECT_TRUE(toast.windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

TEST_F(PanelTest, ResignsKeyWhenAnotherWindowTakesTheKeyboard) {
    focus().userFocuses(5001, 100);
    Panel panel(style(true)), other(style(true));
    QSignalSpy resigned(&panel, &Panel::resignedKey);
    QSignalSpy inactive(&panel, &Panel::appResignedActive);
    ASSERT_TRUE(panel.makeKey(110));

    // Another of our panels: this one resigns key, the app stays active.
    ASSERT_TRUE(other.makeKey(120));
    EXPECT_EQ(resigned.count(), 1);
    EXPECT_EQ(inactive.count(), 0);

    // Taking the keyboard back sets up the second resignation, this time to another application,
    // so both signals fire.
    ASSERT_TRUE(panel.makeKey(130));
    focus().userFocuses(5002, 140);  // the user clicks into another app
    EXPECT_EQ(resigned.count(), 2);
    EXPECT_EQ(inactive.count(), 1);
    EXPECT_FALSE(panel.isKey());
    EXPECT_FALSE(panel.isAppActive());

    ASSERT_TRUE(panel.makeKey(150));
    panel.orderOut();
    EXPECT_EQ(resigned.count(), 3) << "ordered out while key";
    // The panel is no longer key, so neither a second orderOut nor a later focus change may signal
    // again.
    panel.orderOut();
    focus().userFocuses(5001, 160);
    EXPECT_EQ(resigned.count(), 3) << "resigned once";
}

TEST_F(PanelTest, HandsBackToTheRememberedWindowOrOnlyDeactivates) {
    Panel panel(style(true));

    focus().userFocuses(5002, 100);
    ASSERT_TRUE(panel.makeKey(110));
    panel.orderOut();
    // Works although the panel is already hidden: orderOut ends its being key but leaves the
    // application active, with 5002 still remembered.
    EXPECT_TRUE(panel.handBack(120));
    EXPECT_EQ(focus().focusedWindowNumber(), 5002);
    EXPECT_FALSE(panel.isAppActive());
    EXPECT_FALSE(panel.handBack(130)) << "handed back once";

    // Deactivating forgets the remembered window: the frontmost window takes the keyboard.
    ASSERT_TRUE(panel.makeKey(140));
    EXPECT_TRUE(panel.deactivateApp(150));
    // 5002 had the keyboard before makeKey(140), so ending on 5001 shows that the remembered
    // window was not used.
    EXPECT_EQ(focus().focusedWindowNumber(), 5001);
    EXPECT_FALSE(focus().hasRemembered());
    EXPECT_FALSE(panel.isAppActive());
    EXPECT_FALSE(panel.deactivateApp(160)) << "not active any more";
}

TEST_F(PanelTest, LettingClicksThroughKeepsTheNativeWindowOnScreen) {
    PanelStyle overlay = style(false);
    overlay.kind = platform::SurfaceKind::Overlay;
    overlay.outsideWindowManager = true;
    // Made click-through or not, shown, then toggled both ways.
    for (const bool madeThrough : {true, false}) {
        SCOPED_TRACE(madeThrough ? "made click-through" : "made taking clicks");
        overlay.clickThrough = madeThrough;
        Panel panel(env().platform(), overlay);
        panel.setGeometry(40, 40, 200, 100);
        panel.orderFrontRegardless();
        env().runPending();
        // Taken once the panel is on screen, to compare after each toggle. Changing the flag
        // through QWidget::setWindowFlags would hide the widget, which is what this test rules
        // out.
        const WId made = panel.winId();
        int hides = 0;
        QObject::connect(panel.windowHandle(), &QWindow::visibleChanged, [&hides](bool visible) { hides += !visible; });
        // Each step is a real change from the state before: a panel made click-through goes off,
        // on and off again.
        for (const bool through : {!madeThrough, madeThrough, !madeThrough}) {
            panel.setClickThrough(through);
            env().runPending();
            EXPECT_EQ(panel.winId(), made) << "not made anew";
            EXPECT_EQ(hides, 0) << "never taken off screen and shown again";
            EXPECT_TRUE(panel.isVisible());
            ASSERT_TRUE(desktop().surfaces.specOf(panel.windowHandle()));
            // The flag has to agree in two places, the surface the desktop knows and the panel's
            // own style.
            EXPECT_EQ(desktop().surfaces.specOf(panel.windowHandle())->clickThrough, through);
            EXPECT_EQ(panel.style().clickThrough, through);
        }
    }
    // One not shown yet is made with the flag it has by then.
    overlay.clickThrough = false;
    Panel later(env().platform(), overlay);
    // Set before the first show, so there is no native window to update yet and the flag goes in
    // when it is made.
    later.setClickThrough(true);
    later.setGeometry(40, 40, 200, 100);
    later.orderFrontRegardless();
    env().runPending();
    EXPECT_TRUE(later.windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_EQ(desktop().surfaces.specOf(later.windowHandle())->clickThrough, true);
}

TEST_F(PanelTest, FadesDrawOnlyWhereTheDesktopCompositesAndKeepTheirTiming) {
    // Drawing needs a compositor and reduce motion off; the completion time is the same in all
    // three rows.
    struct Case {
        bool compositor;
        bool reduceMotion;
        bool animates;
    } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "compositor " << c.compositor << ", reduce motion " << c.reduceMotion);
        desktop().capabilities.edit([&](platform::CapabilityValues& v) { v.hasCompositor = c.compositor; });
        desktop().appearance.setReduceMotion(c.reduceMotion);
        Panel toast(style(false));
        toast.orderFrontRegardless();
        int done = 0;
        toast.fadeTo(0, MotionCurve::timed(CubicBezier::easeIn(), 0.3), [&] { ++done; });

        // opacity() is the state aimed for and is 0 at once. windowOpacity() is what shows: still
        // 1 when the fade is drawn, already 0 when it is not.
        EXPECT_DOUBLE_EQ(toast.opacity(), 0) << "the state changes at once";
        EXPECT_EQ(drawsAFade(toast), c.animates);
        EXPECT_DOUBLE_EQ(toast.windowOpacity(), c.animates ? 1.0 : 0.0);
        // 0.29 s and then 0.01 s add up to the 0.3 s of the curve, so the callback is caught on
        // neither side of its time.
        env().advance(0.29);
        EXPECT_EQ(done, 0);
        EXPECT_TRUE(toast.isFading());
        env().advance(0.01);
        EXPECT_EQ(done, 1) << "the same time with or without drawing";
        EXPECT_FALSE(toast.isFading());

        // A fade overtaken by a later one, or by ordering out, never completes.
        toast.fadeTo(1, MotionCurve::timed(CubicBezier::easeOut(), 0.2), [&] { done += 10; });
        // The callbacks add 1, 10 and 100, so a wrong total tells which one ran; it has to stay at
        // 1.
        toast.fadeTo(0, MotionCurve::timed(CubicBezier::easeIn(), 0.15), [&] { done += 100; });
        toast.orderOut();
        EXPECT_FALSE(drawsAFade(toast));
        // Well past both the 0.2 s and the 0.15 s fades, so a completion left pending would have
        // fired by now.
        env().advance(1);
        EXPECT_EQ(done, 1);
    }
}

}  // namespace
}  // namespace wendlow
