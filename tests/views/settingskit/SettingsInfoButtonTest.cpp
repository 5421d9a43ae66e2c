/*
 * Plays short scripts of pointer, click and time steps against an info button and checks whether
 * its popover is shown and pinned afterwards. Hovering shows the popover only after a delay, while
 * a click shows and pins it at once. Time moves only through the test environment's advance(), so
 * the delay can be met to the hundredth of a second without waiting. A last test deletes the
 * button while its delayed check is still due.
 */
#include "views/settingskit/SettingsInfoButton.h"

#include "support/TestEnvironment.h"

namespace wendlow {
namespace WENDLOW_UNIT {

class SettingsInfoButtonTest : public test::WendlowTest {};

// Steps: "enter", "leave", "click", "closed" (the popover closed by itself) or "+s" (seconds pass).
TEST_F(SettingsInfoButtonTest, HoverShowsAfterTheDelayAndAClickPins) {
    struct Case {
        const char* name;
        QStringList steps;
        bool shown;
        bool pinned;
    };
    // The delay is 0.25 s: 0.24 leaves the popover hidden and 0.25 shows it. In the re-entry case
    // 0.1 + 0.1 + 0.05 reaches 0.25 since the first entry, although the pointer has been back for
    // only 0.05.
    const QList<Case> cases{
        {"hover shorter than the delay", {"enter", "+0.24"}, false, false},
        {"hover for the delay", {"enter", "+0.25"}, true, false},
        {"leaving before the delay", {"enter", "+0.1", "leave", "+0.3"}, false, false},
        {"leaving hides", {"enter", "+0.3", "leave"}, false, false},
        // The first entry's check is not cancelled: it fires 0.25 s after that entry.
        {"re-entering within the delay", {"enter", "+0.1", "leave", "+0.1", "enter", "+0.05"}, true, false},
        {"a click shows at once", {"enter", "click"}, true, true},
        {"a pinned popover stays when the pointer leaves", {"enter", "click", "leave", "+1"}, true, true},
        {"a second click closes it over the button", {"enter", "click", "+1", "click"}, false, false},
        {"closing it elsewhere unpins", {"enter", "click", "leave", "closed"}, false, false},
        {"after an unpin the next hover waits again", {"click", "closed", "enter", "+0.2"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsInfoButton button(QStringLiteral("Explains the row."));
        button.show();
        for (const QString& step : c.steps) {
            if (step == QLatin1String("enter")) button.pointerEntered();
            else if (step == QLatin1String("leave")) button.pointerLeft();
            else if (step == QLatin1String("click")) button.clicked();
            else if (step == QLatin1String("closed")) button.popover()->orderOut();
            else env().advance(step.mid(1).toDouble());
        }
        EXPECT_EQ(button.isShown(), c.shown);
        EXPECT_EQ(button.isPinned(), c.pinned);
        // popover() may be null for a button that has shown nothing yet, hence the test before
        // isVisible().
        EXPECT_EQ(button.popover() && button.popover()->isVisible(), c.shown);
        EXPECT_EQ(button.accessibleName(), QStringLiteral("More information"));
    }
}

TEST_F(SettingsInfoButtonTest, APendingCheckOutlivingTheButtonIsDropped) {
    auto* button = new SettingsInfoButton(QStringLiteral("text"));
    button->pointerEntered();
    delete button;
    env().advance(0.3);  // must not touch the deleted button
    SUCCEED();
}

}  // namespace
}  // namespace wendlow
