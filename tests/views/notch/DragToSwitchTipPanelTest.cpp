#include "views/notch/DragToSwitchTipPanel.h"

#include "services/core/ScreenCoordinates.h"
#include "services/notch/WindowDragMonitor.h"
#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "support/DesktopFonts.h"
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

// In every desktop font, for each mode's line, the card holds its whole text: nothing is
// drawn in its bottom padding, where a line cut at the card's edge would show.
TEST_F(DragToSwitchTipPanelTest, TheCardHoldsItsWholeTextInEveryFont) {
    test::forEachDesktopFont([&](const test::DesktopFont&) {
        for (const bool toggle : {true, false}) {
            SCOPED_TRACE(toggle ? "click mode" : "hold mode");
            DragToSwitchTipPanel tip(desktop().platform(), toggle, DragSwitchModifier::option);
            const QImage card = tip.grab().toImage();
            int lowest = -1;
            for (int y = 0; y < card.height(); ++y)
                for (int x = 0; x < card.width() && lowest < y; ++x)
                    if (qAlpha(card.pixel(x, y)) > 200 && QColor(card.pixel(x, y)).lightness() > 110) lowest = y;
            ASSERT_GE(lowest, 0) << "text drawn";
            EXPECT_LT(lowest, card.height() - 8) << "the last line above the bottom padding";
        }
    });
}

TEST_F(DragToSwitchTipPanelTest, ADropPreviewUnderTheTipMovesItOffTheZoneUntilThePreviewGoes) {
    const QRectF screen(0, 30, 1280, 770);
    const QRectF home(430, 335, 420, 80);  // over the screen's middle
    struct Case {
        const char* zone;
        QRectF preview;
        std::optional<QRectF> expected;  // none: out of sight
    };
    const Case cases[] = {
        // A zone away from the tip leaves it where it is.
        {"top left quarter", QRectF(0, 30, 400, 300), home},
        // Halves: the tip goes to the other half, as near its place as that half allows.
        {"left half", QRectF(0, 30, 640, 770), QRectF(664, 335, 420, 80)},
        {"right half", QRectF(640, 30, 640, 770), QRectF(196, 335, 420, 80)},
        {"top half", QRectF(0, 30, 1280, 385), QRectF(430, 439, 420, 80)},
        {"bottom half", QRectF(0, 400, 1280, 400), QRectF(430, 296, 420, 80)},
        // No band beside the zone has room for it.
        {"middle column", QRectF(386, 30, 508, 770), std::nullopt},
        {"maximised", screen, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const std::optional<QRectF> placed = DragToSwitchTipPanel::placedAwayFrom(home, screen, c.preview);
        EXPECT_EQ(placed, c.expected);
        if (!placed) continue;
        EXPECT_TRUE(screen.contains(*placed));
        EXPECT_FALSE(placed->intersects(c.preview) && *placed != home);
    }

    // The tip on screen follows the drag's preview, steps away from one it cannot avoid, and
    // goes back home when the preview is hidden.
    DragToSwitchTipPanel* tip = DragToSwitchTipPanel::present(desktop().platform());
    const QRect start = tip->geometry();
    const platform::ScreenInfo main = desktop().screens.screens().first();
    const QRectF work = main.visibleFrame;
    const QRectF leftHalf(work.left(), work.top(), work.width() / 2, work.height());
    WindowTilingDragController& drag = WindowTilingDragController::shared();
    emit drag.previewFrameChanged(leftHalf);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_FALSE(QRectF(tip->geometry()).intersects(leftHalf));
    EXPECT_TRUE(work.contains(QRectF(tip->geometry())));
    emit drag.previewFrameChanged(work);
    EXPECT_FALSE(tip->isVisible());
    emit drag.previewFrameChanged(QRectF());
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->geometry(), start);
    tip->close();
}

}  // namespace
}  // namespace wendlow
