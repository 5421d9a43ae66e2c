/*
 * Checks how the tiling manager turns stored defaults into settings, and how changes flow back to
 * the store and on to the drag controller, placer and tray. Loading is tested with a table of raw
 * values, one fresh manager per row. Changes are tested with recording doubles whose shared log
 * gives the exact calls in order. The last test follows the suggested grid shortcut as the
 * keyboard layout changes. Values must be stored before the first tiling() call after a reset,
 * because that call loads them.
 */
#include "services/windowlayout/WindowTilingManager.h"

#include "platform/sim/SimDesktop.h"
#include "services/core/Shared.h"
#include "support/TestEnvironment.h"
#include "support/fakes/FakeWindowTilingDragController.h"

using namespace wendlow;

namespace WENDLOW_UNIT {

class WindowTilingSettingsTest : public test::WendlowTest {
protected:
    WindowTilingManager& tiling() { return WindowTilingManager::shared(); }
    // An invalid QVariant removes the key, which is how an empty {} in the tables comes to mean
    // "absent".
    void put(const QString& key, const QVariant& v) {
        if (v.isValid())
            env().defaults().setValue(key, v);
        else
            env().defaults().remove(key);
    }
};

// Three kinds of reading are covered. The gap must be a number and is held to 0 through 32, so 40
// gives 32, -3 gives 0, and the text "12" falls back to 2. Most switches accept a real Boolean and
// otherwise use their fallback, so the text "false" still reads as true. Modes need an exact
// match: "Drag" and "grid " with its trailing space both fall back.
TEST_F(WindowTilingSettingsTest, EveryKeyLoadsWithItsFallback) {
    using M = WindowTilingManager;
    // Each row: key, stored value (invalid: absent), and what the manager reads back.
    const struct {
        const char* key;
        QVariant stored;
        std::function<QVariant(const M&)> read;
        // The template tells absent from unknown: no value gives "thin", an unknown name gives
        // "classic", and "custom" is kept.
        QVariant expected;
    } cases[] = {
        {"tiling.gap", {}, [](const M& m) { return QVariant(m.gap()); }, 2.0},
        {"tiling.gap", 40, [](const M& m) { return QVariant(m.gap()); }, 32.0},
        {"tiling.gap", -3.0, [](const M& m) { return QVariant(m.gap()); }, 0.0},
        {"tiling.gap", "12", [](const M& m) { return QVariant(m.gap()); }, 2.0},
        {"tiling.gap", 7.5, [](const M& m) { return QVariant(m.gap()); }, 7.5},
        {"tiling.enabled", {}, [](const M& m) { return QVariant(m.tilingEnabled()); }, true},
        {"tiling.enabled", "false", [](const M& m) { return QVariant(m.tilingEnabled()); }, true},
        {"tiling.enabled", false, [](const M& m) { return QVariant(m.tilingEnabled()); }, false},
        {"tiling.shortcutsEnabled", 0, [](const M& m) { return QVariant(m.shortcutsEnabled()); }, true},
        {"tiling.dragEnabled", false, [](const M& m) { return QVariant(m.dragEnabled()); }, false},
        {"tiling.learnsWindowPlacement", "no", [](const M& m) { return QVariant(m.learnsWindowPlacement()); }, true},
        {"tiling.autoPlaceEnabled", false, [](const M& m) { return QVariant(m.autoPlaceEnabled()); }, false},
        {"tiling.autoPlaceEveryWindow", {}, [](const M& m) { return QVariant(m.autoPlaceEveryWindow()); }, true},
        {"tiling.quickPickEnabled", {}, [](const M& m) { return QVariant(m.quickPickEnabled()); }, true},
        {"tiling.animateArrange", 1, [](const M& m) { return QVariant(m.animateArrange()); }, true},
        // The database's own Boolean reading: text and numbers convert, absent is false.
        {"tiling.wideColumns", {}, [](const M& m) { return QVariant(m.wideColumns()); }, false},
        {"tiling.wideColumns", "YES", [](const M& m) { return QVariant(m.wideColumns()); }, true},
        {"tiling.rightClickDrag", 1, [](const M& m) { return QVariant(m.rightClickDragEnabled()); }, true},
        {"tiling.hideOtherApps", {}, [](const M& m) { return QVariant(m.hideOtherApps()); }, false},
        {"tiling.dropAnywhereInCell", true, [](const M& m) { return QVariant(m.dropAnywhereInCell()); }, true},
        {"tiling.gridMirrored", "1", [](const M& m) { return QVariant(m.gridMirrored()); }, true},
        {"tiling.arrangementMode", "Drag", [](const M& m) { return QVariant(m.arrangementMode()); }, "arrange"},
        {"tiling.arrangementMode", "drag", [](const M& m) { return QVariant(m.arrangementMode()); }, "drag"},
        {"tiling.dragDestination", "grid ", [](const M& m) { return QVariant(m.dragDestination()); }, "zones"},
        {"tiling.dragDestination", "grid", [](const M& m) { return QVariant(m.dragDestination()); }, "grid"},
        {"tiling.dragActivation", {}, [](const M& m) { return QVariant(m.dragActivation()); }, "tap"},
        {"tiling.dragActivation", "wiggle", [](const M& m) { return QVariant(m.dragActivation()); }, "wiggle"},
        {"tiling.dragModifier", {}, [](const M& m) { return QVariant(m.dragModifier()); }, "command"},
        {"tiling.preferredLayoutID", {}, [](const M& m) { return QVariant(m.preferredLayoutID()); }, "builtin.quarters"},
        {"tiling.gridStyleTemplate", {}, [](const M& m) { return QVariant(m.gridStyleTemplate()); }, "thin"},
        {"tiling.gridStyleTemplate", "nosuchlook", [](const M& m) { return QVariant(m.gridStyleTemplate()); }, "classic"},
        {"tiling.gridStyleTemplate", "custom", [](const M& m) { return QVariant(m.gridStyleTemplate()); }, "custom"},
    };
    for (const auto& c : cases) {
        // The manager from the previous row has already loaded its settings, so it must go before
        // new values are stored.
        SharedRegistry::resetAll();
        for (const char* key : {"tiling.gap", "tiling.enabled", "tiling.wideColumns", "tiling.arrangementMode"})
            put(key, {});
        // Sets or removes the row's own key, so a value left by an earlier row for the same key
        // cannot leak into this one.
        put(c.key, c.stored);
        // Read back after storing, so the later comparison is with what the store itself returns.
        // For an absent key both sides are invalid, which proves that no fallback was written.
        const QVariant before = env().defaults().value(c.key);
        EXPECT_EQ(c.read(tiling()), c.expected) << c.key << " " << c.stored.toString().toStdString();
        // Loading never rewrites a value, even one that fell back.
        EXPECT_EQ(env().defaults().value(c.key), before) << c.key;
    }

    // Fresh install: the thin look and nothing written but the layouts.
    SharedRegistry::resetAll();
    env().defaults().remove("tiling.gridStyleTemplate");
    // A plain GridStyle{} is stored without a template name. The thin look must win over it, and
    // the choice must not be saved as a template.
    env().defaults().setValue("tiling.gridStyle", GridStyle{}.encoded());
    EXPECT_EQ(tiling().gridStyle(), GridStyleTemplate::named("thin")->style);
    EXPECT_FALSE(env().defaults().contains("tiling.gridStyleTemplate"));
}

TEST_F(WindowTilingSettingsTest, AssignmentsWriteThroughWithTheirSideEffects) {
    // The doubles must be installed before the manager is used, so that its calls land in the log.
    // The log is declared first because the doubles and the lambda below both work on it.
    test::TilingCallLog log;
    test::installTilingDoubles(log);
    auto& m = tiling();
    // Clears the log before the change and returns a copy afterwards. The entries themselves stay
    // in the log until the next use.
    auto effects = [&](const std::function<void()>& change) {
        log.calls.clear();
        change();
        return log.calls;
    };

    // Before start only the stored values change; the grid still closes when tiling goes off.
    EXPECT_EQ(effects([&] { m.setDragEnabled(false); }), QStringList{});
    EXPECT_EQ(effects([&] { m.setArrangementMode("arrange"); }), QStringList{});
    EXPECT_EQ(effects([&] { m.setAutoPlaceEnabled(false); }), QStringList{});
    EXPECT_EQ(effects([&] { m.setTilingEnabled(false); }), QStringList{"tray.finish:expand"});
    // Tiling is switched back on without the helper, so the log is not cleared and still holds the
    // "tray.finish:expand" of the line before.
    m.setTilingEnabled(true);

    m.start();
    // The first entry is that leftover; start() adds the other three. Their order is part of the
    // check.
    EXPECT_EQ(log.calls, (QStringList{"tray.finish:expand", "drag.start", "placer.start", "tray.recoverFromJournal"}));
    // The rows run in order on one started manager, so each builds on the state left by those
    // before it. Automatic placement, for example, was switched off before the start and is
    // switched on here, and tiling is off from its row to the end of the table. The gap is stored
    // as the 40 it was given; the limit of 32 applies on loading.
    const struct {
        const char* name;
        std::function<void()> change;
        QStringList calls;
        const char* key;
        QVariant stored;
    } cases[] = {
        {"drag setting, no grid", [&] { m.setDropAnywhereInCell(true); }, {"drag.reset"}, "tiling.dropAnywhereInCell", true},
        {"destination", [&] { m.setDragDestination("grid"); }, {"drag.destinationChanged"}, "tiling.dragDestination", "grid"},
        {"style", [&] { m.setGridStyle(GridStyle{}); }, {"drag.refreshGridStyle"}, "tiling.gridStyle", GridStyle{}.encoded()},
        {"gap, not clamped", [&] { m.setGap(40); }, {}, "tiling.gap", 40.0},
        {"placer", [&] { m.setAutoPlaceEnabled(true); }, {"placer.refresh"}, "tiling.autoPlaceEnabled", true},
        {"tiling off", [&] { m.setTilingEnabled(false); },
         {"tray.finish:expand", "drag.reset", "placer.refresh"}, "tiling.enabled", false},
        {"mode arrange closes", [&] { m.setArrangementMode("arrange"); }, {"tray.finish:expand"}, "tiling.arrangementMode", "arrange"},
        {"template", [&] { m.setGridStyleTemplate("custom"); }, {}, "tiling.gridStyleTemplate", "custom"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(effects(c.change), c.calls) << c.name;
        EXPECT_EQ(env().defaults().value(c.key), c.stored) << c.name;
    }

    // With a grid open, drag settings also rebuild its panels.
    m.setTilingEnabled(true);
    m.openGrid(*m.layout("builtin.columns"));
    EXPECT_EQ(effects([&] { m.setQuickPickEnabled(false); }), (QStringList{"drag.reset", "drag.updateGridPanels"}));

    // A clamped style is what gets stored.
    GridStyle wild;
    wild.thickness = 50;
    m.setGridStyle(wild);
    // The manager keeps the thickness it was given while the store receives the clamped style, so
    // the two can differ until the next load.
    EXPECT_EQ(m.gridStyle().thickness, 50);
    EXPECT_EQ(env().defaults().dataValue("tiling.gridStyle"), wild.clamped().encoded());
}

TEST_F(WindowTilingSettingsTest, TheGridHotkeyFollowsAGermanKeyboard) {
    // The cast relies on the test environment using the simulated platform, where the layout code
    // can be set directly.
    auto& keyboard = static_cast<platform::sim::SimKeyboardLayout&>(*env().platform().keyboard);
    // Key code first, then the modifier mask.
    const KeyboardShortcut suggestion{24, 0x100};

    // Another layout: nothing stored, nothing written.
    EXPECT_TRUE(tiling().shortcuts().isEmpty());
    EXPECT_FALSE(env().defaults().contains("tiling.shortcuts"));

    // The suggestion is chosen while loading, so a new manager is needed to see the German layout.
    // It appears before start() is called and is written to the store at once.
    SharedRegistry::resetAll();
    keyboard.setLayoutCode("de");
    EXPECT_EQ(tiling().shortcuts().value("layout.picker"), suggestion);
    EXPECT_EQ(decodeShortcutMap(env().defaults().dataValue("tiling.shortcuts"))->value("layout.picker"), suggestion);

    // Started, a layout change follows while the suggestion is used.
    tiling().start();
    // Layout changes reach the manager through queued work, so each one needs runPending() before
    // its effect can be checked. Leaving the German layout takes the suggestion away again.
    keyboard.setLayoutCode("us");
    env().runPending();
    EXPECT_FALSE(tiling().shortcuts().contains("layout.picker"));
    keyboard.setLayoutCode("de");
    env().runPending();
    EXPECT_EQ(tiling().shortcuts().value("layout.picker"), suggestion);

    // The user's own chord ends the following.
    QMap<QString, KeyboardShortcut> own{{"layout.picker", {5, 0x1000}}};
    // Assigning a chord other than the suggestion switches the following off, and the stored flag
    // carries that over to later starts.
    tiling().setShortcuts(own);
    EXPECT_FALSE(tiling().usesSuggestedGridShortcut());
    EXPECT_EQ(env().defaults().value("tiling.usesSuggestedGridShortcut"), QVariant(false));
    // This same switch removed the suggestion earlier; the user's chord has to survive it.
    keyboard.setLayoutCode("us");
    env().runPending();
    EXPECT_EQ(tiling().shortcuts(), own);
}

}  // namespace
