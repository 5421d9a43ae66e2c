/*
 * Exercises the recovery window for old desktop names through its shared controller: how tall it
 * is, what its rows say, and what each way of leaving it stores. Tests take items from
 * SettingsManager or build them by hand, pass them to show(), and then drive the live widgets.
 * Return saves the names and marks the review as done, Escape marks it done without touching the
 * names, and the close button leaves it unmarked. Closing has two phases: the window hides at
 * once, and the controller lets go of it 0.1 s later on the test clock, so time must be advanced
 * before checking that it is gone.
 */
#include "services/core/SpaceTracker.h"
#include "views/recovery/LegacyDesktopNameRecoveryView.h"
#include "views/recovery/LegacyDesktopNameRecoveryWindowController.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace wendlow;
using Controller = LegacyDesktopNameRecoveryWindowController;
using Item = SettingsManager::LegacyDesktopNameRecoveryItem;
using Source = Item::Source;

namespace WENDLOW_UNIT {

class LegacyDesktopNameRecoveryWindowTest : public test::WendlowTest {
protected:
    Controller& controller() { return Controller::shared(); }
    // The tracker has to exist and its queued work has to run before the items are asked for, so
    // that the spaces are known. The one stored name is keyed by the bare ID "5", while the window
    // saves under "uuid:" keys. Callers count on five items, the second suggesting "Mail".
    QList<Item> reviewItems() {
        SpaceTracker::shared();
        env().runPending();
        SettingsManager::shared().setSpaceNames({{"5", "Mail"}});
        return SettingsManager::shared().legacyDesktopNameRecoveryItems(false);
    }
    bool reviewed() { return env().defaults().boolValue("didReviewLegacyDesktopNameRecovery"); }
};

TEST_F(LegacyDesktopNameRecoveryWindowTest, HeightFollowsTheItemCountWithinLimits) {
    // From 3 to 7 items the height grows by 248, or 62 per item. The same slope puts 2 items at
    // 389 and 8 items at 761, outside the limits, so they come back as 440 and 760.
    const struct {
        qsizetype items;
        int height;
    } cases[] = {{0, 440}, {1, 440}, {2, 440}, {3, 451}, {7, 699}, {8, 760}, {40, 760}};
    for (const auto& c : cases) EXPECT_EQ(Controller::windowHeight(c.items), c.height) << c.items;

    QList<Item> items;
    for (int i = 1; i <= 3; ++i) items << Item{i, QStringLiteral("U%1").arg(i), 1, i, QString(), Source::none};
    controller().show(items);
    ASSERT_TRUE(controller().window());
    EXPECT_EQ(controller().window()->size(), QSize(680, 451));
    EXPECT_EQ(controller().window()->windowTitle(), "Recover Desktop Names");
    // Centred on the main screen's visible frame (0, 33, 1512 × 949).
    EXPECT_EQ(controller().window()->pos(), QPoint(756 - 340, int(33 + 949 / 2.0 - 451 / 2.0)));
}

TEST_F(LegacyDesktopNameRecoveryWindowTest, RowsShowTitlesHintsAndSuggestions) {
    // The third value is the display and the fourth the desktop on it. Display 1 is left out of
    // the title, so A reads "Desktop 2" while B, on display 2, reads "Display 2 · Desktop 1".
    const QList<Item> items{{4, "A", 1, 2, "Work", Source::stableUUID},
                            {8, "B", 2, 1, "", Source::none},
                            {5, "C", 1, 3, "Old", Source::managedSpaceID},
                            {6, "D", 1, 4, "Pos", Source::position}};
    LegacyDesktopNameRecoveryView view(items);
    const QStringList expected{"Desktop 2",
                               "Already stored by stable desktop identity",
                               "Display 2 · Desktop 1",
                               "No reliable suggestion — enter a name if needed",
                               "Desktop 3",
                               "Suggested from an old space ID — please check",
                               "Desktop 4",
                               "Suggested from saved display position"};
    QStringList texts;
    for (QLabel* label : view.findChildren<QLabel*>()) texts << label->text();
    for (const QString& text : expected) EXPECT_TRUE(texts.contains(text)) << text.toStdString();
    EXPECT_EQ(view.nameField("A")->text(), "Work");
    EXPECT_EQ(view.nameField("B")->placeholderText(), "No custom name");
}

TEST_F(LegacyDesktopNameRecoveryWindowTest, ReturnSavesEveryRowAndCloses) {
    const QList<Item> items = reviewItems();
    ASSERT_EQ(items.size(), 5);
    controller().show(items);
    QLineEdit* field = controller().view()->nameField(items[0].uuid);
    // Selecting everything first makes the typed text replace the field's contents instead of
    // adding to them.
    field->selectAll();
    QTest::keyClicks(field, "Home");
    QTest::keyClick(field, Qt::Key_Return);

    EXPECT_TRUE(reviewed());
    const SpaceNameMap names = SettingsManager::shared().spaceNames();
    EXPECT_EQ(names.value("uuid:" + items[0].uuid), "Home");
    EXPECT_EQ(names.value("uuid:" + items[1].uuid), "Mail");  // the suggestion, unedited
    EXPECT_TRUE(controller().isClosing());
    EXPECT_FALSE(controller().window()->isVisible());
    // The window is hidden but still held until this delay has passed; only then does isClosing()
    // turn false.
    env().advance(0.1);
    EXPECT_FALSE(controller().window());
    EXPECT_FALSE(controller().isClosing());
}

TEST_F(LegacyDesktopNameRecoveryWindowTest, EscapeDismissesWithoutSaving) {
    controller().show(reviewItems());
    QTest::keyClick(controller().view()->nameField(controller().view()->items()[0].uuid), Qt::Key_Escape);
    EXPECT_TRUE(reviewed());
    // The whole map is compared, so a "uuid:" entry added beside the old one would fail too.
    EXPECT_EQ(SettingsManager::shared().spaceNames(), (SpaceNameMap{{"5", "Mail"}}));
    EXPECT_TRUE(env().logContains("[Settings] user dismissed legacy desktop name recovery"));
}

TEST_F(LegacyDesktopNameRecoveryWindowTest, CloseButtonLeavesTheReviewOpenForNextLaunch) {
    controller().show(reviewItems());
    controller().window()->close();  // the title bar's close button
    EXPECT_FALSE(reviewed());
    EXPECT_TRUE(controller().isClosing());
    // A second close within 0.1 s does nothing; the pending clean-up still runs once.
    controller().close();
    env().advance(0.05);
    EXPECT_TRUE(controller().window());
    env().advance(0.05);
    EXPECT_FALSE(controller().window());
}

TEST_F(LegacyDesktopNameRecoveryWindowTest, AWindowShownRightAfterACloseStays) {
    const QList<Item> items = reviewItems();
    controller().show(items);
    controller().close();
    controller().show(items);
    QWidget* second = controller().window();
    // The clean-up queued by the close comes due during this advance and must leave the window
    // shown since then alone.
    env().advance(0.2);
    EXPECT_EQ(controller().window(), second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_FALSE(controller().isClosing());
}

TEST_F(LegacyDesktopNameRecoveryWindowTest, ShowingAVisibleWindowOnlyBringsItForward) {
    const QList<Item> items = reviewItems();
    controller().show(items);
    QWidget* first = controller().window();
    desktop().workspace.userActivates(200);  // another app comes forward
    const qsizetype activations = desktop().workspace.activationLog().size();
    controller().show(items.mid(0, 1));
    EXPECT_EQ(controller().window(), first);
    // The one-item list passed to the second show() is ignored: the visible window keeps its five
    // rows, and any unsaved typing with them.
    EXPECT_EQ(controller().view()->items().size(), 5);
    EXPECT_GT(desktop().workspace.activationLog().size(), activations);

    first->hide();  // hidden while the app was in the background: replaced by a new window
    controller().show(items.mid(0, 1));
    EXPECT_NE(controller().window(), nullptr);
    // The row count is what proves the rebuild, as a new window could be allocated at the old
    // address.
    EXPECT_EQ(controller().view()->items().size(), 1);
}

}  // namespace
