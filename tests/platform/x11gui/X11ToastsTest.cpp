/*
 * Shows one toast through the manager and its panel presenter, then asks the X server where the
 * window lies, which attributes it carries and which window is active. The presenter is set before
 * the toast is shown, and the panel is then found by the toast's id. The last part switches
 * desktops and checks that the same window stays viewable.
 */
#include "X11GuiTest.h"

#include "services/automations/ToastManager.h"
#include "views/automations/ToastPanels.h"

namespace wendlow::test {
namespace WENDLOW_UNIT {

using X11ToastsTest = X11GuiTest;

TEST_F(X11ToastsTest, AToastMapsTopRightOfTheWorkAreaWithoutTheFocusOnEveryDesktop) {
    // Read before the toast exists, so that a toast taking the focus shows as a changed active
    // window.
    const quint32 editor = activeOtherWindow();
    ToastManager toasts(desktop_->platform());
    auto* panels = new ToastPanels(desktop_->platform(), &toasts);
    toasts.setPresenter(panels);
    toasts.show("Opened Mail", QStringLiteral("checkmark.circle.fill"), 260, 60);
    ASSERT_EQ(toasts.toastWindows().size(), 1);
    Panel* toast = panels->panel(toasts.toastWindows().first().id);
    ASSERT_TRUE(toast);
    ASSERT_TRUE(waitUntil([&] { return toast->windowHandle() && toast->windowHandle()->isExposed(); }));
    settle();

    const QRectF work = desktop_->platform().screens->screens().first().visibleFrame;
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(x().xcb(), xcb_get_geometry(x().xcb(), idOf(*toast)), nullptr));
    ASSERT_TRUE(geometry);
    // For a work area ending at x = 1920 this is 1920 - 260 - 16 = 1644.
    EXPECT_EQ(geometry->x, int(work.right()) - 260 - 16);
    EXPECT_EQ(geometry->y, int(work.top()) + 16);
    EXPECT_EQ(geometry->width, 260);
    EXPECT_EQ(active(), editor);

    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(x().xcb(), xcb_get_window_attributes(x().xcb(), idOf(*toast)), nullptr));
    ASSERT_TRUE(attributes);
    // The window manager does not manage an override-redirect window, so it neither frames it nor
    // hides it with a desktop.
    EXPECT_TRUE(attributes->override_redirect);
    EXPECT_EQ(x().cardinals(idOf(*toast), ewmh()->_NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM),
              QList<quint32>{ewmh()->_NET_WM_WINDOW_TYPE_NOTIFICATION});

    ASSERT_EQ(tool("wmctrl", {"-s", "1"}), 0);
    EXPECT_TRUE(waitUntil([&] { return x().cardinal(x().root(), ewmh()->_NET_CURRENT_DESKTOP) == 1u; }));
    settle();
    EXPECT_TRUE(viewable(idOf(*toast)));
    ASSERT_EQ(tool("wmctrl", {"-s", "0"}), 0);
    EXPECT_TRUE(waitUntil([&] { return x().cardinal(x().root(), ewmh()->_NET_CURRENT_DESKTOP) == 0u; }));
}

}  // namespace
}  // namespace wendlow::test
