#include "app/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

TEST(InstanceLock, AFileThatCannotBeOpenedFails) {
    QTemporaryDir dir;
    QString error;
    InstanceLock lock(dir.filePath("missing/wendlow.lock"));
    EXPECT_EQ(lock.tryLock(0, &error), Result::Failed);
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace WENDLOW_UNIT
