#pragma once

#include "platform/Platform.h"
#include "services/settings/SpaceAutomation.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace wendlow {

// Runs the automations of a Space: its On Exit ones when it is left, its On Enter ones when
// it becomes current, and an On Click group from the menu. Each automation writes its line,
// shows its toast and starts its action at once, without waiting for the one before.
// Diagnostic lines go to standard output and to the log file, each beginning
// "[AutomationRunner] "; an action that fails also shows a toast that says so.
class AutomationRunner : public QObject {
    Q_OBJECT
public:
    // A ready-made pair of script automations: one On Enter that changes something, one On
    // Exit that undoes it.
    struct QuickAction {
        QString name;  // shown in the list, and stored as the automations' "typeName"
        QString icon;
        QString onEnterScript;
        QString onExitScript;
        QString onEnterDescription;  // the automations' "displayName"
        QString onExitDescription;
        bool operator==(const QuickAction&) const = default;
    };

    using MediaKey = platform::MediaKey;

    static AutomationRunner& shared();
    explicit AutomationRunner(platform::Platform& platform, QObject* parent = nullptr);

    // Runs the Space's enabled automations with `trigger`, in list order. With none due,
    // nothing is written and nothing recorded.
    virtual void run(qint64 spaceID, AutomationTrigger trigger);
    // Runs the Space's enabled On Click automations whose group is exactly `group`.
    virtual void runGroup(const QString& group, qint64 spaceID);
    // Runs one automation now, whatever its trigger and whether it is enabled.
    virtual void execute(const SpaceAutomation& automation);
    // Runs one of the user's Shortcuts through the shortcuts tool.
    virtual void runShortcut(const QString& name);
    // A built-in command ("pomodoro:start", "pomodoro:start:N", "pomodoro:stop",
    // "mediakey:pause"), else a custom script: the desktop's scripting language when it
    // begins with "tell ", "do ", "set " or "display ", a bash command otherwise.
    virtual void runScript(const QString& script);
    // The part of a custom script that runs outside the caller's turn.
    void runCustomScript(const QString& trimmed, const QString& asStored);
    // Runs a script of the desktop's scripting language on the main queue.
    void runAppleScript(const QString& source);
    void sendMediaKey(MediaKey key);
    // Asks for the permission to control other apps; "Open Settings" opens that page.
    void showAutomationPermissionAlert();
    // The folder shown in the file manager's front window, through the scripting language;
    // none when it cannot be asked.
    std::optional<QString> captureFinderFrontWindowPath();

    // Shortcut and script runs started and not yet ended; the menu-bar icon pulses while it
    // is above 0. Changed on the main queue only.
    int runningCount() const { return runningCount_; }

    // --- Quick actions and the Focus shortcuts ---
    static const QList<QuickAction>& quickActions();
    // The quick actions this desktop can carry out: all of them where they run as scripts;
    // with the desktop's settings, Pomodoro and those whose setting the desktop has.
    QList<QuickAction> offeredQuickActions() const;
    // Whether Focus Mode needs the two Focus shortcuts (it runs them as scripts).
    bool focusModeNeedsShortcuts() const { return !platform_.desktopSettings; }
    // A new enabled script automation of the quick action for `trigger` (On Enter: its
    // On Enter script and description; any other trigger: its On Exit ones).
    static SpaceAutomation automation(const QuickAction& from, AutomationTrigger trigger);
    // Answers once on the main queue whether both Focus shortcuts exist.
    void checkFocusShortcuts(std::function<void(bool)> completion);
    // Opens the links that install the two Focus shortcuts, or the guide to making them by
    // hand while the links are not configured.
    void installFocusShortcuts();
    void openShortcutsForFocusSetup();
    // Links to shared shortcuts that install "Wendlow Enable Focus" and "Wendlow Disable
    // Focus". None is built in: a link holding "PLACEHOLDER" counts as not configured.
    QString enableFocusShortcutLink = QStringLiteral("https://PLACEHOLDER/wendlow-enable-focus");
    QString disableFocusShortcutLink = QStringLiteral("https://PLACEHOLDER/wendlow-disable-focus");

    // The tools the scripts and shortcuts run with, and the time the editors give the list
    // of shortcuts.
    static const QString shortcutsTool;
    static const QString shell;
    static constexpr double shortcutsListTimeLimit = 15;
    // Starts "shortcuts list" for the editors' picker (standard error discarded), terminated
    // when still running after the time limit. `done` gets what it wrote, none when it
    // could not start.
    void listShortcuts(std::function<void(std::optional<QByteArray>)> done);

signals:
    void runningCountChanged();

private:
    void launchApp(const QString& bundleID);
    void openFolder(const QString& path);
    void arrangeWindows(const std::optional<QString>& layoutID);
    void postToast(const QString& message, const QString& icon);
    // A failed action: its line (with what the program said), then a second toast after the
    // automation's own that says in one line what failed and why (`toast`, else the line's
    // first line) and stays until the user has seen it. Without the runner (gone meanwhile)
    // only the line.
    static void fail(AutomationRunner* runner, const QString& text, const QString& toast = {},
                     const char* function = __builtin_FUNCTION(), int line = __builtin_LINE());
    // Raises or lowers runningCount on a later turn of the main queue.
    void changeRunningCount(int delta);
    // Carries out a quick action's script automation through the desktop's settings; false
    // when the automation is not one (it then runs as stored).
    bool runOnDesktop(const SpaceAutomation& automation);
    // The quick action a script automation is, run as it was added; none for any other.
    static const QuickAction* quickActionOf(const SpaceAutomation& automation);

    platform::Platform& platform_;
    int runningCount_ = 0;
    // What a quick action found before it changed the setting, by its name; only while the
    // change it made stands.
    QHash<QString, platform::DesktopValue> settingBefore_;
};

}  // namespace wendlow
