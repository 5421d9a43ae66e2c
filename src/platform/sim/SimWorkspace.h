#pragma once

#include "platform/Screens.h"
#include "platform/Workspace.h"

#include <QHash>
#include <QSet>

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
    bool relaunch() override;
    std::optional<bool> dockMruSpaces() const override { return mruSpaces_; }

    // --- driving API ---
    void addApp(const RunningApp& app);
    void removeApp(qint64 pid);
    // Makes an app frontmost as the user would, raising appActivated.
    void userActivates(qint64 pid);
    void setOwnBundleIdentifier(const QString& id) { ownBundleID_ = id; }
    void setInstalledApp(const QString& bundleID, const QString& name) { installed_.insert(bundleID, name); }
    void setDockMruSpaces(std::optional<bool> value) { mruSpaces_ = value; }
    QList<QUrl> openedURLs() const { return opened_; }
    int relaunchCount() const { return relaunches_; }
    QList<qint64> activationLog() const { return activations_; }

private:
    SimWindowServer* windowServer_;
    QList<RunningApp> apps_;
    qint64 frontmost_ = 0;
    QString ownBundleID_ = QStringLiteral("com.corvalen.wendlow");
    qint64 ownPid_ = 1;
    ActivationPolicy policy_ = ActivationPolicy::Regular;
    QHash<QString, QString> installed_;
    std::optional<bool> mruSpaces_ = false;
    QList<QUrl> opened_;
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
    double secondsSinceLastInput() const override { return idle_; }
    bool isKeyDown(quint16 keyCode) const override { return keysDown_.contains(keyCode); }
    double secondsSinceLastKeyDown() const override { return sinceKeyDown_; }
    // --- driving API ---
    void setKeyDown(quint16 keyCode, bool down) { down ? void(keysDown_.insert(keyCode)) : void(keysDown_.remove(keyCode)); }
    void setSecondsSinceLastKeyDown(double s) { sinceKeyDown_ = s; }
    void setMouseLocation(QPointF p) { mouse_ = p; }
    void setModifierFlags(quint32 m) { modifiers_ = m; }
    void setPressedMouseButtons(quint32 b) { buttons_ = b; }
    void setSecondsSinceLastInput(double s) { idle_ = s; }

private:
    QPointF mouse_;
    quint32 modifiers_ = 0;
    quint32 buttons_ = 0;
    double idle_ = 0;
    QSet<quint16> keysDown_;
    double sinceKeyDown_ = 0;
};

}  // namespace wendlow::platform::sim
