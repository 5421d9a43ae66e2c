/*
 * Checks how a surface spec turns into Qt window flags and how windows given specs are stacked.
 * The flag test calls a static mapping with no window; the others apply specs through the
 * fixture's desktop, show or hide windows, and read back the order, bottom first. Queued work is
 * run before an order is read, since showing a window may take effect only then.
 */
#include "platform/SurfaceHints.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <memory>

using namespace wendlow;
using namespace wendlow::platform;

namespace WENDLOW_UNIT {

class SurfaceHintsTest : public test::WendlowTest {
protected:
    // Returns a hidden window that already has its spec, so a test chooses the showing order
    // itself. The caller owns it; the desktop gets only the raw pointer.
    std::unique_ptr<QWindow> window(int level) {
        auto w = std::make_unique<QWindow>();
        w->setGeometry(10, 10, 50, 50);
        SurfaceSpec spec;
        spec.level = level;
        desktop().surfaces.apply(w.get(), spec);
        return w;
    }
};

TEST_F(SurfaceHintsTest, SpecsBecomeQtFlags) {
    const Qt::WindowFlags keep = Qt::WindowTitleHint;
    const struct {
        const char* name;
        // Rows fill the spec by position, so reordering its fields would change what they mean.
        // The empty one stands for the defaults.
        SurfaceSpec spec;
        Qt::WindowFlags expected;
    } cases[] = {
        {"normal window at the normal level", {SurfaceKind::Normal, WindowLevel::Normal, false, true, false, false, false, false},
         Qt::Window | keep},
        {"floating panel", {}, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint | keep},
        {"non-activating click-through strip",
         {SurfaceKind::Dock, WindowLevel::PopUpMenu, true, false, true, true, true, true},
         Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
             Qt::FramelessWindowHint | keep},
        {"drag overlay outside the window manager",
         {SurfaceKind::Overlay, WindowLevel::ScreenSaver, true, false, true, true, true, false},
         Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
             Qt::BypassWindowManagerHint | Qt::FramelessWindowHint | keep},
        {"menu opened from a pop-up menu",
         {SurfaceKind::Menu, WindowLevel::PopUpMenu + 1, false, true, false, false, true, true, true},
         Qt::Popup | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint | keep},
    };
    // The starting flags include Popup and WindowDoesNotAcceptFocus, which the normal window must
    // lose, and WindowTitleHint, which must survive in each row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Flags the surface spec owns are replaced, others kept.
        EXPECT_EQ(SurfaceHints::qtFlags(c.spec, keep | Qt::WindowDoesNotAcceptFocus | Qt::Popup), c.expected);
    }
}

TEST_F(SurfaceHintsTest, OurWindowsStackInLevelOrderWhateverTheShowingOrder) {
    auto pop = window(WindowLevel::PopUpMenu);
    auto floating = window(WindowLevel::Floating);
    auto status = window(WindowLevel::Status);
    auto settings = window(WindowLevel::Normal);
    // Shown in an order that differs from the expected one, so stacking by time of showing would
    // fail.
    for (QWindow* w : {pop.get(), settings.get(), status.get(), floating.get()}) w->show();
    env().runPending();
    QCoreApplication::processEvents();
    EXPECT_EQ(desktop().surfaces.stackingOrder(),
              (QList<QWindow*>{settings.get(), floating.get(), status.get(), pop.get()}));

    // A new level for a visible window restacks at once; hidden and destroyed ones drop out.
    SurfaceSpec top;
    top.level = WindowLevel::ScreenSaver;
    desktop().surfaces.apply(floating.get(), top);
    status->hide();
    // Destroys the window while the desktop may still know its pointer; the order read below must
    // not list it.
    settings.reset();
    desktop().surfaces.restack();
    EXPECT_EQ(desktop().surfaces.stackingOrder(), (QList<QWindow*>{pop.get(), floating.get()}));
    EXPECT_EQ(desktop().surfaces.specOf(floating.get()), top);
    EXPECT_FALSE(desktop().surfaces.specOf(nullptr));
}

// Labels shown at all times are above other apps' windows, yet below our ordinary window
// (the settings window) while one shows.
TEST_F(SurfaceHintsTest, LabelsStackBelowOurOrdinaryWindowWhileOneShows) {
    auto label = window(WindowLevel::Label);
    auto floating = window(WindowLevel::Floating);
    auto settings = window(WindowLevel::Normal);
    // Restacks explicitly after the events, so each reading reflects the latest show or hide.
    const auto order = [&] {
        env().runPending();
        QCoreApplication::processEvents();
        desktop().surfaces.restack();
        return desktop().surfaces.stackingOrder();
    };
    label->show();
    floating->show();
    EXPECT_EQ(order(), (QList<QWindow*>{label.get(), floating.get()}));
    // The label comes first in the list with or without the settings window, so the order alone
    // cannot tell the two states apart; this flag does.
    EXPECT_FALSE(desktop().surfaces.labelsUnderOurWindows());
    settings->show();
    EXPECT_EQ(order(), (QList<QWindow*>{label.get(), settings.get(), floating.get()}));
    EXPECT_TRUE(desktop().surfaces.labelsUnderOurWindows());
    settings->hide();
    EXPECT_EQ(order(), (QList<QWindow*>{label.get(), floating.get()}));
    EXPECT_FALSE(desktop().surfaces.labelsUnderOurWindows());
}

TEST_F(SurfaceHintsTest, AVisibleWidgetStaysVisibleWhenItsFlagsChange) {
    QWidget panel;
    panel.resize(80, 40);
    panel.show();
    SurfaceSpec spec;
    spec.takesFocus = false;
    // Qt hides a visible widget when its window flags are set, so applying the spec has to show it
    // again.
    desktop().surfaces.apply(&panel, spec);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    // A widget's spec is looked up by its QWindow, so the handle must exist before the next check
    // means anything.
    ASSERT_NE(panel.windowHandle(), nullptr);
    EXPECT_EQ(desktop().surfaces.specOf(panel.windowHandle()), spec);
}

}  // namespace
