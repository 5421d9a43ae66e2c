/*
 * Checks the catalogue of hotkey actions and how an action id is turned back into a tile, an
 * arrangement or a workspace number. The catalogue is compared by index because its order is part
 * of what is tested. The id checks cover both the prefix and the name after it.
 */
#include "services/windowlayout/TilingHotkeyAction.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace wendlow;

TEST(TilingHotkeyActionTest, TheCatalogueHoldsFortyOneActionsInRegistrationOrder) {
    const QList<TilingHotkeyAction> actions = TilingHotkeyAction::catalogue();
    // Must stop the test on failure, since the rows below index up to 40.
    ASSERT_EQ(actions.size(), 41);
    QSet<QString> ids;
    for (const TilingHotkeyAction& a : actions) ids.insert(a.id);
    // As many distinct ids as actions means that no id occurs twice.
    EXPECT_EQ(ids.size(), 41);

    const struct {
        int index;
        const char* id;
        const char* title;
        bool withoutTiling;
    } rows[] = {
        {0, "layout.picker", "Toggle layout grid", false},
        {1, "space.defaults", "Activate current Space\u2019s window defaults", false},
        {2, "window.sendToCell", "Send window to a cell", false},
        {3, "snap.left", "Left half", false},
        {11, "snap.leftThird", "Left column", false},
        {19, "snap.center", "Center", false},
        {20, "arrange.vertical", "Arrange: Two columns", false},
        {28, "arrange.wideLeft", "Arrange: 70 / 30", false},
        {29, "arrange.wideRight", "Arrange: 30 / 70", false},
        {30, "screen.next", "Next display", true},
        {33, "screen.swapPrevious", "Swap with previous display", true},
        {34, "undo", "Restore original size", true},
        {35, "drag", "Toggle drag tiling", false},
        {36, "workspace.1", "Restore workspace 1", true},
        {40, "workspace.5", "Restore workspace 5", true},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(actions[r.index].id, QString::fromUtf8(r.id)) << r.index;
        EXPECT_EQ(actions[r.index].title, QString::fromUtf8(r.title)) << r.index;
        EXPECT_EQ(actions[r.index].availableWithoutTiling, r.withoutTiling) << r.index;
    }
    int withoutTiling = 0;
    for (const TilingHotkeyAction& a : actions) withoutTiling += a.availableWithoutTiling;
    // Ten fits indexes 30 to 34 and 36 to 40, with "drag" at 35 left out.
    EXPECT_EQ(withoutTiling, 10);
}

TEST(TilingHotkeyActionTest, IdsNameTheirPositionArrangementOrWorkspace) {
    EXPECT_EQ(TilingHotkeyAction::tile("snap.topRight"), WindowTile::topRight);
    EXPECT_EQ(TilingHotkeyAction::tile("snap.nowhere"), std::nullopt);
    // The name alone is not enough, although "snap.left" is a valid id.
    EXPECT_EQ(TilingHotkeyAction::tile("left"), std::nullopt);
    EXPECT_EQ(TilingHotkeyAction::arrangement("arrange.quarters"), WindowArrangement::quarters);
    EXPECT_EQ(TilingHotkeyAction::arrangement("arrange."), std::nullopt);

    // Signs are accepted and the range is not checked: "workspace.0" gives 0 and "workspace.-2"
    // gives -2, so a caller must check the number itself. A space after the dot, a number too
    // large for an int and a different prefix give no number.
    const struct {
        const char* id;
        std::optional<int> number;
    } numbers[] = {
        {"workspace.3", 3}, {"workspace.0", 0}, {"workspace.-2", -2}, {"workspace.+4", 4},
        {"workspace.", std::nullopt}, {"workspace.x", std::nullopt}, {"workspace. 1", std::nullopt},
        {"workspace.99999999999", std::nullopt}, {"workspaces.1", std::nullopt},
    };
    for (const auto& n : numbers) EXPECT_EQ(TilingHotkeyAction::workspaceNumber(n.id), n.number) << n.id;
}
