#pragma once

// A test of the app's services on the X11 desktop of a private X session (see TestXSession.h),
// installed as the current platform, with the app's folders in a temporary home.

#include "TestXClient.h"
#include "TestXSession.h"

#include "platform/x11/X11Desktop.h"
#include "services/core/Shared.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace wendlow::test {

class X11LiveDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestXSession::toolsInstalled()) GTEST_SKIP() << "Xvfb or the window manager is not installed";
        QString error;
        session_ = TestXSession::start(&error);
        ASSERT_TRUE(session_) << error.toStdString();
        prepareSession();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(home_.isValid());
        reopenDesktop();
    }
    void TearDown() override {
        SharedRegistry::resetAll();
        platform::Platform::setCurrent(nullptr);
        if (!dataHomeChanged_) return;
        if (savedDataHome_)
            qputenv("XDG_DATA_HOME", *savedDataHome_);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    // Runs on the started session before the desktop opens on it (screens, say); may skip.
    virtual void prepareSession() {}

    // Opens the desktop on the session, or opens it again as a restart of the app would, and
    // makes it the current platform.
    void reopenDesktop() {
        platform::Platform::setCurrent(nullptr);
        desktop_.reset();
        QString error;
        desktop_ = platform::x11::X11Desktop::open(foldersIn(home_.path()), session_->display(), &error);
        ASSERT_TRUE(desktop_) << error.toStdString();
        platform::Platform::setCurrent(&desktop_->platform());
    }
    // Two monitors side by side, 640 wide each; the left one keeps Xvfb's output.
    void splitIntoTwoMonitors() {
        if (QStandardPaths::findExecutable("xrandr").isEmpty()) GTEST_SKIP() << "xrandr is not installed";
        ASSERT_TRUE(session_->setMonitors({{"left", QRect(0, 0, 640, 800)}, {"right", QRect(640, 0, 640, 800)}}));
    }

    // Whether the window manager shows the window as it should (it and its frame are mapped),
    // or rightly keeps it out of sight (on another desktop, minimised): metacity lists a new
    // window and gives it its frame extents before it maps the frame, when idle, so a press on
    // its title bar before then lands on what lies beneath.
    bool shownWhereVisible(quint32 w) {
        platform::x11::X11Connection& x = desktop_->connection();
        const std::optional<quint32> on = x.cardinal(w, x.ewmh()->_NET_WM_DESKTOP);
        const std::optional<quint32> current = x.cardinal(x.root(), x.ewmh()->_NET_CURRENT_DESKTOP);
        if ((on && *on != 0xFFFFFFFFu && on != current) ||
            x.cardinals(w, x.ewmh()->_NET_WM_STATE, XCB_ATOM_ATOM).contains(x.ewmh()->_NET_WM_STATE_HIDDEN))
            return true;
        const platform::x11::XcbReply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(x.xcb(), xcb_get_window_attributes(x.xcb(), w), nullptr));
        return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // The user's data folder is `path` until the test ends; the desktop entries there are read.
    void setDataHome(const QString& path) {
        if (!dataHomeChanged_ && qEnvironmentVariableIsSet("XDG_DATA_HOME")) savedDataHome_ = qgetenv("XDG_DATA_HOME");
        dataHomeChanged_ = true;
        qputenv("XDG_DATA_HOME", path.toUtf8());
        desktop_->workspace().rescanEntries();
    }

    std::unique_ptr<TestXSession> session_;
    QTemporaryDir home_;
    std::unique_ptr<platform::x11::X11Desktop> desktop_;

private:
    bool dataHomeChanged_ = false;
    std::optional<QByteArray> savedDataHome_;  // none when it was not set
};

}  // namespace wendlow::test
