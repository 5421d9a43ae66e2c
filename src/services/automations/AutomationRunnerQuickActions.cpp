// The quick actions and the Focus shortcuts of the automation runner.
#include "services/automations/AutomationRunner.h"

#include <QStringDecoder>
#include <QUrl>

namespace wendlow {

const QList<AutomationRunner::QuickAction>& AutomationRunner::quickActions() {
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

SpaceAutomation AutomationRunner::automation(const QuickAction& from, AutomationTrigger trigger) {
    const bool entering = trigger == AutomationTrigger::onEnter;
    SpaceAutomation a;
    a.id = QUuid::createUuid();
    a.type = AutomationType::runScript;
    a.trigger = trigger;
    a.enabled = true;
    a.config = {{QStringLiteral("script"), entering ? from.onEnterScript : from.onExitScript},
                {QStringLiteral("typeName"), from.name},
                {QStringLiteral("displayName"), entering ? from.onEnterDescription : from.onExitDescription}};
    return a;
}

void AutomationRunner::checkFocusShortcuts(std::function<void(bool)> completion) {
    platform::ProcessOptions options;
    options.standardError = platform::ProcessOutput::forwarded;
    platform_.processes->start(shortcutsTool, {QStringLiteral("list")}, options,
                               [completion](const platform::ProcessResult& result) {
        bool both = false;
        if (result.started) {
            QStringDecoder utf8(QStringDecoder::Utf8);
            QString text = utf8.decode(result.standardOutput);
            if (utf8.hasError()) text.clear();
            // Plain substring tests: any shortcut whose name holds the words counts.
            const bool enable = text.contains(QStringLiteral("Wendlow Enable Focus")) ||
                                text.contains(QStringLiteral("Enable Focus"));
            const bool disable = text.contains(QStringLiteral("Wendlow Disable Focus")) ||
                                 text.contains(QStringLiteral("Disable Focus"));
            both = enable && disable;
        }
        if (completion) completion(both);
    });
}

namespace {
bool configured(const QString& link) { return !link.contains(QStringLiteral("PLACEHOLDER")); }
}  // namespace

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
