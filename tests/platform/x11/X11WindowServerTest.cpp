#include "TestXClient.h"
#include "TestXSession.h"

#include "platform/x11/X11Desktop.h"
#include "support/Printers.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace wendlow::test {
namespace WENDLOW_UNIT {

// A window manager played by the test on a session without one: it announces itself and
// four desktops, takes on the windows that map (WM_STATE), moves a window to the desktop it
// is asked for, and answers a request to activate a window on another desktop either by
// following it there or, as focus-stealing prevention does, by flagging the window as
// wanting attention and staying. It notes each activation and desktop request in order.
class ScriptedWindowManager {
public:
    ScriptedWindowManager(const QString& display, const QByteArray& name, bool followsActivation)
        : x_(display), follows_(followsActivation) {
        xcb_connection_t* c = x_.c();
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        check_ = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, check_, root_, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        setCardinals(check_, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check_});
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, check_, x_.atom("_NET_WM_NAME"), x_.atom("UTF8_STRING"), 8,
                            quint32(name.size()), name.constData());
        QList<quint32> supported;
        for (const char* a : {"_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_NUMBER_OF_DESKTOPS",
                              "_NET_CURRENT_DESKTOP", "_NET_ACTIVE_WINDOW", "_NET_CLOSE_WINDOW",
                              "_NET_MOVERESIZE_WINDOW", "_NET_WM_DESKTOP", "_NET_WM_STATE",
                              "_NET_WM_STATE_DEMANDS_ATTENTION"})
            supported << x_.atom(a);
        setCardinals(root_, "_NET_SUPPORTED", XCB_ATOM_ATOM, supported);
        setCardinals(root_, "_NET_NUMBER_OF_DESKTOPS", XCB_ATOM_CARDINAL, {TestXSession::kDesktops});
        // A window manager that takes over keeps the desktop the one before left current.
        if (!cardinal(root_, "_NET_CURRENT_DESKTOP")) setCardinals(root_, "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL, {0});
        const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
        // The announcement comes last, once everything it stands for is in place.
        setCardinals(root_, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check_});
        xcb_flush(c);
        x_.onEvent = [this](const xcb_generic_event_t* e) { handle(e); };
    }

    // "activate N" and "desktop N", N the desktop asked for, in the order they came.
    QStringList requests;

    // Writes a root property the app announces as a desktop change: once it has, it has read
    // everything this window manager did before.
    void touchRoot() {
        const QByteArray names("1\0" "2\0" "3\0" "4\0", 8);
        xcb_change_property(x_.c(), XCB_PROP_MODE_REPLACE, root_, x_.atom("_NET_DESKTOP_NAMES"),
                            x_.atom("UTF8_STRING"), 8, quint32(names.size()), names.constData());
        xcb_flush(x_.c());
    }

private:
    void setCardinals(xcb_window_t w, const char* name, xcb_atom_t type, const QList<quint32>& values) {
        xcb_change_property(x_.c(), XCB_PROP_MODE_REPLACE, w, x_.atom(name), type, 32, quint32(values.size()),
                            values.constData());
    }
    std::optional<quint32> cardinal(xcb_window_t w, const char* name) {
        xcb_connection_t* c = x_.c();
        XcbReply<xcb_get_property_reply_t> r(
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, x_.atom(name), XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!r || xcb_get_property_value_length(r.get()) != 4) return std::nullopt;
        return *static_cast<const quint32*>(xcb_get_property_value(r.get()));
    }
    void handle(const xcb_generic_event_t* e) {
        const int type = e->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY) {
            const auto* m = reinterpret_cast<const xcb_map_notify_event_t*>(e);
            if (m->override_redirect) return;
            const quint32 normal[] = {1, XCB_NONE};
            const xcb_atom_t wmState = x_.atom("WM_STATE");
            xcb_change_property(x_.c(), XCB_PROP_MODE_REPLACE, m->window, wmState, wmState, 32, 2, normal);
            xcb_flush(x_.c());
            return;
        }
        if (type != XCB_CLIENT_MESSAGE) return;
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
        if (m->type == x_.atom("_NET_WM_DESKTOP")) {
            setCardinals(m->window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, {m->data.data32[0]});
        } else if (m->type == x_.atom("_NET_CURRENT_DESKTOP")) {
            requests << QStringLiteral("desktop %1").arg(m->data.data32[0]);
            setCardinals(root_, "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL, {m->data.data32[0]});
        } else if (m->type == x_.atom("_NET_ACTIVE_WINDOW")) {
            const quint32 desktop = cardinal(m->window, "_NET_WM_DESKTOP").value_or(0);
            requests << QStringLiteral("activate %1").arg(desktop);
            if (follows_) {
                setCardinals(root_, "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL, {desktop});
                setCardinals(root_, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {m->window});
            } else {
                setCardinals(m->window, "_NET_WM_STATE", XCB_ATOM_ATOM, {x_.atom("_NET_WM_STATE_DEMANDS_ATTENTION")});
            }
        } else {
            return;
        }
        xcb_flush(x_.c());
    }

    OtherClient x_;
    bool follows_;
    xcb_window_t root_ = XCB_NONE;
    xcb_window_t check_ = XCB_NONE;
};

// A window manager that refuses to follow an activation to another desktop teaches the
// switch to ask for the desktop first; another that takes over is asked the plain way again,
// and follows.
TEST(X11WindowServerTest, WhatWasLearnedOfAWindowManagerIsForgottenWhenAnotherTakesOver) {
    if (!TestXSession::toolsInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    QString error;
    auto session = TestXSession::start(&error, /*withWindowManager=*/false);
    ASSERT_TRUE(session) << error.toStdString();
    auto wm = std::make_unique<ScriptedWindowManager>(session->display(), "refuser", false);
    QTemporaryDir home;
    auto desktop = platform::x11::X11Desktop::open(foldersIn(home.path()), session->display(), &error);
    ASSERT_TRUE(desktop) << error.toStdString();
    platform::x11::X11WindowServer& server = desktop->windowServer();
    ASSERT_TRUE(waitUntil([&] {
        return desktop->capabilities().windowManager() == "refuser" && server.numberOfDesktops() == 4u;
    }));
    QSignalSpy announced(&desktop->workspace(), &platform::Workspace::activeSpaceDidChange);
    const auto appHasSeen = [&](ScriptedWindowManager& manager) {
        const qsizetype before = announced.size();
        manager.touchRoot();
        return waitUntil([&] { return announced.size() > before; });
    };

    // One anchor, shown on the current desktop and taken on by the window manager, so that a
    // switch sends its first request at once.
    auto anchor = server.createAnchorWindow(QRectF(-10000, -10000, 1, 1));
    anchor->orderFront();
    const qint64 number = anchor->windowNumber();
    ASSERT_GT(number, 0);
    server.addWindowsToSpaces({number}, {server.spaceIDOfDesktop(0)});
    anchor->orderFront();
    ASSERT_TRUE(server.anchorShown());
    ASSERT_TRUE(appHasSeen(*wm));
    // Switches to `desktop` through the anchor; the window manager's requests, once there.
    const auto switchTo = [&](ScriptedWindowManager& manager, quint32 to) {
        manager.requests.clear();
        server.addWindowsToSpaces({number}, {server.spaceIDOfDesktop(to)});
        anchor->makeKeyAndOrderFront();
        EXPECT_TRUE(waitUntil([&] { return server.currentDesktop() == to; })) << "still on " << server.currentDesktop().value_or(99);
        return manager.requests;
    };

    // The first refusal teaches it; the switch after it asks for the desktop first. (A refusal
    // that comes after the switch had already fallen back, on a stalled machine, teaches
    // nothing: the next switch is refused and teaches it then.)
    QStringList asked = switchTo(*wm, 1);
    EXPECT_EQ(asked.value(0), "activate 1") << asked.join(", ").toStdString();
    bool learned = false;
    for (quint32 to : {2u, 3u, 1u, 2u, 3u}) {
        asked = switchTo(*wm, to);
        learned = asked.value(0) == QStringLiteral("desktop %1").arg(to);
        if (learned) break;
    }
    ASSERT_TRUE(learned) << asked.join(", ").toStdString();

    // Another window manager takes over, one that follows an activation.
    auto next = std::make_unique<ScriptedWindowManager>(session->display(), "follower", true);
    wm.reset();
    ASSERT_TRUE(waitUntil([&] { return desktop->capabilities().windowManager() == "follower"; }));
    ASSERT_TRUE(appHasSeen(*next));
    const quint32 to = *server.currentDesktop() == 0 ? 1 : 0;
    asked = switchTo(*next, to);
    EXPECT_EQ(asked.value(0), QStringLiteral("activate %1").arg(to)) << asked.join(", ").toStdString();
}

}  // namespace
}  // namespace wendlow::test
