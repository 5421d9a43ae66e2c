/*
 * Pins down the quick-action table, the automations built from it, the search for and installing
 * of Focus shortcuts, the order of window layouts, and the commands a desktop runs for the same
 * actions. The tests drive the shared AutomationRunner against a simulated desktop, where a
 * responder supplies each process result and the process list records what was started. Callbacks,
 * timed steps and toasts are looked at after env() has drained the queue or moved the clock. The
 * desktop fixture swaps in command-based settings, so its tests compare exact program names and
 * argument lists.
 */
#include "services/automations/AutomationRunner.h"
#include "services/automations/SpaceAutomationLayouts.h"
#include "services/automations/ToastManager.h"
#include "support/TestEnvironment.h"

using namespace wendlow;
using platform::ProcessResult;

namespace WENDLOW_UNIT {

class QuickActionsTest : public test::WendlowTest {
protected:
    AutomationRunner& runner() { return AutomationRunner::shared(); }
};

// The order of the table matters as well as its content: the tests below pick entries by index,
// such as 4 for Pomodoro and 0 for Mute.
TEST_F(QuickActionsTest, TheTableAndTheAutomationsMadeFromIt) {
    const QList<AutomationRunner::QuickAction>& table = AutomationRunner::quickActions();
    QStringList names;
    for (const auto& q : table) names << q.name;
    EXPECT_EQ(names, (QStringList{"Mute", "Unmute", "Focus Mode", "Focus Music", "Pomodoro", "Stage Manager",
                                  "Stage Manager Off", "Dark Mode", "Light Mode", "Night Shift", "True Tone Off"}));
    EXPECT_EQ(table[3].onEnterScript,
              "tell application \"Spotify\"\n    if player state is not playing then\n        play track "
              "\"spotify:playlist:37i9dQZF1DX4sWSpwq3LiO\"\n    end if\nend tell");
    // Tries one shortcut name, then the other; the closing `|| true` makes the line end with
    // status 0 even when neither can be run.
    EXPECT_EQ(table[2].onExitScript,
              "shortcuts run \"Wendlow Disable Focus\" 2>/dev/null || shortcuts run \"Disable Focus\" 2>/dev/null || true");

    const AutomationRunner::QuickAction& pomodoro = table[4];
    const SpaceAutomation enter = AutomationRunner::automation(pomodoro, AutomationTrigger::onEnter);
    const SpaceAutomation exit = AutomationRunner::automation(pomodoro, AutomationTrigger::onExit);
    // A manual trigger gets the exit script, not the enter one: a click on Pomodoro carries
    // "pomodoro:stop", the same config as leaving the space.
    const SpaceAutomation click = AutomationRunner::automation(pomodoro, AutomationTrigger::manual);
    EXPECT_EQ(enter.config, (QMap<QString, QString>{{"script", "pomodoro:start"}, {"typeName", "Pomodoro"},
                                                    {"displayName", "Start 25-min focus timer"}}));
    EXPECT_EQ(exit.config, (QMap<QString, QString>{{"script", "pomodoro:stop"}, {"typeName", "Pomodoro"},
                                                   {"displayName", "Cancel timer"}}));
    EXPECT_EQ(click.config, exit.config);
    EXPECT_EQ(click.trigger, AutomationTrigger::manual);
    EXPECT_EQ(enter.type, AutomationType::runScript);
    EXPECT_TRUE(enter.enabled);
    // Two automations made from one table entry must not share an id, or they could not be told
    // apart once stored.
    EXPECT_NE(enter.id, exit.id);
    EXPECT_EQ(enter.toastIcon(), "timer");
    EXPECT_EQ(exit.toastIcon(), "timer");
    // Every quick action's icon is also its toasts' icon.
    for (const auto& q : table)
        EXPECT_EQ(AutomationRunner::automation(q, AutomationTrigger::onEnter).toastIcon(), q.icon) << q.name.toStdString();
}

// The answer is true only when both an enable and a disable name occur in the output. Text around
// the names does not matter, so "Enable Focus Now" counts, while the enable name alone gives
// false.
TEST_F(QuickActionsTest, FocusShortcutsAreFoundByPlainSubstrings) {
    const struct {
        std::optional<QByteArray> output;  // none: the tool cannot be started
        bool answer;
    } cases[] = {
        {QByteArray("Enable Focus Now\nDisable Focus Later\n"), true},
        {QByteArray("Wendlow Enable Focus\nWendlow Disable Focus\n"), true},
        {QByteArray("Wendlow Enable Focus\n"), false},
        {QByteArray("Enable Focus\xff\nDisable Focus\n"), false},  // not UTF-8: counts as empty
        {std::nullopt, false},
    };
    for (const auto& c : cases) {
        desktop().processes.setResponder([&](const QString&, const QStringList&) {
            ProcessResult r;
            r.started = c.output.has_value();
            r.exitCode = r.started ? 0 : -1;
            r.standardOutput = c.output.value_or(QByteArray());
            return r;
        });
        // Left empty until the callback runs, so that "not answered yet" can be told from the
        // answer false.
        std::optional<bool> answer;
        runner().checkFocusShortcuts([&](bool both) { answer = both; });
        EXPECT_EQ(answer, std::nullopt);  // always on a later turn of the main queue
        env().runPending();
        EXPECT_EQ(answer, c.answer) << c.output.value_or("(cannot start)").toStdString();
        EXPECT_EQ(desktop().processes.runs().last(),
                  (QPair<QString, QStringList>{"/usr/bin/shortcuts", {"list"}}));
    }
}

TEST_F(QuickActionsTest, InstallingOpensTheLinksAndTheGuideOnTime) {
    // Not configured (as built): the guide to making them by hand.
    runner().installFocusShortcuts();
    EXPECT_EQ(desktop().workspace.openedURLs(), QList<QUrl>{QUrl("shortcuts://")});
    // 0.49 s and then 0.01 s bracket the delay: no alert just before 0.5 s, one alert on reaching
    // it.
    env().advance(0.49);
    EXPECT_TRUE(desktop().alerts.shown().isEmpty());
    env().advance(0.01);
    ASSERT_EQ(desktop().alerts.shown().size(), 1);
    EXPECT_EQ(desktop().alerts.shown()[0].message, "Create Focus Shortcuts");
    EXPECT_EQ(desktop().alerts.shown()[0].buttons, QStringList{"OK"});

    // Configured: the first link at once, the alert at 0.3 s, the second link at 1.0 s.
    runner().enableFocusShortcutLink = "https://example.org/enable";
    runner().disableFocusShortcutLink = "https://example.org/disable";
    // Drops the guide's alert, so that the size of 1 checked below counts only the alert of the
    // second install.
    desktop().alerts.clearShown();
    runner().installFocusShortcuts();
    EXPECT_EQ(desktop().workspace.openedURLs().last(), QUrl("https://example.org/enable"));
    env().advance(0.3);
    ASSERT_EQ(desktop().alerts.shown().size(), 1);
    EXPECT_EQ(desktop().alerts.shown()[0].message, "Install Focus Shortcuts");
    EXPECT_EQ(desktop().workspace.openedURLs().size(), 2);
    // 0.3 s plus 0.7 s reaches the 1.0 s at which the second link opens.
    env().advance(0.7);
    EXPECT_EQ(desktop().workspace.openedURLs().last(), QUrl("https://example.org/disable"));
}

TEST_F(QuickActionsTest, AHangingShortcutsListIsTerminatedAfterFifteenSeconds) {
    // A run time without a value makes a process that never ends by itself, so only the runner's
    // own limit can finish it.
    desktop().processes.setRunTime([](const QString&, const QStringList&) { return std::optional<double>(); });
    // The outer optional tells whether the callback has come, the inner one is the value it was
    // given.
    std::optional<std::optional<QByteArray>> got;
    runner().listShortcuts([&](std::optional<QByteArray> out) { got.emplace(out); });
    EXPECT_EQ(desktop().processes.startOptions().last().standardError, platform::ProcessOutput::discarded);
    env().advance(14.9);
    EXPECT_FALSE(got.has_value());
    env().advance(0.1);
    ASSERT_TRUE(got.has_value());
    // After the limit the caller gets output that is present but empty, not a missing value, so it
    // can go on as with an empty list.
    EXPECT_EQ(*got, QByteArray());
}

// The id "builtins" lands among the user's layouts, so the dot belongs to the prefix that marks a
// built-in one. Inside each group the incoming order is kept: "mine1", "builtins", "mine2".
TEST(LayoutsUserFirst, UserLayoutsComeFirstEachGroupInOrder) {
    QList<WindowGridLayout> layouts;
    for (const char* id : {"builtin.a", "mine1", "builtin.b", "builtins", "mine2"}) {
        WindowGridLayout l;
        l.id = id;
        layouts << l;
    }
    QStringList ids;
    for (const WindowGridLayout& l : layoutsUserFirst(layouts)) ids << l.id;
    EXPECT_EQ(ids, (QStringList{"mine1", "builtins", "mine2", "builtin.a", "builtin.b"}));
}

// On a desktop whose settings the quick actions change, each runs the desktop's own command
// with a fixed argument list, never a shell; restoring ones put back what was there.
class DesktopQuickActionsTest : public QuickActionsTest {
protected:
    std::unique_ptr<platform::CommandDesktopSettings> settings;
    // Read by the responder at the time of each call, so a test can change the volume state
    // halfway through.
    QString muted = "Volume: 0.40";
    void SetUp() override {
        QuickActionsTest::SetUp();
        settings = std::make_unique<platform::CommandDesktopSettings>(&desktop().processes);
        // Declares two tools and one settings key as present. This decides which quick actions the
        // desktop offers and which fail as not available.
        settings->setTools({{"wpctl", "gsettings"}, {"org.gnome.desktop.notifications show-banners"}});
        // The platform is handed a plain pointer, so the fixture keeps ownership and the object
        // must stay alive while actions run.
        env().platform().desktopSettings = settings.get();
        // Every command succeeds, but only get-volume prints something. A gsettings read thus
        // returns empty text, which the mute test relies on as its unreadable state.
        desktop().processes.setResponder([this](const QString& program, const QStringList& args) {
            ProcessResult r;
            r.started = true;
            r.exitCode = 0;
            if (program == "wpctl" && args.first() == "get-volume") r.standardOutput = muted.toUtf8();
            return r;
        });
    }
    // Returns just the processes this call started, by cutting the list at its former length. A
    // name absent from the table also gives an empty list, so spell names exactly as in the table.
    QList<QPair<QString, QStringList>> runQuickAction(const QString& name, AutomationTrigger trigger) {
        const int before = int(desktop().processes.runs().size());
        for (const auto& q : AutomationRunner::quickActions())
            if (q.name == name) runner().execute(AutomationRunner::automation(q, trigger));
        env().runPending();
        return desktop().processes.runs().mid(before);
    }
    QStringList toasts() {
        QStringList out;
        for (const ToastManager::Toast& t : ToastManager::shared().toastWindows()) out << t.message;
        return out;
    }
};

// Pomodoro is offered next to the mute and focus actions, although neither of the declared tools
// nor the settings key has to do with a timer.
TEST_F(DesktopQuickActionsTest, OnlyWhatTheDesktopCanDoIsOffered) {
    QStringList names;
    for (const auto& q : runner().offeredQuickActions()) names << q.name;
    EXPECT_EQ(names, (QStringList{"Mute", "Unmute", "Focus Mode", "Pomodoro"}));
    EXPECT_FALSE(runner().focusModeNeedsShortcuts());

    env().platform().desktopSettings = nullptr;  // the scripts' desktop offers every one
    EXPECT_EQ(runner().offeredQuickActions(), AutomationRunner::quickActions());
}

TEST_F(DesktopQuickActionsTest, MutePutsBackTheStateItFoundAndLeavesAloneWhatItDidNotChange) {
    using Runs = QList<QPair<QString, QStringList>>;
    const Runs read{{"wpctl", {"get-volume", "@DEFAULT_AUDIO_SINK@"}}};
    EXPECT_TRUE(runQuickAction("Mute", AutomationTrigger::onExit).isEmpty()) << "never entered: nothing to put back";
    EXPECT_EQ(runQuickAction("Mute", AutomationTrigger::onEnter),
              read + Runs({{"wpctl", {"set-mute", "@DEFAULT_AUDIO_SINK@", "1"}}}));
    // Leaving issues the write alone: the state to return to was kept from the read on entering.
    EXPECT_EQ(runQuickAction("Mute", AutomationTrigger::onExit), (Runs{{"wpctl", {"set-mute", "@DEFAULT_AUDIO_SINK@", "0"}}}));
    EXPECT_TRUE(runQuickAction("Mute", AutomationTrigger::onExit).isEmpty()) << "put back once";

    muted = "Volume: 0.40 [MUTED]";  // already muted: nothing to change, nothing to put back
    EXPECT_EQ(runQuickAction("Mute", AutomationTrigger::onEnter), read);
    EXPECT_TRUE(runQuickAction("Mute", AutomationTrigger::onExit).isEmpty());

    // Unreadable: leaving sets the other state.
    EXPECT_EQ(runQuickAction("Focus Mode", AutomationTrigger::onEnter),
              (Runs{{"gsettings", {"get", "org.gnome.desktop.notifications", "show-banners"}},
                    {"gsettings", {"set", "org.gnome.desktop.notifications", "show-banners", "false"}}}));
    // The read on entering gave no usable value, so leaving writes the opposite of what entering
    // wrote: false becomes true.
    EXPECT_EQ(runQuickAction("Focus Mode", AutomationTrigger::onExit),
              (Runs{{"gsettings", {"set", "org.gnome.desktop.notifications", "show-banners", "true"}}}));
    EXPECT_EQ(runner().runningCount(), 0);
    // The log names the quick action and its display text instead of the general type name "Run
    // Script".
    EXPECT_TRUE(env().logContains("Executing: Focus Mode - Enable Focus mode"));
    EXPECT_FALSE(env().logContains("Executing: Run Script"));
}

TEST_F(DesktopQuickActionsTest, AnActionTheDesktopLacksFailsAndAFailingCommandSaysSo) {
    // No process is started, yet the toast announcing the action still appears, followed by the
    // one saying it is not available.
    EXPECT_TRUE(runQuickAction("Stage Manager", AutomationTrigger::onEnter).isEmpty());
    EXPECT_TRUE(runQuickAction("Dark Mode", AutomationTrigger::onExit).isEmpty());
    EXPECT_EQ(toasts(), (QStringList{"Enable Stage Manager", "Stage Manager is not available on this desktop",
                                     "Restore previous appearance", "Dark Mode is not available on this desktop"}));

    desktop().processes.setResponder([](const QString&, const QStringList&) {
        ProcessResult r;
        r.started = true;
        r.exitCode = 1;
        return r;
    });
    runQuickAction("Unmute", AutomationTrigger::onEnter);
    // The first four toasts are still on show from the two unavailable actions, so mid(4) keeps
    // those of Unmute.
    EXPECT_EQ(toasts().mid(4), (QStringList{"Unmute audio (restore on exit)", "Unmute failed: wpctl ended with status 1"}));

    // A script the user wrote under a quick action's name runs as written.
    SpaceAutomation own = AutomationRunner::automation(AutomationRunner::quickActions()[0], AutomationTrigger::onEnter);
    // Only the script changes; the names in the config stay those of Mute. The edited text must
    // reach bash, which shows that a matching name alone does not select the desktop's command.
    own.config["script"] = "echo mine";
    runner().execute(own);
    env().runPending();
    EXPECT_EQ(desktop().processes.runs().last(), (QPair<QString, QStringList>{"/bin/bash", {"-c", "echo mine"}}));
}

}  // namespace
