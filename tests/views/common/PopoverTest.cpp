#include "views/common/Popover.h"

#include "support/TestEnvironment.h"

#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>

namespace wendlow {
namespace WENDLOW_UNIT {

class PopoverTest : public test::WendlowTest {};

TEST_F(PopoverTest, TakesTheKeyboardForTheClickAndClosesOnEscapeOrWhenItLosesIt) {
    desktop().focus.userFocuses(5001, 100);
    Popover popover(new QLabel("Spaces"));
    QSignalSpy closed(&popover, &Popover::closed);

    popover.showFor(QRect(900, 0, 40, 24), 120);
    EXPECT_TRUE(popover.isVisible());
    EXPECT_TRUE(popover.isKey());
    EXPECT_EQ(desktop().focus.requestTimes().last(), 120u);
    desktop().focus.userFocuses(5002, 130);  // a click into another app's window
    EXPECT_FALSE(popover.isVisible());
    EXPECT_EQ(closed.count(), 1);

    popover.showFor(QRect(900, 0, 40, 24), 140);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&popover, &escape);
    EXPECT_FALSE(popover.isVisible());
    EXPECT_EQ(closed.count(), 2);
}

// Placed flush with its screen's edge at a fractional scale, a popover still ends inside the
// screen in device pixels, as Qt rounds its place and its size apart: at 1.5× on a 768-line
// screen a 485-high popover at y 283 would end on line 1153 of 1152.
TEST_F(PopoverTest, EndsInsideItsScreenInDevicePixelsAtAFractionalScale) {
    struct Case {
        double scale;
        int height;
    } cases[] = {{1.0, 485}, {1.5, 485}, {1.5, 484}, {1.25, 485}, {1.75, 471}, {2.0, 485}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.height);
        QList<platform::ScreenInfo> screens = desktop().screens.screens();
        ASSERT_FALSE(screens.isEmpty());
        screens[0].frame = QRectF(0, 0, 1366, 768);
        screens[0].visibleFrame = screens[0].frame;
        screens[0].scale = c.scale;
        desktop().screens.setScreens(screens);
        auto* content = new QLabel("Layouts");
        content->setFixedSize(437, c.height);
        Popover popover(content);
        // Below an anchor with too little room under it, and at the right edge.
        const QPoint at = popover.positionFor(QRect(1300, 266, 51, 30));
        const QSize size = popover.sizeHint().expandedTo(popover.minimumSizeHint());
        EXPECT_LE(qRound(at.y() * c.scale) + qRound(size.height() * c.scale), qRound(768 * c.scale));
        EXPECT_LE(qRound(at.x() * c.scale) + qRound(size.width() * c.scale), qRound(1366 * c.scale));
        EXPECT_GE(at.y() + size.height(), 768 - 1) << "it moves no further than a pixel";
    }
}

}  // namespace
}  // namespace wendlow
