#pragma once

// The test app (WindowClient.cpp) run against a test X session.

#include "TestXSession.h"

#include "platform/WindowControl.h"
#include "TestPaths.h"

#include <QProcess>
#include <QStringList>

namespace wendlow::test {

// One run of the test app: a window with the given options, gone with the object.
class ClientApp {
public:
    ClientApp(const TestXSession& session, const QStringList& options) {
        process_.setProcessEnvironment(session.environment());
        process_.start(QStringLiteral(WENDLOW_WINDOW_CLIENT), options);
        if (process_.waitForReadyRead(10000)) window_ = process_.readLine().trimmed().toUInt(nullptr, 16);
    }
    ~ClientApp() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000)) process_.kill(), process_.waitForFinished(3000);
    }
    quint32 window() const { return window_; }
    qint64 pid() const { return process_.processId(); }
    platform::WindowHandle handle() const { return {pid(), window_}; }
    bool finished() { return process_.state() == QProcess::NotRunning || process_.waitForFinished(0); }

private:
    QProcess process_;
    quint32 window_ = 0;
};

}  // namespace wendlow::test
