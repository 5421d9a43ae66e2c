#include "services/layoutmodel/WindowWorkspaceStore.h"

#include "support/UnreadableStoreFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace wendlow;

// A path that holds no regular file of a sane size is not read (the start does not hang),
// its error says why, and every save is refused so that it is never replaced.
TEST(WindowWorkspaceStore, WhatIsNoRegularFileOfASaneSizeIsNeitherReadNorReplaced) {
    for (const test::UnreadableStoreFile& c : test::unreadableStoreFiles()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("workspaces.json");
        ASSERT_TRUE(c.make(path));
        const auto kind = [&] {
            const QFileInfo info(path);
            return QStringList{QString::number(info.isSymLink()), QString::number(info.isFile()), QString::number(info.size())};
        };
        const QStringList before = kind();
        WindowWorkspaceStore store(path);
        store.load();
        ASSERT_TRUE(store.storageError());
        EXPECT_TRUE(store.storageError()->startsWith(WindowWorkspaceStore::unreadablePrefix));
        EXPECT_TRUE(store.storageError()->contains(c.why)) << store.storageError()->toStdString();
        EXPECT_EQ(store.save({}), WindowCommandError::unreadableStore());
        EXPECT_EQ(kind(), before);
    }
}
