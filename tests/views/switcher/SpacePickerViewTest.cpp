#include "views/switcher/SpacePickerView.h"

#include "SwitcherFixture.h"
#include "services/core/SpaceSwitcher.h"
#include "views/switcher/KeyView.h"
#include "views/switcher/MRUTipBanner.h"
#include "views/switcher/SpacePickerRow.h"
#include "views/switcher/SwitcherHeader.h"
#include "views/switcher/WindowTabRowView.h"

#include <QMouseEvent>
#include <QTest>

using namespace wendlow;
using wendlow::test::SwitcherTest;

namespace {

class SpacePickerViewTest : public SwitcherTest {
protected:
    std::unique_ptr<SpacePickerView> show(std::optional<QString> display = kA) {
        auto view = std::make_unique<SpacePickerView>(links, SpacePickerModel::Setup{500, true, display});
        view->show();
        env().runPending();
        return view;
    }
    template <typename T>
    static QList<T*> visible(QWidget* root) {
        QList<T*> out;
        for (T* w : root->findChildren<T*>())
            if (w->isVisibleTo(root)) out << w;
        return out;
    }
};

}  // namespace

TEST_F(SpacePickerViewTest, DrawsTheModelsRowsAndFollowsItsChanges) {
    links->tiling = false;
    auto view = show();
    QList<SpacePickerRow*> rows = visible<SpacePickerRow>(view.get());
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0]->fields().name, "Mail");
    EXPECT_TRUE(rows[0]->fields().isCurrent);
    EXPECT_TRUE(rows[0]->fields().isSelected);
    EXPECT_EQ(rows[3]->fields().shortcutNumber, 4);
    ASSERT_EQ(visible<SwitcherHeader>(view.get()).size(), 1);
    EXPECT_EQ(visible<SwitcherHeader>(view.get())[0]->pillRects().size(), 1) << "Spaces only";
    EXPECT_EQ(visible<KeyHintsFooter>(view.get()).size(), 1);
    EXPECT_TRUE(visible<MRUTipBanner>(view.get()).isEmpty()) << "this desktop never reorders Spaces";

    // Keys reach the model through the key view; the rows follow on the next turn.
    KeyView* keys = view->listKeyView();
    ASSERT_TRUE(keys);
    keys->handleKey({0, 0, "w", "w"});
    env().runPending();
    rows = visible<SpacePickerRow>(view.get());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->fields().name, "Work");

    // A click switches at once.
    QTest::mouseClick(rows[0], Qt::LeftButton);
    EXPECT_EQ(links->calls.mid(1), (QStringList{"track:1>2:quick_switcher", "switchingViaPicker", "switchTo:5", "dismiss"}));

    SettingsManager::shared().setQuickSwitcherTips(false);
    env().runPending();
    EXPECT_TRUE(visible<KeyHintsFooter>(view.get()).isEmpty());
}

TEST_F(SpacePickerViewTest, TheTipShowsWhereSpacesAreReorderedUntilAcknowledged) {
    desktop().capabilities.edit([](platform::CapabilityValues& v) { v.reordersSpaces = true; });
    auto view = show();
    QList<MRUTipBanner*> tips = visible<MRUTipBanner>(view.get());
    ASSERT_EQ(tips.size(), 1);
    QTest::mouseClick(tips[0], Qt::LeftButton, {}, tips[0]->gotItRect().center().toPoint());
    EXPECT_TRUE(SpaceSwitcher::shared().hasAcknowledgedMRUTip());
    env().runPending();
    EXPECT_TRUE(visible<MRUTipBanner>(view.get()).isEmpty());
}

TEST_F(SpacePickerViewTest, WindowsTabRowsCaptionsAndPills) {
    WindowGridLayout halves;
    halves.id = "builtin.halves";
    halves.title = "Halves";
    halves.cells = {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 1)};
    links->layoutList = {halves};
    links->overallRecent = {"builtin.halves"};
    links->grid = halves;
    SettingsManager::shared().setLastPickerViewMode("windows");
    auto view = show();
    QList<WindowTabRowView*> rows = visible<WindowTabRowView>(view.get());
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows[0]->fields().isSelected) << "the display's grid";
    EXPECT_EQ(rows[0]->fields().subtitle, "2 cells");
    EXPECT_EQ(rows[1]->fields().subtitle, "1 layout");
    EXPECT_TRUE(visible<SpacePickerRow>(view.get()).isEmpty());

    QTest::mouseClick(rows[0], Qt::LeftButton, {}, rows[0]->smartPillRect().center().toPoint());
    env().advance(0.15);
    EXPECT_EQ(links->calls.mid(links->calls.size() - 2), (QStringList{"dismiss", "smartArrange:builtin.halves:" + kA}));
}
