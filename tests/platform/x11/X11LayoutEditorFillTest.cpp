// The layout editor's "Use what's on screen" against real windows: the X11 desktop on its own
// Xvfb with openbox and two windows of the test app, one over each half of the screen.

#include "TestWindowClient.h"
#include "TestXClient.h"
#include "TestXSession.h"

#include "platform/x11/X11Desktop.h"
#include "services/core/Shared.h"
#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/LayoutDisplay.h"
#include "views/windowsettings/WindowLayoutEditorModel.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace wendlow::test {
namespace WENDLOW_UNIT {

TEST(X11LayoutEditorFillTest, UseWhatsOnScreenFillsEachCellWithTheAppOverIt) {
    if (!TestXSession::toolsInstalled()) GTEST_SKIP() << "Xvfb or the window manager is not installed";
    QString error;
    // Declared before the desktop and the apps, so it is destroyed after them and the X server
    // outlives its clients.
    std::unique_ptr<TestXSession> session = TestXSession::start(&error);
    ASSERT_TRUE(session) << error.toStdString();
    QTemporaryDir home;
    std::unique_ptr<platform::x11::X11Desktop> desktop =
        platform::x11::X11Desktop::open(foldersIn(home.path()), session->display(), &error);
    ASSERT_TRUE(desktop) << error.toStdString();
    platform::Platform::setCurrent(&desktop->platform());
    SpaceTracker::shared().startTracking();
    platform::WindowControl& control = *desktop->windowControl();

    // Two apps, each covering most of one half of the 1280 × 800 screen.
    std::vector<std::unique_ptr<ClientApp>> apps;
    QStringList bundleIDs;
    // Alpha spans x 20 to 600, inside the left half (0 to 640), and Beta 680 to 1260, inside the
    // right.
    for (const auto& [name, geometry] : {std::pair{"Alpha", "20,40,580,680"}, std::pair{"Beta", "680,40,580,680"}}) {
        apps.push_back(std::make_unique<ClientApp>(*session, QStringList{"--class", name, "--geometry", geometry}));
        const platform::WindowHandle h{apps.back()->pid(), apps.back()->window()};
        // The next step looks the app up by its process, so wait until the desktop both knows the
        // window's frame and lists it under that process.
        ASSERT_TRUE(waitUntil([&] { return control.frame(h).has_value() && control.windows(h.pid).contains(h); }));
        bundleIDs << control.application(h.pid).value_or(platform::RunningApp{}).bundleID;
    }
    ASSERT_FALSE(bundleIDs[0].isEmpty());
    // With equal IDs the checks below could not tell a swapped fill from a right one.
    ASSERT_NE(bundleIDs[0], bundleIDs[1]);

    LayoutEditorRequest request;
    request.isNew = true;
    request.layout.id = WindowGridLayout::newID();
    // Cells are fractions of the display: on a screen 1280 wide the first runs from 0 to 640 and
    // the second from 640 to 1280.
    request.layout.cells = {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 1)};
    request.displayUUID = LayoutDisplay::currentDisplays().value(0).uuid;
    {
        // The model gets its own scope, so it is gone before the services and the platform are
        // taken down below.
        WindowLayoutEditorModel model(request);
        model.fillFromScreen();
        // The fill may still be running when fillFromScreen returns, so the results are read only
        // once filling() turns false.
        ASSERT_TRUE(waitUntil([&] { return !model.filling(); }, 20000));
        EXPECT_FALSE(model.fillNote()) << model.fillNote().value_or(QString()).toStdString();
        EXPECT_EQ(model.layout().apps.value(0), QStringList{bundleIDs[0]});
        EXPECT_EQ(model.layout().apps.value(1), QStringList{bundleIDs[1]});
        // Both cells were filled, so both indices are flashed.
        EXPECT_EQ(model.flashCells(), (QSet<int>{0, 1}));
    }
    // The order matters: the windows close first, then the shared services are reset while the
    // platform is still current, and the platform is cleared before the desktop that owns it is
    // destroyed at the end of the test.
    apps.clear();
    SharedRegistry::resetAll();
    platform::Platform::setCurrent(nullptr);
}

}  // namespace
}  // namespace wendlow::test
