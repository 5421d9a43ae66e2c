/*
 * Exercises how AutomationRunner picks the automations that are due, carries each out and reports
 * the outcome. A test stores or builds automations, calls the runner, then drains the queue or
 * advances the clock of a simulated desktop. It then compares printed lines, log lines, toasts,
 * alerts, started processes and the count of running actions. Scripts branch into built-in
 * commands, bash or the script host, while arranging windows goes on to WindowTilingManager. The
 * runner, the managers and the desktop keep their state within a test, so table-driven loops clear
 * output or remember sizes before each case.
 */
#include "services/automations/AutomationRunner.h"
#include "services/automations/PomodoroManager.h"
#include "services/automations/ToastManager.h"
#include "platform/ScriptHost.h"
#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

using namespace wendlow;
using platform::ProcessResult;

namespace WENDLOW_UNIT {

// Failure toasts are told from ordinary ones by this icon, which the expected texts append after
// the bar.
const QString kFailureIcon = QStringLiteral("exclamationmark.triangle.fill");

// Builds an enabled automation unless told otherwise, with a fresh id each time, so that equal
// configs still make distinct automations.
SpaceAutomation automation(AutomationType type, AutomationTrigger trigger, QMap<QString, QString> config,
                           bool enabled = true) {
    SpaceAutomation a;
    a.id = QUuid::createUuid();
    a.type = type;
    a.trigger = trigger;
    a.enabled = enabled;
    a.config = std::move(config);
    return a;
}

class AutomationRunnerTest : public test::WendlowTest {
protected:
    AutomationRunner& runner() { return AutomationRunner::shared(); }
    // Printed output is narrowed to the runner's own prefix, so lines from other parts cannot
    // disturb exact comparisons.
    QStringList lines() { return env().printedLines().filter("[AutomationRunner]"); }
    // The same filter over the log file's lines; tests compare it with lines() to show that both
    // places get the same text.
    QStringList logged() { return env().logLines().filter("[AutomationRunner]"); }
    QStringList toasts() {
        QStringList out;
        // Each entry is written as "message | icon"; a toast without an icon leaves nothing after
        // the bar.
        for (const ToastManager::Toast& t : ToastManager::shared().toastWindows())
            out << t.message + " | " + t.icon.value_or("");
        return out;
    }
    // The runningCount after each of its changes.
    QList<int> countTrail;
    // The trail shows overlap: two actions running together give 1, 2, 1, 0, whereas one after the
    // other would give 1, 0, 1, 0.
    void SetUp() override {
        test::WendlowTest::SetUp();
        QObject::connect(&runner(), &AutomationRunner::runningCountChanged,
                         [this] { countTrail << runner().runningCount(); });
    }
};

// Leaving A for B runs A's On Exit automations, then B's On Enter ones; all start at once,
// so a long Shortcut holds back nothing, and the count of running ones goes back to 0.
TEST_F(AutomationRunnerTest, ASpaceChangeRunsExitThenEnterAndActionsOverlap) {
    desktop().workspace.setInstalledApp("org.gnome.Calculator", "Calculator");
    // The shortcut lasts 30 s and other processes 1 s, so the script must end first if nothing
    // waits for the shortcut.
    desktop().processes.setRunTime([](const QString& program, const QStringList&) -> std::optional<double> {
        return program == AutomationRunner::shortcutsTool ? 30.0 : 1.0;
    });
    // Spaces are keyed by their number as text. Of space 4's three entries one is due on exit, as
    // one is disabled and one has the other trigger; in space 5 the manual entry is left out,
    // which gives 2.
    SettingsManager::shared().setSpaceAutomations({
        {"4",
         {automation(AutomationType::runScript, AutomationTrigger::onExit, {{"script", "echo bye"}}),
          automation(AutomationType::runScript, AutomationTrigger::onExit, {{"script", "echo off"}}, false),
          automation(AutomationType::launchApp, AutomationTrigger::onEnter, {{"bundleID", "x"}})}},
        {"5",
         {automation(AutomationType::runShortcut, AutomationTrigger::onEnter, {{"name", "Long One"}}),
          automation(AutomationType::launchApp, AutomationTrigger::onEnter,
                     {{"bundleID", "org.gnome.Calculator"}, {"appName", "Calculator"}}),
          automation(AutomationType::runShortcut, AutomationTrigger::manual, {{"name", "Later"}})}},
    });
    // Removes events recorded during setup, so that the comparison at the end sees those of the
    // two runs.
    desktop().analytics.clearEvents();

    runner().run(4, AutomationTrigger::onExit);
    runner().run(5, AutomationTrigger::onEnter);
    EXPECT_EQ(lines(), (QStringList{
                           "[AutomationRunner] Running 1 automations for space 4 on On Exit",
                           "[AutomationRunner] Executing: Run Script - echo bye",
                           "[AutomationRunner] Running 2 automations for space 5 on On Enter",
                           "[AutomationRunner] Executing: Run Shortcut - Run \"Long One\"",
                           "[AutomationRunner] Executing: Launch App - Launch Calculator",
                       }));
    // Toasts appear after the calls have returned.
    EXPECT_TRUE(toasts().isEmpty());
    env().runPending();
    EXPECT_EQ(toasts(), (QStringList{"echo bye | terminal", "Run \"Long One\" | bolt.fill",
                                     "Launch Calculator | app.badge"}));
    // Two, not three: the shortcut and the script are still running, while launching an app does
    // not enter the count.
    EXPECT_EQ(runner().runningCount(), 2);
    EXPECT_TRUE(lines().contains("[AutomationRunner] Launched app: org.gnome.Calculator"));
    EXPECT_EQ(desktop().workspace.openedApplications(),
              QStringList{"/usr/share/applications/org.gnome.Calculator.desktop"});
    // The shortcut's process comes first although the script was announced first, so the order of
    // the "Executing" lines is not the order in which processes start.
    EXPECT_EQ(desktop().processes.runs(),
              (QList<QPair<QString, QStringList>>{{"/usr/bin/shortcuts", {"run", "Long One"}},
                                                  {"/bin/bash", {"-c", "echo bye"}}}));

    env().advance(1);  // the script ends (status 0: no line)
    EXPECT_EQ(runner().runningCount(), 1);
    env().advance(29);
    EXPECT_EQ(lines().last(), "[AutomationRunner] Shortcut 'Long One' completed successfully");
    // Both start for 1 and 2, the script ends at 1 s for 1, and the shortcut ends at 30 s for 0.
    EXPECT_EQ(countTrail, (QList<int>{1, 2, 1, 0}));

    QList<QVariantMap> events;
    for (const auto& e : desktop().analytics.events())
        if (e.name == "automation_run") events << e.properties;
    // One event is recorded for each run, not for each automation. has_shortcut is also true for
    // space 4, whose one due automation is a script, so it does not stand for Run Shortcut alone.
    EXPECT_EQ(events, (QList<QVariantMap>{{{"space_id", qint64(4)}, {"has_shortcut", true}},
                                          {{"space_id", qint64(5)}, {"has_shortcut", true}}}));
}

TEST_F(AutomationRunnerTest, NothingDueWritesAndRecordsNothingAndGroupsMatchExactly) {
    // The five entries cover a disabled automation, a missing group, a blank group, a disabled
    // member of "Setup" and a group name with spaces around it.
    SettingsManager::shared().setSpaceAutomations({{"7",
        {automation(AutomationType::launchApp, AutomationTrigger::onEnter, {{"bundleID", "a"}}, false),
         automation(AutomationType::launchApp, AutomationTrigger::manual, {}),
         automation(AutomationType::launchApp, AutomationTrigger::manual, {{"group", "   "}, {"appName", "Blank"}}),
         automation(AutomationType::launchApp, AutomationTrigger::manual, {{"group", "Setup"}}, false),
         automation(AutomationType::launchApp, AutomationTrigger::manual, {{"group", " Work "}, {"appName", "Work"}})}}});
    desktop().analytics.clearEvents();

    // Two ways to have nothing due: space 7 has a single On Enter automation, which is disabled,
    // and space 8 has no entry at all.
    runner().run(7, AutomationTrigger::onEnter);
    runner().run(8, AutomationTrigger::onExit);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(desktop().analytics.events().isEmpty());

    // Manual automations with a missing or blank group belong to "Setup", hence its 2 actions; the
    // disabled one is not counted. The stored name " Work " is trimmed and matches "Work", but the
    // requested name is taken as given, so " Work" and "setup" find nothing and still write a line
    // with 0.
    const struct {
        const char* group;
        QStringList lines;
    } cases[] = {
        {"Setup", {"[AutomationRunner] Running group \"Setup\" (2 actions) for space 7",
                   "[AutomationRunner] Executing: Launch App - Launch App",
                   "[AutomationRunner] Executing: Launch App - Launch Blank"}},
        {"Work", {"[AutomationRunner] Running group \"Work\" (1 actions) for space 7",
                  "[AutomationRunner] Executing: Launch App - Launch Work"}},
        {" Work", {"[AutomationRunner] Running group \" Work\" (0 actions) for space 7"}},
        {"setup", {"[AutomationRunner] Running group \"setup\" (0 actions) for space 7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        env().clearCaptured();
        runner().runGroup(c.group, 7);
        EXPECT_EQ(lines(), c.lines);
    }
    // Running a group records no event, even when it has actions to execute.
    EXPECT_TRUE(desktop().analytics.events().isEmpty());
}

// Each script text goes to a built-in command, the shell or the script host.
TEST_F(AutomationRunnerTest, ScriptsAreRoutedByTheirTrimmedText) {
    // Matching is case-sensitive, so "Pomodoro:start" goes to bash. A text beginning
    // "pomodoro:start:" without a usable number, such as "ten" or one too large for an integer, is
    // still taken as built-in: it starts no timer and does not reach the shell. For
    // "pomodoro:start:10:x" the 10 is used and the rest ignored.
    const struct {
        const char* script;
        const char* pomodoro;  // the pomodoro afterwards: "running N" or "idle"
        const char* shell;     // the bash argument, or nothing
        const char* host;      // the script host's source, or nothing
        bool mediaKey;
    } cases[] = {
        {"  pomodoro:start\n", "running 25", nullptr, nullptr, false},
        {"Pomodoro:start", "idle", "Pomodoro:start", nullptr, false},
        {"pomodoro:start:10", "running 10", nullptr, nullptr, false},
        {"pomodoro:start:10:x", "running 10", nullptr, nullptr, false},
        {"pomodoro:start::7", "running 7", nullptr, nullptr, false},  // empty pieces are dropped
        {"pomodoro:start:", "idle", nullptr, nullptr, false},
        {"pomodoro:start:ten", "idle", nullptr, nullptr, false},
        {"pomodoro:start:99999999999999999999", "idle", nullptr, nullptr, false},
        {"mediakey:pause", "idle", nullptr, nullptr, true},
        {"mediakey:next", "idle", "mediakey:next", nullptr, false},
        {"\ntell application \"Finder\" to activate", "idle", nullptr, "tell application \"Finder\" to activate", false},
        {" display dialog \"hi\" ", "idle", nullptr, "display dialog \"hi\"", false},
        {"telling", "idle", "telling", nullptr, false},
        {" echo hi ", "idle", " echo hi ", nullptr, false},  // the shell gets the script as stored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Each case has to begin without a timer; otherwise one left by the case before would make
        // an expected "idle" read as running.
        PomodoroManager::shared().cancel(false);
        // The desktop's records keep growing through the loop, so the sizes taken here mark where
        // this case's own entries begin.
        const auto runs = desktop().processes.runs().size();
        const auto sources = desktop().scriptHost.sources().size();
        const auto keys = desktop().mediaKeys.pressed().size();
        env().clearCaptured();
        runner().runScript(c.script);
        env().runPending();
        // The clock is not advanced after the start, so whole minutes come out exactly: 1500
        // seconds divided by 60 gives "running 25".
        const QString pomodoro = PomodoroManager::shared().isRunning()
                                     ? QStringLiteral("running %1").arg(PomodoroManager::shared().remainingSeconds() / 60)
                                     : QStringLiteral("idle");
        EXPECT_EQ(pomodoro, c.pomodoro);
        const auto newRuns = desktop().processes.runs().mid(runs);
        if (c.shell)
            EXPECT_EQ(newRuns, (QList<QPair<QString, QStringList>>{{"/bin/bash", {"-c", c.shell}}}));
        else
            EXPECT_TRUE(newRuns.isEmpty());
        // The script host gets the trimmed text: the leading line break before "tell" and the
        // spaces around "display dialog" are gone.
        EXPECT_EQ(desktop().scriptHost.sources().mid(sources), c.host ? QStringList{c.host} : QStringList{});
        EXPECT_EQ(desktop().mediaKeys.pressed().size() - keys, c.mediaKey ? 1 : 0);
        // The command says pause, but the key reported is playPause.
        EXPECT_EQ(lines().contains("[AutomationRunner] Sent media key: playPause"), c.mediaKey);
        EXPECT_EQ(runner().runningCount(), 0);
    }
    // Built-in commands never changed the count; each custom script raised and lowered it once.
    EXPECT_EQ(countTrail.count(1), 6);
    // Six cases count as custom scripts: four went to bash and two to the script host. Each
    // finished before the next began, so the count returned to 0 six times.
    EXPECT_EQ(countTrail.count(0), 6);

    // Without a key to press nothing is sent and nothing written.
    desktop().mediaKeys.setAvailable(false);
    env().clearCaptured();
    runner().runScript("mediakey:pause");
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(AutomationRunnerTest, ProcessOutcomesAreWrittenWordForWord) {
    // The last argument is the script text for bash and the name for shortcuts, so one responder
    // can choose the outcome for both tools.
    desktop().processes.setResponder([](const QString& program, const QStringList& args) {
        ProcessResult r;
        if (args.last() == "missing") {
            // Only the file name of the tool goes into the message: "/bin/bash" becomes "bash is
            // not installed".
            r.error = QFileInfo(program).fileName() + " is not installed";
            r.standardError = "execvp: No such file or directory";
            return r;
        }
        r.started = true;
        // "exit 3" and "Broken" end with status 3, the other started runs with 0; no real shell
        // interprets the text.
        r.exitCode = args.last() == "exit 3" || args.last() == "Broken" ? 3 : 0;
        Q_UNUSED(program);
        return r;
    });
    // Each line goes to the log file too, with what the system said; a failure also shows a
    // toast that says in one line what failed and why, in words.
    const struct {
        bool shortcut;
        const char* text;
        // When a tool cannot start, the line joins the error and the system's own text with a line
        // break, while the toast keeps to one line. A successful script writes nothing, but a
        // successful shortcut writes a line.
        QStringList lines;
        QStringList toasts;
    } cases[] = {
        {false, "exit 0", {}, {}},
        {false, "exit 3", {"[AutomationRunner] Script failed with status: 3"},
         {"The script failed: it ended with status 3 | " + kFailureIcon}},
        {false, "missing", {"[AutomationRunner] Failed to run script: bash is not installed\nexecvp: No such file or directory"},
         {"Could not run the script: bash is not installed | " + kFailureIcon}},
        {true, "Fine", {"[AutomationRunner] Shortcut 'Fine' completed successfully"}, {}},
        {true, "Broken", {"[AutomationRunner] Shortcut 'Broken' failed with status: 3"},
         {"The shortcut \"Broken\" failed: it ended with status 3 | " + kFailureIcon}},
        {true, "missing",
         {"[AutomationRunner] Failed to run shortcut 'missing': shortcuts is not installed\nexecvp: No such file or directory"},
         {"Could not run the shortcut \"missing\": Shortcuts are not available on Linux | " + kFailureIcon}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Earlier toasts are gone, failures once the user has been at the keyboard.
        desktop().input.markInput();
        // Five seconds after the input the toasts of the previous case have closed, so toasts()
        // holds only those of this one.
        env().advance(5);
        env().clearCaptured();
        c.shortcut ? runner().runShortcut(c.text) : runner().runScript(c.text);
        env().runPending();
        EXPECT_EQ(lines(), c.lines);
        // Printed and logged lines must be identical, including the part after the line break.
        EXPECT_EQ(logged(), c.lines);
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(runner().runningCount(), 0);
    }
    // A failure stays while nobody is at the machine, and goes once the user has seen it.
    desktop().input.markInput();
    env().advance(5);
    // Ten minutes without input stand for an absent user. The failure toast is therefore still
    // there 60 s later, and is gone 3.5 s after the next input.
    desktop().input.setSecondsSinceLastInput(600);
    runner().runScript("exit 3");
    env().runPending();
    env().advance(60);
    EXPECT_EQ(toasts(), QStringList{"The script failed: it ended with status 3 | " + kFailureIcon});
    desktop().input.markInput();
    env().advance(3.5);
    EXPECT_TRUE(toasts().isEmpty());
    // A negative count would mean that an action was ended twice, or ended without having been
    // counted at its start.
    EXPECT_FALSE(countTrail.contains(-1));
}

TEST_F(AutomationRunnerTest, ScriptHostErrorsAndResults) {
    using platform::ScriptOutcome;
    // Number and message can each be missing; the table uses this to reach the fallbacks, which
    // print 0 and "Unknown error".
    const auto failure = [](std::optional<qint64> number, std::optional<QString> message) {
        ScriptOutcome o;
        o.errorNumber = number;
        o.errorMessage = std::move(message);
        return o;
    };
    // hasResult and the text are separate: a result without text is written as "OK", while no
    // result writes no line.
    const auto success = [](bool hasResult, std::optional<QString> text) {
        ScriptOutcome o;
        o.succeeded = true;
        o.hasResult = hasResult;
        o.resultText = std::move(text);
        return o;
    };
    // Stands for a script object that could not be made at all. The case expects no line, toast or
    // alert, and the running count must still return to 0.
    ScriptOutcome notMade;
    notMade.created = false;
    const struct {
        const char* name;
        ScriptOutcome outcome;
        QStringList lines;
        // Set for the errors -1743 and -600 here; the outcome without a number shows a toast but
        // no alert.
        bool alert;
        QStringList toasts;
    } cases[] = {
        {"not allowed", failure(-1743, "Not authorized."), {"[AutomationRunner] AppleScript error (-1743): Not authorized."},
         true, {"The script failed: Not authorized. | " + kFailureIcon}},
        {"not running", failure(-600, std::nullopt), {"[AutomationRunner] AppleScript error (-600): Unknown error"}, true,
         {"The script failed: Unknown error | " + kFailureIcon}},
        {"no host for the language", failure(std::nullopt, platform::UnavailableScriptHost::message()),
         {"[AutomationRunner] AppleScript error (0): not available on this system"}, false,
         {"Could not run the script: AppleScript is not available on Linux | " + kFailureIcon}},
        {"text", success(true, "42"), {"[AutomationRunner] AppleScript result: 42"}, false, {}},
        {"no text", success(true, std::nullopt), {"[AutomationRunner] AppleScript result: OK"}, false, {}},
        {"no result", success(false, std::nullopt), {}, false, {}},
        {"not made", notMade, {}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier toasts are gone, failures once the user has been at the keyboard.
        desktop().input.markInput();
        env().advance(5);
        env().clearCaptured();
        desktop().alerts.clearShown();
        desktop().scriptHost.setResponder([&](const QString&) { return c.outcome; });
        // The text begins with "tell application", which sends it to the script host, so the
        // responder's outcome is what the runner reports.
        runner().runScript("tell application \"Music\" to play");
        env().runPending();
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(logged(), c.lines);
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(desktop().alerts.shown().size(), c.alert ? 1 : 0);
        EXPECT_EQ(runner().runningCount(), 0);
    }

    // "Open Settings" opens the privacy page; "OK" only closes.
    const QUrl page("x-apple.systempreferences:com.apple.preference.security?Privacy_Automation");
    // Answers are button positions, used in order: 1 is "OK" for the first call, 0 is "Open
    // Settings" for the second.
    desktop().alerts.scriptAnswers({{1, {}}, {0, {}}});
    const auto opened = desktop().workspace.openedURLs().size();
    runner().showAutomationPermissionAlert();
    // After "OK" the number of opened URLs is unchanged; the next call adds exactly one, the
    // privacy page.
    EXPECT_EQ(desktop().workspace.openedURLs().size(), opened);
    runner().showAutomationPermissionAlert();
    EXPECT_EQ(desktop().workspace.openedURLs().size(), opened + 1);
    EXPECT_EQ(desktop().workspace.openedURLs().last(), page);
    const platform::Alert shown = desktop().alerts.shown().last();
    EXPECT_EQ(shown.style, platform::AlertStyle::warning);
    EXPECT_EQ(shown.message, "Automation Permission Required");
    EXPECT_EQ(shown.buttons, (QStringList{"Open Settings", "OK"}));

    // The file manager's folder: nothing without an answer, the path with one.
    desktop().scriptHost.setResponder([&](const QString&) { return failure(std::nullopt, std::nullopt); });
    env().clearCaptured();
    EXPECT_EQ(runner().captureFinderFrontWindowPath(), std::nullopt);
    // Here a missing message is printed as "?", unlike runScript, which writes "Unknown error"; a
    // missing number is 0 in both.
    EXPECT_EQ(lines(), QStringList{"[AutomationRunner] Finder capture failed (0): ?"});
    desktop().scriptHost.setResponder([&](const QString&) { return success(true, "/home/me/"); });
    // The path comes back just as the host gave it, with its closing slash.
    EXPECT_EQ(runner().captureFinderFrontWindowPath(), QString("/home/me/"));
}

TEST_F(AutomationRunnerTest, AppsAndFolders) {
    desktop().workspace.setInstalledApp("org.gnome.Calculator", "Calculator");
    desktop().workspace.setInstalledApp("org.broken.App", "Broken");
    // The reason has two lines on purpose: the log line must carry both, the toast only the first.
    desktop().workspace.setLaunchFailure("org.broken.App", "the app could not be started\ngio: Unable to load ‘x‘");
    const QString home = QDir::homePath();
    // A real folder and a real file are needed under the home folder, because the runner expands
    // "~" and tells a folder from a file.
    QDir(home).mkpath("Projects");
    QFile file(home + "/run-me.sh");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // Every failure shows a second toast that says it failed; every line goes to the log too.
    const struct {
        // An empty bundleID and a missing one differ: the first fails with "none is chosen", the
        // second writes and shows nothing beyond the announcement. An empty folder path also ends
        // quietly. For an app that is not installed the failure toast uses the id "nothing", not
        // the appName "Nothing".
        SpaceAutomation automation;
        QStringList lines;  // after the "Executing" line
        QStringList toasts;
        QString openFailure = {};  // why the desktop opens nothing
    } cases[] = {
        {automation(AutomationType::launchApp, AutomationTrigger::onEnter, {{"bundleID", ""}}),
         {"[AutomationRunner] App not found: "},
         {"Launch App | app.badge", "Could not launch the app: none is chosen | " + kFailureIcon}},
        {automation(AutomationType::launchApp, AutomationTrigger::onEnter, {{"bundleID", "nothing"}, {"appName", "Nothing"}}),
         {"[AutomationRunner] App not found: nothing"},
         {"Launch Nothing | app.badge", "Could not launch nothing: it is not installed | " + kFailureIcon}},
        {automation(AutomationType::launchApp, AutomationTrigger::onEnter, {{"bundleID", "org.gnome.Calculator"}}),
         {"[AutomationRunner] Launched app: org.gnome.Calculator"}, {"Launch App | app.badge"}},
        {automation(AutomationType::launchApp, AutomationTrigger::onEnter, {{"bundleID", "org.broken.App"}}),
         {"[AutomationRunner] Failed to launch app org.broken.App: the app could not be started\ngio: Unable to load ‘x‘"},
         {"Launch App | app.badge", "Could not launch Broken: the app could not be started | " + kFailureIcon}},
        {automation(AutomationType::launchApp, AutomationTrigger::onEnter, {}), {}, {"Launch App | app.badge"}},
        {automation(AutomationType::openFolder, AutomationTrigger::onEnter, {{"path", "~/Projects"}}),
         {"[AutomationRunner] Opened folder: " + home + "/Projects"}, {"Open ~/Projects | folder"}},
        // The folder exists but nothing opens it: never "Opened folder". The toast names the
        // folder as written and the reason; the opener's own lines go to the log only.
        {automation(AutomationType::openFolder, AutomationTrigger::onEnter, {{"path", "~/Projects"}}),
         {"[AutomationRunner] Failed to open folder " + home + "/Projects: no app here opens it\nxdg-open: no method available"},
         {"Open ~/Projects | folder", "Could not open ~/Projects: no app here opens it | " + kFailureIcon},
         "no app here opens it\nxdg-open: no method available"},
        {automation(AutomationType::openFolder, AutomationTrigger::onEnter, {{"path", "~/Gone"}, {"folderName", "Gone"}}),
         {"[AutomationRunner] Folder not found: " + home + "/Gone"},
         {"Open Gone | folder", "Folder not found | exclamationmark.triangle.fill"}},
        // A file is no folder: it is never handed to the desktop's opener.
        {automation(AutomationType::openFolder, AutomationTrigger::onEnter, {{"path", "~/run-me.sh"}}),
         {"[AutomationRunner] Folder not found: " + home + "/run-me.sh"},
         {"Open ~/run-me.sh | folder", "Folder not found | exclamationmark.triangle.fill"}},
        {automation(AutomationType::openFolder, AutomationTrigger::onEnter, {{"path", ""}}), {}, {"Open  | folder"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.automation.displayName().toStdString());
        env().clearCaptured();
        // Earlier toasts are gone, failures once the user has been at the keyboard.
        desktop().input.markInput();
        env().advance(5);
        // Set on every pass, so that the refusal of one row is not carried over to the next.
        desktop().workspace.setOpenFailure(c.openFailure);
        runner().execute(c.automation);
        env().runPending();
        // The first line is the "Executing" one, which every row produces, so the table leaves it
        // out.
        EXPECT_EQ(lines().mid(1), c.lines);
        EXPECT_EQ(logged(), lines());
        EXPECT_EQ(toasts(), c.toasts);
    }
    // Across all rows one URL was opened. The refused, missing and empty folders and the plain
    // file add nothing to this list.
    EXPECT_EQ(desktop().workspace.openedURLs(), QList<QUrl>{QUrl::fromLocalFile(home + "/Projects")});
}

class ArrangeTest : public AutomationRunnerTest {
protected:
    WindowTilingManager& tiling() { return WindowTilingManager::shared(); }
};

TEST_F(ArrangeTest, TilingOffShowsTheMessageForEightSecondsAndChangesNothing) {
    tiling().setTilingEnabled(false);
    // Remembered before the call to show that a refused arrangement leaves both the repeat action
    // and the mode as they were.
    const WindowRepeatAction before = tiling().repeatAction();
    const QString mode = tiling().arrangementMode();
    runner().execute(automation(AutomationType::arrangeWindows, AutomationTrigger::onEnter, {}));
    EXPECT_TRUE(tiling().message().isEmpty());  // the arrangement continues on the main queue
    env().runPending();
    EXPECT_EQ(tiling().message(), "Enable window tiling in Windows to arrange windows.");
    EXPECT_EQ(tiling().repeatAction(), before);
    EXPECT_EQ(tiling().arrangementMode(), mode);
    // The checks at 7.9 s and 8.1 s bracket the eight seconds for which the message stays.
    env().advance(7.9);
    EXPECT_FALSE(tiling().message().isEmpty());
    env().advance(0.2);
    EXPECT_TRUE(tiling().message().isEmpty());
}

TEST_F(ArrangeTest, ArrangesWithTheNamedLayoutElseTheSpacesOwn) {
    tiling().setTilingEnabled(true);
    QList<WindowTilingManager::ArrangeRequest> requests;
    // Takes the place of the real arranging: it records the request and calls done at once, so
    // that no windows are needed.
    tiling().arrangeRequests().setArrangeOperation([&](const WindowTilingManager::ArrangeRequest& r, std::function<void()> done) {
        requests << r;
        done();
    });
    const QList<WindowGridLayout> offered = tiling().layouts();
    // At least two layouts are needed, as the test must name one that is not the space's own.
    ASSERT_GE(offered.size(), 2);
    const QString own = tiling().arrangeLayout(std::nullopt).id;
    // Picks a layout other than the own one; if they were equal, the first case could not show
    // that the name was followed.
    const QString named = offered[1].id == own ? offered[0].id : offered[1].id;

    const struct {
        std::optional<QString> layoutID;
        QString arranged;
    } cases[] = {{named, named}, {QString("deleted.layout"), own}, {QString(""), own}, {std::nullopt, own}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layoutID.value_or("(none)").toStdString());
        requests.clear();
        QMap<QString, QString> config;
        // Without a value the key is left out entirely, which makes the last case different from
        // the one with an empty id.
        if (c.layoutID) config.insert("layoutID", *c.layoutID);
        runner().execute(automation(AutomationType::arrangeWindows, AutomationTrigger::onEnter, config));
        env().runPending();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].layout.id, c.arranged);
        EXPECT_TRUE(requests[0].smart);
        EXPECT_FALSE(requests[0].keepGridOpen);
        EXPECT_TRUE(requests[0].onlyIfNeeded);
        EXPECT_EQ(requests[0].displayUUID, std::nullopt);
        // The arranged layout, not the requested id, is what gets remembered for repeating: for
        // "deleted.layout" that is the space's own.
        EXPECT_EQ(tiling().repeatAction(), (WindowRepeatAction{WindowRepeatAction::Kind::arrange, c.arranged}));
        EXPECT_EQ(tiling().arrangementMode(), "arrange");
        // Arranging also changes the preferred layout, so without the reset below the first case
        // would alter what the later ones fall back to.
        EXPECT_EQ(tiling().preferredLayoutID(), c.arranged);
        // Restore the chosen grid so the next case's own layout is the same.
        tiling().selectLayout(*tiling().layout(own), std::nullopt);
    }
}

}  // namespace

namespace WENDLOW_UNIT {

// The callback is a single assignable slot, not a signal with many listeners: a second assignment
// replaces the first, whose owner then gets no further updates. Calling it once leaves first at 0
// and brings second to 1.
TEST_F(AutomationRunnerTest, PomodoroCallbackHasOneConsumer) {
    int first = 0, second = 0;
    PomodoroManager::shared().onTimerUpdate = [&] { ++first; };
    PomodoroManager::shared().onTimerUpdate = [&] { ++second; };
    PomodoroManager::shared().onTimerUpdate();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

}  // namespace
