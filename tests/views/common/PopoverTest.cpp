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

}  // namespace
}  // namespace wendlow
