#pragma once

#include "platform/Scheduler.h"
#include "platform/Screens.h"
#include "platform/Workspace.h"

#include <QHash>
#include <functional>
#include <optional>
#include <QSet>
#include <QStringList>

namespace wendlow::platform::sim {

class SimWindowServer;

class SimWorkspace final : public Workspace {
    Q_OBJECT
public:
    explicit SimWorkspace(SimWindowServer* windowServer, QObject* parent = nullptr);

    QList<RunningApp> runningApplications() const override;
    std::optional<RunningApp> frontmostApplication() const override;
    bool activate(qint64 pid) override;
    void activateSelf() override;
    std::optional<QString> applicationName(const QString& bundleID) const override;
    QString ownBundleIdentifier() const override { return ownBundleID_; }
    qint64 ownPid() const override { return ownPid_; }
    void setActivationPolicy(ActivationPolicy policy) override { policy_ = policy; }
    ActivationPolicy activationPolicy() const override { return policy_; }
    bool openURL(const QUrl& url) override;
    // Recorded and answered on the next turn of `queue`; fails while an open failure is set.
    void openURL(const QUrl& url, OpenDone done) override;
    // Installed apps and running ones live at "/usr/share/applications/<id>.desktop".
    std::optional<QString> applicationURL(const QString& bundleID) const override;
    // A running app with the entry's id is activated; else a new one starts (frontmost),
    // unless a launch failure is scripted for the id. Answers on the next turn of `queue`.
    void openApplication(const QString& path, std::function<void(bool ok, const QString& error)> done) override;
    // Like openApplication without activating anything; a running app is left as it is.
    void launchApplication(const QString& path, std::function<void(bool ok, const QString& error)> done) override;
    bool opensNewWindows(const QString& bundleID) const override { return newWindowApps_.contains(bundleID); }
    // Recorded; true for a running app that opens new windows.
    bool openNewWindow(const QString& bundleID) override;
    // Answers from the table of URL handlers at once.
    void applicationForURL(const QUrl& url, std::function<void(std::optional<QString>)> done) override;
    bool relaunch() override;
    std::optional<bool> dockMruSpaces() const override { return mruSpaces_; }
    // Recorded and answered like openURL.
    void revealInFileManager(const QString& path, OpenDone done) override;
    bool canAskFileManagerFolder() const override { return true; }
    std::optional<QString> frontFileManagerFolder() const override { return fileManagerFolder_; }
    // False unless set: like a desktop that announces only some changes.
    bool reportsEverySpaceChange() const override { return reportsEverySpaceChange_; }

    // --- driving API ---
    void addApp(const RunningApp& app);
    void removeApp(qint64 pid);
    // Makes an app frontmost as the user would, raising appActivated.
    void userActivates(qint64 pid);
    void setOwnBundleIdentifier(const QString& id) { ownBundleID_ = id; }
    void setInstalledApp(const QString& bundleID, const QString& name) { installed_.insert(bundleID, name); }
    void setDockMruSpaces(std::optional<bool> value) { mruSpaces_ = value; }
    void setReportsEverySpaceChange(bool reports) { reportsEverySpaceChange_ = reports; }
    // The folder of the file manager's front window; none (the start) for no window.
    void setFrontFileManagerFolder(std::optional<QString> folder) { fileManagerFolder_ = std::move(folder); }
    void setScheduler(Scheduler* queue) { queue_ = queue; }
    void setLaunchFailure(const QString& bundleID, const QString& error) { launchFailures_.insert(bundleID, error); }
    // While not empty, nothing opens URLs or reveals files: every open fails with this reason
    // and is not recorded.
    void setOpenFailure(const QString& error) { openFailure_ = error; }
    // Whether the app's entry has an action that opens another window.
    void setOpensNewWindows(const QString& bundleID, bool opens) {
        opens ? void(newWindowApps_.insert(bundleID)) : void(newWindowApps_.remove(bundleID));
    }
    // A launch of the app, or a new-window request to it, opens a window that many seconds
    // later (through the window opener); none: it never does.
    void setOpensWindowAfter(const QString& bundleID, std::optional<double> seconds);
    // Opens a window of the app with this pid (the desktop wires it to window control).
    void setWindowOpener(std::function<void(qint64 pid)> opener) { windowOpener_ = std::move(opener); }
    // The entries given to launchApplication and the apps asked for a new window, in order.
    QStringList launchedApplications() const { return launchedApplications_; }
    QStringList newWindowRequests() const { return newWindowRequests_; }
    // The entries given to openApplication, in order.
    QStringList openedApplications() const { return openedApplications_; }
    QList<QUrl> openedURLs() const { return opened_; }
    // The paths given to revealInFileManager, in order.
    QStringList revealedPaths() const { return revealed_; }
    // The application that opens URLs of a scheme ("mailto"); none removes it. No scheme has
    // one at first.
    void setURLHandler(const QString& scheme, std::optional<QString> application);
    int relaunchCount() const { return relaunches_; }
    QList<qint64> activationLog() const { return activations_; }

private:
    bool reportsEverySpaceChange_ = false;
    SimWindowServer* windowServer_;
    QList<RunningApp> apps_;
    qint64 frontmost_ = 0;
    QString ownBundleID_ = QStringLiteral("com.corvalen.wendlow");
    qint64 ownPid_ = 1;
    ActivationPolicy policy_ = ActivationPolicy::Regular;
    QHash<QString, QString> installed_;
    QHash<QString, QString> urlHandlers_;
    std::optional<QString> fileManagerFolder_;
    std::optional<bool> mruSpaces_ = false;
    QList<QUrl> opened_;
    QStringList revealed_;
    QString openFailure_;
    void answerOpen(const OpenDone& done) const;
    Scheduler* queue_ = nullptr;
    QHash<QString, QString> launchFailures_;
    QStringList openedApplications_;
    QStringList launchedApplications_;
    QStringList newWindowRequests_;
    QSet<QString> newWindowApps_;
    QHash<QString, double> windowDelays_;
    std::function<void(qint64 pid)> windowOpener_;
    void openWindowLater(const QString& bundleID, qint64 pid);
    static QString entryID(const QString& path);
    qint64 nextLaunchedPid_ = 9000;
    QList<qint64> activations_;
    int relaunches_ = 0;
};

class SimScreens final : public Screens {
    Q_OBJECT
public:
    using Screens::Screens;
    QList<ScreenInfo> screens() const override { return screens_; }
    std::optional<quint32> mainDisplayID() const override;
    // --- driving API ---
    void setScreens(const QList<ScreenInfo>& screens, int mainIndex = 0);

private:
    QList<ScreenInfo> screens_;
    int main_ = 0;
};

class SimInputState final : public InputState {
    Q_OBJECT
public:
    using InputState::InputState;
    QPointF mouseLocation() const override { return mouse_; }
    quint32 modifierFlags() const override { return modifiers_; }
    quint32 pressedMouseButtons() const override { return buttons_; }
    // Ages on the scheduler's clock from the last driving call that counted as input.
    double secondsSinceLastInput() const override;
    bool isKeyDown(quint16 keyCode) const override { return keysDown_.contains(keyCode); }
    double secondsSinceLastKeyDown() const override { return sinceKeyDown_; }
    // --- driving API ---
    void setKeyDown(quint16 keyCode, bool down) { down ? void(keysDown_.insert(keyCode)) : void(keysDown_.remove(keyCode)); }
    void setSecondsSinceLastKeyDown(double s) { sinceKeyDown_ = s; }
    void setMouseLocation(QPointF p) { mouse_ = p; }
    void setModifierFlags(quint32 m) { modifiers_ = m; }
    void setPressedMouseButtons(quint32 b) { buttons_ = b; }
    // The last input happened `s` seconds ago; from then on the clock ages it.
    void setSecondsSinceLastInput(double s);
    // The user touched the keyboard or mouse just now.
    void markInput() { setSecondsSinceLastInput(0); }
    void setScheduler(Scheduler* clock) { clock_ = clock; }

private:
    QPointF mouse_;
    quint32 modifiers_ = 0;
    quint32 buttons_ = 0;
    double idle_ = 0;                  // without a clock: the value as set
    std::int64_t lastInputMs_ = 0;     // with a clock: monotonic time of the last input
    Scheduler* clock_ = nullptr;
    QSet<quint16> keysDown_;
    double sinceKeyDown_ = 0;
};

}  // namespace wendlow::platform::sim
