/*
 * Starts a private X session, opens the desktop backend on it and, if asked, fills it with windows
 * of a separate client. Failure shows in the state left behind: `desktop` is null or `windows` is
 * empty. Callers must test `desktop` or ready() before dereferencing anything.
 */
#pragma once

// The X11 desktop on a private Xvfb with openbox, for benchmarks; `error` says why not.
#include "platform/x11/TestXClient.h"
#include "platform/x11/TestXSession.h"
#include "platform/x11/X11Desktop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace wendlow::bench {

struct X11BenchDesktop {
    // Members are destroyed in reverse order, so `desktop` goes before the folders it was given
    // and the session it is connected to. Keep this order.
    std::unique_ptr<test::TestXSession> session;
    QTemporaryDir home;
    std::unique_ptr<platform::x11::X11Desktop> desktop;
    QString error;

    X11BenchDesktop() {
        if (!test::TestXSession::toolsInstalled()) {
            error = "Xvfb or the window manager is not installed";
            return;
        }
        session = test::TestXSession::start(&error);
        if (!session) return;
        platform::UserFolders folders;
        folders.applicationSupport = home.filePath("data");
        folders.preferences = home.filePath("config");
        desktop = platform::x11::X11Desktop::open(folders, session->display(), &error);
    }
};

// Windows of one other client, all owned by one pid, mapped and managed before timing.
struct X11Windows {
    X11BenchDesktop x;
    std::unique_ptr<test::OtherClient> client;
    QList<xcb_window_t> windows;
    static constexpr quint32 kPid = 4242;

    explicit X11Windows(int count) {
        if (!x.desktop || !x.desktop->windowControl()) return;
        client = std::make_unique<test::OtherClient>(x.session->display());
        for (int i = 0; i < count; ++i)
            windows.append(client->mapWindow(kPid, "Bench", "_NET_WM_WINDOW_TYPE_NORMAL", QRect(5 * i, 5 * i, 300, 200)));
        QElapsedTimer t;
        t.start();
        // Events are processed between checks so that the desktop can learn of the new windows;
        // the wait gives up after 20 s.
        while (x.desktop->windowControl()->windows(kPid).size() < count && t.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    bool ready(int count) const { return x.desktop && x.desktop->windowControl() && windows.size() == count; }
};

}  // namespace wendlow::bench
