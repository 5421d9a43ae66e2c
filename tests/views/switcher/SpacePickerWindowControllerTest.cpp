/*
 * Checks that one toggle of the shared picker opens it on the display holding the mouse and the
 * next closes it; the picker's state carries over from toggle to toggle, so the order of the steps
 * matters.
 */
#include "views/switcher/SpacePickerWindowController.h"

#include "support/TestEnvironment.h"

using wendlow::SpacePickerWindowController;

class SpacePickerWindowControllerTest : public wendlow::test::WendlowTest {};

TEST_F(SpacePickerWindowControllerTest, ToggleOpensOnTheDisplayUnderTheMouseThenCloses) {
    SpacePickerWindowController& picker = SpacePickerWindowController::shared();
    desktop().input.setMouseLocation({2000, 500});  // on the second display
    picker.toggle();
    EXPECT_TRUE(picker.isShown());
    EXPECT_EQ(picker.displayUUID(), "9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B");
    // Closing here lets the third toggle open again and choose its display afresh.
    picker.toggle();
    EXPECT_FALSE(picker.isShown());
    desktop().input.setMouseLocation({-500, -500});  // on no display: the main one
    picker.toggle();
    EXPECT_EQ(picker.displayUUID(), "37D8832A-2D66-02CA-B9F7-8F30A301B230");
}
