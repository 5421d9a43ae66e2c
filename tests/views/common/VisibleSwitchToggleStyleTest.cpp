/*
 * Drives the switch with simulated clicks and with direct calls, then reads back its state, knob
 * position and track colour. Reduced motion, the appearance and the current settings tone are
 * shared settings outside the widget, so each test sets the ones it depends on.
 */
#include "views/common/VisibleSwitchToggleStyle.h"

#include "services/core/AppColors.h"
#include "support/TestEnvironment.h"
#include "views/common/QtColor.h"
#include "views/common/Tone.h"

#include <QSignalSpy>
#include <QTest>

using wendlow::VisibleSwitchToggleStyle;

class VisibleSwitchToggleStyleTest : public wendlow::test::WendlowTest {
protected:
    // The tone is global and would carry over into the next test, so it is cleared before the base
    // class's own teardown.
    void TearDown() override {
        wendlow::setCurrentSettingsTone(std::nullopt);
        WendlowTest::TearDown();
    }
};

TEST_F(VisibleSwitchToggleStyleTest, OnlyAClickOnTheSwitchFlipsIt) {
    VisibleSwitchToggleStyle toggle(QStringLiteral("Show the labels"));
    toggle.resize(240, 30);
    QSignalSpy toggled(&toggle, &VisibleSwitchToggleStyle::toggled);
    const QRectF track = toggle.switchRect();
    EXPECT_EQ(track.size(), QSizeF(38, 22));

    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(10, 15));  // on the label
    EXPECT_FALSE(toggle.isOn());
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, track.center().toPoint());
    EXPECT_TRUE(toggle.isOn());
    // Two pixels inside the corner: the whole track rectangle takes clicks, not just its middle.
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, (track.topLeft() + QPointF(2, 2)).toPoint());
    EXPECT_FALSE(toggle.isOn());
    // One signal for each real change; the click on the label sent none.
    EXPECT_EQ(toggled.count(), 2);
}

TEST_F(VisibleSwitchToggleStyleTest, TheKnobAnimatesUnlessMotionIsReduced) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        desktop().appearance.setReduceMotion(reduce);
        VisibleSwitchToggleStyle toggle;
        toggle.show();
        // The offset is measured from the middle of the track, -8 when off and 8 when on: half of
        // 38 - 22.
        EXPECT_DOUBLE_EQ(toggle.knobOffset(), -8);
        toggle.setOn(true);
        EXPECT_EQ(toggle.isAnimating(), !reduce);
        // No time passes after setOn, so an animated knob is still at its starting place while a
        // reduced one has already arrived.
        EXPECT_DOUBLE_EQ(toggle.knobOffset(), reduce ? 8 : -8);
    }
}

TEST_F(VisibleSwitchToggleStyleTest, TheOnTrackTakesThePageToneOrTheAccent) {
    desktop().appearance.setReduceMotion(true);
    VisibleSwitchToggleStyle toggle;
    EXPECT_EQ(toggle.trackColor(), wendlow::qColor(wendlow::AppColors::switchOff()));
    toggle.setOn(true);
    EXPECT_EQ(toggle.trackColor(), wendlow::qColor(wendlow::AppColors::accent()));
    wendlow::setCurrentSettingsTone(wendlow::Tone::Windows);
    // The same widget follows each change of tone and appearance, so the colour is worked out when
    // asked for and not kept from construction.
    EXPECT_EQ(toggle.trackColor(), QColor(0xD2, 0x46, 0x8F));
    desktop().appearance.setAppAppearance(wendlow::platform::AppAppearance::Dark);
    EXPECT_EQ(toggle.trackColor(), QColor(0xF4, 0x84, 0xC4));
}
