/*
 * Checks that the page's first group tells the user which key brings up the drop targets while a
 * window is dragged. One page stays open while the shared tiling manager is changed, so each case
 * tests the update of an existing page, not just its first build.
 */
#include "views/windowsettings/WindowDraggingPage.h"

#include "platform/KeyFormatter.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/TestEnvironment.h"
#include "views/settingskit/SettingsGroup.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace wendlow;

namespace WENDLOW_UNIT {

class WindowDraggingPageTest : public test::WendlowTest {};

// A drag alone shows no targets: the group says which key does, as the setting is now, and
// follows a change of it.
TEST_F(WindowDraggingPageTest, TheDragToTileSummaryNamesTheKeyThatShowsTheTargets) {
    const platform::KeyFormatter& keys = platform::KeyFormatter::current();
    // Key names come from the formatter in use, so the expected text holds wherever keys are named
    // differently.
    const QString super = keys.modifier(0x100);
    const struct {
        QString activation, modifier, phrase;
    } cases[] = {
        {"tap", "command", "and tap " + super + " once: drop targets appear"},
        {"hold", "command", "and hold " + super + ": drop targets appear"},
        {"hold", "controlOption", "and hold " + keys.chord(0x1000 | 0x800, QString()) + ": drop targets appear"},
    };
    WindowTilingManager& manager = WindowTilingManager::shared();
    ASSERT_EQ(manager.dragActivation(), "tap") << "tapping is the default";
    WindowDraggingPage page;
    SettingsGroup* group = page.groups().first();
    ASSERT_EQ(group->title(), "Drag to tile");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phrase.toStdString());
        manager.setDragActivation(c.activation);
        manager.setDragModifier(c.modifier);
        // A missing summary turns into an empty string, which fails the comparison below with a
        // readable message instead of throwing.
        const QString summary = group->options().summary.value_or(QString());
        // Only the start of the summary is compared; what follows the phrase is free to change.
        EXPECT_TRUE(summary.startsWith("Drag any window by its title bar " + c.phrase)) << summary.toStdString();
        // The options hold the text as data. The labels are searched too, because a header built
        // earlier could still show the old one.
        const QList<QLabel*> labels = group->header()->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(), [&](QLabel* l) { return l->text() == summary; }))
            << "the shown summary follows the setting";
    }
}

}  // namespace
