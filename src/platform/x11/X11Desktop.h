#pragma once

#include "platform/FileDefaults.h"
#include "platform/FolderWatcher.h"
#include "platform/LocalAnalyticsClient.h"
#include "platform/LocalCrashReporter.h"
#include "platform/LocalUpdater.h"
#include "platform/Platform.h"
#include "platform/QtAlerts.h"
#include "platform/QtScheduler.h"
#include "platform/SqliteRecordStore.h"
#include "platform/x11/X11Capabilities.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Focus.h"
#include "platform/x11/X11GlobalInputMonitor.h"
#include "platform/x11/X11HotZones.h"
#include "platform/x11/X11Hotkeys.h"
#include "platform/x11/X11KeyboardLayout.h"
#include "platform/x11/X11QtKeymapDelay.h"
#include "platform/x11/X11MediaKeys.h"
#include "platform/x11/X11NotificationInhibit.h"
#include "platform/x11/X11PrivateSpace.h"
#include "platform/x11/X11ScreenCapture.h"
#include "platform/x11/X11Screens.h"
#include "platform/x11/X11Services.h"
#include "platform/x11/X11SessionSignals.h"
#include "platform/x11/X11SurfaceHints.h"
#include "platform/x11/X11WindowControl.h"
#include "platform/x11/X11WindowServer.h"
#include "platform/x11/X11Workspace.h"

#include <memory>

namespace wendlow::platform::x11 {

// The X11 desktop: every platform interface on a real X server with an EWMH window manager,
// on one xcb connection of its own (so it works whichever Qt platform plugin draws the views).
class X11Desktop {
public:
    // What a display offers, as the backend choice needs to know.
    struct Probe {
        bool reachable = false;
        bool ewmhDesktops = false;  // _NET_SUPPORTED lists the desktop count and the current desktop
        QString windowManager;      // the name the window manager gives itself, empty when unknown
        QString error;
    };
    static Probe probe(const QString& displayName = QString());
    // The same, asked on a connection already open (the desktop's own: no second connection).
    static Probe probe(X11Connection& connection);

    // Connects to `displayName` (empty: $DISPLAY). Null with `*error` set when no connection.
    static std::unique_ptr<X11Desktop> open(UserFolders folders, const QString& displayName, QString* error);
    // The same on a connection already open (the one a probe asked on).
    static std::unique_ptr<X11Desktop> open(UserFolders folders, std::unique_ptr<X11Connection> connection);
    // What the app's icon does not wait for, opened once it shows: the session and system
    // buses (the portal's colour scheme, sleep and lock signals, the notification server),
    // the desktop tools' probe (a child process per GSettings key), window control's
    // connection when nothing has used it yet, and the keymap when no key was named yet.
    // Until then the appearance answers from GTK and the palette, no desktop setting is
    // offered and no sleep or lock is seen. Runs once.
    void finishOpening();
    ~X11Desktop();

    Platform& platform() { return platform_; }
    X11Connection& connection() { return *connection_; }
    X11WindowServer& windowServer() { return *windowServer_; }
    X11Workspace& workspace() { return *workspace_; }
    X11Screens& screens() { return *screens_; }
    X11Hotkeys& hotkeys() { return *hotkeys_; }
    X11KeyboardLayout& keyboard() { return *keyboard_; }
    X11SurfaceHints& surfaces() { return *surfaces_; }
    X11Focus& focus() { return *focus_; }
    X11GlobalInputMonitor& globalInput() { return *globalInput_; }
    X11Capabilities& capabilities() { return *capabilities_; }
    X11WindowControl* windowControl() { return windowControl_.get(); }
    X11InputState& input() { return *input_; }
    X11MediaKeys& mediaKeys() { return *mediaKeys_; }

    // The file keeping each desktop position's Space ID and UUID.
    static QString identitiesFile(const UserFolders& folders);

private:
    X11Desktop() = default;

    std::unique_ptr<X11Connection> connection_;
    std::unique_ptr<QtScheduler> scheduler_;
    std::unique_ptr<FolderWatcher> applicationFolders_;  // after the scheduler it uses
    std::unique_ptr<FileDefaultsDatabase> defaults_;
    std::unique_ptr<SqliteRecordStore> records_;
    std::unique_ptr<X11Screens> screens_;
    std::unique_ptr<X11InputState> input_;
    std::unique_ptr<X11WindowServer> windowServer_;
    std::unique_ptr<X11Workspace> workspace_;
    std::unique_ptr<AppCatalog> appCatalog_;
    std::unique_ptr<X11Hotkeys> hotkeys_;
    std::unique_ptr<X11KeyboardLayout> keyboard_;
    std::unique_ptr<X11QtKeymapDelay> qtKeymapDelay_;
    std::unique_ptr<X11Appearance> appearance_;
    std::unique_ptr<LoginItems> loginItems_;
    X11FilePanels filePanels_;
    QtTextMetrics textMetrics_;
    QtClipboard clipboard_;
    QtStatusItem statusItem_;
    NoDesktopOverview overview_;
    X11SystemInfo system_;
    std::unique_ptr<X11Processes> processes_;
    std::unique_ptr<CommandDesktopSettings> desktopSettings_;
    std::unique_ptr<X11NotificationInhibit> notificationInhibit_;  // over desktopSettings_
    LocalAnalyticsClient analytics_;
    LocalCrashReporter crashReporter_;
    std::unique_ptr<LocalUpdater> updater_;
    std::unique_ptr<X11SurfaceHints> surfaces_;
    std::unique_ptr<X11PrivateSpace> privateSpace_;
    std::unique_ptr<X11Focus> focus_;
    std::unique_ptr<X11GlobalInputMonitor> globalInput_;
    // Gone before the connection, whose end drops the zones' windows.
    std::unique_ptr<X11HotZones> hotZones_;
    std::unique_ptr<X11Capabilities> capabilities_;
    std::unique_ptr<X11WindowControl> windowControl_;
    std::unique_ptr<X11ScreenCapture> screenCapture_;
    std::unique_ptr<X11SessionSignals> session_;
    QtAlerts alerts_;
    UnavailableScriptHost scriptHost_;
    std::unique_ptr<X11MediaKeys> mediaKeys_;
    Platform platform_;
    bool finished_ = false;
};

}  // namespace wendlow::platform::x11
