#include "TestXClient.h"
#include "TestXSession.h"

#include <QDir>
#include <QFile>

#include <memory>

#include <gtest/gtest.h>

namespace wendlow::test {
namespace WENDLOW_UNIT {

namespace {

// The processes still running whose environment holds `variable` (a session's own folder):
// whatever the session's server, bus or window manager started, however it was started.
QStringList processesWith(const QByteArray& variable) {
    QStringList found;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile environ("/proc/" + entry + "/environ");
        if (!environ.open(QIODevice::ReadOnly) || !environ.readAll().split('\0').contains(variable)) continue;
        QFile command("/proc/" + entry + "/cmdline");
        if (command.open(QIODevice::ReadOnly)) found << entry + " " + QString::fromLocal8Bit(command.readAll()).replace('\0', ' ');
    }
    return found;
}

}  // namespace

// KWin that loses its server runs its crash handler, which starts "kwin_x11 --crashes 1" a
// second later; that one would take the root of the next session given the same display number.
TEST(TestXSessionTest, AnEndedSessionLeavesNoProcessBehind) {
    if (!TestXSession::toolsInstalled()) GTEST_SKIP() << "Xvfb or the window manager is not installed";
    for (const bool serverKilledFirst : {false, true}) {
        SCOPED_TRACE(serverKilledFirst ? "the server killed first" : "the session ended");
        QString error;
        auto session = TestXSession::start(&error);
        ASSERT_TRUE(session) << error.toStdString();
        ASSERT_FALSE(session->sessionBus(&error).isEmpty()) << error.toStdString();
        // A client whose windows go just before the server does, as a test's do: KWin, busy
        // letting them go, crashes in its cleanup.
        auto client = std::make_unique<OtherClient>(session->display());
        const xcb_window_t windows[] = {
            client->mapWindow(1, "Normal", "_NET_WM_WINDOW_TYPE_NORMAL", QRect(40, 40, 300, 200)),
            client->mapWindow(1, "Dialog", "_NET_WM_WINDOW_TYPE_DIALOG", QRect(80, 80, 200, 100)),
            client->mapWindow(1, "Dock", "_NET_WM_WINDOW_TYPE_DOCK", QRect(0, 0, 1280, 30))};
        for (const xcb_window_t w : windows) ASSERT_TRUE(waitUntil([&] { return client->isShown(w); }));
        client.reset();
        const QByteArray variable = "XDG_CONFIG_HOME=" + session->folder().toLocal8Bit();
        ASSERT_NE(processesWith(variable).join(" | ").toStdString(), "");
        if (serverKilledFirst) session->killServer();
        session.reset();
        EXPECT_EQ(processesWith(variable).join(" | ").toStdString(), "");
    }
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::test
