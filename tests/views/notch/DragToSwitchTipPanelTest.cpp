#include "views/notch/DragToSwitchTipPanel.h"

#include "services/core/ScreenCoordinates.h"
#include "services/notch/WindowDragMonitor.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace wendlow {
namespace WENDLOW_UNIT {

class DragToSwitchTipPanelTest : public test::WendlowTest {
protected:
    static QList<DragToSwitchTipPanel*> tips() {
        QList<DragToSwitchTipPanel*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* tip = qobject_cast<DragToSwitchTipPanel*>(w); tip && tip->isVisible()) out << tip;
        return out;
    }
};

TEST_F(DragToSwitchTipPanelTest, TheMonitorsRequestShowsTheTipForTheModeAndItGoesAway) {
    SettingsManager::shared().setDragSwitchToggleMode(false);
    SettingsManager::shared().setDragSwitchModifier(DragSwitchModifier::option);
    DragToSwitchTipPanel::follow(WindowDragMonitor::shared(), desktop().platform());
    WindowDragMonitor::shared().showDragToSwitchTip();
    EXPECT_TRUE(tips().isEmpty());  // on the next turn of the main queue
    env().runPending();
    ASSERT_EQ(tips().size(), 1);
    DragToSwitchTipPanel* tip = tips().first();
    EXPECT_EQ(tip->text(), "Hold ⌥ while dragging, drag left/right to select, release to switch");
    EXPECT_FALSE(tip->style().takesFocus);
    // Its origin (bottom left) at the main screen's middle less half its width.
    const platform::ScreenInfo main = desktop().screens.screens().first();
    const ScreenCoordinates c = ScreenCoordinates::current();
    const QRectF screen = c.toBottomLeft(main.frame);
    EXPECT_EQ(c.toBottomLeft(QRectF(tip->geometry())).topLeft(),
              QPointF(screen.center().x() - 210, screen.center().y()));

    env().advance(DragToSwitchTipPanel::shownSeconds + 0.4);
    EXPECT_EQ(tips().size(), 1);  // still fading out
    env().advance(0.2);
    EXPECT_TRUE(tips().isEmpty());

    // Where nothing composites, a fade would not show: the tip goes at once when its time is up.
    desktop().capabilities.edit([](platform::CapabilityValues& v) { v.hasCompositor = false; });
    WindowDragMonitor::shared().showDragToSwitchTip();
    env().runPending();
    ASSERT_EQ(tips().size(), 1);
    env().advance(DragToSwitchTipPanel::shownSeconds - 0.01);
    EXPECT_EQ(tips().size(), 1);
    env().advance(0.01);
    EXPECT_TRUE(tips().isEmpty());

    EXPECT_EQ(DragToSwitchTipPanel::line(true, DragSwitchModifier::shift),
              "Drag a window, click ⇧ to pin the spaces bar, drop it on a space to switch");
}

}  // namespace
}  // namespace wendlow
