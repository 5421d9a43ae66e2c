#include "X11GuiSession.h"
#include "services/sidetray/WindowSideTray.h"
#include "support/DesktopFonts.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>

namespace wendlow::test {
namespace {
std::unique_ptr<TestXSession> g_session;
}
TestXSession* guiSession() { return g_session.get(); }
}  // namespace wendlow::test

// Qt must connect to the session's display when the application is made, so the session
// starts first. Listing the tests needs no display.
int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing |= std::strcmp(argv[i], "--gtest_list_tests") == 0;
    QByteArray platform = "offscreen";
    if (!listing && wendlow::test::TestXSession::toolsInstalled()) {
        QString error;
        wendlow::test::g_session = wendlow::test::TestXSession::start(&error);
        if (wendlow::test::g_session) {
            qputenv("DISPLAY", wendlow::test::g_session->display().toLatin1());
            platform = "xcb";
            // The program's own bus, so nothing it does reaches the user's session and the
            // accessibility test can start an accessibility bus of its own on it.
            const QString bus = wendlow::test::g_session->sessionBus(&error);
            if (bus.isEmpty()) std::fprintf(stderr, "no session bus: %s\n", qPrintable(error));
            else qputenv("DBUS_SESSION_BUS_ADDRESS", bus.toLatin1());
        } else {
            std::fprintf(stderr, "no X session: %s\n", qPrintable(error));
        }
    }
    qputenv("QT_QPA_PLATFORM", platform);
    wendlow::test::pinTestFont();
    int result = 0;
    {
        QApplication app(argc, argv);
        wendlow::WindowSideTray::install();
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    wendlow::test::g_session.reset();
    return result;
}
