// The quick actions and the Focus shortcuts of the automation runner.
#include "services/automations/AutomationRunner.h"

#include <QPointer>
#include <QStringDecoder>

#include <algorithm>
#include <QUrl>

namespace wendlow {

// The script texts double as identities: quickActionOf compares a stored automation's script with
// them character by character. After an edit here, automations stored with the old text are no
// longer recognised, and runOnDesktop leaves them to run as stored. The names are keys too, in
// kDesktopQuickActions, in settingBefore_ and in each automation's "typeName".
const QList<AutomationRunner::QuickAction>& AutomationRunner::quickActions() {
    // Built on the first call and kept until the program ends, so the pointers quickActionOf hands
    // out stay valid. The restoring scripts pass state from enter to exit through a marker file:
    // Mute creates /tmp/wl_was_muted if sound was already muted and removes it otherwise, and its
    // exit script mutes again only if the file is there. Each such action has its own file, so
    // Mute and Unmute don't overwrite each other's note. "|| true" makes a line end with status 0
    // even if no shortcut of that name ran.
    static const QList<QuickAction> table{
        {QStringLiteral("Mute"), QStringLiteral("speaker.slash.fill"),
         QStringLiteral("osascript -e 'set wasMuted to output muted of (get volume settings)' -e 'if wasMuted then' "
                        "-e 'do shell script \"touch /tmp/wl_was_muted\"' -e 'else' -e 'do shell script \"rm -f "
                        "/tmp/wl_was_muted\"' -e 'end if' -e 'set volume with output muted'"),
         QStringLiteral("osascript -e 'set wasMuted to (do shell script \"test -f /tmp/wl_was_muted && echo yes || "
                        "echo no\")' -e 'if wasMuted is \"yes\" then' -e 'set volume with output muted' -e 'else' -e "
                        "'set volume without output muted' -e 'end if'"),
         QStringLiteral("Mute audio (restore on exit)"), QStringLiteral("Restore previous mute state")},
        {QStringLiteral("Unmute"), QStringLiteral("speaker.wave.2.fill"),
         QStringLiteral("osascript -e 'set wasMuted to output muted of (get volume settings)' -e 'if wasMuted then' "
                        "-e 'do shell script \"touch /tmp/wl_was_unmuted_from_muted\"' -e 'else' -e 'do shell script "
                        "\"rm -f /tmp/wl_was_unmuted_from_muted\"' -e 'end if' -e 'set volume without output muted'"),
         QStringLiteral("osascript -e 'set wasMuted to (do shell script \"test -f /tmp/wl_was_unmuted_from_muted && "
                        "echo yes || echo no\")' -e 'if wasMuted is \"yes\" then' -e 'set volume with output muted' "
                        "-e 'else' -e 'set volume without output muted' -e 'end if'"),
         QStringLiteral("Unmute audio (restore on exit)"), QStringLiteral("Restore previous mute state")},
        {QStringLiteral("Focus Mode"), QStringLiteral("moon.fill"),
         QStringLiteral("shortcuts run \"Wendlow Enable Focus\" 2>/dev/null || shortcuts run \"Enable Focus\" "
                        "2>/dev/null || true"),
         QStringLiteral("shortcuts run \"Wendlow Disable Focus\" 2>/dev/null || shortcuts run \"Disable Focus\" "
                        "2>/dev/null || true"),
         QStringLiteral("Enable Focus mode"), QStringLiteral("Disable Focus mode")},
        {QStringLiteral("Focus Music"), QStringLiteral("music.note"),
         QStringLiteral("tell application \"Spotify\"\n    if player state is not playing then\n        play track "
                        "\"spotify:playlist:37i9dQZF1DX4sWSpwq3LiO\"\n    end if\nend tell"),
         QStringLiteral("true"), QStringLiteral("Play focus playlist"), QStringLiteral("(no action)")},
        {QStringLiteral("Pomodoro"), QStringLiteral("timer"), QStringLiteral("pomodoro:start"),
         QStringLiteral("pomodoro:stop"), QStringLiteral("Start 25-min focus timer"), QStringLiteral("Cancel timer")},
        {QStringLiteral("Stage Manager"), QStringLiteral("rectangle.3.group"),
         QStringLiteral("shortcuts run \"Wendlow Stage Manager On\" 2>/dev/null || true"),
         QStringLiteral("shortcuts run \"Wendlow Stage Manager Off\" 2>/dev/null || true"),
         QStringLiteral("Enable Stage Manager"), QStringLiteral("Disable Stage Manager")},
        {QStringLiteral("Stage Manager Off"), QStringLiteral("rectangle.3.group"),
         QStringLiteral("shortcuts run \"Wendlow Stage Manager Off\" 2>/dev/null || true"),
         QStringLiteral("shortcuts run \"Wendlow Stage Manager On\" 2>/dev/null || true"),
         QStringLiteral("Disable Stage Manager"), QStringLiteral("Enable Stage Manager")},
        {QStringLiteral("Dark Mode"), QStringLiteral("moon.circle.fill"),
         QStringLiteral("tell application \"System Events\" to tell appearance preferences to set wasDark to dark "
                        "mode\nif wasDark then\ndo shell script \"touch /tmp/wl_was_dark\"\nelse\ndo shell script "
                        "\"rm -f /tmp/wl_was_dark\"\nend if\ntell application \"System Events\" to tell appearance "
                        "preferences to set dark mode to true"),
         QStringLiteral("set wasDark to (do shell script \"test -f /tmp/wl_was_dark && echo yes || echo no\")\nif "
                        "wasDark is \"yes\" then\ntell application \"System Events\" to tell appearance preferences "
                        "to set dark mode to true\nelse\ntell application \"System Events\" to tell appearance "
                        "preferences to set dark mode to false\nend if"),
         QStringLiteral("Enable Dark Mode (restore on exit)"), QStringLiteral("Restore previous appearance")},
        {QStringLiteral("Light Mode"), QStringLiteral("sun.max.fill"),
         QStringLiteral("tell application \"System Events\" to tell appearance preferences to set wasDark to dark "
                        "mode\nif wasDark then\ndo shell script \"touch /tmp/wl_was_dark_light\"\nelse\ndo shell "
                        "script \"rm -f /tmp/wl_was_dark_light\"\nend if\ntell application \"System Events\" to tell "
                        "appearance preferences to set dark mode to false"),
         QStringLiteral("set wasDark to (do shell script \"test -f /tmp/wl_was_dark_light && echo yes || echo "
                        "no\")\nif wasDark is \"yes\" then\ntell application \"System Events\" to tell appearance "
                        "preferences to set dark mode to true\nelse\ntell application \"System Events\" to tell "
                        "appearance preferences to set dark mode to false\nend if"),
         QStringLiteral("Enable Light Mode (restore on exit)"), QStringLiteral("Restore previous appearance")},
        {QStringLiteral("Night Shift"), QStringLiteral("moon.stars.fill"),
         QStringLiteral("shortcuts run \"Wendlow Night Shift On\" 2>/dev/null || true"),
         QStringLiteral("shortcuts run \"Wendlow Night Shift Off\" 2>/dev/null || true"),
         QStringLiteral("Enable Night Shift"), QStringLiteral("Disable Night Shift")},
        {QStringLiteral("True Tone Off"), QStringLiteral("circle.lefthalf.filled"),
         QStringLiteral("shortcuts run \"Wendlow True Tone Off\" 2>/dev/null || true"),
         QStringLiteral("shortcuts run \"Wendlow True Tone On\" 2>/dev/null || true"),
         QStringLiteral("Disable True Tone (color accuracy)"), QStringLiteral("Re-enable True Tone")},
    };
    return table;
}

namespace {

// The quick actions that change a desktop setting where the desktop has it, and the value
// each sets On Enter. On Exit puts back what On Enter found.
struct DesktopQuickAction {
    // Must equal the QuickAction's name exactly, case included; an entry that matches no name is
    // never found.
    const char* name;
    platform::DesktopSetting setting;
    // The state to write on entering. It also serves as the test for "already so", and its
    // opposite stands in for a previous state that could not be read.
    bool onEnter;
};

// Two actions may share a setting with opposite values, as Mute and Unmute do. Entries live as
// long as the program, which lets runOnDesktop keep a pointer to one across its asynchronous
// steps.
constexpr DesktopQuickAction kDesktopQuickActions[] = {
    {"Mute", platform::DesktopSetting::audioMuted, true},
    {"Unmute", platform::DesktopSetting::audioMuted, false},
    {"Dark Mode", platform::DesktopSetting::darkStyle, true},
    {"Light Mode", platform::DesktopSetting::darkStyle, false},
    {"Focus Mode", platform::DesktopSetting::notificationsPaused, true},
    {"Night Shift", platform::DesktopSetting::nightLight, true},
};

// Null means that no desktop setting stands behind the action, as for Focus Music, Stage Manager
// or True Tone Off.
const DesktopQuickAction* desktopQuickAction(const QString& name) {
    for (const DesktopQuickAction& a : kDesktopQuickActions)
        if (name == QLatin1String(a.name)) return &a;
    return nullptr;
}

// Built in, so it works on every desktop.
const QString kPomodoro = QStringLiteral("Pomodoro");

}  // namespace

// Keeps the order of quickActions(). If a desktop offers only audioMuted, the result is Mute,
// Unmute and Pomodoro.
QList<AutomationRunner::QuickAction> AutomationRunner::offeredQuickActions() const {
    platform::DesktopSettings* desktop = platform_.desktopSettings;
    if (!desktop) return quickActions();
    QList<QuickAction> offered;
    for (const QuickAction& action : quickActions()) {
        const DesktopQuickAction* d = desktopQuickAction(action.name);
        // Pomodoro is let through by name because it has no entry in kDesktopQuickActions and
        // would otherwise be dropped.
        if (action.name == kPomodoro || (d && desktop->offers(d->setting))) offered.append(action);
    }
    return offered;
}

// Both the name and one of the two scripts must match. An automation named "Mute" whose script
// differs by a single space gives null, and so does Mute's script stored under another name.
const AutomationRunner::QuickAction* AutomationRunner::quickActionOf(const SpaceAutomation& automation) {
    if (automation.type != AutomationType::runScript) return nullptr;
    const QString name = automation.config.value(QStringLiteral("typeName"));
    const QString script = automation.config.value(QStringLiteral("script"));
    for (const QuickAction& a : quickActions())
        if (a.name == name && (script == a.onEnterScript || script == a.onExitScript)) return &a;
    return nullptr;
}

// The result says whether the automation was dealt with here, not whether it worked: true also
// covers a failure already reported and an exit with nothing to undo. The setting itself changes
// later, in the callbacks, so a true result does not mean the change has been made.
bool AutomationRunner::runOnDesktop(const SpaceAutomation& automation) {
    platform::DesktopSettings* desktop = platform_.desktopSettings;
    if (!desktop) return false;
    // A user's own script, or one edited after it was added, runs as written.
    const QuickAction* action = quickActionOf(automation);
    // Pomodoro has to go back to the caller, since its scripts are built-in commands and not a
    // desktop setting.
    if (!action || action->name == kPomodoro) return false;
    const QString name = action->name;
    const DesktopQuickAction* d = desktopQuickAction(name);
    // Reached for Stage Manager, for instance, which can be stored although offeredQuickActions
    // leaves it out here. Returning true after the message keeps the caller from running the
    // stored script as well.
    if (!d || !desktop->offers(d->setting)) {
        fail(this, QStringLiteral("%1 is not available on this desktop").arg(name));
        return true;
    }
    // The answers may come after the runner is gone, so the callbacks hold a guarded pointer and
    // test it before touching any member.
    QPointer<AutomationRunner> self(this);
    // The common end of all paths that raised the count: each +1 below needs exactly one call of
    // this, or runningCount stays off. An empty error means success. With the runner gone, a
    // failure still gets its line through the static fail, but no count is changed.
    const auto finished = [self, name](const QString& error) {
        if (!error.isEmpty()) fail(self, QStringLiteral("%1 failed: %2").arg(name, error));
        if (self) self->changeRunningCount(-1);
    };
    // The script decides the direction, not the trigger. quickActionOf has already established
    // that it is one of the two, so whatever is not the On Enter script is the On Exit one.
    if (automation.config.value(QStringLiteral("script")) != action->onEnterScript) {
        // Only a change this action made is undone: leaving a Space it never changed sends nothing.
        if (!settingBefore_.contains(name)) return true;
        // Raised only past the check above, because that early return never reaches finished.
        changeRunningCount(+1);
        // take() removes the entry as it reads it, so a second exit without a new enter finds
        // nothing and sends nothing.
        desktop->restore(d->setting, settingBefore_.take(name), finished);
        return true;
    }
    // Raised before the read, so the count covers the read and the write together.
    changeRunningCount(+1);
    // The old value has to be read before the write, as afterwards it is lost. For Mute with sound
    // on, the read gives false, true is written and false is remembered for the exit. If sound was
    // already muted, nothing is written or remembered, and the exit leaves it muted.
    desktop->read(d->setting, [self, desktop, d, name, finished](std::optional<platform::DesktopValue> before) {
        // Already so: nothing to change, nothing to put back later.
        if (before && before->on == d->onEnter) {
            // Still needed although nothing was changed: it takes back the +1 made before the
            // read.
            finished({});
            return;
        }
        // The old value is stored only once the write has succeeded, so after a failed one the
        // exit has nothing to undo. An entry already there is kept: entering twice without an exit
        // must not replace the state from before the first change. With Dark Mode and an
        // unreadable state, the stored value is false, the opposite of its target.
        desktop->write(d->setting, d->onEnter, [self, name, before, d, finished](const QString& error) {
            // Unreadable before: leaving sets the other state.
            if (error.isEmpty() && self && !self->settingBefore_.contains(name))
                self->settingBefore_.insert(name, before.value_or(platform::DesktopValue{!d->onEnter, {}}));
            finished(error);
        });
    });
    return true;
}

SpaceAutomation AutomationRunner::automation(const QuickAction& from, AutomationTrigger trigger) {
    // On Click therefore gets the On Exit script and description, like On Exit itself.
    const bool entering = trigger == AutomationTrigger::onEnter;
    SpaceAutomation a;
    a.id = QUuid::createUuid();
    a.type = AutomationType::runScript;
    a.trigger = trigger;
    a.enabled = true;
    // Script and name are copied unchanged because quickActionOf later recognises the automation
    // by exactly these two keys.
    a.config = {{QStringLiteral("script"), entering ? from.onEnterScript : from.onExitScript},
                {QStringLiteral("typeName"), from.name},
                {QStringLiteral("displayName"), entering ? from.onEnterDescription : from.onExitDescription}};
    return a;
}

// A tool that could not be started and output that is not valid UTF-8 both answer false. The exit
// code is not looked at.
void AutomationRunner::checkFocusShortcuts(std::function<void(bool)> completion) {
    platform::ProcessOptions options;
    options.standardError = platform::ProcessOutput::forwarded;
    // The callback captures only the completion and not the runner, so it does not depend on the
    // runner still existing.
    platform_.processes->start(shortcutsTool, {QStringLiteral("list")}, options,
                               [completion](const platform::ProcessResult& result) {
        bool both = false;
        if (result.started) {
            QStringDecoder utf8(QStringDecoder::Utf8);
            // The type must be written out: decode() returns a lazy object, and the conversion to
            // QString does the decoding that hasError() reports on.
            QString text = utf8.decode(result.standardOutput);
            if (utf8.hasError()) text.clear();
            // Plain substring tests: any shortcut whose name holds the words counts.
            const bool enable = text.contains(QStringLiteral("Wendlow Enable Focus")) ||
                                text.contains(QStringLiteral("Enable Focus"));
            // The tests respect case, and "Disable Focus" does not contain "Enable Focus", so one
            // shortcut of that name cannot satisfy both. A list with "Wendlow Enable Focus" and
            // "My Disable Focus" gives true.
            const bool disable = text.contains(QStringLiteral("Wendlow Disable Focus")) ||
                                 text.contains(QStringLiteral("Disable Focus"));
            both = enable && disable;
        }
        if (completion) completion(both);
    });
}

namespace {
// An empty link counts as configured here; installFocusShortcuts then skips it when opening.
bool configured(const QString& link) { return !link.contains(QStringLiteral("PLACEHOLDER")); }
}  // namespace

// One unconfigured link is enough to fall back to the guide, since Focus Mode needs both
// shortcuts. Otherwise the first link opens at once, the alert follows after 0.3 seconds and the
// second link after 1 second.
void AutomationRunner::installFocusShortcuts() {
    if (!configured(enableFocusShortcutLink) || !configured(disableFocusShortcutLink)) {
        openShortcutsForFocusSetup();
        return;
    }
    const auto open = [this](const QString& link) {
        const QUrl url(link);
        if (url.isValid() && !url.isEmpty()) platform_.workspace->openURL(url);
    };
    open(enableFocusShortcutLink);
    // The link is copied when this is scheduled, so a change to disableFocusShortcutLink within
    // that second has no effect on it.
    platform_.scheduler->after(platform::seconds(1.0), [open, link = disableFocusShortcutLink] { open(link); }, this);
    platform_.scheduler->after(platform::seconds(0.3), [this] {
        platform::Alert alert;
        alert.message = QStringLiteral("Install Focus Shortcuts");
        alert.informativeText = QStringLiteral(
            "Two browser tabs will open with shortcuts to install:\n\n1. Click \"Add Shortcut\" for \"Wendlow Enable "
            "Focus\"\n2. Click \"Add Shortcut\" for \"Wendlow Disable Focus\"\n\nAfter installing both, return here and "
            "add the Focus automation.");
        alert.buttons = {QStringLiteral("OK")};
        platform_.alerts->run(alert);
    }, this);
}

// The names in the text must stay the same as those the Focus Mode scripts run and
// checkFocusShortcuts looks for, or shortcuts made by this guide would not be found.
void AutomationRunner::openShortcutsForFocusSetup() {
    platform_.workspace->openURL(QUrl(QStringLiteral("shortcuts://")));
    platform_.scheduler->after(platform::seconds(0.5), [this] {
        platform::Alert alert;
        alert.message = QStringLiteral("Create Focus Shortcuts");
        alert.informativeText = QStringLiteral(
            "To use Focus Mode automation, create two shortcuts:\n\n1. \"Wendlow Enable Focus\"\n   • Add action: \"Set "
            "Focus\"\n   • Choose your Focus mode → Turn On\n\n2. \"Wendlow Disable Focus\"\n   • Add action: \"Set "
            "Focus\"\n   • Choose \"Turn Off\"\n\nClick OK when done.");
        alert.buttons = {QStringLiteral("OK")};
        platform_.alerts->run(alert);
    }, this);
}

}  // namespace wendlow
