/*
 * Follows the keyboard between another program's window and two panels, one built to take focus
 * and one not. Both are first shown without becoming active; the focus panel then takes the
 * keyboard with makeKey and gives it up in two ways, through handBack and through deactivateApp.
 */
#include "X11GuiTest.h"

#include "views/common/Panel.h"

#include <QGuiApplication>
#include <QSignalSpy>

namespace wendlow::test {
namespace WENDLOW_UNIT {

using X11PanelsTest = X11GuiTest;

// Only the focus flag varies, so the toast and the panel differ in nothing else.
PanelStyle style(bool takesFocus) {
    return {platform::SurfaceKind::Panel, platform::WindowLevel::PopUpMenu, takesFocus, true};
}

TEST_F(X11PanelsTest, AFocusPanelTakesTheKeyboardAndHandsItBackAToastNeverTakesIt) {
    const quint32 editor = activeOtherWindow();
    // Shown in front regardless and mapped: neither kind takes the keyboard by being shown.
    auto showAt = [&](Panel& p, QRect rect) {
        p.setGeometry(rect);
        p.orderFrontRegardless();
        EXPECT_TRUE(waitUntil([&] { return p.windowHandle()->isExposed(); }));
        // Settling first gives a late change of focus time to show up before the check.
        settle();
        EXPECT_EQ(active(), editor);
    };

    Panel toast(desktop_->platform(), style(false));
    showAt(toast, QRect(900, 40, 260, 44));
    EXPECT_FALSE(toast.makeKey(x().serverTime())) << "a panel that never takes focus";

    Panel panel(desktop_->platform(), style(true));
    // Connected before the panel first becomes key, so exactly one resignation must be counted
    // after handBack.
    QSignalSpy resigned(&panel, &Panel::resignedKey);
    showAt(panel, QRect(300, 200, 370, 300));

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
    // Leaving this way must also leave no remembered window behind in the focus keeper.
    EXPECT_FALSE(desktop_->focus().hasRemembered());
}

}  // namespace
}  // namespace wendlow::test
