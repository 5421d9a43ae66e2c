#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace wendlow::platform {

struct RunningApp {
    qint64 pid = 0;
    QString bundleID;       // empty when the app has none
    QString localizedName;  // empty when unknown
    QDateTime launchDate{};  // when the process started; invalid when unknown (another host's window)
    bool operator==(const RunningApp&) const = default;
};

enum class ActivationPolicy { Regular, Accessory, Prohibited };

// Running applications, activation, URLs and the active-Space notification.
class Workspace : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Running applications in the order the workspace lists them.
    virtual QList<RunningApp> runningApplications() const = 0;
    // The running application with this pid, as runningApplications() lists it; none when no
    // such app runs. Desktops that keep what they know of each process answer without going
    // through the whole list.
    virtual std::optional<RunningApp> runningApplication(qint64 pid) const {
        for (const RunningApp& app : runningApplications())
            if (app.pid == pid) return app;
        return std::nullopt;
    }
    // The frontmost application, none when unknown.
    virtual std::optional<RunningApp> frontmostApplication() const = 0;
    // Activates the app with this pid. False when there is no such app or it refused.
    virtual bool activate(qint64 pid) = 0;
    // Activates this app itself (bringing its key window forward).
    virtual void activateSelf() = 0;
    // The localized display name of an installed app, none when it is not installed.
    virtual std::optional<QString> applicationName(const QString& bundleID) const = 0;
    // Where the installed app with this identifier lives (its desktop entry here); none when
    // no installed app has it.
    virtual std::optional<QString> applicationURL(const QString& bundleID) const = 0;
    // Brings the running app of the entry at `path` forward, or else launches it. `done`
    // runs once on the main queue: true, or false and the reason in words.
    virtual void openApplication(const QString& path, std::function<void(bool ok, const QString& error)> done) = 0;
    // Starts the app of the entry at `path` without bringing it or anything else forward
    // (the window manager may still focus its new window). `done` as for openApplication.
    virtual void launchApplication(const QString& path, std::function<void(bool ok, const QString& error)> done) = 0;
    // Whether the installed app can be asked for another window: its desktop entry has a
    // "new-window" or "new-empty-window" action.
    virtual bool opensNewWindows(const QString& bundleID) const = 0;
    // Asks the app for another window through that action, started detached; false when it
    // has none or it could not be started.
    virtual bool openNewWindow(const QString& bundleID) = 0;
    // This app's own bundle identifier, empty when it has none.
    virtual QString ownBundleIdentifier() const = 0;
    virtual qint64 ownPid() const = 0;
    virtual void setActivationPolicy(ActivationPolicy policy) = 0;
    virtual ActivationPolicy activationPolicy() const = 0;
    // Opens a URL or file in its handler. False when nothing could open it.
    virtual bool openURL(const QUrl& url) = 0;
    // How an open that reports its outcome answers: once, on the main queue (never inside
    // the call), true, or false and the reason in words on the first line, what the program
    // said on the lines after it (ProgramFailure).
    using OpenDone = std::function<void(bool ok, const QString& error)>;
    // Opens a URL or file in its handler and answers whether a handler took it.
    virtual void openURL(const QUrl& url, OpenDone done) = 0;
    // Asks which application opens URLs of `url`'s scheme; `done` gets its name (on Linux the
    // desktop entry), none when no application handles them. `done` runs on the main queue,
    // possibly before this returns.
    virtual void applicationForURL(const QUrl& url, std::function<void(std::optional<QString>)> done) = 0;
    // Starts a new instance of this app (the relaunch after a migration). False on failure.
    virtual bool relaunch() = 0;
    // The Dock's "mru-spaces" preference; none on a platform that has no such setting.
    virtual std::optional<bool> dockMruSpaces() const = 0;
    // Shows the file at `path` selected in the file manager, else opens its folder; `done`
    // answers whether either worked.
    virtual void revealInFileManager(const QString& path, OpenDone done) = 0;
    // Whether this desktop can tell which folder the file manager's front window shows.
    virtual bool canAskFileManagerFolder() const = 0;
    // The folder the file manager's front window shows (an absolute path); none when it has
    // no window, the desktop cannot tell, or the answer is not a folder path.
    virtual std::optional<QString> frontFileManagerFolder() const = 0;
    // Whether activeSpaceDidChange comes for every change of the current Space, of the number
    // of Spaces and of their names, so that nobody needs to poll for them.
    virtual bool reportsEverySpaceChange() const { return false; }
signals:
    void appActivated(const wendlow::platform::RunningApp& app);
    void activeSpaceDidChange();
    void willSleep();
    void didWake();
    void screenLocked();
    void screenUnlocked();
};

}  // namespace wendlow::platform
