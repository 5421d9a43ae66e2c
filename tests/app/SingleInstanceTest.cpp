#include "app/SingleInstance.h"
#include "ForwardFromThread.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using wendlow::app::SingleInstance;
using wendlow::test::forwardFromThread;

namespace {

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
