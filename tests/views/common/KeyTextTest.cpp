/*
 * Checks the text of key hints across the menu bar, onboarding, switcher, tiling and settings
 * views, once with symbols and once with words. A table pairs each place with a function that
 * produces its text and the two results expected. The test installs a formatter on the platform,
 * asks each place for its text afresh and compares, so a place that writes a key mark by itself
 * fails in the words round.
 */
#include "views/common/KeyText.h"

#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "support/SpacesOnDesktop.h"
#include "support/TestEnvironment.h"
#include "views/menubar/CompactSpaceRow.h"
#include "views/notch/DragToSwitchTipPanel.h"
#include "views/onboarding/GridTryOutSteps.h"
#include "views/spacesettings/SpaceConfigEditor.h"
#include "views/switcher/WindowTabRowView.h"
#include "views/tiling/WindowLayoutCarousel.h"

#include <functional>

namespace wendlow {
namespace WENDLOW_UNIT {

using platform::KeyFormatter;

class KeyTextTest : public test::WendlowTest {
protected:
    void SetUp() override {
        test::WendlowTest::SetUp();
        test::publishSpaces(env());
    }
};

// Every place that draws a key by itself, in each way the desktop may name keys: the words
// carry no mark of another desktop.
TEST_F(KeyTextTest, EveryDrawnKeyFollowsTheFormatter) {
    // Each call stores the shortcut for Space 5 again, so both rows can use the same Space: index
    // 2 gets key code 19 and index 9 gets 25. The modifier 0x1000 is what shows as ⌃ or Ctrl.
    const auto rowHint = [](int index) {
        // The row shows the Space's own shortcut: Ctrl and the digit (key codes 19 and 25).
        SettingsManager::shared().setShortcut(KeyboardShortcut{index == 9 ? 25u : 19u, 0x1000}, 5);
        CompactSpaceRow::Values v;
        v.space.id = 5;
        v.space.indexOnDisplay = index;
        v.name = SettingsManager::shared().name(5, index);
        return CompactSpaceRow(v, MenuBarColors::forDarkMode(true), false).hintText();
    };
    // The text is held as a function, not a string, because it has to be produced after the
    // formatter is set; each one runs twice, once per style.
    struct Place {
        const char* where;
        std::function<QString()> drawn;
        const char* symbols;
        const char* words;
    };
    const Place places[] = {
        {"tray dropdown row", [&] { return rowHint(2); }, "⌃2", "Ctrl+2"},
        {"tray dropdown row, ninth", [&] { return rowHint(9); }, "⌃9", "Ctrl+9"},
        {"drag caption, tap", [] { return WindowTilingDragController::previewHint(QStringLiteral("tap")); },
         "Release mouse to place  ·  Tap ⌘ to switch  ·  Esc exits",
         "Release mouse to place  ·  Tap Super to switch  ·  Esc exits"},
        {"drag caption, hold", [] { return WindowTilingDragController::previewHint(QStringLiteral("hold")); },
         "Release to place  ·  Esc to cancel", "Release to place  ·  Esc to cancel"},
        {"Space sheet's Shortcut tab picture", [] { return SpaceConfigEditor::tabKeyCap(2); }, "⌘", "Super"},
        {"Space sheet's other tab pictures", [] { return SpaceConfigEditor::tabKeyCap(0) + SpaceConfigEditor::tabKeyCap(1); },
         "", ""},
        // Texts that join a key to other words read as sentences in words too.
        {"first run's split step", [] { return GridTryOutSteps::steps(std::nullopt).value(2).detail.value_or(""); },
         "with the grid open, hold ⌘, then click a cell to split it or drag a divider",
         "with the grid open, hold Super, then click a cell to split it or drag a divider"},
        {"grid toolbar's edit mode", [] { return WindowLayoutCarousel::editModeText(); }, "Edit ⌘", "Edit (Super)"},
        {"layout row's pills", [] { return WindowTabRowView::smartPillText() + " / " + WindowTabRowView::manualPillText(); },
         "Smart ↩ / Manual ⇧↩", "Smart (Return) / Manual (Shift+Return)"},
        {"drag-to-switch tip, pinning", [] { return DragToSwitchTipPanel::line(true, DragSwitchModifier::shift); },
         "Drag a window, click ⇧ to pin the spaces bar, drop it on a space to switch",
         "Drag a window, press Shift to pin the spaces bar, drop it on a space to switch"},
        {"drag-to-switch tip, holding", [] { return DragToSwitchTipPanel::line(false, DragSwitchModifier::option); },
         "Hold ⌥ while dragging, drag left/right to select, release to switch",
         "Hold Alt while dragging, drag left/right to select, release to switch"},
    };
    // The platform is given a pointer to one of these, so they are named objects that outlive the
    // loop.
    const KeyFormatter words(KeyFormatter::Style::words);
    const KeyFormatter symbols(KeyFormatter::Style::symbols);
    for (const KeyFormatter* formatter : {&symbols, &words}) {
        // Has to be set before the inner loop calls drawn(), which reads the formatter in force at
        // that moment.
        env().platform().keyFormatter = formatter;
        const bool inWords = formatter == &words;
        for (const Place& place : places) {
            const QString drawn = place.drawn();
            // The expected strings hold marks outside ASCII, so they are decoded as UTF-8
            // explicitly.
            EXPECT_EQ(drawn, QString::fromUtf8(inWords ? place.words : place.symbols)) << place.where;
            if (!inWords) continue;
            // This looks at the drawn text apart from the table, so a mark copied by mistake into
            // the words column, which would pass the comparison above, still fails here.
            for (const QChar mark : QStringLiteral("⌘⌥⌃⇧↩↵")) EXPECT_FALSE(drawn.contains(mark)) << place.where;
        }
    }
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow
