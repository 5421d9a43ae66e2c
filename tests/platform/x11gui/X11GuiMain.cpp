#include "X11GuiSession.h"
#include "services/sidetray/WindowSideTray.h"
#include "support/DesktopFonts.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>

namespace wendlow::test {
namespace {
std::unique_ptr<TestXSession> g_session;
}
TestXSession* guiSession() { return g_session.get(); }

// WENDLOW_TEST_MONITORS ("left:1280x800+0+0@1,right:2560x1600+1280+0@2") splits the screen into
// those monitors, and Qt draws each at its scale; false when that could not be done.
bool splitMonitors(TestXSession* session) {
    const QString spec = qEnvironmentVariable("WENDLOW_TEST_MONITORS");
    if (spec.isEmpty()) return true;
    QList<std::pair<QString, QRect>> monitors;
    QStringList scales;
    static const QRegularExpression form(QStringLiteral("^(\\w+):(\\d+)x(\\d+)\\+(\\d+)\\+(\\d+)@([\\d.]+)$"));
    for (const QString& one : spec.split(',')) {
        const QRegularExpressionMatch m = form.match(one);
        if (!m.hasMatch()) return false;
        monitors.append({m.captured(1), QRect(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(2).toInt(),
                                              m.captured(3).toInt())});
        scales << m.captured(1) + "=" + m.captured(6);
    }
    qputenv("QT_SCREEN_SCALE_FACTORS", scales.join(';').toLatin1());
    return session->setMonitors(monitors);
}

// WENDLOW_TEST_XFT_DPI ("192") sets the desktop's font resolution, from which Qt takes its
// scale when nothing else names one.
bool setFontResolution(TestXSession* session) {
    const QString dpi = qEnvironmentVariable("WENDLOW_TEST_XFT_DPI");
    if (dpi.isEmpty()) return true;
    QFile resources(session->folder() + "/Xresources");
    if (!resources.open(QIODevice::WriteOnly)) return false;
    resources.write("Xft.dpi: " + dpi.toLatin1() + "\n");
    resources.close();
    return session->run("xrdb", {"-merge", resources.fileName()}) == 0;
}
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
            if (!wendlow::test::splitMonitors(wendlow::test::g_session.get()))
                std::fprintf(stderr, "cannot split the screen as WENDLOW_TEST_MONITORS asks\n");
            if (!wendlow::test::setFontResolution(wendlow::test::g_session.get()))
                std::fprintf(stderr, "cannot set the font resolution WENDLOW_TEST_XFT_DPI names\n");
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
