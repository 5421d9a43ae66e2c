#pragma once

#include "platform/Clipboard.h"

#include "platform/Appearance.h"
#include "platform/FilePanels.h"
#include "platform/Hotkeys.h"
#include "platform/KeyboardLayout.h"
#include "platform/LoginItems.h"
#include "platform/Processes.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"
#include "platform/SystemInfo.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>

#include <functional>

namespace wendlow::platform::sim {

class SimHotkeys final : public Hotkeys {
    Q_OBJECT
public:
    using Hotkeys::Hotkeys;
    int installHandler(quint32 signature, Handler handler, bool releases = false) override;
    int registerHotkey(quint32 keyCode, quint32 modifiers, quint32 signature, quint32 id, Ref* ref) override;
    int unregisterHotkey(Ref ref) override;
    QString serviceName() const override { return QStringLiteral("Carbon"); }
    quint32 modifiersKeptElsewhere() override { return keptModifiers_; }

    struct Registration {
        quint32 keyCode, modifiers, signature, id;
    };
    // --- driving API ---
    // Presses a chord at the given server time: when registered, its owner's handler is
    // called and its status returned; otherwise EventNotHandled.
    int press(quint32 keyCode, quint32 modifiers, quint32 timestamp = 0);
    // Releases a key: the chord its last press matched gets a released event, as long as
    // that chord is still registered. EventNotHandled when there is none.
    int release(quint32 keyCode, quint32 timestamp = 0);
    // Hands an event straight to the dispatch (a raw event).
    int deliver(const HotkeyEvent& event) { return dispatch(event); }
    void setInstallStatus(int status) { installStatus_ = status; }
    // A chord taken by another client: registering it is refused.
    void reserveChord(quint32 keyCode, quint32 modifiers) { reserved_.insert({keyCode, modifiers}); }
    // Modifiers another client grabs on their own: every chord holding one is refused.
    void keepModifiers(quint32 modifiers) { keptModifiers_ = modifiers; }
    QList<Registration> registrations() const { return regs_.values(); }

private:
    int installStatus_ = 0;
    QHash<Ref, Registration> regs_;
    QHash<quint32, Ref> held_;  // key code -> the registration its press matched
    QSet<QPair<quint32, quint32>> reserved_;
    quint32 keptModifiers_ = 0;
    Ref nextRef_ = 1;
};

class SimKeyboardLayout final : public KeyboardLayout {
    Q_OBJECT
public:
    using KeyboardLayout::KeyboardLayout;
    QString translate(quint16 keyCode) const override;
    QString currentLayoutID() const override { return layoutID_; }
    QString currentLayoutCode() const override { return layoutCode_; }
    // --- driving API --- Overrides what keys type (others keep the US layout); empty
    // text makes a key type nothing. Raises layoutChanged.
    void setLayout(const QString& id, const QHash<quint16, QString>& overrides);
    void setUnreadable(bool unreadable) { unreadable_ = unreadable; }
    // Sets the layout's XKB code; raises layoutChanged.
    void setLayoutCode(const QString& code);

private:
    QString layoutID_ = QStringLiteral("us");
    QString layoutCode_ = QStringLiteral("us");
    QHash<quint16, QString> overrides_;
    bool unreadable_ = false;
};

class SimAppearance final : public Appearance {
    Q_OBJECT
public:
    using Appearance::Appearance;
    bool systemIsDark() const override { return dark_; }
    void setAppAppearance(AppAppearance a) override { app_ = a; }
    AppAppearance appAppearance() const override { return app_; }
    bool reduceMotion() const override { return reduceMotion_; }
    // --- driving API --- Changes the system theme and raises themeChanged.
    void setSystemDark(bool dark);
    void setReduceMotion(bool on) { reduceMotion_ = on; }

private:
    bool dark_ = false;
    bool reduceMotion_ = false;
    AppAppearance app_ = AppAppearance::System;
};

class SimLoginItems final : public LoginItems {
public:
    Status status() const override { return status_; }
    bool registerApp(QString* error) override;
    bool unregisterApp(QString* error) override;
    // --- driving API ---
    void setStatus(Status s) { status_ = s; }
    void setFailure(const QString& error) { failure_ = error; }
    int registerCalls() const { return registerCalls_; }
    int unregisterCalls() const { return unregisterCalls_; }

private:
    Status status_ = Status::NotRegistered;
    QString failure_;
    int registerCalls_ = 0;
    int unregisterCalls_ = 0;
};

class SimFilePanels final : public FilePanels {
public:
    QString runSavePanel(const QString& title, const QString& proposedName, const QStringList& suffixes) override;
    QString runOpenPanel(const QString& title, const QStringList& suffixes) override;
    QStringList runOpenFilesPanel(const QString& message, const QStringList& suffixes) override;
    QString runOpenPanelIn(const QString& title, const QStringList& suffixes, const QStringList& folders) override;
    QString runFolderPanel(const QString& title) override;
    // --- driving API --- The next answers, one per panel; an empty answer is a cancel.
    void scriptAnswers(const QStringList& answers) { answers_ = answers; }
    // The next answers of multi-file panels, one list per panel; an empty list is a cancel.
    void scriptFileSelections(const QList<QStringList>& selections) { selections_ = selections; }
    QStringList proposedNames() const { return proposed_; }
    // What the last multi-file panel showed and allowed.
    QString lastMessage() const { return lastMessage_; }
    QStringList lastSuffixes() const { return lastSuffixes_; }
    // The folders the last single-file panel started in; how many folder panels were shown.
    QStringList lastFolders() const { return lastFolders_; }
    int folderPanelsShown() const { return folderPanels_; }

private:
    QStringList lastFolders_;
    int folderPanels_ = 0;
    QStringList answers_;
    QList<QStringList> selections_;
    QString lastMessage_;
    QStringList lastSuffixes_;
    QStringList proposed_;
};

class SimSystemInfo final : public SystemInfo {
public:
    QString osName() const override { return osName_; }
    QString osVersionString() const override { return osVersion_; }
    int osMajorVersion() const override { return osMajor_; }
    std::optional<QString> appVersion() const override { return appVersion_; }
    std::optional<QString> buildVersion() const override { return build_; }
    QString hardwareModel() const override { return QStringLiteral("SimMachine1,1"); }
    QDateTime bootTime() const override { return boot_; }
    std::optional<QVariantMap> legacyContainerPreferences() const override { return legacy_; }
    QStringList remoteControlAppIDs() const override { return remoteControlAppIDs_; }
    std::optional<QUrl> dockSettingsURL() const override { return dockSettingsURL_; }
    WeekRules weekRules() const override { return weekRules_; }
    // --- driving API ---
    void setWeekRules(WeekRules rules) { weekRules_ = rules; }
    void setOSVersion(const QString& text, int major) { osVersion_ = text, osMajor_ = major; }
    // Plays another desktop's words and facts (Linux: no Dock settings, its own clients).
    void setOSName(const QString& name) { osName_ = name; }
    void setRemoteControlAppIDs(const QStringList& ids) { remoteControlAppIDs_ = ids; }
    void setDockSettingsURL(std::optional<QUrl> url) { dockSettingsURL_ = std::move(url); }
    void setAppVersion(std::optional<QString> v) { appVersion_ = std::move(v); }
    void setBuildVersion(std::optional<QString> v) { build_ = std::move(v); }
    void setLegacyContainerPreferences(std::optional<QVariantMap> p) { legacy_ = std::move(p); }
    void setBootTime(const QDateTime& t) { boot_ = t; }

    static QStringList defaultRemoteControlAppIDs();

private:
    QString osName_ = QStringLiteral("macOS");
    QString osVersion_ = QStringLiteral("Simulated Desktop 15.0");
    QStringList remoteControlAppIDs_ = defaultRemoteControlAppIDs();
    std::optional<QUrl> dockSettingsURL_ = QUrl(QStringLiteral("x-apple.systempreferences:com.apple.preference.dock"));
    int osMajor_ = 15;
    std::optional<QString> appVersion_ = QStringLiteral(WENDLOW_VERSION_STRING);
    std::optional<QString> build_ = QStringLiteral(WENDLOW_BUILD_NUMBER);
    std::optional<QVariantMap> legacy_;
    QDateTime boot_ = QDateTime(QDate(2026, 3, 2), QTime(8, 0));
    WeekRules weekRules_;  // ISO 8601: Monday, four days
};

// Keeps what was put on the clipboard, in order.
class SimClipboard final : public Clipboard {
public:
    void setText(const QString& text) override { texts_.append(text); }
    QString text() const override { return texts_.isEmpty() ? QString() : texts_.last(); }
    // --- driving API ---
    QStringList texts() const { return texts_; }

private:
    QStringList texts_;
};

class SimProcesses final : public Processes {
public:
    using Responder = std::function<ProcessResult(const QString& program, const QStringList& args)>;
    // Seconds a started program runs before it ends with its answer; none: it never ends.
    using RunTime = std::function<std::optional<double>(const QString& program, const QStringList& args)>;
    void run(const QString& program, const QStringList& arguments,
             std::function<void(const ProcessResult&)> done) override;
    Handle start(const QString& program, const QStringList& arguments, const ProcessOptions& options,
                 std::function<void(const ProcessResult&)> done) override;
    void terminate(Handle handle) override;
    bool isRunning(Handle handle) const override { return running_.contains(handle); }
    // The queue `start` answers on (the desktop's).
    void setScheduler(Scheduler* scheduler) { scheduler_ = scheduler; }

    // --- driving API --- Without a responder every program "runs" with exit code 0; a
    // result that did not start is answered at once. Without a run time a started program
    // ends at once (on the next turn of the queue).
    void setResponder(Responder r) { responder_ = std::move(r); }
    void setRunTime(RunTime r) { runTime_ = std::move(r); }
    QList<QPair<QString, QStringList>> runs() const { return runs_; }
    // The options of each `start`, in order.
    QList<ProcessOptions> startOptions() const { return options_; }
    int runningCount() const { return int(running_.size()); }

private:
    ProcessResult answer(const QString& program, const QStringList& arguments);
    void finish(Handle handle, const ProcessResult& result);

    struct Running {
        std::function<void(const ProcessResult&)> done;
        Scheduler::TimerId end = 0;
        Scheduler::TimerId limit = 0;
    };
    Responder responder_;
    RunTime runTime_;
    Scheduler* scheduler_ = nullptr;
    QList<QPair<QString, QStringList>> runs_;
    QList<ProcessOptions> options_;
    QHash<Handle, Running> running_;
    Handle nextHandle_ = 1;
};

class SimAnalyticsClient final : public AnalyticsClient {
public:
    struct Event {
        QString name;
        QVariantMap properties;
    };
    void configure(const QString& key, const QString& host, bool lifecycle, bool screenViews) override;
    void registerSuperProperties(const QVariantMap& properties) override { superProperties_ = properties; }
    void capture(const QString& event, const QVariantMap& properties) override {
        events_.append({event, properties});
    }
    // --- driving API ---
    QList<Event> events() const { return events_; }
    void clearEvents() { events_.clear(); }
    QVariantMap superProperties() const { return superProperties_; }
    int configureCount() const { return configureCount_; }
    bool lifecycleCapture() const { return lifecycle_; }
    bool screenViewCapture() const { return screenViews_; }

private:
    QList<Event> events_;
    QVariantMap superProperties_;
    int configureCount_ = 0;
    bool lifecycle_ = true;
    bool screenViews_ = true;
};

class SimCrashReporter final : public CrashReporter {
public:
    void start(const QString& endpoint, bool captureFailed, double rate) override {
        ++starts_, endpoint_ = endpoint, captureFailed_ = captureFailed, rate_ = rate;
    }
    int starts_ = 0;
    QString endpoint_;
    bool captureFailed_ = false;
    double rate_ = 0;
};

class SimUpdater final : public Updater {
    Q_OBJECT
public:
    using Updater::Updater;
    void setAutomaticallyChecksForUpdates(bool on) override { automatic_ = on; }
    void setUpdateCheckInterval(double s) override { interval_ = s; }
    bool start(QString* error) override;
    bool canCheckForUpdates() const override { return canCheck_; }
    void checkForUpdatesInBackground() override;
    void checkForUpdates() override;
    // --- driving API ---
    void setCanCheck(bool can);
    void setStartFailure(const QString& error) { startFailure_ = error; }
    // What the next check finds: a display version, or empty for "no update".
    void setAvailableVersion(const QString& v) { available_ = v; }
    bool automatic_ = false;
    double interval_ = 0;
    int backgroundChecks_ = 0;
    int userChecks_ = 0;

private:
    void finishCheck();
    bool canCheck_ = false;
    bool started_ = false;
    QString startFailure_;
    QString available_;
};

}  // namespace wendlow::platform::sim
