#include "app/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

using wendlow::app::InstanceLock;
using Result = InstanceLock::Result;

namespace WENDLOW_UNIT {

TEST(InstanceLock, OneHolderAtATimeAndItsPidIsReadable) {
    QTemporaryDir dir;
    const QString path = dir.filePath("wendlow.lock");
    QString error;
    InstanceLock first(path);
    ASSERT_EQ(first.tryLock(0, &error), Result::Locked) << qPrintable(error);
    InstanceLock second(path);
    EXPECT_EQ(second.tryLock(30, &error), Result::Held);
    EXPECT_FALSE(second.isLocked());
    EXPECT_EQ(second.holderPid(), qint64(getpid()));
    first.unlock();
    EXPECT_FALSE(QFile::exists(path)) << "the holder leaves no file behind";
    EXPECT_EQ(second.tryLock(0, &error), Result::Locked);
}

TEST(InstanceLock, AStartWaitingOnARemovedFileNeverRunsBesideTheNextHolder) {
    QTemporaryDir dir;
    const QString path = dir.filePath("wendlow.lock");
    QString error;
    auto first = std::make_unique<InstanceLock>(path);
    ASSERT_EQ(first->tryLock(0, &error), Result::Locked);
    // `waiting` has the first holder's file open when that holder quits and removes it.
    InstanceLock waiting(path);
    ASSERT_EQ(waiting.tryLock(0, &error), Result::Held);
    first.reset();
    InstanceLock next(path);
    ASSERT_EQ(next.tryLock(0, &error), Result::Locked);
    EXPECT_EQ(waiting.tryLock(30, &error), Result::Held) << "its lock on the removed file counts for nothing";
    EXPECT_FALSE(waiting.isLocked());
}

TEST(InstanceLock, ALeftFileIsTakenAndQtsLockOnTheSameFileExcludesIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("wendlow.lock");
    QString error;
    // A holder that died leaves its file, with its pid or empty: nothing holds it any more.
    for (const QByteArray& left : {QByteArray("999999\nwendlow\nhost\n"), QByteArray()}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(left);
        file.close();
        InstanceLock lock(path);
        EXPECT_EQ(lock.tryLock(0, &error), Result::Locked) << left.constData();
    }
    QLockFile qtLock(path);
    ASSERT_TRUE(qtLock.tryLock(0));
    InstanceLock lock(path);
    EXPECT_EQ(lock.tryLock(0, &error), Result::Held);
    qtLock.unlock();
    EXPECT_EQ(lock.tryLock(0, &error), Result::Locked);
    QLockFile later(path);
    EXPECT_FALSE(later.tryLock(0));
}

// The lock names where its holder listens: a file someone else could put in its place would
// make later starts hand their requests to them, so only the user's own regular file counts,
// for taking it and for reading what it records.
TEST(InstanceLock, OnlyARegularFileOfTheUsersOwnIsTakenOrRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("wendlow.lock");
    QString error;
    {
        InstanceLock holder(path, "/run/user/1/wendlow-a.sock");
        ASSERT_EQ(holder.tryLock(0, &error), Result::Locked);
        EXPECT_EQ(InstanceLock(path).holderRecord(), "/run/user/1/wendlow-a.sock");
    }
    const struct {
        const char* name;
        std::function<bool()> make;
    } cases[] = {
        {"a link", [&] { return QFile::link(dir.filePath("elsewhere"), path); }},
        {"another user's file",
         [&] {
             QFile file(path);
             if (!file.open(QIODevice::WriteOnly)) return false;
             file.write("1\nwendlow\nhost\nlistens /tmp/theirs.sock\n");
             file.close();
             return chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
         }},
    };
    for (const auto& c : cases) {
        QFile::remove(path);
        if (!c.make()) continue;  // chown needs root
        InstanceLock lock(path);
        EXPECT_EQ(lock.tryLock(0, &error), Result::Failed) << c.name;
        EXPECT_EQ(lock.holderRecord(), QByteArray()) << c.name;
    }
}

TEST(InstanceLock, AFileThatCannotBeOpenedFails) {
    QTemporaryDir dir;
    QString error;
    InstanceLock lock(dir.filePath("missing/wendlow.lock"));
    EXPECT_EQ(lock.tryLock(0, &error), Result::Failed);
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace WENDLOW_UNIT
