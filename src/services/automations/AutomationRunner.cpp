/*
 * Carries out the automations stored for a space, either those with one trigger or one named group
 * of manual ones. Both entry points copy the matching entries, then hand them one by one to a
 * dispatcher that announces the action with a toast and picks a handler by type. Handlers for
 * apps, folders, shortcuts and shell scripts start the work and return, and the outcome arrives
 * later in a callback. Failures there go through one shared path to the log and a toast. Shortcuts
 * and custom scripts also raise a running count, which has to be lowered once for each raise.
 */
#include "services/automations/AutomationRunner.h"

#include "platform/ProgramFailure.h"
#include "platform/ScriptHost.h"
#include "services/automations/PomodoroManager.h"
#include "services/automations/ToastManager.h"
#include "services/core/AnalyticsManager.h"
#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingManager.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <limits>

namespace wendlow {

const QString AutomationRunner::shortcutsTool = QStringLiteral("/usr/bin/shortcuts");
const QString AutomationRunner::shell = QStringLiteral("/bin/bash");

WENDLOW_DEFINE_SHARED(AutomationRunner)

namespace {

const QString kPrefix = QStringLiteral("[AutomationRunner] ");

// Every line goes to standard output and to the log file, so an app started at login keeps
// them too. The caller's function and line are filled in where `say` is called.
void say(const QString& text, const char* function = __builtin_FUNCTION(), int line = __builtin_LINE()) {
    // The default arguments are evaluated at the place of the call, so a helper that logs for
    // someone else has to pass its own function and line on, as `fail` does.
    printLine(kPrefix + text);
    logMessage(kPrefix + text, __FILE__, function, line);
}

const QString kFailureIcon = QStringLiteral("exclamationmark.triangle.fill");

constexpr double kToastWidth = 260;
constexpr double kToastSeconds = 2;

// White space and line breaks at both ends.
QString trimmed(const QString& text) { return text.trimmed(); }

// A whole decimal number with an optional sign, within 64 bits; none otherwise.
std::optional<qint64> wholeNumber(const QString& text) {
    // The digits are checked by hand because toLongLong skips surrounding white space: " 5" would
    // convert, but is refused here. "+5" gives 5, while "" and a lone "-" stop at the size test.
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    if (i == text.size()) return std::nullopt;
    for (qsizetype j = i; j < text.size(); ++j)
        if (text[j] < u'0' || text[j] > u'9') return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // Digits alone do not guarantee a fit: 9223372036854775808 is one above the largest qint64, so
    // the conversion fails and the result is none.
    if (!ok) return std::nullopt;
    return value;
}

QString mediaKeyName(platform::MediaKey key) {
    switch (key) {
    case platform::MediaKey::playPause: return QStringLiteral("playPause");
    case platform::MediaKey::next: return QStringLiteral("next");
    case platform::MediaKey::previous: return QStringLiteral("previous");
    }
    // Reached only for a value outside the three enumerators. With no default case, the compiler
    // can warn when a key is added without a name.
    return {};
}

}  // namespace

// The platform is kept by reference, so it has to outlive the runner.
AutomationRunner::AutomationRunner(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

// The count changes when the posted task runs, not when this returns, so a caller can't read the
// new value straight away. Listeners are signalled after the change and see the updated number.
void AutomationRunner::changeRunningCount(int delta) {
    platform_.scheduler->post([this, delta] {
        runningCount_ += delta;
        emit runningCountChanged();
    }, this);
}

void AutomationRunner::postToast(const QString& message, const QString& icon) {
    ToastManager::shared().post(message, icon, kToastWidth, kToastSeconds);
}

// Takes the runner as a pointer because completion callbacks pass a QPointer that may have become
// null. The log line is written either way; the toast needs a living runner. Without a toast text,
// the reason is cut out of the log text. Unlike `postToast`, it asks for the toast to be held
// until seen.
void AutomationRunner::fail(AutomationRunner* runner, const QString& text, const QString& toast, const char* function,
                            int line) {
    say(text, function, line);
    // The toast is one line: what a program said after the reason stays in the log.
    if (runner)
        ToastManager::shared().post(toast.isEmpty() ? platform::ProgramFailure::reason(text) : toast, kFailureIcon,
                                    kToastWidth, kToastSeconds, ToastManager::Hold::untilSeen);
}

// --- Running ---------------------------------------------------------------------------

void AutomationRunner::run(qint64 spaceID, AutomationTrigger trigger) {
    // The matches are copied before the first one starts, so the loops below work on a fixed list
    // even if an action changes the settings.
    QList<SpaceAutomation> due;
    for (const SpaceAutomation& a : SettingsManager::shared().automations(spaceID))
        if (a.enabled && a.trigger == trigger) due.append(a);
    // With nothing due, the run leaves no log line and no analytics event.
    if (due.isEmpty()) return;

    say(QStringLiteral("Running %1 automations for space %2 on %3")
            .arg(QString::number(due.size()), QString::number(spaceID), label(trigger)));
    bool hasShortcut = false;
    // The list was filtered by one trigger, so the flag comes out the same for each entry: false
    // for a manual run, true for another trigger.
    for (const SpaceAutomation& a : due) hasShortcut = hasShortcut || a.trigger != AutomationTrigger::manual;
    AnalyticsManager::shared().track(QStringLiteral("automation_run"),
                                     {{QStringLiteral("space_id"), spaceID}, {QStringLiteral("has_shortcut"), hasShortcut}});
    // Actions start in their stored order, but the next one doesn't wait for the one before to
    // finish. A quick script may end before a slow shortcut that was started ahead of it.
    for (const SpaceAutomation& a : due) execute(a);
}

// Takes enabled manual entries whose group name matches exactly. Unlike `run`, it logs an empty
// group too, with 0 actions, and sends no analytics event.
void AutomationRunner::runGroup(const QString& group, qint64 spaceID) {
    QList<SpaceAutomation> due;
    for (const SpaceAutomation& a : SettingsManager::shared().automations(spaceID))
        if (a.enabled && a.trigger == AutomationTrigger::manual && a.groupName() == group) due.append(a);
    say(QStringLiteral("Running group \"%1\" (%2 actions) for space %3")
            .arg(group, QString::number(due.size()), QString::number(spaceID)));
    for (const SpaceAutomation& a : due) execute(a);
}

void AutomationRunner::execute(const SpaceAutomation& automation) {
    const QuickAction* quick = quickActionOf(automation);
    say(QStringLiteral("Executing: %1 - %2").arg(quick ? quick->name : label(automation.type), automation.displayName()));
    // Shown before the configuration is looked at, so the toast announces the attempt and says
    // nothing about success.
    postToast(automation.displayName(), automation.toastIcon());

    const QMap<QString, QString>& config = automation.config;
    // `present` lets an empty value through, `nonEmpty` doesn't. An empty "bundleID" must reach
    // `launchApp`, which reports that no app is chosen, and an empty "layoutID" makes
    // `arrangeWindows` fall back to another layout. For a missing key, value() gives an empty
    // string, so `nonEmpty` covers both cases.
    const auto present = [&config](const char* key) { return config.contains(QLatin1String(key)); };
    const auto nonEmpty = [&config](const char* key) { return !config.value(QLatin1String(key)).isEmpty(); };
    switch (automation.type) {
    case AutomationType::launchApp:
        if (present("bundleID")) launchApp(config.value(QStringLiteral("bundleID")));
        break;
    case AutomationType::openFolder:
        if (nonEmpty("path")) openFolder(config.value(QStringLiteral("path")));
        break;
    case AutomationType::runShortcut:
        if (nonEmpty("name")) runShortcut(config.value(QStringLiteral("name")));
        break;
    case AutomationType::runScript:
        // This gets the first chance at a script entry. When it returns true, the stored "script"
        // text is not run.
        if (runOnDesktop(automation)) break;
        if (nonEmpty("script")) runScript(config.value(QStringLiteral("script")));
        break;
    case AutomationType::arrangeWindows:
        arrangeWindows(present("layoutID") ? std::optional<QString>(config.value(QStringLiteral("layoutID")))
                                           : std::nullopt);
        break;
    }
}

// --- The type actions ------------------------------------------------------------------

void AutomationRunner::launchApp(const QString& bundleID) {
    const std::optional<QString> path = platform_.workspace->applicationURL(bundleID);
    if (!path) {
        fail(this, QStringLiteral("App not found: ") + bundleID,
             bundleID.isEmpty() ? QStringLiteral("Could not launch the app: none is chosen")
                                : QStringLiteral("Could not launch %1: it is not installed").arg(bundleID));
        return;
    }
    QPointer<AutomationRunner> self(this);
    // The display name is looked up now and captured, so the callback can word its toast without
    // going back to the platform. The bundle ID stands in when there is no name.
    const QString app = platform_.workspace->applicationName(bundleID).value_or(bundleID);
    platform_.workspace->openApplication(*path, [self, bundleID, app](bool ok, const QString& error) {
        if (ok) {
            say(QStringLiteral("Launched app: ") + bundleID);
            return;
        }
        fail(self, QStringLiteral("Failed to launch app %1: %2").arg(bundleID, error),
             QStringLiteral("Could not launch %1: %2").arg(app, platform::ProgramFailure::reason(error)));
    });
}

void AutomationRunner::openFolder(const QString& path) {
    QString expanded = path;
    // Only the first character is replaced, so the slash stays: with the home folder /home/me,
    // "~/Projects" becomes "/home/me/Projects". A form such as "~other/x" is left as written.
    if (expanded == QStringLiteral("~") || expanded.startsWith(QStringLiteral("~/")))
        expanded.replace(0, 1, platform_.folders.home);
    // Only a folder is opened: a file handed to the desktop's opener could start a program.
    if (QFileInfo(expanded).isDir()) {
        QPointer<AutomationRunner> self(this);
        platform_.workspace->openURL(QUrl::fromLocalFile(expanded), [self, path, expanded](bool ok, const QString& error) {
            if (ok) {
                say(QStringLiteral("Opened folder: ") + expanded);
                return;
            }
            // The folder as the user wrote it ("~/Projects"); the log has the whole path.
            fail(self, QStringLiteral("Failed to open folder %1: %2").arg(expanded, error),
                 QStringLiteral("Could not open %1: %2").arg(path, platform::ProgramFailure::reason(error)));
        });
        return;
    }
    // isDir is false for a missing path and for a plain file alike, so both are reported as not
    // found.
    say(QStringLiteral("Folder not found: ") + expanded);
    postToast(QStringLiteral("Folder not found"), QStringLiteral("exclamationmark.triangle.fill"));
}

void AutomationRunner::arrangeWindows(const std::optional<QString>& layoutID) {
    // The layout is looked up inside the posted task, so it reflects the layouts as they are when
    // the task runs. The ID is captured by value because the caller's string may be gone by then.
    platform_.scheduler->post([layoutID] {
        WindowTilingManager& tiling = WindowTilingManager::shared();
        std::optional<WindowGridLayout> chosen;
        if (layoutID && !layoutID->isEmpty()) chosen = tiling.layout(*layoutID);
        // Covers three cases: no ID given, an empty ID, and an ID that no longer yields a layout.
        if (!chosen) chosen = tiling.arrangeLayout(std::nullopt);
        if (!tiling.tilingEnabled()) {
            tiling.setNextMessageLifetime(8);
            tiling.setMessage(QStringLiteral("Enable window tiling in Windows to arrange windows."));
            return;
        }
        // The repeat action, rotation, mode and selection are set before `arrange`, so the manager
        // already describes this layout when the windows start to move. With tiling off, the
        // return above leaves these four untouched.
        tiling.setRepeatAction(WindowRepeatAction{WindowRepeatAction::Kind::arrange, chosen->id});
        tiling.setGridRotationState(std::nullopt);
        tiling.setArrangementMode(QStringLiteral("arrange"));
        tiling.selectLayout(*chosen, std::nullopt);
        // Through the tiling manager's command gate; windows already in their cells stay.
        tiling.arrange(*chosen, std::nullopt, /*smart=*/true, /*keepGridOpen=*/false, /*onlyIfNeeded=*/true);
    }, this);
}

// --- Shortcuts and scripts ------------------------------------------------------------

void AutomationRunner::runShortcut(const QString& name) {
    // Raised before the start and lowered at the end of the callback, after success, a failed
    // start or a bad exit status. A new early return in the callback would leave the count too
    // high.
    changeRunningCount(+1);
    platform::ProcessOptions options;
    options.standardOutput = platform::ProcessOutput::forwarded;
    options.standardError = platform::ProcessOutput::forwarded;
    QPointer<AutomationRunner> self(this);
    // The name is an argument of its own, not part of a shell command line, so spaces and quotes
    // in it need no escaping.
    platform_.processes->start(shortcutsTool, {QStringLiteral("run"), name}, options,
                               [self, name](const platform::ProcessResult& result) {
        if (result.started && result.exitCode == 0) {
            say(QStringLiteral("Shortcut '%1' completed successfully").arg(name));
        } else if (!result.started) {
            // Shortcuts belong to another desktop: here the tool is not there to start.
            fail(self,
                 QStringLiteral("Failed to run shortcut '%1': %2")
                     .arg(name, platform::ProgramFailure::withDetail(result.error, QString::fromUtf8(result.standardError))),
                 QStringLiteral("Could not run the shortcut \"%1\": Shortcuts are not available on Linux").arg(name));
        } else {
            fail(self, QStringLiteral("Shortcut '%1' failed with status: %2").arg(name, QString::number(result.exitCode)),
                 QStringLiteral("The shortcut \"%1\" failed: it ended with status %2").arg(name).arg(result.exitCode));
        }
        if (self) self->changeRunningCount(-1);
    });
}

void AutomationRunner::runScript(const QString& script) {
    // Built-in commands are matched on the trimmed text, so a stray line break after
    // "pomodoro:stop" doesn't matter. They return before the running count is touched; only custom
    // scripts are counted.
    const QString text = trimmed(script);
    if (text == QStringLiteral("pomodoro:start")) {
        platform_.scheduler->post([] { PomodoroManager::shared().start(25); }, this);
        return;
    }
    if (text.startsWith(QStringLiteral("pomodoro:start:"))) {
        // "pomodoro:start:50" splits into three pieces and the third gives 50. "pomodoro:start:"
        // leaves two, since empty pieces are skipped.
        const QStringList pieces = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (pieces.size() < 3) return;
        const std::optional<qint64> minutes = wholeNumber(pieces[2]);
        // A malformed number ends here without a start, and the text is not passed on to the shell
        // either.
        if (!minutes) return;
        platform_.scheduler->post([m = *minutes] { PomodoroManager::shared().start(m); }, this);
        return;
    }
    if (text == QStringLiteral("pomodoro:stop")) {
        platform_.scheduler->post([] { PomodoroManager::shared().cancel(true); }, this);
        return;
    }
    if (text == QStringLiteral("mediakey:pause")) {
        sendMediaKey(MediaKey::playPause);
        return;
    }
    // The matching decrease is in `runCustomScript`, on both of its paths, so a path added there
    // has to lower the count as well.
    changeRunningCount(+1);
    QPointer<AutomationRunner> self(this);
    platform_.scheduler->post([self, text, script] {
        if (self) self->runCustomScript(text, script);
    });
}

void AutomationRunner::runCustomScript(const QString& trimmedText, const QString& asStored) {
    // The space after each word is part of the test: "tell application ..." goes to the script
    // host, while "settings.sh" doesn't match "set ". The comparison is case-sensitive, and text
    // that matches none of the words goes to the shell.
    for (const char* word : {"tell ", "do ", "set ", "display "}) {
        if (!trimmedText.startsWith(QLatin1String(word))) continue;
        QPointer<AutomationRunner> self(this);
        platform_.scheduler->post([self, trimmedText] {
            if (!self) return;
            // The script host hands back its outcome directly, so the script is over when this
            // returns and the count can be lowered on the next line.
            self->runAppleScript(trimmedText);
            self->changeRunningCount(-1);
        });
        return;
    }
    platform::ProcessOptions options;
    options.standardOutput = platform::ProcessOutput::forwarded;
    options.standardError = platform::ProcessOutput::forwarded;
    QPointer<AutomationRunner> self(this);
    // The shell gets the text as stored; the trimmed copy serves only to choose the interpreter.
    platform_.processes->start(shell, {QStringLiteral("-c"), asStored}, options,
                               [self](const platform::ProcessResult& result) {
        if (!result.started)
            fail(self,
                 QStringLiteral("Failed to run script: ") +
                     platform::ProgramFailure::withDetail(result.error, QString::fromUtf8(result.standardError)),
                 QStringLiteral("Could not run the script: ") + result.error);
        else if (result.exitCode != 0)
            fail(self, QStringLiteral("Script failed with status: %1").arg(result.exitCode),
                 QStringLiteral("The script failed: it ended with status %1").arg(result.exitCode));
        // Runs after success too, which is otherwise silent here: no log line and no toast.
        if (self) self->changeRunningCount(-1);
    });
}

void AutomationRunner::runAppleScript(const QString& source) {
    const platform::ScriptOutcome outcome = platform_.scriptHost->run(source);
    if (!outcome.created) return;
    if (!outcome.succeeded) {
        // A missing number is logged as 0, which keeps it apart from the two permission-related
        // codes tested below.
        const qint64 number = outcome.errorNumber.value_or(0);
        const QString message = outcome.errorMessage.value_or(QStringLiteral("Unknown error"));
        // Scripts for another desktop's apps have no host here; the number means nothing to a user.
        const bool noHost = !outcome.errorNumber && message == platform::UnavailableScriptHost::message();
        // The log keeps the number and the full message. The toast gets plain wording when the
        // error has no number and its text is exactly the one of the unavailable host.
        fail(this, QStringLiteral("AppleScript error (%1): %2").arg(number).arg(message),
             noHost ? QStringLiteral("Could not run the script: AppleScript is not available on Linux")
                    : QStringLiteral("The script failed: ") + message);
        // -600: the app is not running; -1743: the user has not allowed controlling it.
        if (number == -600 || number == -1743)
            platform_.scheduler->post([this] { showAutomationPermissionAlert(); }, this);
        return;
    }
    if (outcome.hasResult) say(QStringLiteral("AppleScript result: ") + outcome.resultText.value_or(QStringLiteral("OK")));
}

void AutomationRunner::sendMediaKey(MediaKey key) {
    // A platform may come without media keys, so the pointer is tested first. If it is null or the
    // press is refused, nothing is logged.
    if (!platform_.mediaKeys || !platform_.mediaKeys->press(key)) return;
    say(QStringLiteral("Sent media key: ") + mediaKeyName(key));
}

void AutomationRunner::showAutomationPermissionAlert() {
    platform::Alert alert;
    alert.style = platform::AlertStyle::warning;
    alert.message = QStringLiteral("Automation Permission Required");
    alert.informativeText = QStringLiteral(
        "Wendlow needs permission to control other apps.\n\nGo to: System Settings → Privacy & Security → "
        "Automation\n\nThen enable Wendlow for the apps you want to control.");
    alert.buttons = {QStringLiteral("Open Settings"), QStringLiteral("OK")};
    // Button 0 is the first in the list, "Open Settings"; another answer just closes the alert.
    if (platform_.alerts->run(alert).button == 0)
        platform_.workspace->openURL(
            QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Automation")));
}

// Asks the script host and waits for its answer. The caller gets either a non-empty path or none;
// a script error is logged but shows no toast.
std::optional<QString> AutomationRunner::captureFinderFrontWindowPath() {
    const platform::ScriptOutcome outcome = platform_.scriptHost->run(
        QStringLiteral("tell application \"Finder\" to get POSIX path of (target of front window as alias)"));
    if (!outcome.created) return std::nullopt;
    if (!outcome.succeeded) {
        say(QStringLiteral("Finder capture failed (%1): %2")
                .arg(outcome.errorNumber.value_or(0))
                .arg(outcome.errorMessage.value_or(QStringLiteral("?"))));
        return std::nullopt;
    }
    const QString path = outcome.resultText.value_or(QString());
    if (path.isEmpty()) return std::nullopt;
    return path;
}

// The answer arrives through `done`: none when the tool could not be started, otherwise its raw
// output. The exit code is not examined, so output from a run that ended with an error status is
// delivered too. Error output is discarded, and the time limit keeps a hanging tool from delaying
// the answer indefinitely.
void AutomationRunner::listShortcuts(std::function<void(std::optional<QByteArray>)> done) {
    platform::ProcessOptions options;
    options.standardError = platform::ProcessOutput::discarded;
    options.terminateAfter = platform::seconds(shortcutsListTimeLimit);
    platform_.processes->start(shortcutsTool, {QStringLiteral("list")}, options,
                               [done](const platform::ProcessResult& result) {
        // The callback holds `done` but not the runner, so it needs no lifetime guard. An empty
        // function has to be caught here because calling one throws.
        if (!done) return;
        if (!result.started) done(std::nullopt);
        else done(result.standardOutput);
    });
}

}  // namespace wendlow

#include "moc_AutomationRunner.cpp"
