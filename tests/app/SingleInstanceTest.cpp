#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using wendlow::app::SingleInstance;

namespace {

// The client blocks while it waits for the acknowledgement, so it runs on its own thread
// while the running instance's event loop answers here.
bool forwardFromThread(const QString& path, const QStringList& urls) {
    std::atomic<bool> done{false};
    bool result = false;
    QThread* t = QThread::create([&] {
        SingleInstance client(path);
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

TEST(SingleInstance, SecondStartHandsOverUrlsAndReopen) {
    QTemporaryDir dir;
    const QString path = SingleInstance::defaultSocketPath(dir.path());
    SingleInstance running(path);
    QString error;
    ASSERT_TRUE(running.listen(&error)) << qPrintable(error);

    QStringList received;
    int reopens = 0;
    QObject::connect(&running, &SingleInstance::urlsReceived, [&](const QStringList& u) { received += u; });
    QObject::connect(&running, &SingleInstance::reopenRequested, [&] { ++reopens; });

    EXPECT_TRUE(forwardFromThread(path, {"wendlow://switch?space=2", "wendlow://list"}));
    EXPECT_EQ(received, (QStringList{"wendlow://switch?space=2", "wendlow://list"}));
    EXPECT_TRUE(forwardFromThread(path, {}));
    EXPECT_EQ(reopens, 1);
}

TEST(SingleInstance, NobodyListeningMeansThisIsTheFirstAndAStaleSocketIsReplaced) {
    QTemporaryDir dir;
    const QString path = SingleInstance::defaultSocketPath(dir.path());
    {
        SingleInstance first(path);
        QString error;
        ASSERT_TRUE(first.listen(&error));
    }
    SingleInstance second(path);
    EXPECT_FALSE(second.forwardToRunningInstance({"wendlow://list"}, 200));
    QString error;
    EXPECT_TRUE(second.listen(&error)) << qPrintable(error);
}

}  // namespace
