#include "X11LiveDesktopTest.h"

#include "services/automations/AutomationRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xcb/xcb_keysyms.h>

namespace wendlow::test {
namespace WENDLOW_UNIT {

using X11AutomationsTest = X11LiveDesktopTest;

// A launch automation starts the entry of its desktop-file id from the user's data folder,
// whose command (no shell of ours in between) leaves a marker. The program writes to its
// error output after gio has gone, as GUI programs do with their start-up warnings, and must
// live on to leave the marker.
TEST_F(X11AutomationsTest, ALaunchAutomationStartsTheDesktopEntry) {
    if (QStandardPaths::findExecutable("gio").isEmpty()) GTEST_SKIP() << "gio is not installed";
    const QString data = home_.path() + "/xdg-data";
    ASSERT_TRUE(QDir().mkpath(data + "/applications"));
    const QString marker = home_.path() + "/launched marker";
    const QString script = home_.path() + "/leave-marker.sh";
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nsleep 0.5\necho 'a start-up warning' >&2\necho launched > \"$1\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        QFile entry(data + "/applications/org.wendlow.MarkerTest.desktop");
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Marker Test\nExec=" + script.toUtf8() + " \"" +
                    marker.toUtf8() + "\"\n");
    }
    setDataHome(data);
    EXPECT_EQ(desktop_->workspace().applicationURL("org.wendlow.MarkerTest"),
              data + "/applications/org.wendlow.MarkerTest.desktop");
    EXPECT_EQ(desktop_->workspace().applicationURL("org.wendlow.Missing"), std::nullopt);

    SpaceAutomation launch;
    launch.id = QUuid::createUuid();
    launch.type = AutomationType::launchApp;
    launch.config = {{"bundleID", "org.wendlow.MarkerTest"}};
    AutomationRunner runner(desktop_->platform());
    runner.execute(launch);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(marker).size() > 0; }));
    QFile made(marker);
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll(), "launched\n");
}

// The play/pause key reaches the client that grabbed it, as a press of the real keyboard.
TEST_F(X11AutomationsTest, TheMediaKeyReachesTheClientThatGrabbedIt) {
    OtherClient player(session_->display());
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(player.c());
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, platform::x11::X11MediaKeys::keysym(platform::MediaKey::playPause));
    ASSERT_TRUE(codes && codes[0] != XCB_NO_SYMBOL) << "the keymap has no XF86AudioPlay";
    const xcb_keycode_t play = codes[0];
    free(codes);
    xcb_key_symbols_free(symbols);
    ASSERT_TRUE(player.grab(play, 0));

    AutomationRunner runner(desktop_->platform());
    runner.runScript("mediakey:pause");
    ASSERT_TRUE(waitUntil([&] {
        player.drain();
        return player.keysPressed.contains(play);
    }));
    EXPECT_EQ(player.keysPressed.count(play), 1);
}

}  // namespace
}  // namespace wendlow::test
