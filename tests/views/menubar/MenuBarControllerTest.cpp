#include "views/menubar/MenuBarController.h"

#include "support/TestEnvironment.h"
#include "support/fakes/FakeMenuBarController.h"

using wendlow::MenuBarController;
using wendlow::test::FakeMenuBarController;

class MenuBarControllerTest : public wendlow::test::WendlowTest {
protected:
    int redraws(const FakeMenuBarController& menuBar) { return int(menuBar.calls.count("updateStatusItem")); }
};

TEST_F(MenuBarControllerTest, SetupCreatesThePopoverOnce) {
    FakeMenuBarController menuBar(env().platform());
    EXPECT_EQ(menuBar.popover(), nullptr);
    menuBar.setupMenuBar();
    QWidget* popover = menuBar.popover();
    ASSERT_NE(popover, nullptr);
    menuBar.setupMenuBar();
    EXPECT_EQ(menuBar.popover(), popover);
    EXPECT_TRUE(menuBar.hasStatusItem());

    desktop().input.setMouseLocation({2000, 100});
    menuBar.preparePopoverContent();
    EXPECT_EQ(menuBar.popoverScreenUUID(), "9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B");
}

TEST_F(MenuBarControllerTest, ThePulseEndsWithItsCycle) {
    FakeMenuBarController menuBar(env().platform());
    menuBar.stopIconPulseAfterCycle();  // none running: at once
    EXPECT_EQ(redraws(menuBar), 1);

    menuBar.startIconPulse();
    env().advance(0.2);
    menuBar.stopIconPulseAfterCycle();
    menuBar.startIconPulse();  // ignored while the pulse is ending
    env().advance(0.399);
    EXPECT_TRUE(menuBar.isPulsing());
    env().advance(0.001);
    EXPECT_FALSE(menuBar.isPulsing());
    EXPECT_EQ(redraws(menuBar), 2);

    menuBar.startIconPulse();
    env().advance(0.7);  // a cycle already over: stops at once
    menuBar.stopIconPulseAfterCycle();
    EXPECT_FALSE(menuBar.isPulsing());
    EXPECT_EQ(redraws(menuBar), 3);
}
