#pragma once

#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>

namespace wendlow::test {

// A later start handing `urls` (none: a reopen) to the instance listening on `path`. The
// client blocks while it waits for the acknowledgement, so it runs on its own thread while
// the running instance's event loop answers here.
inline bool forwardFromThread(const QString& path, const QStringList& urls) {
    std::atomic<bool> done{false};
    bool result = false;
    QThread* t = QThread::create([&] {
        app::SingleInstance client(path);
        result = client.forwardToRunningInstance(urls, 5000);
        done = true;
    });
    t->start();
    QDeadlineTimer deadline(10000);
    while (!done && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    t->wait();
    delete t;
    return result;
}

}  // namespace wendlow::test
