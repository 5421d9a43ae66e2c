/*
 * Checks which layout a Space's grid shows and which one an unnamed arrange takes, for several
 * mixes of stored settings. Each table row is written into the settings under the current Space's
 * key, then a new manager is made that works from them. Its grid layout, arrange layout and
 * effective window defaults are compared with the row. The settings must be written before the
 * manager is made, and every row overwrites all of them.
 */
#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowTilingManager.h"

#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace wendlow;

namespace WENDLOW_UNIT {

// The rows are stored under this key, so it has to be the one the manager derives for the current
// Space. Otherwise the last grid and the defaults would have no effect.
const QString kSpace4 = QStringLiteral("uuid:B1F3C2D4-0001-4A5B-9C7D-000000000004");

class WindowSpaceLayoutsGridTest : public test::WendlowTest {
protected:
    WindowTilingManager& tiling() { return WindowTilingManager::shared(); }
};

// Which grid a display shows and which layout an arrange without a named layout takes, from
// the Space's last grid, its window defaults and the chosen grid.
TEST_F(WindowSpaceLayoutsGridTest, ThePrecedenceOfLastGridsWindowDefaultsAndTheChosenGrid) {
    struct Last {
        QString id;
        bool mirrored;
    };
    // `preferred` and `gridMirrored` describe the chosen grid, and the fields from `grid` on are
    // the expected results. Mirroring belongs to the layout it was stored with: with columns as
    // default and quarters chosen as mirrored, columns comes out plain. Likewise a mirrored
    // leftStack as last grid does not mirror an arrange with columns.
    const struct {
        const char* name;
        std::optional<Last> last;
        std::optional<QString> defaults;
        QString preferred;
        bool gridMirrored;
        QString grid;
        bool gridIsMirrored;
        QString arranged;
        bool arrangedIsMirrored;
    } cases[] = {
        {"nothing stored", {}, {}, "builtin.quarters", false, "builtin.quarters", false, "builtin.quarters", false},
        {"the chosen grid mirrored", {}, {}, "builtin.leftStack", true, "builtin.leftStack", true, "builtin.leftStack",
         true},
        {"window defaults only", {}, "builtin.columns", "builtin.quarters", true, "builtin.columns", false,
         "builtin.columns", false},
        {"the last grid wins for the grid, the defaults for the arrange", Last{"builtin.leftStack", true},
         "builtin.columns", "builtin.quarters", false, "builtin.leftStack", true, "builtin.columns", false},
        {"last grid and defaults agree: the arrange is mirrored too", Last{"builtin.leftStack", true},
         "builtin.leftStack", "builtin.quarters", false, "builtin.leftStack", true, "builtin.leftStack", true},
        {"a last grid that cannot mirror", Last{"builtin.quarters", true}, {}, "builtin.columns", false,
         "builtin.quarters", false, "builtin.quarters", false},
        {"a stale last grid falls to the chosen grid", Last{"gone", false}, {}, "builtin.columns", true,
         "builtin.columns", false, "builtin.columns", false},
        {"stale defaults fall to the grid's chain", {}, "gone", "builtin.leftStack", false, "builtin.leftStack", false,
         "builtin.leftStack", false},
    };
    // The tracker is created and its queued work run first, so that a current Space is known when
    // the managers ask for it.
    SpaceTracker::shared();
    env().runPending();
    for (const auto& c : cases) {
        // Without a last grid an empty object is still written, which clears the entry of the row
        // before.
        QJsonObject last;
        if (c.last) last.insert(kSpace4, QJsonObject{{"layoutID", c.last->id}, {"mirrored", c.last->mirrored}});
        env().defaults().setValue("tiling.lastGridBySpace", QJsonDocument(last).toJson(QJsonDocument::Compact));
        env().defaults().setValue("tiling.preferredLayoutID", c.preferred);
        env().defaults().setValue("tiling.gridMirrored", c.gridMirrored);
        QJsonObject defaults;
        if (c.defaults) defaults.insert(kSpace4, QJsonObject{{"layoutID", *c.defaults}, {"mode", "arrange"}});
        env().defaults().setValue("tiling.spaceWindowDefaults", QJsonDocument(defaults).toJson(QJsonDocument::Compact));
        WindowTilingManager manager(env().platform());

        // The id is looked up without a check, so expected ids must exist; "gone" may stand only
        // among the stored values.
        const auto expect = [&](const QString& id, bool mirrored) {
            const WindowGridLayout plain = *manager.layout(id);
            return mirrored ? plain.mirrored() : plain;
        };
        EXPECT_EQ(manager.gridLayout(std::nullopt), expect(c.grid, c.gridIsMirrored)) << c.name;
        EXPECT_EQ(manager.arrangeLayout(std::nullopt), expect(c.arranged, c.arrangedIsMirrored)) << c.name;
        const auto space = manager.currentSpace(std::nullopt);
        ASSERT_TRUE(space) << c.name;
        // The stored id is returned even when no such layout exists: for the stale row this is
        // "gone", although the arrange falls back to leftStack. Without stored defaults it is the
        // current layout's id.
        EXPECT_EQ(manager.effectiveWindowDefaults(*space).layoutID, c.defaults.value_or(manager.currentLayout().id))
            << c.name;
    }
}

}  // namespace
