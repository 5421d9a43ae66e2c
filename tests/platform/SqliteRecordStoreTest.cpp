#include "platform/SqliteRecordStore.h"

#include "platform/sim/VirtualScheduler.h"
#include "support/FileSizeLimit.h"
#include "support/SqliteConnection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using wendlow::platform::SqliteRecordStore;
using wendlow::platform::sim::VirtualScheduler;
using wendlow::test::SqliteConnection;
using namespace std::chrono_literals;

namespace WENDLOW_UNIT {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QDateTime fixedNow() { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); }

// A connection of its own to the store's file, as another process would hold one.
class OtherConnection {
public:
    explicit OtherConnection(const QString& path) : connection_(path) {}
    // The rows the statement gave.
    QList<SqliteConnection::Row> run(const QString& sql) {
        const auto rows = connection_.query(sql);
        EXPECT_TRUE(rows) << sql.toStdString() << ": " << connection_.error().toStdString();
        return rows.value_or(QList<SqliteConnection::Row>{});
    }

private:
    SqliteConnection connection_;
};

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

// Making the store touches nothing: the app's start does not wait for the file. The first
// use opens it, and a damaged file found then is kept aside then, said by the store's state
// rather than as a change of it.
TEST(SqliteRecordStoreTest, TheFileIsOpenedAtItsFirstUse) {
    QTemporaryDir dir;
    const QString fresh = dir.filePath("data/records.sqlite");
    {
        SqliteRecordStore store(fresh);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("data")));
        EXPECT_EQ(store.value("t", "g", "k"), std::nullopt);
        EXPECT_TRUE(QFileInfo::exists(fresh));
    }
    const QString damaged = dir.filePath("damaged.sqlite");
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    {
        SqliteRecordStore store(damaged, fixedNow);
        EXPECT_EQ(bytesOf(damaged), QByteArray(8192, 'x'));
        EXPECT_EQ(store.keptAsidePath(), dir.filePath("damaged.unreadable-2026-03-04-050607.sqlite"));
        EXPECT_TRUE(store.put("t", "g", "k", "v"));
    }
    // A store that must hold its records in memory from the start reports no change to it.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    VirtualScheduler scheduler;
    SqliteRecordStore held(dir.filePath("file/records.sqlite"), fixedNow, &scheduler);
    int changes = 0;
    held.setHeldChanged([&] { ++changes; });
    EXPECT_FALSE(held.heldReason().isEmpty());
    EXPECT_TRUE(held.put("t", "g", "k", "v"));
    EXPECT_EQ(changes, 0);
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
    OtherConnection checkpoint(path);
    EXPECT_EQ(checkpoint.run("PRAGMA wal_checkpoint(TRUNCATE)").value(0).value(0), "0") << "the checkpoint was blocked";
}

// The kept statements run again and again; each run sees only the values bound to it.
TEST(SqliteRecordStoreTest, KeptStatementsSeeTheValuesOfEachCall) {
    QTemporaryDir dir;
    SqliteRecordStore store(dir.filePath("records.sqlite"));
    const struct {
        QString group, key;
        QByteArray value;
    } puts[] = {
        {"2026-03-01", "4", QByteArray("long value\0with a zero", 22)},
        {"2026-03-01", "5", QByteArray()},
        {"2026-03-02", "4", "b"},
        {QString(), "4", ""},
        {"2026-03-03", QString::fromUtf8("caf\u00e9 \u2713"), "d"},
    };
    for (const auto& p : puts) ASSERT_TRUE(store.put("t", p.group, p.key, p.value)) << store.lastError().toStdString();
    for (const auto& p : puts) {
        SCOPED_TRACE(p.group.toStdString() + "/" + p.key.toStdString());
        EXPECT_EQ(store.value("t", p.group, p.key), p.value);
        EXPECT_FALSE(store.value("t", p.group, "missing"));
    }
    EXPECT_EQ(store.rowsBetween("t", "2026-03-02", "2026-03-03").size(), 2);
    EXPECT_EQ(store.rowsBetween("t", "2026-03-04", "2026-03-09").size(), 0);
    EXPECT_EQ(store.groups("u"), QStringList());
}

// A store written before keeps its rows: the file's table, its types and its layout version
// are read as they are.
TEST(SqliteRecordStoreTest, AStoreWrittenBeforeOpensWithItsRows) {
    QTemporaryDir dir;
    const QString path = dir.filePath("records.sqlite");
    {
        OtherConnection before(path);
        before.run("PRAGMA journal_mode=WAL");
        before.run("CREATE TABLE IF NOT EXISTS records (kind TEXT NOT NULL, grp TEXT NOT NULL, key TEXT NOT NULL, "
                   "value BLOB NOT NULL, PRIMARY KEY (kind, grp, key)) WITHOUT ROWID");
        before.run("PRAGMA user_version=1");
        before.run(QString::fromUtf8("INSERT INTO records VALUES ('usage.spaceTime', '2026-03-01', '4', X'7B7D'), "
                                     "('usage.spaceTime', '2026-03-02', 'caf\u00e9', X'00FF'), "
                                     "('notes.meta', '', '', X'')"));
    }
    SqliteRecordStore store(path);
    ASSERT_TRUE(store.isOnDisk());
    EXPECT_TRUE(store.keptAsidePath().isEmpty());
    using Row = SqliteRecordStore::Row;
    EXPECT_EQ(store.rows("usage.spaceTime"), (QList<Row>{{"2026-03-01", "4", "{}"},
                                                         {"2026-03-02", QString::fromUtf8("caf\u00e9"),
                                                          QByteArray("\x00\xff", 2)}}));
    EXPECT_EQ(store.value("notes.meta", "", ""), QByteArray(""));
    ASSERT_TRUE(store.put("usage.spaceTime", "2026-03-02", QString::fromUtf8("caf\u00e9"), "x"));

    // What it writes is of the same types, so the rows written before and after are one table.
    OtherConnection after(path);
    EXPECT_EQ(after.run("SELECT typeof(grp), typeof(key), typeof(value), count(*) FROM records "
                        "WHERE kind = 'usage.spaceTime' GROUP BY 1, 2, 3"),
              (QList<SqliteConnection::Row>{{"text", "text", "blob", "2"}}));
    EXPECT_EQ(after.run("PRAGMA user_version"), (QList<SqliteConnection::Row>{{"1"}}));
}

// A file the store cannot use is kept whole beside it, and a new store takes its place.
TEST(SqliteRecordStoreTest, AnUnusableFileIsKeptAsideAndANewStoreBegins) {
    struct Case {
        const char* name;
        // Makes the file at `path`; a connection that must stay open while the store starts
        // goes in `held`.
        std::function<void(const QString& path, std::unique_ptr<OtherConnection>& held)> make;
    };
    const auto storeWithRows = [](const QString& path) {
        SqliteRecordStore store(path);
        for (int i = 0; i < 200; ++i) ASSERT_TRUE(store.put("t", QString::number(i), "k", QByteArray(100, 'v')));
    };
    const Case cases[] = {
        {"not a database",
         [](const QString& path, auto&) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(8192, 'x'));
         }},
        {"a damaged page",
         [&](const QString& path, auto&) {
             storeWithRows(path);
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_GT(f.size(), 3 * 4096);
             f.seek(2 * 4096);  // the third page, past the header and the schema
             f.write(QByteArray(4096, 'x'));
         }},
        {"written by a newer version",
         [](const QString& path, auto&) {
             OtherConnection newer(path);
             newer.run("CREATE TABLE future (x)");
             newer.run("PRAGMA user_version=99");
         }},
        {"its records a view",
         [](const QString& path, auto&) {
             OtherConnection other(path);
             other.run("CREATE TABLE base (kind, grp, key, value)");
             other.run("CREATE VIEW records AS SELECT * FROM base");
         }},
        {"its records of another layout",
         [](const QString& path, auto&) {
             OtherConnection other(path);
             other.run("CREATE TABLE records (id INTEGER PRIMARY KEY, name TEXT, value BLOB)");
             other.run("INSERT INTO records VALUES (1, 'a', X'00')");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("records.sqlite");
        std::unique_ptr<OtherConnection> held;
        c.make(path, held);
        const QByteArray before = bytesOf(path);
        SqliteRecordStore store(path, fixedNow);
        EXPECT_EQ(store.keptAsidePath(), dir.filePath("records.unreadable-2026-03-04-050607.sqlite"));
        EXPECT_EQ(bytesOf(store.keptAsidePath()), before);
        EXPECT_FALSE(store.lastError().isEmpty());
        EXPECT_TRUE(store.isOnDisk());
        ASSERT_TRUE(store.put("t", "g", "k", "v")) << store.lastError().toStdString();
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

// A file another program holds locked is not damaged: it stays where it is, what it holds
// is read, changes are kept in order and written once the lock is let go.
TEST(SqliteRecordStoreTest, ALockedStoreIsReadAndItsChangesWaitForTheLock) {
    const struct {
        const char* name;
        bool lockedAtStart;
        bool inTransaction;
    } cases[] = {
        {"locked at start", true, false},
        {"locked mid-run", false, false},
        {"locked mid-run inside a transaction", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("records.sqlite");
        { SqliteRecordStore(path).put("t", "g", "before", "b"); }
        VirtualScheduler clock;
        auto other = std::make_unique<OtherConnection>(path);
        if (c.lockedAtStart) {
            other->run("BEGIN IMMEDIATE");
            other->run("INSERT INTO records VALUES ('t', 'g', 'other', 'o')");
        }
        SqliteRecordStore store(path, fixedNow, &clock);
        int told = 0;
        store.setHeldChanged([&] { ++told; });
        if (!c.lockedAtStart) {
            ASSERT_EQ(store.held(), SqliteRecordStore::Held::no);
            other->run("BEGIN IMMEDIATE");
            other->run("INSERT INTO records VALUES ('t', 'g', 'other', 'o')");
        }
        EXPECT_TRUE(store.keptAsidePath().isEmpty());
        EXPECT_EQ(QDir(dir.path()).entryList({"*unreadable*"}), QStringList());
        EXPECT_EQ(store.value("t", "g", "before"), QByteArray("b"));
        if (c.inTransaction) {
            ASSERT_TRUE(store.beginTransaction());
        }
        ASSERT_TRUE(store.put("t", "g", "mine", "m")) << store.lastError().toStdString();
        ASSERT_TRUE(store.remove("t", "g", "before"));
        if (c.inTransaction) {
            ASSERT_TRUE(store.commitTransaction());
        }
        EXPECT_EQ(store.held(), SqliteRecordStore::Held::busy);
        EXPECT_TRUE(store.heldReason().contains("another program is holding " + path)) << store.heldReason().toStdString();
        EXPECT_EQ(told, c.lockedAtStart ? 0 : 1);
        EXPECT_EQ(store.value("t", "g", "mine"), QByteArray("m"));
        EXPECT_FALSE(store.value("t", "g", "before"));

        // Tried again while the lock is held: nothing changes, and the pause grows.
        clock.advance(3s);
        EXPECT_EQ(store.held(), SqliteRecordStore::Held::busy);
        EXPECT_EQ(store.heldChanges(), 2);
        other->run("COMMIT");
        other.reset();
        clock.advance(4s);
        EXPECT_EQ(store.held(), SqliteRecordStore::Held::no);
        EXPECT_EQ(store.heldChanges(), 0);
        EXPECT_EQ(told, c.lockedAtStart ? 1 : 2);
        OtherConnection after(path);
        EXPECT_EQ(after.run("SELECT key, value FROM records ORDER BY key"),
                  (QList<SqliteConnection::Row>{{"mine", "m"}, {"other", "o"}}));
        ASSERT_TRUE(store.put("t", "g", "later", "l"));
        EXPECT_EQ(after.run("SELECT count(*) FROM records"), (QList<SqliteConnection::Row>{{"3"}}));
    }
}

// A full disk: changes are held and written when there is room again; the file stays whole.
TEST(SqliteRecordStoreTest, ChangesOnAFullDiskAreKeptUntilThereIsRoom) {
    QTemporaryDir dir;
    const QString path = dir.filePath("records.sqlite");
    { SqliteRecordStore(path).put("t", "g", "before", "b"); }
    const std::optional<bool> held = wendlow::test::runWithFileSizeLimit(64 * 1024, [&] {
        VirtualScheduler clock;
        SqliteRecordStore store(path, fixedNow, &clock);
        const QByteArray big(16 * 1024, 'x');
        for (int i = 0; i < 20; ++i)
            if (!store.put("t", "g", QString::number(i), big)) return false;
        if (store.held() == SqliteRecordStore::Held::no || store.value("t", "g", "19") != big) return false;
        clock.advance(10s);
        if (store.held() == SqliteRecordStore::Held::no) return false;
        wendlow::test::liftFileSizeLimit();
        clock.advance(60s);
        if (store.held() != SqliteRecordStore::Held::no) return false;
        return SqliteConnection(path).query("SELECT count(*) FROM records").value_or(QList<SqliteConnection::Row>{}) ==
               QList<SqliteConnection::Row>{{"21"}};
    });
    ASSERT_TRUE(held.has_value()) << "the child did not run";
    EXPECT_TRUE(*held);
}

// A log deleted by another program while the store runs: found at the next checkpoint, its
// changes are saved into the file and a new log begins.
TEST(SqliteRecordStoreTest, ALogDeletedWhileRunningIsFoundAndItsChangesSaved) {
    QTemporaryDir dir;
    const QString path = dir.filePath("records.sqlite");
    VirtualScheduler clock;
    SqliteRecordStore store(path, fixedNow, &clock);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(store.put("t", "g", QString::number(i), "v"));
    ASSERT_TRUE(QFile::remove(path + "-wal"));
    clock.advance(std::chrono::milliseconds(SqliteRecordStore::kCheckpointIntervalMs));
    ASSERT_TRUE(store.put("t", "g", "after", "v"));
    // What a crash now would leave: the file alone.
    const QString copy = dir.filePath("copy.sqlite");
    ASSERT_TRUE(QFile::copy(path, copy));
    EXPECT_EQ(SqliteConnection(copy).query("SELECT count(*) FROM records").value_or(QList<SqliteConnection::Row>{}),
              (QList<SqliteConnection::Row>{{"11"}}));
    EXPECT_TRUE(QFileInfo::exists(path + "-wal")) << "no new log was begun";
    ASSERT_TRUE(store.put("t", "g", "later", "v"));
    EXPECT_EQ(SqliteConnection(path).query("SELECT count(*) FROM records").value_or(QList<SqliteConnection::Row>{}),
              (QList<SqliteConnection::Row>{{"12"}}));
}

// The log is moved into the file now and then, so it stays small however long the store runs.
TEST(SqliteRecordStoreTest, TheLogStaysSmall) {
    QTemporaryDir dir;
    const QString path = dir.filePath("records.sqlite");
    VirtualScheduler clock;
    SqliteRecordStore store(path, fixedNow, &clock);
    for (int minute = 0; minute < 30; ++minute) {
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(store.put("t", QString::number(minute), QString::number(i), QByteArray(500, 'v')));
        clock.advance(1min);
    }
    // About the last minute's changes; without the checkpoints, it would hold megabytes.
    EXPECT_LT(QFileInfo(path + "-wal").size(), 512 * 1024);
}

// A data folder that cannot be written: the store reads what is there and holds changes.
TEST(SqliteRecordStoreTest, AReadOnlyFolderIsReadAndChangesAreHeld) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("data");
    const QString path = folder + "/records.sqlite";
    { SqliteRecordStore(path).put("t", "g", "before", "b"); }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    // Run as a user the folder refuses (root writes anywhere).
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        VirtualScheduler clock;
        SqliteRecordStore store(path, fixedNow, &clock);
        const bool ok = store.value("t", "g", "before") == QByteArray("b") && store.put("t", "g", "mine", "m") &&
                        store.value("t", "g", "mine") == QByteArray("m") &&
                        store.held() == SqliteRecordStore::Held::readOnly && store.keptAsidePath().isEmpty();
        if (!ok) std::fprintf(stderr, "held=%d reason=%s\n", int(store.held()), qPrintable(store.heldReason()));
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(SqliteRecordStore(path).value("t", "g", "before"), QByteArray("b"));
}

}  // namespace
