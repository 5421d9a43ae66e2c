#pragma once

#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>

namespace wendlow::test {

// A later start, with the runtime folder `folder`, handing `urls` (none: a reopen) to the
// instance running here. The start blocks while it waits for the acknowledgement, so it runs
// on its own thread while the running instance's event loop answers here. Returns the role
// the later start ended in.
inline app::SingleInstance::Role startFromThread(const QString& folder, const QStringList& urls,
                                                 QString* error = nullptr, int timeoutMs = 5000) {
    std::atomic<bool> done{false};
    app::SingleInstance::Role role = app::SingleInstance::Role::Failed;
    QString message;
    QThread* t = QThread::create([&] {
        app::SingleInstance client(folder);
        role = client.acquire(urls, &message, timeoutMs);
        done = true;
    });
    t->start();
    QDeadlineTimer deadline(timeoutMs + 5000);
    while (!done && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    t->wait();
    delete t;
    if (error) *error = message;
    return role;
}

inline bool forwardFromThread(const QString& folder, const QStringList& urls) {
    return startFromThread(folder, urls) == app::SingleInstance::Role::Forwarded;
}

}  // namespace wendlow::test
