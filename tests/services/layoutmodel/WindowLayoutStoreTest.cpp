/*
 * Runs the layout store against a test environment and compares three views after each step: the
 * list in memory, the bytes of layouts-v2.json and the alias map in the defaults. Most tests feed
 * restoreWindowBackup and check that an import takes effect in all three views or, when refused,
 * in none. Tests that seed a file or a default do so before their first call of store(), since the
 * store must find that data when it loads. The last test leaves the store aside and checks how a
 * single WindowSetup is read from JSON.
 */
#include "services/layoutmodel/WindowLayoutStore.h"

#include "services/core/Shared.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/TestEnvironment.h"
#include "support/UnreadableStoreFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

using namespace wendlow;

namespace WENDLOW_UNIT {

// The keys of apps are cell indexes. Nothing here checks them against the cells, so a test can
// pass a key such as 5 for a layout of four cells.
WindowGridLayout grid(const QString& id, QList<QRectF> cells, QMap<int, QStringList> apps = {}) {
    return WindowGridLayout{id, "Layout " + id, std::move(cells), std::move(apps), std::nullopt};
}
// Each cell is x, y, width, height in a unit square, row by row. The restore test relies on these
// being the cells of builtin.quarters.
const QList<QRectF> kQuarters{{0, 0, 0.5, 0.5}, {0.5, 0, 0.5, 0.5}, {0, 0.5, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}};
const QList<QRectF> kThirds{{0, 0, 1.0 / 3, 1}, {1.0 / 3, 0, 1.0 / 3, 1}, {2.0 / 3, 0, 1.0 / 3, 1}};

// Gives n full-width rows from top to bottom, for example strips(2) = rows at y 0 and 0.5, each
// 0.5 high.
QList<QRectF> strips(int n) {
    QList<QRectF> cells;
    // Dividing by double(n) matters: i / n on integers would be 0 for each row.
    for (int i = 0; i < n; ++i) cells.append(QRectF(0, i / double(n), 1, 1 / double(n)));
    return cells;
}

// The helpers ask the shared manager on each call and keep no reference, so they still reach the
// current store after SharedRegistry::resetAll().
class WindowLayoutStoreTest : public test::WendlowTest {
protected:
    WindowLayoutStore& store() { return WindowTilingManager::shared().layoutStore(); }
    // Asking for the path already brings up the store. A test that must place a file before
    // loading builds the path from the application support folder instead.
    QString file() { return store().folder() + "/layouts-v2.json"; }
    // A file that cannot be opened gives an empty array, the same as an empty file.
    QByteArray fileBytes() {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList ids() {
        QStringList out;
        for (const WindowGridLayout& l : store().layoutList()) out << l.id;
        return out;
    }
    // Reads the stored value, not the store's own map. An invalid QVariant does not equal one
    // holding an empty map, so comparing with QVariantMap{} asks for an empty map that was really
    // written.
    QVariant storedAliases() { return env().defaults().value("tiling.layoutAliases"); }
};

TEST_F(WindowLayoutStoreTest, FirstRunWritesTheBuiltIns) {
    EXPECT_EQ(ids(), (QStringList{"builtin.vertical", "builtin.horizontal", "builtin.quarters", "builtin.columns",
                                  "builtin.leftStack", "builtin.topStack", "builtin.bottomStack", "builtin.rightStack",
                                  "builtin.wideLeft", "builtin.wideRight"}));
    EXPECT_FALSE(store().layoutStorageError());
    EXPECT_EQ(storedAliases(), QVariant(QVariantMap{}));
    const QByteArray bytes = fileBytes();
    // Pins the written form to the byte: four spaces per level, and an empty object spread over
    // two lines.
    EXPECT_TRUE(bytes.contains("\n    {\n        \"apps\": {\n        },\n        \"cells\": ["));
    EXPECT_EQ(store().layoutList()[3].cells[1], QRectF(0.3, 0, 0.4, 1));
    // Every written record reads back and writes again unchanged.
    const QJsonArray written = QJsonDocument::fromJson(bytes).array();
    // Unparsable bytes would give an empty array and the loop below would check nothing, so the
    // count is asserted first.
    ASSERT_EQ(written.size(), 10);
    for (const QJsonValue& v : written) {
        const std::optional<WindowGridLayout> layout = WindowGridLayout::fromJson(v.toObject());
        ASSERT_TRUE(layout && layout->isValid());
        EXPECT_EQ(layout->toJson(), v.toObject());
    }
}

TEST_F(WindowLayoutStoreTest, RestoredLayoutsReplaceTheListAndKeepTheBuiltIns) {
    // The first import has the cells of builtin.quarters, so it takes that place in the list and
    // the built-in id becomes an alias for it. The second matches no built-in and goes to the end.
    const QList<WindowGridLayout> imported{grid("mine", kQuarters, {{0, {"com.apple.mail"}}, {5, {"gone"}}}),
                                           grid("thirds", kThirds)};
    QString error;
    ASSERT_TRUE(store().restoreWindowBackup(imported, std::nullopt, &error)) << error.toStdString();
    EXPECT_EQ(ids(), (QStringList{"builtin.vertical", "builtin.horizontal", "mine", "builtin.columns",
                                  "builtin.leftStack", "builtin.topStack", "builtin.bottomStack", "builtin.rightStack",
                                  "builtin.wideLeft", "builtin.wideRight", "thirds"}));
    // Key 5 is gone because four cells allow only 0 to 3.
    EXPECT_EQ(store().layoutList()[2].apps, (QMap<int, QStringList>{{0, {"com.apple.mail"}}}));
    EXPECT_EQ(storedAliases(), QVariant(QVariantMap{{"builtin.quarters", "mine"}}));
    // References to the replaced built-in still resolve, through the alias.
    EXPECT_EQ(store().layout("builtin.quarters")->id, "mine");

    // A list that carries built-in ids is taken as it is.
    ASSERT_TRUE(store().restoreWindowBackup(QList{grid("builtin.quarters", kQuarters)}, std::nullopt, &error));
    // One built-in id in the import is enough: the other nine are not added back.
    EXPECT_EQ(ids(), QStringList{"builtin.quarters"});
    EXPECT_EQ(QJsonDocument::fromJson(fileBytes()).array().size(), 1);
    // With neither layouts nor setups there is nothing to restore; the call succeeds and the list
    // stays.
    EXPECT_TRUE(store().restoreWindowBackup(std::nullopt, std::nullopt, &error));
    EXPECT_EQ(ids(), QStringList{"builtin.quarters"});
}

TEST_F(WindowLayoutStoreTest, RefusedRestoresChangeNothing) {
    const QByteArray before = fileBytes();
    const QStringList idsBefore = ids();
    // The id is created once, so listing this setup twice gives two entries with the same id.
    WindowSetup setup{QUuid::createUuid(), "S", "builtin.vertical", {}, {}};
    const struct {
        const char* name;
        std::optional<QList<WindowGridLayout>> layouts;
        std::optional<QList<WindowSetup>> setups;
    } cases[] = {
        {"17 cells", QList{grid("a", strips(17))}, std::nullopt},
        {"duplicate layout ids", QList{grid("a", kQuarters), grid("a", kThirds)}, std::nullopt},
        {"duplicate setup ids", QList{grid("a", kQuarters)}, QList{setup, setup}},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(store().restoreWindowBackup(c.layouts, c.setups, &error)) << c.name;
        EXPECT_EQ(error, WindowLayoutStore::corruptFileMessage) << c.name;
        // The third case has acceptable layouts and fails only on its setups, so unchanged bytes
        // show that a bad setup list keeps the layouts out too.
        EXPECT_EQ(fileBytes(), before) << c.name;
        EXPECT_EQ(ids(), idsBefore) << c.name;
        EXPECT_EQ(store().layoutAliases(), (QMap<QString, QString>{})) << c.name;
        EXPECT_EQ(storedAliases(), QVariant(QVariantMap{})) << c.name;
    }
}

TEST_F(WindowLayoutStoreTest, UnreadableStoresRefuseImports) {
    const QString folder = env().platform().folders.applicationSupport + "/WindowLayout";
    QDir().mkpath(folder);
    QFile f(folder + "/layouts-v2.json");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The record is valid JSON but has neither title nor cells, so it cannot be read as a layout.
    f.write("[{\"id\": \"a\"}]");
    f.close();
    env().defaults().setValue("tiling.spaceWindowDefaults", QByteArray("{\"pos:x\": {\"layoutID\": \"a\", \"mode\": \"arrange\"}}"));

    EXPECT_EQ(store().layoutStorageError(), WindowLayoutStore::layoutsUnreadableMessage);
    EXPECT_EQ(store().spaceDefaultsError(), WindowLayoutStore::spaceDefaultsUnreadableMessage);
    // layoutList() holds what was loaded, here nothing, while layouts() falls back to the ten
    // built-ins.
    EXPECT_TRUE(store().layoutList().isEmpty());
    EXPECT_EQ(store().layouts().size(), 10);
    QString error;
    // An empty restore passes even on an unreadable store; only one that would have to write
    // layouts is refused.
    EXPECT_TRUE(store().restoreWindowBackup(std::nullopt, std::nullopt, &error));
    EXPECT_FALSE(store().restoreWindowBackup(QList{grid("a", kQuarters)}, std::nullopt, &error));
    EXPECT_EQ(fileBytes(), QByteArray("[{\"id\": \"a\"}]"));
}

// A layouts path that holds no regular file of a sane size is not read (the start does not
// hang): the store reports it unreadable, logs why, and leaves the path as it was.
TEST_F(WindowLayoutStoreTest, WhatIsNoRegularFileOfASaneSizeIsNeitherReadNorReplaced) {
    const QString folder = env().platform().folders.applicationSupport + "/WindowLayout";
    for (const test::UnreadableStoreFile& c : test::unreadableStoreFiles()) {
        SCOPED_TRACE(c.name);
        // Drops the store of the previous case. Otherwise store() would return an instance that
        // has already loaded, and the new path would not be looked at.
        SharedRegistry::resetAll();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        ASSERT_TRUE(c.make(folder + "/layouts-v2.json"));
        const QFileInfo before(folder + "/layouts-v2.json");
        // QFileInfo looks up details on demand and caches them, so both are read before the store
        // touches the path. A second QFileInfo is needed afterwards for the same reason.
        const bool wasLink = before.isSymLink(), wasFile = before.isFile();
        EXPECT_EQ(store().layoutStorageError(), WindowLayoutStore::layoutsUnreadableMessage);
        EXPECT_TRUE(env().logContains(c.why));
        EXPECT_EQ(store().layouts().size(), 10);  // the built-ins stand in
        QString error;
        EXPECT_FALSE(store().restoreWindowBackup(QList{grid("a", kQuarters)}, std::nullopt, &error));
        const QFileInfo after(folder + "/layouts-v2.json");
        EXPECT_EQ(after.isSymLink(), wasLink);
        EXPECT_EQ(after.isFile(), wasFile);
    }
}

TEST_F(WindowLayoutStoreTest, SetupsFoldIntoLayoutsAndSpaceDefaults) {
    // This mode goes into the Space defaults that the import creates, as uuid:A shows below.
    env().defaults().setValue("tiling.arrangementMode", "drag");
    env().defaults().setValue("tiling.spaceWindowDefaults",
                              QByteArray("{\"uuid:B\": {\"layoutID\": \"builtin.wideLeft\", \"mode\": \"arrange\"}}"));
    // The first setup fills builtin.vertical, which has no apps yet. The second wants other apps
    // in the same layout and gets a copy. The third names an unknown layout, so its Space C gets
    // no default.
    const QList<WindowSetup> setups{
        {QUuid::createUuid(), "Mail", "builtin.vertical", {{0, {"com.apple.mail", ""}}, {7, {"x"}}}, {"B", "A"}},
        {QUuid::createUuid(), " Browse ", "builtin.vertical", {{1, {"org.mozilla"}}}, {}},
        {QUuid::createUuid(), "Lost", "no.such.layout", {}, {"C"}},
    };
    QString error;
    ASSERT_TRUE(store().restoreWindowBackup(std::nullopt, setups, &error)) << error.toStdString();

    const QList<WindowGridLayout>& list = store().layoutList();
    ASSERT_EQ(list.size(), 11);
    // The empty bundle id and cell 7, which a two-column layout lacks, are dropped.
    EXPECT_EQ(list[0].apps, (QMap<int, QStringList>{{0, {"com.apple.mail"}}}));
    EXPECT_EQ(list[1].title, "Browse");  // the copy follows its original
    EXPECT_EQ(list[1].apps, (QMap<int, QStringList>{{1, {"org.mozilla"}}}));
    EXPECT_EQ(list[1].cells, list[0].cells);
    // B keeps the default it had, including its mode; only A, which had none, gets one from the
    // setup.
    EXPECT_EQ(store().spaceWindowDefaults(),
              (QMap<QString, SpaceWindowDefaults>{{"uuid:A", {"builtin.vertical", "drag"}},
                                                  {"uuid:B", {"builtin.wideLeft", "arrange"}}}));
    EXPECT_TRUE(env().logContains("[SetupMerge] import: space B: kept existing default builtin.wideLeft, not 'Two columns'"));
    EXPECT_TRUE(env().logContains(
        "[SetupMerge] import: setup ' Browse ': copied layout 'Two columns' because it already had different apps"));
    EXPECT_TRUE(env().logContains("[SetupMerge] import: setup 'Lost': layout no.such.layout not found, skipped"));
}

TEST_F(WindowLayoutStoreTest, AFailedSaveRollsBack) {
    // Also makes the store load and write its file before that file is swapped for a folder.
    const QStringList before = ids();
    // A folder where the file should go makes the write fail.
    QFile::remove(file());
    QDir().mkpath(file());
    QString error;
    EXPECT_FALSE(store().restoreWindowBackup(QList{grid("mine", kQuarters)}, std::nullopt, &error));
    EXPECT_FALSE(error.isEmpty());
    // This import would have replaced builtin.quarters and added an alias, so list, alias map and
    // stored aliases must all go back.
    EXPECT_EQ(ids(), before);
    EXPECT_TRUE(store().layoutAliases().isEmpty());
    EXPECT_EQ(storedAliases(), QVariant(QVariantMap{}));
}

TEST(WindowSetupJson, ReadingRules) {
    // A bare string counts as a list of one app, and repeated Space ids collapse. Bad
    // preferredApps are dropped without losing the setup, but a missing name, a malformed id or a
    // wrong type for layoutID or spaceUUIDs makes it unreadable.
    const struct {
        const char* json;
        bool readable;
        QMap<int, QStringList> apps;
        int uuids;
    } cases[] = {
        {R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"A","layoutID":"l","preferredApps":{"0":["x"]},"spaceUUIDs":["u","u"]})",
         true, {{0, {"x"}}}, 1},
        {R"({"name":"A","layoutID":"l","preferredApps":{"1":"x"}})", true, {{1, {"x"}}}, 0},
        {R"({"name":"A","layoutID":"l","preferredApps":{"one":["x"]}})", true, {}, 0},
        {R"({"name":"A","layoutID":"l","preferredApps":7})", true, {}, 0},
        {R"({"layoutID":"l"})", false, {}, 0},
        {R"({"name":"A","layoutID":3})", false, {}, 0},
        {R"({"id":"not-a-uuid","name":"A","layoutID":"l"})", false, {}, 0},
        {R"({"name":"A","layoutID":"l","spaceUUIDs":"u"})", false, {}, 0},
    };
    for (const auto& c : cases) {
        const std::optional<WindowSetup> s = WindowSetup::fromJson(QJsonDocument::fromJson(c.json).object());
        ASSERT_EQ(s.has_value(), c.readable) << c.json;
        if (!s) continue;
        EXPECT_EQ(s->preferredApps, c.apps) << c.json;
        EXPECT_EQ(s->spaceUUIDs.size(), c.uuids) << c.json;
        // Only the first case carries an id; the other readable ones must have been given one.
        EXPECT_FALSE(s->id.isNull());
        // Holds only if a generated id is written out as well, since a second reading would
        // otherwise make up a different one.
        EXPECT_EQ(WindowSetup::fromJson(s->toJson()), s) << c.json;
    }
}

}  // namespace
