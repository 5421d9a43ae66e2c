#include "platform/SqliteRecordStore.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using wendlow::platform::SqliteRecordStore;

namespace WENDLOW_UNIT {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QDateTime fixedNow() { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); }

TEST(SqliteRecordStoreTest, RowsOutliveTheStoreInAWriteAheadLoggedFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("data/records.sqlite");
    {
        SqliteRecordStore store(path);
        ASSERT_TRUE(store.isOnDisk()) << store.lastError().toStdString();
        ASSERT_TRUE(store.put("t", "2026-03-01", "4", "a"));
        EXPECT_TRUE(QFileInfo::exists(path + "-wal"));
    }
    SqliteRecordStore again(path);
    EXPECT_EQ(again.value("t", "2026-03-01", "4"), QByteArray("a"));
    EXPECT_TRUE(again.keptAsidePath().isEmpty());
}

// A group or key that is an empty string, null or not, is a row like any other.
TEST(SqliteRecordStoreTest, EmptyGroupsAndKeysAreRows) {
    QTemporaryDir dir;
    SqliteRecordStore store(dir.filePath("records.sqlite"));
    ASSERT_TRUE(store.put("t", QString(), QString(), "a")) << store.lastError().toStdString();
    ASSERT_TRUE(store.put("t", QStringLiteral(""), "k", "b")) << store.lastError().toStdString();
    EXPECT_EQ(store.value("t", QStringLiteral(""), QStringLiteral("")), QByteArray("a"));
    EXPECT_EQ(store.value("t", QString(), "k"), QByteArray("b"));
    EXPECT_EQ(store.groups("t"), QStringList{QString()});
    EXPECT_TRUE(store.remove("t", QString(), QString()));
    EXPECT_FALSE(store.value("t", QString(), QString()));
}

// Statements are kept between calls; a read must still see what another connection committed
// since, and must not hold the log back from being checkpointed.
TEST(SqliteRecordStoreTest, KeptStatementsReadWhatWasCommittedSince) {
    QTemporaryDir dir;
    const QString path = dir.filePath("records.sqlite");
    SqliteRecordStore reader(path), writer(path);
    ASSERT_TRUE(writer.put("t", "2026-03-01", "4", "a"));
    ASSERT_TRUE(writer.put("t", "2026-03-01", "5", "b"));
    EXPECT_EQ(reader.rows("t").size(), 2);
    EXPECT_EQ(reader.value("t", "2026-03-01", "4"), QByteArray("a"));
    ASSERT_TRUE(writer.put("t", "2026-03-01", "4", "c"));
    ASSERT_TRUE(writer.put("t", "2026-03-02", "4", "d"));
    EXPECT_EQ(reader.rows("t").size(), 3);
    EXPECT_EQ(reader.value("t", "2026-03-01", "4"), QByteArray("c"));
    EXPECT_EQ(reader.groups("t"), (QStringList{"2026-03-01", "2026-03-02"}));

    // No reader holds a snapshot, so the whole log goes back into the file.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "checkpoint");
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("PRAGMA wal_checkpoint(TRUNCATE)") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 0) << "the checkpoint was blocked";
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("checkpoint");
}

// A file the store cannot use is kept whole beside it, and a new store takes its place.
TEST(SqliteRecordStoreTest, AnUnusableFileIsKeptAsideAndANewStoreBegins) {
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
    };
    const Case cases[] = {
        {"not a database",
         [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(8192, 'x'));
         }},
        {"written by a newer version",
         [](const QString& path) {
             {
                 QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer");
                 db.setDatabaseName(path);
                 ASSERT_TRUE(db.open());
                 QSqlQuery q(db);
                 ASSERT_TRUE(q.exec("CREATE TABLE future (x)"));
                 ASSERT_TRUE(q.exec("PRAGMA user_version=99"));
                 db.close();
             }
             QSqlDatabase::removeDatabase("newer");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("records.sqlite");
        c.make(path);
        const QByteArray before = bytesOf(path);
        SqliteRecordStore store(path, fixedNow);
        EXPECT_EQ(store.keptAsidePath(), dir.filePath("records.unreadable-2026-03-04-050607.sqlite"));
        EXPECT_EQ(bytesOf(store.keptAsidePath()), before);
        EXPECT_FALSE(store.lastError().isEmpty());
        EXPECT_TRUE(store.isOnDisk());
        ASSERT_TRUE(store.put("t", "g", "k", "v"));
        EXPECT_EQ(SqliteRecordStore(path).value("t", "g", "k"), QByteArray("v"));
    }
}

TEST(SqliteRecordStoreTest, AFolderThatCannotHoldTheStoreLeavesItInMemory) {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SqliteRecordStore store(dir.filePath("file/records.sqlite"));
    EXPECT_FALSE(store.isOnDisk());
    EXPECT_FALSE(store.lastError().isEmpty());
    ASSERT_TRUE(store.put("t", "g", "k", "v"));
    EXPECT_EQ(store.value("t", "g", "k"), QByteArray("v"));
}

}  // namespace
