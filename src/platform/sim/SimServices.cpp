/*
 * Simulates desktop services in memory: hotkeys, keyboard layout, theme, login items, file panels,
 * processes, analytics and updates. Setters in the header preload answers or failures; the calls
 * here return or use them up and record what was asked. State is changed before a signal is
 * emitted, so a slot reads the new values. Started processes depend on the scheduler: start() only
 * queues an outcome, and finish() is the one place where such a program ends.
 */
#include "platform/sim/SimServices.h"

#include "platform/KeyCodes.h"

namespace wendlow::platform::sim {

int SimHotkeys::installHandler(quint32 signature, Handler handler, bool releases) {
    // A preset failure is returned before the base class sees the handler, so nothing gets
    // installed.
    if (installStatus_ != HotkeyStatus::NoError) return installStatus_;
    return Hotkeys::installHandler(signature, std::move(handler), releases);
}

int SimHotkeys::registerHotkey(quint32 keyCode, quint32 modifiers, quint32 signature, quint32 id, Ref* ref) {
    // One shared modifier bit is enough for a refusal, while a reserved chord must match key and
    // modifiers exactly.
    if (reserved_.contains({keyCode, modifiers}) || (modifiers & keptModifiers_)) return HotkeyStatus::HotKeyExists;
    for (const Registration& r : regs_)
        if (r.keyCode == keyCode && r.modifiers == modifiers) return HotkeyStatus::HotKeyExists;
    // Refs count up from 1 and are not reused, so a ref left in held_ after unregistering cannot
    // match a later registration.
    const Ref r = nextRef_++;
    regs_.insert(r, {keyCode, modifiers, signature, id});
    if (ref) *ref = r;
    return HotkeyStatus::NoError;
}

int SimHotkeys::unregisterHotkey(Ref ref) {
    return regs_.remove(ref) ? HotkeyStatus::NoError : HotkeyStatus::ParamError;
}

int SimHotkeys::press(quint32 keyCode, quint32 modifiers, quint32 timestamp) {
    for (auto it = regs_.cbegin(); it != regs_.cend(); ++it) {
        if (it->keyCode != keyCode || it->modifiers != modifiers) continue;
        // Stored before the dispatch, so a release finds its chord even if the handler itself
        // triggers it. Only the key code is the key: the modifiers may already be up when the key
        // is released.
        held_.insert(keyCode, it.key());
        return dispatch({it->signature, it->id, true, timestamp, std::nullopt});
    }
    return HotkeyStatus::EventNotHandled;
}

int SimHotkeys::release(quint32 keyCode, quint32 timestamp) {
    const auto held = held_.constFind(keyCode);
    if (held == held_.cend()) return HotkeyStatus::EventNotHandled;
    const Ref ref = held.value();
    // Forgotten before the registration is looked up, so a second release of the same key finds
    // nothing, even when the chord was unregistered in between.
    held_.erase(held);
    const auto it = regs_.constFind(ref);
    if (it == regs_.cend()) return HotkeyStatus::EventNotHandled;
    return dispatch({it->signature, it->id, false, timestamp, std::nullopt});
}

QString SimKeyboardLayout::translate(quint16 keyCode) const {
    if (unreadable_) return {};
    auto it = overrides_.find(keyCode);
    // An override with empty text also ends here, which is how a key is made to type nothing
    // instead of falling back to the US table.
    if (it != overrides_.end()) return it.value();
    const KeyPosition* p = keyPosition(keyCode);
    return (p && p->usText) ? QString::fromUtf8(p->usText) : QString();
}

void SimKeyboardLayout::setLayoutCode(const QString& code) {
    layoutCode_ = code;
    emit layoutChanged();
}

void SimKeyboardLayout::setLayout(const QString& id, const QHash<quint16, QString>& overrides) {
    layoutID_ = id;
    overrides_ = overrides;
    emit layoutChanged();
}

void SimAppearance::setSystemDark(bool dark) {
    dark_ = dark;
    emit themeChanged();
}

bool SimLoginItems::registerApp(QString* error) {
    // Failed attempts count too. The failure text stays set, so calls keep failing until
    // setFailure is given an empty string.
    ++registerCalls_;
    if (!failure_.isEmpty()) {
        if (error) *error = failure_;
        return false;
    }
    status_ = Status::Enabled;
    return true;
}

bool SimLoginItems::unregisterApp(QString* error) {
    ++unregisterCalls_;
    if (!failure_.isEmpty()) {
        if (error) *error = failure_;
        return false;
    }
    status_ = Status::NotRegistered;
    return true;
}

QString SimFilePanels::runSavePanel(const QString&, const QString& proposedName, const QStringList&) {
    proposed_.append(proposedName);
    // Save, single-file and folder panels draw from the same answers_ queue, so answers must be
    // scripted in the order the panels open. A drained queue reads as a cancel.
    return answers_.isEmpty() ? QString() : answers_.takeFirst();
}

QString SimFilePanels::runOpenPanel(const QString&, const QStringList&) {
    return answers_.isEmpty() ? QString() : answers_.takeFirst();
}

QStringList SimFilePanels::runOpenFilesPanel(const QString& message, const QStringList& suffixes) {
    lastMessage_ = message;
    lastSuffixes_ = suffixes;
    // Multi-file panels have their own queue and leave answers_ untouched.
    return selections_.isEmpty() ? QStringList() : selections_.takeFirst();
}

QString SimFilePanels::runOpenPanelIn(const QString&, const QStringList& suffixes, const QStringList& folders) {
    lastSuffixes_ = suffixes;
    lastFolders_ = folders;
    return answers_.isEmpty() ? QString() : answers_.takeFirst();
}

QString SimFilePanels::runFolderPanel(const QString&) {
    ++folderPanels_;
    return answers_.isEmpty() ? QString() : answers_.takeFirst();
}

ProcessResult SimProcesses::answer(const QString& program, const QStringList& arguments) {
    runs_.append({program, arguments});
    if (responder_) return responder_(program, arguments);
    ProcessResult result;
    result.started = true;
    result.exitCode = 0;
    return result;
}

void SimProcesses::run(const QString& program, const QStringList& arguments,
                       std::function<void(const ProcessResult&)> done) {
    const ProcessResult result = answer(program, arguments);
    // Called before run() returns; no scheduler is involved here, unlike in start().
    if (done) done(result);
}

Processes::Handle SimProcesses::start(const QString& program, const QStringList& arguments,
                                      const ProcessOptions& options, std::function<void(const ProcessResult&)> done) {
    options_.append(options);
    const ProcessResult result = answer(program, arguments);
    const Handle handle = nextHandle_++;
    Running& r = running_[handle];
    r.done = std::move(done);
    if (!result.started) {
        // Even a failed start reports through the queue, so the caller holds the handle before
        // `done` runs.
        scheduler_->post([this, handle, result] { finish(handle, result); });
        return handle;
    }
    // No run-time function means 0 seconds; a function that returns nothing means the program runs
    // until it is terminated.
    const std::optional<double> runs = runTime_ ? runTime_(program, arguments) : std::optional<double>(0.0);
    if (runs) r.end = scheduler_->after(seconds(*runs), [this, handle, result] { finish(handle, result); });
    // The limit is armed only when it would strike first. With a run time of 5 s and a limit of 3
    // s both timers are set, and the limit ends the program at 3 s; at 3 s and 3 s the program
    // ends normally.
    if (options.terminateAfter && (!runs || seconds(*runs) > *options.terminateAfter))
        r.limit = scheduler_->after(*options.terminateAfter, [this, handle] { terminate(handle); });
    return handle;
}

void SimProcesses::terminate(Handle handle) {
    if (!running_.contains(handle)) return;
    ProcessResult result;
    result.started = true;
    result.terminated = true;
    finish(handle, result);
}

void SimProcesses::finish(Handle handle, const ProcessResult& result) {
    const auto it = running_.find(handle);
    // The first ending wins: a later timer, posted result or terminate() finds no entry, so `done`
    // runs at most once per handle.
    if (it == running_.end()) return;
    // Copied because erasing destroys the entry, and erased before the callback so that `done`
    // sees isRunning() as false and may start another program.
    const Running r = it.value();
    running_.erase(it);
    scheduler_->cancel(r.end);
    scheduler_->cancel(r.limit);
    if (r.done) r.done(result);
}

void SimAnalyticsClient::configure(const QString&, const QString&, bool lifecycle, bool screenViews) {
    ++configureCount_;
    lifecycle_ = lifecycle;
    screenViews_ = screenViews;
}

bool SimUpdater::start(QString* error) {
    if (!startFailure_.isEmpty()) {
        if (error) *error = startFailure_;
        return false;
    }
    started_ = true;
    // Emits canCheckForUpdatesChanged only if checking was not possible before.
    setCanCheck(true);
    return true;
}

void SimUpdater::setCanCheck(bool can) {
    if (canCheck_ == can) return;
    canCheck_ = can;
    emit canCheckForUpdatesChanged(can);
}

void SimUpdater::checkForUpdatesInBackground() {
    ++backgroundChecks_;
    finishCheck();
}

void SimUpdater::checkForUpdates() {
    ++userChecks_;
    finishCheck();
}

// Emits before the check call returns, so listeners must be connected beforehand. The available
// version is kept, and the next check finds it again.
void SimUpdater::finishCheck() {
    if (available_.isEmpty())
        emit didNotFindUpdate();
    else
        emit didFindValidUpdate(available_);
}

QStringList SimSystemInfo::defaultRemoteControlAppIDs() {
    return {
        QStringLiteral("com.apple.ScreenSharing"),   QStringLiteral("com.apple.RemoteDesktop"),
        QStringLiteral("com.microsoft.rdc.macos"),   QStringLiteral("com.p5sys.jump.mac.viewer"),
        QStringLiteral("com.realvnc.vncviewer"),     QStringLiteral("com.teamviewer.TeamViewer"),
        QStringLiteral("com.philandro.anydesk"),     QStringLiteral("tv.parsec.www"),
    };
}

}  // namespace wendlow::platform::sim

#include "moc_SimServices.cpp"
