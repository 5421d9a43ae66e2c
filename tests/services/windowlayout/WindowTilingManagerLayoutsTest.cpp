/*
 * Checks how the tiling manager loads, migrates, edits and deletes window layouts, working with
 * real files in the WindowLayout folder. A typical test puts files in place, lets the shared
 * manager load them, then compares the manager's answers with the bytes on disk and the stored
 * defaults. SharedRegistry::resetAll() stands for an app restart, so the files for a start must be
 * written before the next tiling() call. Whole files are compared byte for byte, since backups
 * must be exact copies and an unreadable file must come through unchanged.
 */
#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowTilingManager.h"

#include "services/core/Shared.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace wendlow;

namespace WENDLOW_UNIT {

// Cells are x, y, width and height as fractions of the work area. Both lists cover the unit square
// without gaps or overlap, so they pass as valid layouts. These quarters also match the cells of
// the built-in quarters, which the migration test depends on.
const QList<QRectF> kQuarters{{0, 0, 0.5, 0.5}, {0.5, 0, 0.5, 0.5}, {0, 0.5, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}};
const QList<QRectF> kRows3{{0, 0, 1, 1.0 / 3}, {0, 1.0 / 3, 1, 1.0 / 3}, {0, 2.0 / 3, 1, 1.0 / 3}};
const QString kSpace4 = QStringLiteral("uuid:B1F3C2D4-0001-4A5B-9C7D-000000000004");

WindowGridLayout grid(const QString& id, QList<QRectF> cells) {
    return WindowGridLayout{id, "Layout " + id, std::move(cells), {}, std::nullopt};
}

QByteArray json(const QList<WindowGridLayout>& layouts) {
    QJsonArray array;
    for (const WindowGridLayout& l : layouts) array.append(l.toJson());
    return QJsonDocument(array).toJson();
}

class WindowTilingManagerLayoutsTest : public test::WendlowTest {
protected:
    // Looked up on every call, not kept in the fixture, because after a reset the tests need the
    // manager that has read the files again.
    WindowTilingManager& tiling() { return WindowTilingManager::shared(); }
    QString folder() { return env().platform().folders.applicationSupport + "/WindowLayout"; }
    // WriteOnly replaces the old content, and the file is closed when f leaves scope, so the bytes
    // are complete before a manager reads them. A failed ASSERT here returns from this helper
    // alone; the calling test runs on.
    void write(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(folder());
        QFile f(folder() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives the same empty result as an empty one, so checks for
    // absence use QFile::exists instead.
    QByteArray read(const QString& name) {
        QFile f(folder() + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList ids() {
        QStringList out;
        for (const WindowGridLayout& l : tiling().layoutList()) out << l.id;
        return out;
    }
};

// Both "mine" and "twin" have the cells of the built-in quarters. The first match takes over that
// built-in's place at index 2 and an alias leads the old id to it; the second is kept as a layout
// of its own. That makes nine built-ins plus "mine", followed by "twin" and "rows": 12 entries.
TEST_F(WindowTilingManagerLayoutsTest, AVersionOneFileIsMigratedOnceWithItsBackup) {
    const QByteArray legacy = json({grid("mine", kQuarters), grid("twin", kQuarters), grid("rows", kRows3)});
    write("layouts.json", legacy);
    EXPECT_FALSE(tiling().layoutStorageError());
    EXPECT_EQ(ids().mid(0, 3), (QStringList{"builtin.vertical", "builtin.horizontal", "mine"}));
    EXPECT_EQ(ids().mid(10), (QStringList{"twin", "rows"}));
    // The built-in id is no longer in the list, yet asking for it still finds a layout through the
    // alias, so references stored under the old id keep working.
    EXPECT_EQ(tiling().layout("builtin.quarters")->id, "mine");
    EXPECT_EQ(env().defaults().value("tiling.layoutAliases"), QVariant(QVariantMap{{"builtin.quarters", "mine"}}));
    EXPECT_EQ(read("layouts.v1-backup.json"), legacy);
    EXPECT_EQ(read("layouts.json"), legacy);
    EXPECT_FALSE(read("layouts-v2.json").isEmpty());

    // The next start reads the new file; the old one and its backup stay as they were.
    write("layouts.json", "[]");
    SharedRegistry::resetAll();
    // Still 12 although layouts.json now holds an empty list, which shows that layouts-v2.json was
    // read and no second migration ran.
    EXPECT_EQ(tiling().layoutList().size(), 12);
    EXPECT_EQ(read("layouts.v1-backup.json"), legacy);

    // A version-1 file naming a built-in is not the user's own: nothing is written.
    QFile::remove(folder() + "/layouts-v2.json");
    QFile::remove(folder() + "/layouts.v1-backup.json");
    write("layouts.json", json({grid("builtin.quarters", kQuarters)}));
    SharedRegistry::resetAll();
    EXPECT_EQ(tiling().layoutStorageError(), WindowLayoutStore::customLayoutsUnreadableMessage);
    EXPECT_FALSE(QFile::exists(folder() + "/layouts-v2.json"));
    EXPECT_FALSE(QFile::exists(folder() + "/layouts.v1-backup.json"));
    EXPECT_EQ(tiling().layouts().size(), 10);
}

TEST_F(WindowTilingManagerLayoutsTest, ADamagedFileIsNeverWritten) {
    const QByteArray damaged[] = {
        json({grid("a", kQuarters), grid("a", kRows3)}),  // a repeated id
        "[{\"id\": \"a\", \"title\": \"A\"}]",                  // no cells
        "not json",
    };
    for (const QByteArray& bytes : damaged) {
        // The reset comes before the files are written, so the tiling() call below is the one that
        // meets the damaged bytes.
        SharedRegistry::resetAll();
        write("layouts-v2.json", bytes);
        // A readable, empty setups file leaves the layouts as the reason for the merge being
        // postponed.
        write("setups.json", "[]");
        WindowTilingManager& m = tiling();
        EXPECT_EQ(m.layoutStorageError(), WindowLayoutStore::layoutsUnreadableMessage);
        EXPECT_EQ(m.layouts().size(), 10) << "the built-ins are offered";
        WindowLayoutStoreError error;
        EXPECT_FALSE(m.saveLayout(grid("new", kQuarters), &error));
        EXPECT_EQ(error.kind, WindowLayoutStoreError::Kind::storeUnreadable);
        EXPECT_FALSE(m.deleteLayout("a", &error));
        EXPECT_EQ(error.kind, WindowLayoutStoreError::Kind::storeUnreadable);
        // These calls report no error to the caller, so their refusal shows in the byte comparison
        // below. Wide columns are switched on and off again so that at least one of the two calls
        // is a real change.
        m.reorderLayouts({"builtin.quarters"});
        m.restoreDefaultLayouts();
        m.setWideColumns(true);
        m.setWideColumns(false);
        QString importError;
        EXPECT_FALSE(m.restoreWindowBackup(QList{grid("b", kQuarters)}, std::nullopt, &importError));
        EXPECT_EQ(read("layouts-v2.json"), bytes);
        EXPECT_FALSE(QFile::exists(folder() + "/setups.before-merge.json"));
        EXPECT_TRUE(env().logContains("[SetupMerge] postponed: layouts or Space defaults unreadable"));
        // The flag stays unset, so a start with readable layouts can still do the merge.
        EXPECT_FALSE(env().defaults().contains("tiling.setupsMergedIntoLayouts"));
    }
}

TEST_F(WindowTilingManagerLayoutsTest, EditsRefusalsAndTheBuiltInRefresh) {
    WindowTilingManager& m = tiling();
    // Wide columns rewrite the unedited three columns only.
    WindowGridLayout edited = *m.layout("builtin.vertical");
    // The widths 0.6 and 0.4 still add up to 1, so the edit is valid but no longer equals the
    // built-in two columns.
    edited.cells = {{0, 0, 0.6, 1}, {0.6, 0, 0.4, 1}};
    ASSERT_TRUE(m.saveLayout(edited));
    m.setWideColumns(true);
    // The middle column now runs from 0.25 to 0.75, leaving a quarter of the width on either side.
    EXPECT_EQ(m.layout("builtin.columns")->cells[1], QRectF(0.25, 0, 0.5, 1));
    EXPECT_EQ(m.layout("builtin.vertical")->cells, edited.cells);
    SharedRegistry::resetAll();
    EXPECT_EQ(tiling().layout("builtin.columns")->cells[1], QRectF(0.25, 0, 0.5, 1)) << "written";

    WindowLayoutStoreError error;
    // One cell over the left half leaves the right half uncovered.
    WindowGridLayout invalid = grid("bad", {{0, 0, 0.5, 1}});
    EXPECT_FALSE(tiling().saveLayout(invalid, &error));
    EXPECT_EQ(error.kind, WindowLayoutStoreError::Kind::invalidLayout);

    // Restoring: the edited built-in keeps its id, the restored one gets a new one.
    tiling().restoreDefaultLayouts();
    EXPECT_EQ(tiling().message(), "Restored 1 default layout.");
    EXPECT_EQ(tiling().layoutList().last().title, "Two columns");
    EXPECT_NE(tiling().layoutList().last().id, "builtin.vertical");
    tiling().restoreDefaultLayouts();
    EXPECT_EQ(tiling().message(), "All default layouts are already in your list.");

    // Reordering: unknown ids skipped, the rest after in their order.
    tiling().reorderLayouts({"nobody", "builtin.wideRight", "builtin.quarters"});
    EXPECT_EQ(ids().mid(0, 3), (QStringList{"builtin.wideRight", "builtin.quarters", "builtin.vertical"}));

    // An empty list: built-ins offered, the last layout cannot go.
    write("layouts-v2.json", "[]");
    SharedRegistry::resetAll();
    EXPECT_FALSE(tiling().deleteLayout("builtin.quarters", &error));
    EXPECT_EQ(error.kind, WindowLayoutStoreError::Kind::lastLayout);
    EXPECT_EQ(tiling().currentLayout().id, "builtin.quarters");
    tiling().restoreDefaultLayouts();
    EXPECT_EQ(tiling().message(), "Restored 10 default layouts.");
}

TEST_F(WindowTilingManagerLayoutsTest, DeletingPurgesTheIdEverywhere) {
    // The checks below look under kSpace4, so the tracker is created and its queued work run
    // before the manager records anything for a Space.
    SpaceTracker::shared();
    env().runPending();
    WindowTilingManager& m = tiling();
    // From here to the mirror setting, "mine" is planted in each place that can refer to a layout.
    // A new kind of reference needs a line here and a matching check after the delete.
    ASSERT_TRUE(m.saveLayout(grid("mine", kRows3)));
    m.noteRecentLayout("mine");
    m.selectLayout(*m.layout("mine"), std::nullopt);
    ASSERT_TRUE(m.layoutStore().saveSpaceWindowDefaults({{kSpace4, {"mine", "arrange"}}}, nullptr));
    // Two aliases, one leading to the deleted layout and one not, show that the purge goes by
    // target and leaves unrelated entries alone.
    m.layoutStore().setLayoutAliases({{"builtin.x", "mine"}, {"keep", "builtin.quarters"}});
    m.setRepeatAction({WindowRepeatAction::Kind::tray, "mine"});
    m.openGrid(*m.layout("mine"));
    ASSERT_TRUE(m.dropLayout());
    m.setGridMirrored(true);

    ASSERT_TRUE(m.deleteLayout("mine"));
    EXPECT_FALSE(m.layout("mine"));
    EXPECT_FALSE(m.dropLayout()) << "the grid showing it closed";
    // The choice moves to the head of the list, not to "builtin.quarters", which is the value used
    // when nothing was ever stored.
    EXPECT_EQ(m.preferredLayoutID(), "builtin.vertical");
    EXPECT_FALSE(m.gridMirrored());
    EXPECT_FALSE(m.recentLayoutsOverall().contains("mine"));
    EXPECT_TRUE(m.recentLayoutsBySpace().value(kSpace4).isEmpty());
    EXPECT_FALSE(m.lastGridBySpace().contains(kSpace4));
    EXPECT_TRUE(m.spaceWindowDefaults().isEmpty());
    EXPECT_EQ(env().defaults().value("tiling.layoutAliases"), QVariant(QVariantMap{{"keep", "builtin.quarters"}}));
    EXPECT_EQ(m.repeatAction().kind, WindowRepeatAction::Kind::manual);
}

TEST_F(WindowTilingManagerLayoutsTest, LegacySetupsFoldOnceWithTheirBackups) {
    // The folding turns the text key "0" into cell index 0, the single app into a list of one, and
    // the Space "A" into the key "uuid:A" with the mode "arrange".
    const QByteArray setups =
        R"([{"name":"Mail","layoutID":"builtin.vertical","preferredApps":{"0":"com.mail"},"spaceUUIDs":["A"]}])";
    write("setups.json", setups);
    SharedRegistry::resetAll();
    WindowTilingManager& m = tiling();
    EXPECT_EQ(m.layout("builtin.vertical")->apps, (QMap<int, QStringList>{{0, {"com.mail"}}}));
    EXPECT_EQ(m.spaceWindowDefaults().value("uuid:A"), (SpaceWindowDefaults{"builtin.vertical", "arrange"}));
    EXPECT_EQ(read("setups.before-merge.json"), setups);
    EXPECT_TRUE(QFile::exists(folder() + "/layouts-v2.before-merge.json"));
    EXPECT_TRUE(env().logContains("[SetupMerge] merged 1 setups into 10 layouts"));
    EXPECT_EQ(env().defaults().value("tiling.setupsMergedIntoLayouts"), QVariant(true));
    EXPECT_EQ(read("setups.json"), setups);

    // Done once: a later start leaves everything alone.
    write("setups.json", "garbage");
    env().clearCaptured();
    SharedRegistry::resetAll();
    tiling();
    EXPECT_FALSE(env().logContains("[SetupMerge]"));

    // Unreadable setups stay untouched and are tried again.
    env().defaults().remove("tiling.setupsMergedIntoLayouts");
    QFile::remove(folder() + "/setups.before-merge.json");
    SharedRegistry::resetAll();
    tiling();
    EXPECT_TRUE(env().logContains("[SetupMerge] setups.json unreadable, left untouched: "));
    EXPECT_FALSE(QFile::exists(folder() + "/setups.before-merge.json"));
    EXPECT_FALSE(env().defaults().contains("tiling.setupsMergedIntoLayouts"));
}

}  // namespace
