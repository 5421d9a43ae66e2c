#pragma once

#include "platform/Processes.h"
#include "platform/Workspace.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11DesktopEntries.h"

#include <QSet>

#include <chrono>
#include <functional>
#include <mutex>

namespace wendlow::platform::x11 {

class X11WindowServer;

// Running apps are the owners (_NET_WM_PID) of the window manager's client windows; the
// frontmost app owns _NET_ACTIVE_WINDOW. The active-Space and app-activated signals come
// from the root window's property changes.
class X11Workspace final : public Workspace {
    Q_OBJECT
public:
    X11Workspace(X11Connection* connection, X11WindowServer* windowServer, QObject* parent = nullptr);

    QList<RunningApp> runningApplications() const override;
    // From what is kept of the process, without the client list, once one of its windows has
    // been seen.
    std::optional<RunningApp> runningApplication(qint64 pid) const override;
    std::optional<RunningApp> frontmostApplication() const override;
    bool activate(qint64 pid) override;
    void activateSelf() override;
    std::optional<QString> applicationName(const QString& bundleID) const override;
    QString ownBundleIdentifier() const override { return QStringLiteral("com.corvalen.wendlow"); }
    qint64 ownPid() const override;
    void setActivationPolicy(ActivationPolicy policy) override { policy_ = policy; }
    ActivationPolicy activationPolicy() const override { return policy_; }
    bool openURL(const QUrl& url) override;
    // xdg-open on the URL through the opener.
    void openURL(const QUrl& url, OpenDone done) override;
    // The desktop entry of that desktop-file id.
    std::optional<QString> applicationURL(const QString& bundleID) const override;
    // Activates a running app of the entry's id, else starts "gio launch <entry>" (the
    // entry's own Exec line, never a shell of ours) and answers by its exit.
    void openApplication(const QString& path, std::function<void(bool ok, const QString& error)> done) override;
    // "gio launch <entry>", also when the app runs already.
    void launchApplication(const QString& path, std::function<void(bool ok, const QString& error)> done) override;
    bool opensNewWindows(const QString& bundleID) const override;
    // The entry's "new-window" (else "new-empty-window") action's Exec line, split into
    // arguments and started detached; never through a shell.
    bool openNewWindow(const QString& bundleID) override;
    // Reads the desktop entries again (after an app was installed).
    void rescanEntries() { X11DesktopEntries::forgetStandard(); }
    // Asks xdg-mime for the default handler of the scheme's x-scheme-handler type.
    void applicationForURL(const QUrl& url, std::function<void(std::optional<QString>)> done) override;
    bool relaunch() override;
    // Where child programs (xdg-mime) run; without it no handler is ever found.
    void setProcesses(Processes* processes) { processes_ = processes; }
    // Window managers never reorder desktops by use.
    std::optional<bool> dockMruSpaces() const override { return false; }
    // FileManager1 on the session bus, else xdg-open on the folder through the opener.
    void revealInFileManager(const QString& path, OpenDone done) override;
    // No file manager here answers which folder its front window shows.
    bool canAskFileManagerFolder() const override { return false; }
    // The root's property changes are always watched (see onEvent).
    bool reportsEverySpaceChange() const override { return true; }
    std::optional<QString> frontFileManagerFolder() const override { return std::nullopt; }

    // Replaces how programs are started (tests record instead of launching).
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;
    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    // Starts an opener program (xdg-open) and answers whether it opened; by default
    // runOpener with `openerSettleTime`. Tests replace it.
    using Opener = std::function<void(const QString& program, const QStringList& arguments, OpenDone done)>;
    void setOpener(Opener opener) { opener_ = std::move(opener); }
    static constexpr std::chrono::milliseconds openerSettleTime{2000};

private:
    struct WindowFacts {
        xcb_window_t window = XCB_NONE;
        qint64 pid = 0;
    };
    // What a client window says of the app that owns it. Programs set these before they map
    // a window and keep them, so each window's are read once, not at every desktop switch or
    // change of the active window.
    struct OwnerFacts {
        QString gtkId, instance, windowClass;
        QByteArray machine;
        // The app these make of the window's owner, with the desktop entry they name: made once
        // for the entries read (again once those have been read anew).
        mutable std::optional<RunningApp> app;
        mutable std::weak_ptr<const X11DesktopEntries> identifiedIn;
    };
    // What a process is, read once while it owns a client window: its start (its launch date)
    // and its command name (the name of an app no desktop entry names), each when first asked.
    // A pid names the same process as long as one of its windows is listed, since the server
    // destroys a client's windows when it ends: the process is forgotten with its last window.
    struct ProcessFacts {
        QList<xcb_window_t> windows;  // its client windows kept here, in the order first seen
        std::optional<QDateTime> started;
        std::optional<QString> command;
    };
    void onEvent(const xcb_generic_event_t* e);
    // The action of the app's entry that opens another window; none without one.
    std::optional<QString> newWindowAction(const QString& bundleID) const;
    // Asks for the window's destruction to be reported, once, when something of it is first kept.
    void watchDestruction(xcb_window_t window) const;
    // Forgets the windows that are not in the window manager's client list.
    void keepOnly(const QList<quint32>& listed) const;
    // Forgets what was kept of a window, and of its process with its last window.
    void forget(xcb_window_t window) const;
    // The launch date of `pid` for a window of `machine`, its start read once.
    QDateTime launchDateOf(qint64 pid, const QByteArray& machine) const;
    // The owners of `windows`, in their order: from what is kept, the others read in one batch.
    QList<qint64> pidsOf(const QList<quint32>& windows) const;
    RunningApp appOf(xcb_window_t window, qint64 pid) const;
    RunningApp appOf(qint64 pid, const OwnerFacts& facts) const;
    RunningApp readApp(qint64 pid, const OwnerFacts& facts, const X11DesktopEntries& entries) const;
    // The topmost client window of `pid` (anchors aside); on the current desktop only when asked.
    xcb_window_t topWindowOf(qint64 pid, bool currentDesktopOnly) const;
    std::shared_ptr<const X11DesktopEntries> entries() const { return X11DesktopEntries::standard(); }
    // The one argument handed to xdg-open: a relative URL is a file, and a URL with a scheme
    // never reads as an option of the opener.
    static QString openTarget(const QUrl& url);

    X11Connection* x_;
    X11WindowServer* windowServer_;
    ActivationPolicy policy_ = ActivationPolicy::Regular;
    qint64 lastActivePid_ = 0;
    Launcher launcher_;
    Opener opener_;
    Processes* processes_ = nullptr;
    // Kept per client window while it is in the window manager's client list: a window that
    // leaves it, or is destroyed, is forgotten at once, since its id may come back for another
    // program's window.
    // A pid that stands in for an unknown owner, and facts without a class (some programs name
    // their class only after mapping), are read again.
    // Services ask from their own queues too (the window usage, the window mover): the kept
    // owners are read and changed under ownersLock_, which keepOnly, forget, pidsOf and appOf
    // expect held.
    mutable std::mutex ownersLock_;
    mutable QHash<xcb_window_t, qint64> windowPids_;
    mutable QHash<xcb_window_t, OwnerFacts> ownerFacts_;
    mutable QHash<qint64, ProcessFacts> ownerProcesses_;
    mutable QList<quint32> lastListed_;  // the client list keepOnly last went by
    mutable QSet<quint32> listedSet_;    // the same, to look windows up in
};

}  // namespace wendlow::platform::x11
