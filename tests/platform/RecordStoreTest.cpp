/*
 * Holds the SQLite and the memory RecordStore to one set of expectations. A row is addressed by
 * kind, group and key, and the fixture gives each test a new store, which seed() fills with four
 * rows of kind "t" and one of "other". The removal and transaction tests watch that extra row to
 * see whether a change reaches too far or is undone. A last test covers failure, which only the
 * memory store is made to simulate here.
 */
#include "platform/RecordStore.h"

#include "platform/SqliteRecordStore.h"
#include "platform/sim/MemoryRecordStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using wendlow::platform::RecordStore;

namespace WENDLOW_UNIT {

using Rows = QList<RecordStore::Row>;

struct Kind {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    // The SQLite maker puts its file in this folder; the memory maker ignores it.
    std::function<std::unique_ptr<RecordStore>(const QString& folder)> make;
};

// Both stores keep the same contract: the tracker runs on SQLite in the app and on memory in tests.
class RecordStoreTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override { store = GetParam().make(dir.path()); }
    // Safe to repeat within a test, because a put over an existing row replaces it.
    void seed() {
        for (const auto& [group, key, value] : {std::tuple{"2026-03-01", "4", "a"}, {"2026-03-01", "5", "b"},
                                                {"2026-03-02", "4", "c"}, {"2026-03-03", "4", "d"}})
            ASSERT_TRUE(store->put("t", group, key, value));
        ASSERT_TRUE(store->put("other", "2026-03-01", "4", "x"));
    }
    // Declared before the store, so it is destroyed after it and the folder outlives the open
    // database.
    QTemporaryDir dir;
    std::unique_ptr<RecordStore> store;
};

TEST_P(RecordStoreTest, RowsReadBackByKindGroupAndKey) {
    seed();
    EXPECT_EQ(store->rows("t"), (Rows{{"2026-03-01", "4", "a"}, {"2026-03-01", "5", "b"}, {"2026-03-02", "4", "c"},
                                      {"2026-03-03", "4", "d"}}));
    // Both ends of the range are included; a reversed range gives no rows instead of an error.
    EXPECT_EQ(store->rowsBetween("t", "2026-03-02", "2026-03-03"), (Rows{{"2026-03-02", "4", "c"}, {"2026-03-03", "4", "d"}}));
    EXPECT_TRUE(store->rowsBetween("t", "2026-03-03", "2026-03-02").isEmpty());
    EXPECT_EQ(store->value("t", "2026-03-01", "5"), QByteArray("b"));
    EXPECT_FALSE(store->value("t", "2026-03-01", "6"));
    EXPECT_EQ(store->groups("t"), QStringList({"2026-03-01", "2026-03-02", "2026-03-03"}));
    // A put over a row replaces it; a binary value keeps every byte.
    const QByteArray binary("\0\xff\x01", 3);
    // The value begins with a zero byte, so a store that handled it as a C string would lose all
    // of it.
    ASSERT_TRUE(store->put("t", "2026-03-01", "4", binary));
    EXPECT_EQ(store->value("t", "2026-03-01", "4"), binary);
}

TEST_P(RecordStoreTest, RemovalsTakeOnlyTheirRows) {
    seed();
    ASSERT_TRUE(store->remove("t", "2026-03-01", "5"));
    // Works across groups: key "4" goes from all three dates, and "5" is already gone, so nothing
    // of "t" is left.
    ASSERT_TRUE(store->removeKey("t", "4"));
    EXPECT_TRUE(store->rows("t").isEmpty());
    seed();
    ASSERT_TRUE(store->removeGroup("t", "2026-03-01"));
    EXPECT_EQ(store->groups("t"), QStringList({"2026-03-02", "2026-03-03"}));
    ASSERT_TRUE(store->removeKind("t"));
    EXPECT_TRUE(store->rows("t").isEmpty());
    EXPECT_EQ(store->rows("other"), (Rows{{"2026-03-01", "4", "x"}}));
}

TEST_P(RecordStoreTest, ATransactionCommitsAllOrRollsBackAll) {
    seed();
    ASSERT_TRUE(store->beginTransaction());
    // The refused call leaves the first transaction open, and the rollback below still undoes its
    // changes.
    EXPECT_FALSE(store->beginTransaction());  // not nested
    store->put("t", "2026-03-04", "4", "e");
    store->removeKind("other");
    EXPECT_EQ(store->value("t", "2026-03-04", "4"), QByteArray("e"));  // visible before the commit
    store->rollbackTransaction();
    EXPECT_FALSE(store->value("t", "2026-03-04", "4"));
    EXPECT_EQ(store->rows("other").size(), 1);

    // A rollback ends the transaction fully, so a new one can begin.
    ASSERT_TRUE(store->beginTransaction());
    store->put("t", "2026-03-04", "4", "e");
    ASSERT_TRUE(store->commitTransaction());
    EXPECT_EQ(store->value("t", "2026-03-04", "4"), QByteArray("e"));
}

// Runs each fixture test once per store, with names ending in "/memory" or "/sqlite".
INSTANTIATE_TEST_SUITE_P(
    Stores, RecordStoreTest,
    ::testing::Values(
        Kind{"memory", [](const QString&) { return std::make_unique<wendlow::platform::sim::MemoryRecordStore>(); }},
        Kind{"sqlite",
             [](const QString& folder) { return std::make_unique<wendlow::platform::SqliteRecordStore>(folder + "/r.sqlite"); }}),
    [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

TEST(MemoryRecordStoreTest, AFailingStoreChangesNothingAndACommitRollsBack) {
    wendlow::platform::sim::MemoryRecordStore store;
    ASSERT_TRUE(store.put("t", "g", "k", "kept"));
    ASSERT_TRUE(store.beginTransaction());
    ASSERT_TRUE(store.put("t", "g", "k", "new"));
    // Failure starts only after a put has gone through in the transaction, so the failed commit
    // has a change to undo.
    store.setFailing(true);
    EXPECT_FALSE(store.put("t", "g", "other", "v"));
    EXPECT_FALSE(store.commitTransaction());
    EXPECT_FALSE(store.lastError().isEmpty());
    // The old value is back without a call to rollbackTransaction, and rows can still be read
    // while the store is failing.
    EXPECT_EQ(store.rows("t"), (Rows{{"g", "k", "kept"}}));
}

}  // namespace
