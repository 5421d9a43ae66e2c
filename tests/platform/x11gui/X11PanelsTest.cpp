#include "X11GuiTest.h"

#include "views/common/Panel.h"

#include <QGuiApplication>
#include <QSignalSpy>

namespace wendlow::test {
namespace {

using X11PanelsTest = X11GuiTest;

PanelStyle style(bool takesFocus) {
    return {platform::SurfaceKind::Panel, platform::WindowLevel::PopUpMenu, takesFocus, true};
}

TEST_F(X11PanelsTest, AFocusPanelTakesTheKeyboardAndHandsItBackAToastNeverTakesIt) {
    const quint32 editor = activeOtherWindow();

    Panel toast(desktop_->platform(), style(false));
    toast.setGeometry(900, 40, 260, 44);
    toast.orderFrontRegardless();
    ASSERT_TRUE(waitUntil([&] { return toast.windowHandle()->isExposed(); }));
    settle();
    EXPECT_EQ(active(), editor) << "a panel that never takes focus leaves it where it was";
    EXPECT_FALSE(toast.makeKey(x().serverTime()));

    Panel panel(desktop_->platform(), style(true));
    QSignalSpy resigned(&panel, &Panel::resignedKey);
    panel.setGeometry(300, 200, 370, 300);
    panel.orderFrontRegardless();
    ASSERT_TRUE(waitUntil([&] { return panel.windowHandle()->isExposed(); }));
    settle();
    EXPECT_EQ(active(), editor) << "shown regardless, without the keyboard";

    ASSERT_TRUE(panel.makeKey(x().serverTime()));
    ASSERT_TRUE(waitUntil([&] { return active() == idOf(panel) && panel.isKey() && panel.isAppActive(); }));

    ASSERT_TRUE(panel.handBack(x().serverTime()));
    EXPECT_TRUE(waitUntil([&] { return active() == editor && resigned.count() == 1; }));
    EXPECT_FALSE(panel.isKey());

    // Only leaving the keyboard: the frontmost window of another app takes it.
    ASSERT_TRUE(panel.makeKey(x().serverTime()));
    ASSERT_TRUE(waitUntil([&] { return panel.isKey() && active() == idOf(panel); }));
    EXPECT_TRUE(panel.deactivateApp(x().serverTime()));
    EXPECT_TRUE(waitUntil([&] { return active() == editor && !panel.isAppActive(); }));
    EXPECT_FALSE(desktop_->focus().hasRemembered());
}

}  // namespace
}  // namespace wendlow::test
