/*
 * Checks that the popover and the tracker stay in step both ways, and that a reset clears today's
 * times only after a yes.
 */
#include "views/usage/TimeTrackingSettingsPopover.h"

#include "UsageViewFixture.h"

#include <QComboBox>

using wendlow::UsageTracker;

namespace WENDLOW_UNIT {

class TimeTrackingSettingsPopoverTest : public wendlow::test::UsageViewTest {};

TEST_F(TimeTrackingSettingsPopoverTest, ItSetsTheThresholdAndResetsOnlyWhenConfirmed) {
    wendlow::TimeTrackingSettingsPopover popover;
    QComboBox* picker = popover.thresholdPicker();
    EXPECT_EQ(picker->currentText(), "30 sec");
    picker->setCurrentIndex(picker->findText("2 min"));
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // has to emit it.
    emit picker->activated(picker->currentIndex());
    EXPECT_EQ(UsageTracker::shared().idleThreshold(), 120);
    EXPECT_EQ(wendlow::TimeTrackingSettingsPopover().thresholdPicker()->currentText(), "2 min");
    UsageTracker::shared().setIdleThreshold(45);  // only an imported file holds such a value
    // No entry stands for 45 seconds, so the picker shows no choice instead of a wrong one.
    EXPECT_EQ(picker->currentIndex(), -1);

    for (int i = 0; i < 3; ++i) {
        desktop().input.markInput();
        env().advance(1);
    }
    UsageTracker::shared().flushCurrentTimeTracking();
    ASSERT_FALSE(UsageTracker::shared().todayTimeBySpace().isEmpty());
    // Each confirmReset() uses up one answer, in this order; the first number is the index of the
    // button pressed.
    desktop().alerts.scriptAnswers({{1, {}}, {0, {}}});  // Cancel, then Reset
    popover.confirmReset();
    EXPECT_FALSE(UsageTracker::shared().todayTimeBySpace().isEmpty());
    popover.confirmReset();
    EXPECT_TRUE(UsageTracker::shared().todayTimeBySpace().isEmpty());
}

}  // namespace
