/*
 * Tells which applications own the X server's client windows, activates them, and starts programs
 * for URLs, files and desktop entries. A listing passes from the client list through keepOnly to
 * pidsOf and appOf, which fill three maps under ownersLock_: window to pid, window to facts, pid
 * to process. keepOnly has to come first there, because windows outside listedSet_ are read
 * without being kept. onEvent prunes the maps when the client list changes or a watched window is
 * destroyed, and turns root property changes into signals. Launches go through launcher_, which
 * starts a detached program, or opener_, which answers through a callback.
 */
#include "platform/x11/X11Workspace.h"

#include "platform/DesktopEntryReader.h"

#include "platform/x11/X11ClientPid.h"
#include "platform/x11/X11FileReveal.h"
#include "platform/x11/X11Opener.h"
#include "platform/x11/X11WindowClass.h"

#include "platform/x11/X11WindowControl.h"
#include "platform/x11/X11WindowServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QProcess>
#include <QSet>

#include <algorithm>

namespace wendlow::platform::x11 {

X11Workspace::X11Workspace(X11Connection* connection, X11WindowServer* windowServer, QObject* parent)
    : Workspace(parent), x_(connection), windowServer_(windowServer) {
    connect(x_, &X11Connection::event, this, &X11Workspace::onEvent);
    // Seeds the pid that onEvent compares with, so the first active-window change within the app
    // already in front is not reported as an activation. No client list has been taken in yet, so
    // this read leaves nothing in the maps.
    if (auto front = frontmostApplication()) lastActivePid_ = front->pid;
    launcher_ = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    opener_ = [this](const QString& program, const QStringList& arguments, OpenDone done) {
        runOpener(program, arguments, this, openerSettleTime, std::move(done));
    };
}

qint64 X11Workspace::ownPid() const {
    // Asked about every app at each listing; a process's pid never changes.
    static const qint64 own = QCoreApplication::applicationPid();
    return own;
}


void X11Workspace::keepOnly(const QList<quint32>& listed) const {
    // Each listing asks; the list changes far less often.
    if (listed == lastListed_) return;
    // The comparison above includes order, so a mere reordering also gets here; it rebuilds the
    // set and forgets nothing.
    lastListed_ = listed;
    listedSet_ = QSet<quint32>(listed.cbegin(), listed.cend());
    const QSet<quint32>& present = listedSet_;
    // Collected first and forgotten after both loops, since forget erases from the very maps being
    // walked.
    QList<xcb_window_t> gone;
    for (auto it = windowPids_.cbegin(); it != windowPids_.cend(); ++it)
        if (!present.contains(it.key())) gone.append(it.key());
    for (auto it = ownerFacts_.cbegin(); it != ownerFacts_.cend(); ++it)
        if (!present.contains(it.key()) && !windowPids_.contains(it.key())) gone.append(it.key());
    for (xcb_window_t window : std::as_const(gone)) forget(window);
}

// Both per-window maps drop the window, then its process loses it from its list. If pid 500 has
// windows A and B, forgetting A leaves the list as B alone, and forgetting B erases the entry for
// 500 with its start time and command name. Calling it for a window not kept does nothing.
void X11Workspace::forget(xcb_window_t window) const {
    ownerFacts_.remove(window);
    const auto kept = windowPids_.constFind(window);
    if (kept == windowPids_.cend()) return;
    // Looked up before the erase below, which invalidates the iterator that the pid is read
    // through.
    const auto process = ownerProcesses_.find(*kept);
    windowPids_.erase(kept);
    if (process == ownerProcesses_.end()) return;
    process->windows.removeOne(window);
    if (process->windows.isEmpty()) ownerProcesses_.erase(process);
}

// The start time is kept only for a process with an entry in ownerProcesses_ and a window that
// names a local process. Otherwise the date is asked for at each call, because a pid reported by
// another machine must not share the entry of the local process with the same number.
QDateTime X11Workspace::launchDateOf(qint64 pid, const QByteArray& machine) const {
    const auto process = ownerProcesses_.find(pid);
    if (process == ownerProcesses_.end() || !X11WindowControl::namesLocalProcess(pid, machine))
        return X11WindowControl::launchDate(pid, machine);
    if (!process->started) process->started = X11WindowControl::launchDate(pid, {});
    return *process->started;
}

// Must be called before the window is put in either map: once it is in one, this returns early and
// nothing is selected.
void X11Workspace::watchDestruction(xcb_window_t window) const {
    if (windowPids_.contains(window) || ownerFacts_.contains(window)) return;
    // Added to what the app selects on it already: a window that leaves the client list and
    // comes back before the list's changes are handled here may be another program's under
    // the same id.
    x_->selectEvents(window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
}

QList<qint64> X11Workspace::pidsOf(const QList<quint32>& windows) const {
    // The requests all go out before the first reply is awaited, so the waits overlap instead of
    // adding up. An empty slot marks a window whose pid is kept: for A, B, C with B kept, two
    // requests are sent and the answer is still in the order A, B, C.
    QList<std::optional<xcb_get_property_cookie_t>> cookies;
    cookies.reserve(windows.size());
    for (quint32 w : windows)
        cookies.append(windowPids_.contains(w) ? std::nullopt
                                               : std::optional(x_->requestProperty(w, x_->ewmh()->_NET_WM_PID, XCB_ATOM_CARDINAL)));
    QList<qint64> pids;
    pids.reserve(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        if (!cookies[i]) {
            pids.append(windowPids_.value(windows[i]));
            continue;
        }
        const qint64 pid =
            X11ClientPid::resolve(x_->xcb(), windows[i], X11Connection::cardinalsOf(x_->reply(*cookies[i]).get()));
        // Kept only for a listed window: the active window, asked about by itself, may have left
        // the list already, and kept after the list's change was handled it would keep its
        // process known for good.
        if (!X11ClientPid::isStandIn(pid) && listedSet_.contains(windows[i])) {
            watchDestruction(windows[i]);
            windowPids_.insert(windows[i], pid);
            // Creates the process entry on its first window. Entries are made nowhere else, so an
            // entry always has at least one window until forget erases it.
            ownerProcesses_[pid].windows.append(windows[i]);
        }
        pids.append(pid);
    }
    return pids;
}

// Gets the window's facts, from the map or from the server, and leaves it to the other overload to
// turn them into an app. The three property requests are sent before any reply is read. Facts that
// may not be kept are used from the local copy, and the app cached inside them goes with it.
RunningApp X11Workspace::appOf(xcb_window_t window, qint64 pid) const {
    auto known = ownerFacts_.constFind(window);
    if (known == ownerFacts_.cend()) {
        auto classCookie = x_->requestProperty(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        auto gtkCookie = x_->requestProperty(window, x_->atoms().gtkApplicationId, x_->ewmh()->UTF8_STRING);
        auto machineCookie = x_->requestProperty(window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING);
        const X11WindowClass wmClass = X11WindowClass::parse(X11Connection::bytesOf(x_->reply(classCookie).get()));
        OwnerFacts facts{QString::fromUtf8(X11Connection::bytesOf(x_->reply(gtkCookie).get())), wmClass.instance,
                         wmClass.windowClass, X11Connection::bytesOf(x_->reply(machineCookie).get()), std::nullopt,
                         {}};
        // Read again later: a class not set yet, or a window not (or no longer) listed.
        if ((facts.windowClass.isEmpty() && facts.instance.isEmpty()) || !listedSet_.contains(window))
            return appOf(pid, facts);
        watchDestruction(window);
        known = ownerFacts_.insert(window, std::move(facts));
    }
    return appOf(pid, *known);
}

RunningApp X11Workspace::appOf(qint64 pid, const OwnerFacts& facts) const {
    const std::shared_ptr<const X11DesktopEntries> known = entries();
    // Neither pointer ordering before the other means they share one owner, so this is the same
    // set of entries. The weak pointer keeps the control block in being, so a newly read set
    // cannot be mistaken for a freed one, and the old set is not kept alive by the cache.
    const bool current = facts.app && facts.app->pid == pid && !facts.identifiedIn.owner_before(known) &&
                         !known.owner_before(facts.identifiedIn);
    if (!current) {
        facts.app = readApp(pid, facts, *known);
        facts.identifiedIn = known;
    }
    return *facts.app;
}

RunningApp X11Workspace::readApp(qint64 pid, const OwnerFacts& facts, const X11DesktopEntries& known) const {
    RunningApp app;
    app.pid = pid;
    app.launchDate = launchDateOf(pid, facts.machine);
    // This app names itself and skips the desktop entries, so its id and name do not depend on an
    // installed entry.
    if (pid == ownPid()) {
        app.bundleID = ownBundleIdentifier();
        app.localizedName = QCoreApplication::applicationName();
        return app;
    }
    const X11DesktopEntries::Identity identity = known.identify(facts.gtkId, facts.instance, facts.windowClass);
    app.bundleID = identity.bundleID;
    app.localizedName = identity.name;
    if (app.localizedName.isEmpty() && pid > 0 && !X11ClientPid::isStandIn(pid)) {
        const auto process = ownerProcesses_.find(pid);
        if (process != ownerProcesses_.end() && process->command) {
            app.localizedName = *process->command;
        } else {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
            if (comm.open(QIODevice::ReadOnly)) app.localizedName = QString::fromUtf8(comm.readAll().trimmed());
            // Kept even when empty, so a comm file that could not be read is not tried again while
            // the process has a listed window.
            if (process != ownerProcesses_.end()) process->command = app.localizedName;
        }
    }
    return app;
}

QList<RunningApp> X11Workspace::runningApplications() const {
    // _NET_CLIENT_LIST is in mapping order, so apps come in the order they first showed a window.
    const QList<quint32> clients = x_->cardinals(x_->root(), x_->ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW);
    std::lock_guard lock(ownersLock_);
    // Comes before pidsOf, which keeps an owner only if its window is in listedSet_.
    keepOnly(clients);
    const QList<qint64> pids = pidsOf(clients);
    QList<WindowFacts> firstWindows;
    QSet<qint64> seen;
    for (int i = 0; i < clients.size(); ++i) {
        const qint64 pid = pids[i];
        // One app per pid, described by its first window: windows A, B, C owned by 10, 20, 10 give
        // the apps of A and B, and the class of C is not read.
        if (seen.contains(pid)) continue;
        seen.insert(pid);
        firstWindows.append({clients[i], pid});
    }
    QList<RunningApp> apps;
    for (const WindowFacts& f : firstWindows) apps.append(appOf(f.window, f.pid));
    return apps;
}

std::optional<RunningApp> X11Workspace::runningApplication(qint64 pid) const {
    {
        std::lock_guard lock(ownersLock_);
        const auto process = ownerProcesses_.constFind(pid);
        // The list has a first element, since forget erases a process together with its last
        // window. The lock ends with this block; the fallback below may list the apps, which takes
        // the same non-recursive mutex.
        if (process != ownerProcesses_.cend()) return appOf(process->windows.constFirst(), pid);
    }
    // Nothing is kept of it yet (or it stands in for an owner not known): the list tells.
    return Workspace::runningApplication(pid);
}

std::optional<RunningApp> X11Workspace::frontmostApplication() const {
    const std::optional<quint32> active = x_->cardinal(x_->root(), x_->ewmh()->_NET_ACTIVE_WINDOW);
    if (!active || *active == XCB_NONE) return std::nullopt;
    std::lock_guard lock(ownersLock_);
    return appOf(*active, pidsOf({*active}).constFirst());
}

// Walks the stacking list from the top and takes the first match. It reads the pids from the
// server rather than from the maps, so it needs no ownersLock_.
xcb_window_t X11Workspace::topWindowOf(qint64 pid, bool currentDesktopOnly) const {
    QList<quint32> stack = x_->clientStacking();
    std::reverse(stack.begin(), stack.end());
    const std::optional<quint32> current = windowServer_->currentDesktop();
    QList<xcb_get_property_cookie_t> pids, desktops;
    for (quint32 w : stack) {
        pids.append(x_->requestProperty(w, x_->ewmh()->_NET_WM_PID, XCB_ATOM_CARDINAL));
        desktops.append(x_->requestProperty(w, x_->ewmh()->_NET_WM_DESKTOP, XCB_ATOM_CARDINAL));
    }
    xcb_window_t found = XCB_NONE;
    for (int i = 0; i < stack.size(); ++i) {
        const QList<quint32> p = X11Connection::cardinalsOf(x_->reply(pids[i]).get());
        const QList<quint32> d = X11Connection::cardinalsOf(x_->reply(desktops[i]).get());
        // No break once a window is found: the replies to the remaining requests still have to be
        // collected, or xcb would go on holding them.
        if (found != XCB_NONE || windowServer_->isAnchor(stack[i])) continue;
        if (X11ClientPid::resolve(x_->xcb(), stack[i], p) != pid) continue;
        // A window with no desktop set, or one on all desktops, passes. If the current desktop is
        // unknown, a window with a definite desktop is skipped, since a number never equals an
        // empty optional.
        if (currentDesktopOnly && !d.isEmpty() && d.first() != X11WindowServer::kAllDesktops && d.first() != current)
            continue;
        found = stack[i];
    }
    return found;
}

// True means the request was sent, not that the window manager followed it. False means no client
// window of the process was found, which openApplication takes as a reason to go on looking or
// launch.
bool X11Workspace::activate(qint64 pid) {
    const xcb_window_t window = topWindowOf(pid, false);
    if (window == XCB_NONE) return false;
    const std::optional<quint32> active = x_->cardinal(x_->root(), x_->ewmh()->_NET_ACTIVE_WINDOW);
    xcb_ewmh_request_change_active_window(x_->ewmh(), x_->screenNumber(), window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                          x_->serverTime(), active.value_or(XCB_NONE));
    // xcb buffers requests; without the flush this one could wait until something else is sent.
    x_->flush();
    return true;
}

void X11Workspace::activateSelf() {
    // While an anchor is shown for a switch, its activation already is this app's; raising
    // another of its windows could pull the window manager back to the old desktop.
    if (windowServer_->anchorShown()) return;
    // Restricted to the current desktop, so that bringing this app forward does not switch
    // desktops.
    const xcb_window_t window = topWindowOf(ownPid(), true);
    if (window == XCB_NONE) return;
    const std::optional<quint32> active = x_->cardinal(x_->root(), x_->ewmh()->_NET_ACTIVE_WINDOW);
    xcb_ewmh_request_change_active_window(x_->ewmh(), x_->screenNumber(), window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                          x_->serverTime(), active.value_or(XCB_NONE));
    x_->flush();
}

std::optional<QString> X11Workspace::applicationName(const QString& bundleID) const {
    if (bundleID.isEmpty()) return std::nullopt;
    return entries()->name(bundleID);
}

QString X11Workspace::openTarget(const QUrl& url) {
    const QUrl target = url.scheme().isEmpty() ? QUrl::fromLocalFile(QFileInfo(url.path()).absoluteFilePath()) : url;
    return target.toString(QUrl::FullyEncoded);
}

// The result says whether xdg-open was started, not whether it opened the URL; the overload with a
// callback reports more.
bool X11Workspace::openURL(const QUrl& url) {
    if (!url.isValid() || url.isEmpty()) return false;
    return launcher_(QStringLiteral("xdg-open"), {openTarget(url)});
}

void X11Workspace::openURL(const QUrl& url, OpenDone done) {
    if (!url.isValid() || url.isEmpty()) {
        // Queued, so the callback does not run before this method has returned. Being tied to this
        // object, it is dropped if the workspace is destroyed first.
        QMetaObject::invokeMethod(this, [done] { if (done) done(false, QStringLiteral("not a valid URL")); },
                                  Qt::QueuedConnection);
        return;
    }
    opener_(QStringLiteral("xdg-open"), {openTarget(url)}, std::move(done));
}

void X11Workspace::revealInFileManager(const QString& path, OpenDone done) {
    revealFile(QDBusConnection::sessionBus(), path, opener_, this, std::move(done));
}


std::optional<QString> X11Workspace::applicationURL(const QString& bundleID) const {
    if (bundleID.isEmpty()) return std::nullopt;
    return entries()->path(bundleID);
}

void X11Workspace::openApplication(const QString& path, std::function<void(bool ok, const QString& error)> done) {
    // Takes its own copy of the callback, because the original is moved into launchApplication
    // when no running app could be activated.
    auto answer = [this, done](bool ok, const QString& error) {
        if (!done) return;
        QMetaObject::invokeMethod(this, [done, ok, error] { done(ok, error); }, Qt::QueuedConnection);
    };
    // A path that belongs to no known entry has no id to match with running apps, so it goes
    // straight to the launch.
    if (const std::optional<QString> id = entries()->idForPath(path)) {
        for (const RunningApp& app : runningApplications()) {
            if (app.bundleID == *id && activate(app.pid)) {
                answer(true, {});
                return;
            }
        }
    }
    launchApplication(path, std::move(done));
}

void X11Workspace::launchApplication(const QString& path, std::function<void(bool ok, const QString& error)> done) {
    opener_(QStringLiteral("gio"), {QStringLiteral("launch"), path}, std::move(done));
}

std::optional<QString> X11Workspace::newWindowAction(const QString& bundleID) const {
    const std::optional<QString> path = applicationURL(bundleID);
    if (!path) return std::nullopt;
    const std::optional<DesktopEntry> entry = DesktopEntryReader::read(*path, bundleID);
    if (!entry) return std::nullopt;
    // The order is the preference: an entry with both actions gives "new-window".
    for (const QString& action : {QStringLiteral("new-window"), QStringLiteral("new-empty-window")})
        if (entry->actions.contains(action)) return action;
    return std::nullopt;
}

bool X11Workspace::opensNewWindows(const QString& bundleID) const { return newWindowAction(bundleID).has_value(); }

bool X11Workspace::openNewWindow(const QString& bundleID) {
    const std::optional<QString> action = newWindowAction(bundleID);
    if (!action) return false;
    const std::optional<QString> exec = DesktopEntryReader::actionExec(*applicationURL(bundleID), *action);
    const std::optional<QStringList> arguments = exec ? DesktopEntryReader::execArguments(*exec) : std::nullopt;
    if (!arguments) return false;
    // The first word of the Exec line is the program and the rest are its arguments, passed on as
    // separate strings.
    return launcher_(arguments->first(), arguments->mid(1));
}

void X11Workspace::applicationForURL(const QUrl& url, std::function<void(std::optional<QString>)> done) {
    if (!done) return;
    // The scheme becomes part of a MIME type handed to xdg-mime as one argument; only the
    // characters a scheme may have are let through.
    static const QRegularExpression schemePattern(QStringLiteral("^[a-z][a-z0-9+.-]*$"));
    const QString scheme = url.scheme().toLower();
    if (!processes_ || !schemePattern.match(scheme).hasMatch()) {
        done(std::nullopt);
        return;
    }
    processes_->run(QStringLiteral("xdg-mime"),
                    {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme},
                    [done](const ProcessResult& result) {
                        const QString entry = QString::fromUtf8(result.standardOutput).trimmed();
                        // Empty output counts as no handler even when the exit code is 0.
                        if (!result.started || result.exitCode != 0 || entry.isEmpty()) done(std::nullopt);
                        else done(entry);
                    });
}

bool X11Workspace::relaunch() {
    QStringList arguments = QCoreApplication::arguments();
    // The first argument is the program's own name, which the launcher gets separately as the full
    // path. This method starts the new instance and does not end the running one.
    if (!arguments.isEmpty()) arguments.removeFirst();
    return launcher_(QCoreApplication::applicationFilePath(), arguments);
}

void X11Workspace::onEvent(const xcb_generic_event_t* e) {
    // The top bit of the response type marks events sent by another client, so it is masked off
    // before comparing.
    if ((e->response_type & 0x7f) == XCB_DESTROY_NOTIFY) {
        // Its id is free for the next window made: what was kept of it is forgotten before the
        // client list's later changes are looked at.
        const xcb_window_t window = reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window;
        std::lock_guard lock(ownersLock_);
        forget(window);
        return;
    }
    if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return;
    auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
    if (p->window != x_->root()) return;
    xcb_ewmh_connection_t* ewmh = x_->ewmh();
    if (p->atom == ewmh->_NET_CLIENT_LIST) {
        std::lock_guard lock(ownersLock_);
        // Prunes at the change itself, so closed windows and ended processes do not stay in the
        // maps until someone next asks for a listing.
        keepOnly(x_->cardinals(x_->root(), ewmh->_NET_CLIENT_LIST, XCB_ATOM_WINDOW));
    } else if (p->atom == ewmh->_NET_CURRENT_DESKTOP || p->atom == ewmh->_NET_NUMBER_OF_DESKTOPS ||
        p->atom == ewmh->_NET_DESKTOP_NAMES) {
        emit activeSpaceDidChange();
    } else if (p->atom == ewmh->_NET_ACTIVE_WINDOW) {
        const std::optional<RunningApp> front = frontmostApplication();
        // Moving between two windows of one app emits nothing. With no active window the last pid
        // stays, so 10, none, 10 is silent while 10, none, 20 reports 20.
        if (!front || front->pid == lastActivePid_) return;
        // Set before the signal, so a slot that leads back here already sees the new pid.
        // ownersLock_ was released when frontmostApplication returned, so slots may ask this class
        // about apps.
        lastActivePid_ = front->pid;
        emit appActivated(*front);
    }
}

}  // namespace wendlow::platform::x11

#include "moc_X11Workspace.cpp"
