/*
 * Plays the app side of a desktop in memory: which apps run, which one is frontmost, what gets
 * opened or launched, plus the screens and the user's input. Driving calls set the state and
 * script failures; the operations then change that state at once and log what was asked of them.
 * Most callbacks are answered later through the scheduler, which must be set before a call that
 * carries one. Space changes come from the window server and are passed on as the workspace's own
 * signal.
 */
#include "platform/sim/SimWorkspace.h"

#include "platform/sim/SimWindowServer.h"

#include <QMutexLocker>

namespace wendlow::platform::sim {

SimWorkspace::SimWorkspace(SimWindowServer* windowServer, QObject* parent)
    : Workspace(parent), windowServer_(windowServer) {
    connect(windowServer_, &SimWindowServer::spaceChanged, this, &Workspace::activeSpaceDidChange);
    // There is one callback slot, so this replaces an earlier one. It captures the workspace, so
    // no window may become key once the workspace is gone.
    windowServer_->onWindowMadeKey = [this](qint64) { activateSelf(); };
}

// The app list shares the window list's lock: window control reads it from the mover's thread.
QList<RunningApp> SimWorkspace::runningApplications() const {
    const QMutexLocker lock(&windowServer_->mutex());
    return apps_;
}

// The pid is looked up on each call, so the answer is empty whenever no listed app has it, as
// after the frontmost app was removed.
std::optional<RunningApp> SimWorkspace::frontmostApplication() const {
    const QMutexLocker lock(&windowServer_->mutex());
    for (const RunningApp& a : apps_)
        if (a.pid == frontmost_) return a;
    return std::nullopt;
}

bool SimWorkspace::activate(qint64 pid) {
    // Logged before the lookup, so the activation log also shows requests for pids that are not
    // running.
    activations_.append(pid);
    bool found = false;
    for (const RunningApp& a : apps_) found = found || a.pid == pid;
    if (!found) return false;
    // Activating an app whose window fills a full-screen Space takes the user to that Space.
    for (const SimWindow& w : windowServer_->windows()) {
        if (w.pid != pid) continue;
        for (qint64 s : w.spaces) {
            if (windowServer_->isFullscreenSpace(s)) {
                windowServer_->setCurrentSpace(s);
                // Leaves only this window's Spaces. The app's other windows are still examined, so
                // with several full-screen Spaces the last one found ends up current.
                break;
            }
        }
    }
    // Comes after the Space switch, so appActivated is raised when the switch has already been
    // made.
    userActivates(pid);
    return true;
}

// Unlike userActivates, this raises no appActivated; it also logs nothing when the app is already
// frontmost.
void SimWorkspace::activateSelf() {
    if (frontmost_ == ownPid_) return;
    frontmost_ = ownPid_;
    activations_.append(ownPid_);
}

// An installed name wins over a running app's own. Running apps with an empty name are passed
// over, so a later one with the same id can still supply it.
std::optional<QString> SimWorkspace::applicationName(const QString& bundleID) const {
    auto it = installed_.find(bundleID);
    if (it != installed_.end()) return it.value();
    for (const RunningApp& a : apps_)
        if (a.bundleID == bundleID && !a.localizedName.isEmpty()) return a.localizedName;
    return std::nullopt;
}

bool SimWorkspace::openURL(const QUrl& url) {
    if (!url.isValid() || !openFailure_.isEmpty()) return false;
    opened_.append(url);
    return true;
}

void SimWorkspace::answerOpen(const OpenDone& done) const {
    if (!done) return;
    // Copied now, so a setOpenFailure made before the queue's turn does not alter this answer.
    const QString error = openFailure_;
    queue_->post([done, error] { done(error.isEmpty(), error); });
}

void SimWorkspace::openURL(const QUrl& url, OpenDone done) {
    // Checked ahead of the scripted failure, so an invalid URL gets its own reason even while an
    // open failure is set.
    if (!url.isValid()) {
        if (done) queue_->post([done] { done(false, QStringLiteral("not a valid URL")); });
        return;
    }
    if (openFailure_.isEmpty()) opened_.append(url);
    answerOpen(done);
}

void SimWorkspace::revealInFileManager(const QString& path, OpenDone done) {
    if (openFailure_.isEmpty()) revealed_.append(path);
    answerOpen(done);
}

namespace {
const QString kEntries = QStringLiteral("/usr/share/applications/");
const QString kSuffix = QStringLiteral(".desktop");
}  // namespace

// Builds the path that entryID takes apart: a known id "demo" gives
// "/usr/share/applications/demo.desktop".
std::optional<QString> SimWorkspace::applicationURL(const QString& bundleID) const {
    if (bundleID.isEmpty()) return std::nullopt;
    bool known = installed_.contains(bundleID);
    for (const RunningApp& a : apps_) known = known || a.bundleID == bundleID;
    if (!known) return std::nullopt;
    return kEntries + bundleID + kSuffix;
}

void SimWorkspace::openApplication(const QString& path, std::function<void(bool ok, const QString& error)> done) {
    openedApplications_.append(path);
    QString id = path;
    if (id.startsWith(kEntries)) id = id.mid(kEntries.size());
    if (id.endsWith(kSuffix)) id.chop(kSuffix.size());
    bool ok = true;
    QString error = launchFailures_.value(id);
    if (!error.isEmpty()) {
        ok = false;
    } else {
        std::optional<qint64> running;
        for (const RunningApp& a : apps_)
            if (a.bundleID == id && !running) running = a.pid;
        if (running) {
            activate(*running);
        } else {
            const qint64 pid = nextLaunchedPid_++;
            // The app has to be listed first, because userActivates raises appActivated only for a
            // pid it finds in the list.
            addApp({pid, id, installed_.value(id)});
            userActivates(pid);
        }
    }
    if (!done) return;
    // The launch or activation has already happened here; only the answer waits for the queue.
    queue_->post([done, ok, error] { done(ok, error); });
}

// Each end is stripped on its own, so "/usr/share/applications/demo.desktop", "demo.desktop" and
// "demo" all give "demo".
QString SimWorkspace::entryID(const QString& path) {
    QString id = path;
    if (id.startsWith(kEntries)) id = id.mid(kEntries.size());
    if (id.endsWith(kSuffix)) id.chop(kSuffix.size());
    return id;
}

void SimWorkspace::setOpensWindowAfter(const QString& bundleID, std::optional<double> seconds) {
    if (seconds)
        windowDelays_.insert(bundleID, *seconds);
    else
        windowDelays_.remove(bundleID);
}

// Does nothing unless a delay, an opener and a scheduler are all set. The delay is read here, so
// changing it later leaves windows already under way as they are.
void SimWorkspace::openWindowLater(const QString& bundleID, qint64 pid) {
    const auto delay = windowDelays_.constFind(bundleID);
    if (delay == windowDelays_.cend() || !windowOpener_ || !queue_) return;
    queue_->after(seconds(*delay), [this, pid] {
        // The app may have been removed during the delay, so its pid is looked up again and no
        // window opens for one that is gone.
        for (const RunningApp& a : apps_)
            if (a.pid == pid) {
                windowOpener_(pid);
                return;
            }
    }, this);
}

void SimWorkspace::launchApplication(const QString& path, std::function<void(bool ok, const QString& error)> done) {
    launchedApplications_.append(path);
    const QString id = entryID(path);
    QString error = launchFailures_.value(id);
    const bool ok = error.isEmpty();
    if (ok) {
        std::optional<qint64> running;
        for (const RunningApp& a : apps_)
            if (a.bundleID == id && !running) running = a.pid;
        if (!running) {
            running = nextLaunchedPid_++;
            addApp({*running, id, installed_.value(id)});
        }
        // Reached for a new app and for one already running, so launching a running app again can
        // open a further window.
        openWindowLater(id, *running);
    }
    if (done) queue_->post([done, ok, error] { done(ok, error); });
}

// True means the request was accepted, not that a window will come: without a delay set for the
// app, none opens.
bool SimWorkspace::openNewWindow(const QString& bundleID) {
    newWindowRequests_.append(bundleID);
    if (!newWindowApps_.contains(bundleID)) return false;
    for (const RunningApp& a : apps_)
        if (a.bundleID == bundleID) {
            openWindowLater(bundleID, a.pid);
            return true;
        }
    return false;
}

// Calls back before returning, without the scheduler. Schemes are lower-cased here and in
// setURLHandler, so a handler set for "MailTo" answers for "mailto".
void SimWorkspace::applicationForURL(const QUrl& url, std::function<void(std::optional<QString>)> done) {
    const auto it = urlHandlers_.constFind(url.scheme().toLower());
    if (done) done(it == urlHandlers_.constEnd() ? std::nullopt : std::optional<QString>(it.value()));
}

void SimWorkspace::setURLHandler(const QString& scheme, std::optional<QString> application) {
    if (application) urlHandlers_.insert(scheme.toLower(), *application);
    else urlHandlers_.remove(scheme.toLower());
}

bool SimWorkspace::relaunch() {
    ++relaunches_;
    return true;
}

// Removing first keeps pids unique, and a re-added app moves to the end of the list. The mutex
// must be recursive, since removeApp locks it again; holding it throughout hides the gap from
// other threads that take it.
void SimWorkspace::addApp(const RunningApp& app) {
    const QMutexLocker lock(&windowServer_->mutex());
    removeApp(app.pid);
    apps_.append(app);
}

void SimWorkspace::removeApp(qint64 pid) {
    const QMutexLocker lock(&windowServer_->mutex());
    apps_.removeIf([pid](const RunningApp& a) { return a.pid == pid; });
}

void SimWorkspace::userActivates(qint64 pid) {
    // Set before the signal, so a slot that asks for the frontmost application gets the new one. A
    // pid not in the list is still stored, but raises nothing.
    frontmost_ = pid;
    for (const RunningApp& a : apps_) {
        if (a.pid == pid) {
            emit appActivated(a);
            return;
        }
    }
}

std::optional<quint32> SimScreens::mainDisplayID() const {
    if (screens_.isEmpty()) return std::nullopt;
    // An index outside the list yields the number of a default-constructed ScreenInfo.
    return screens_.value(main_).displayNumber;
}

void SimScreens::setScreens(const QList<ScreenInfo>& screens, int mainIndex) {
    screens_ = screens;
    main_ = mainIndex;
    emit screensChanged();
}

}  // namespace wendlow::platform::sim

namespace wendlow::platform::sim {

double SimInputState::secondsSinceLastInput() const {
    if (!clock_) return idle_;
    return double(clock_->monotonicMs() - lastInputMs_) / 1000.0;
}

void SimInputState::setSecondsSinceLastInput(double s) {
    idle_ = s;
    // Stores the moment of the input rather than its age. With the clock at 10000 ms, 2.5 s gives
    // 7500; at 11500 ms the age reads 4.0 s. This needs the clock to be set beforehand.
    if (clock_) lastInputMs_ = clock_->monotonicMs() - std::int64_t(s * 1000.0);
}

}  // namespace wendlow::platform::sim

#include "moc_SimWorkspace.cpp"
