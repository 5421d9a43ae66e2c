#pragma once

#include "platform/Appearance.h"
#include "platform/FilePanels.h"
#include "platform/Processes.h"
#include "platform/SystemInfo.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QProcess>

#include <optional>

namespace wendlow::platform::x11 {

// Light or dark as the desktop says, best source first: the desktop portal's
// "org.freedesktop.appearance" "color-scheme" (1 prefers dark, 2 prefers light), then GTK's
// own choice (a ":dark" GTK_THEME, else gtk-application-prefer-dark-theme or a theme name
// ending in "-dark" in $XDG_CONFIG_HOME/gtk-3.0/settings.ini, which GNOME-less desktops' theme
// tools write), then the lightness of the Qt theme's window colour. The portal is asked once, at
// start, and then followed through its change signal; a change there, of that file or of the Qt
// theme's palette raises themeChanged. The bus may come later than the rest (followPortal):
// until then the other sources answer. While the app
// forces light or dark the application palette is its own, so the palette's lightness is the
// one last seen while the app followed the system.
class X11Appearance final : public Appearance {
    Q_OBJECT
public:
    // `session`: the bus the portal is asked on (none: no portal).
    explicit X11Appearance(std::optional<QDBusConnection> session = std::nullopt, QString gtkSettingsFile = {},
                           QString gtkThemeVariable = qEnvironmentVariable("GTK_THEME"), QObject* parent = nullptr);
    // Asks the portal on `session` and follows its changes from now on (called once).
    void followPortal(QDBusConnection session);
    bool systemIsDark() const override;
    // A change can change the effective appearance: it is announced as a theme change.
    void setAppAppearance(AppAppearance appearance) override;
    AppAppearance appAppearance() const override { return app_; }
    bool reduceMotion() const override { return false; }

    // The portal's colour-scheme value: 1 dark, 2 light, anything else no preference.
    static std::optional<bool> portalPrefersDark(uint colorScheme);
    // GTK's choice from the GTK_THEME variable ("Name:dark") and the text of settings.ini.
    static std::optional<bool> gtkPrefersDark(const QString& gtkTheme, const QByteArray& settingsIni);
    // $XDG_CONFIG_HOME/gtk-3.0/settings.ini.
    static QString defaultGtkSettingsFile();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // The portal's announcement of a changed setting; only the colour scheme matters here.
    void portalSettingChanged(const QDBusMessage& message);

private:
    static bool paletteIsDark();
    void readGtkSettings();
    void setPortal(std::optional<bool> dark);
    void announceIfChanged(bool before);

    AppAppearance app_ = AppAppearance::System;
    bool lastDark_ = false;
    std::optional<bool> portal_;
    std::optional<bool> gtk_;
    QString gtkSettingsFile_;
    QString gtkThemeVariable_;
    QFileSystemWatcher* watcher_ = nullptr;
};

// Facts from /etc/os-release, uname and /proc. There is no version of the other desktop
// to report: the major version is 0, and what depends on the desktop's generation asks
// `Capabilities` instead.
class X11SystemInfo final : public SystemInfo {
public:
    static constexpr int kReportedMajorVersion = 0;
    QString osName() const override { return QStringLiteral("Linux"); }
    QString osVersionString() const override;
    int osMajorVersion() const override { return kReportedMajorVersion; }
    std::optional<QString> appVersion() const override { return QStringLiteral(WENDLOW_VERSION_STRING); }
    std::optional<QString> buildVersion() const override { return QStringLiteral(WENDLOW_BUILD_NUMBER); }
    QString hardwareModel() const override;
    QDateTime bootTime() const override;
    // No former sandbox container exists on Linux.
    std::optional<QVariantMap> legacyContainerPreferences() const override { return std::nullopt; }
    // Desktop-file ids and window classes of the remote-desktop and VNC clients of Debian.
    QStringList remoteControlAppIDs() const override;
    // The desktop never reorders its desktops by use, so there is nothing to turn off.
    std::optional<QUrl> dockSettingsURL() const override { return std::nullopt; }
    // From the C library's LC_TIME week fields.
    WeekRules weekRules() const override;

    // PRETTY_NAME of an os-release text, else NAME and VERSION; empty when neither is there.
    static QString prettyName(const QByteArray& osRelease);
};

// Qt's file dialogs, restricted to the given suffixes.
class X11FilePanels final : public FilePanels {
public:
    QString runSavePanel(const QString& title, const QString& proposedName, const QStringList& suffixes) override;
    QString runOpenPanel(const QString& title, const QStringList& suffixes) override;
    QStringList runOpenFilesPanel(const QString& message, const QStringList& suffixes) override;
    QString runOpenPanelIn(const QString& title, const QStringList& suffixes, const QStringList& folders) override;
    QString runFolderPanel(const QString& title) override;
};

// Child processes through QProcess, started directly (no shell); `done` runs on the main
// queue when the program ends or could not start. Nothing waits for a child.
class X11Processes final : public QObject, public Processes {
    Q_OBJECT
public:
    using QObject::QObject;
    void run(const QString& program, const QStringList& arguments,
             std::function<void(const ProcessResult&)> done) override;
    Handle start(const QString& program, const QStringList& arguments, const ProcessOptions& options,
                 std::function<void(const ProcessResult&)> done) override;
    void terminate(Handle handle) override;
    bool isRunning(Handle handle) const override { return running_.contains(handle); }

private:
    QHash<Handle, QProcess*> running_;
    Handle nextHandle_ = 1;
};

}  // namespace wendlow::platform::x11
