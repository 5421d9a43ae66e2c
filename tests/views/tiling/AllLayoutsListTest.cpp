/*
 * Builds the list from the tiling manager's own layouts and checks that its rows mirror the
 * current layout and that clicks reach the right callback.
 */
#include "views/tiling/AllLayoutsList.h"

#include "services/windowlayout/WindowTilingManager.h"
#include "support/TestEnvironment.h"
#include "views/tiling/ToolbarControl.h"

namespace wendlow {
namespace WENDLOW_UNIT {

class AllLayoutsListTest : public test::WendlowTest {};

TEST_F(AllLayoutsListTest, RowsChooseAndTheCurrentOneIsMarked) {
    const QList<WindowGridLayout> layouts = WindowTilingManager::shared().layouts();
    // The second layout is clicked below, so one would not be enough.
    ASSERT_GE(layouts.size(), 2);
    QStringList calls;
    AllLayoutsList list(
        layouts, 46, [&](const WindowGridLayout& l) { calls << l.id; }, [&] { calls << "custom"; });
    list.resize(300, 420);
    const QString current = WindowTilingManager::shared().currentLayout().id;
    for (const WindowGridLayout& l : layouts) {
        ToolbarControl* row = list.row(l.id);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->accessibleName(), l.title);
        EXPECT_EQ(row->isChecked(), l.id == current) << l.id.toStdString();
        EXPECT_EQ(row->height(), 44);
    }
    // Both callbacks append to the same list, so the comparison also checks their order and that
    // each click is reported exactly once.
    list.row(layouts[1].id)->click();
    list.customRow()->click();
    EXPECT_EQ(calls, (QStringList{layouts[1].id, "custom"}));
    EXPECT_EQ(list.customRow()->toolTip(), "Create and use a custom grid");
}

}  // namespace
}  // namespace wendlow
