/*
 * Opens an X11Desktop on a test X session and checks what its Capabilities report without a window
 * manager, once one starts, and while a compositor comes and goes. Each test starts the session
 * first and opens the desktop on its display; as locals are destroyed in reverse, the desktop
 * closes before the session ends. The window manager and compositor are other processes, so their
 * effects are waited for.
 */
#include "TestXClient.h"
#include "TestXSession.h"

#include "platform/x11/X11Desktop.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wendlow::test {
namespace WENDLOW_UNIT {

TEST(X11CapabilitiesTest, WindowControlFollowsTheWindowManagerAndTheRestIsFixed) {
    if (!TestXSession::toolsInstalled()) GTEST_SKIP() << "Xvfb or the window manager is not installed";
    QString error;
    // Started bare, so that the first checks see a display without a window manager.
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
    // The optional has to hold false; an empty one, meaning no answer, would not compare equal.
    EXPECT_EQ(desktop->workspace().dockMruSpaces(), std::optional<bool>(false));

    // Attached before the window manager starts, so that its arrival cannot be missed.
    QSignalSpy changed(&caps, &platform::Capabilities::changed);
    ASSERT_TRUE(session->startWindowManager(&error)) << error.toStdString();
    ASSERT_TRUE(waitUntil([&] { return caps.canMoveOtherWindows(); }));
    EXPECT_TRUE(caps.cannotMoveOtherWindowsReason().isEmpty());
    EXPECT_GE(changed.count(), 1);
}

// A compositor started or stopped while the app runs is noticed as it happens: windows drawn
// see-through under one are cut to their shapes again once it has gone.
TEST(X11CapabilitiesTest, TheCompositorIsFollowedAsItStartsAndStops) {
    if (!TestXSession::toolsInstalled()) GTEST_SKIP() << "Xvfb or the window manager is not installed";
    if (QStandardPaths::findExecutable("xcompmgr").isEmpty()) GTEST_SKIP() << "xcompmgr is not installed";
    QString error;
    auto session = TestXSession::start(&error);
    ASSERT_TRUE(session) << error.toStdString();
    QTemporaryDir home;
    auto desktop = platform::x11::X11Desktop::open(foldersIn(home.path()), session->display(), &error);
    ASSERT_TRUE(desktop) << error.toStdString();
    platform::Capabilities& caps = desktop->capabilities();
    // The rounds below prove something only if no compositor runs beforehand.
    ASSERT_FALSE(caps.hasCompositor());

    // The second round shows that the loss of one compositor does not end the watch for the next.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QProcess compositor;
        // The session's environment sends xcompmgr to the test display instead of the one the
        // tests were started from.
        compositor.setProcessEnvironment(session->environment());
        compositor.start("xcompmgr", {});
        ASSERT_TRUE(compositor.waitForStarted());
        // An expectation and not an assertion, so that a failure still reaches the terminate
        // below.
        EXPECT_TRUE(waitUntil([&] { return caps.hasCompositor(); })) << "started";
        compositor.terminate();
        ASSERT_TRUE(compositor.waitForFinished(5000));
        EXPECT_TRUE(waitUntil([&] { return !caps.hasCompositor(); })) << "stopped";
    }
}

}  // namespace
}  // namespace wendlow::test
