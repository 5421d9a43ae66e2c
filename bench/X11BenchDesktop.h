#pragma once

// The X11 desktop on a private Xvfb with openbox, for benchmarks; `error` says why not.
#include "platform/x11/TestXSession.h"
#include "platform/x11/X11Desktop.h"

#include <QTemporaryDir>

namespace wendlow::bench {

struct X11BenchDesktop {
    std::unique_ptr<test::TestXSession> session;
    QTemporaryDir home;
    std::unique_ptr<platform::x11::X11Desktop> desktop;
    QString error;

    X11BenchDesktop() {
        if (!test::TestXSession::toolsInstalled()) {
            error = "Xvfb or openbox is not installed";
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

}  // namespace wendlow::bench
