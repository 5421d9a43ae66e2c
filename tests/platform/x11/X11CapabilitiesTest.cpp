#include "TestXClient.h"
#include "TestXSession.h"

#include "platform/x11/X11Desktop.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wendlow::test {
namespace WENDLOW_UNIT {

TEST(X11CapabilitiesTest, WindowControlFollowsTheWindowManagerAndTheRestIsFixed) {
    if (!TestXSession::toolsInstalled()) GTEST_SKIP() << "Xvfb or the window manager is not installed";
    QString error;
    auto session = TestXSession::start(&error, /*withWindowManager=*/false);
    ASSERT_TRUE(session) << error.toStdString();
    QTemporaryDir home;
    auto desktop = platform::x11::X11Desktop::open(foldersIn(home.path()), session->display(), &error);
    ASSERT_TRUE(desktop) << error.toStdString();
    platform::Capabilities& caps = desktop->capabilities();

    EXPECT_FALSE(caps.canMoveOtherWindows());
    EXPECT_EQ(caps.cannotMoveOtherWindowsReason(), "No window manager is running.");
    EXPECT_FALSE(caps.needsPermissionPrompt());
    EXPECT_TRUE(caps.canCaptureWindows());
    EXPECT_FALSE(caps.hasCompositor());
    EXPECT_FALSE(caps.hasTray());  // Qt draws offscreen here
    EXPECT_FALSE(caps.hasDesktopOverview());
    EXPECT_FALSE(caps.reordersSpaces());
    EXPECT_FALSE(caps.hasSwitchAnimation());
    EXPECT_EQ(desktop->workspace().dockMruSpaces(), std::optional<bool>(false));

    QSignalSpy changed(&caps, &platform::Capabilities::changed);
    ASSERT_TRUE(session->startWindowManager(&error)) << error.toStdString();
    ASSERT_TRUE(waitUntil([&] { return caps.canMoveOtherWindows(); }));
    EXPECT_TRUE(caps.cannotMoveOtherWindowsReason().isEmpty());
    EXPECT_GE(changed.count(), 1);
}

}  // namespace
}  // namespace wendlow::test
