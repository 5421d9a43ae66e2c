#pragma once

#include "platform/Alerts.h"
#include "platform/AppCatalog.h"
#include "platform/Appearance.h"
#include "platform/Capabilities.h"
#include "platform/Clipboard.h"
#include "platform/Defaults.h"
#include "platform/DesktopSettings.h"
#include "platform/FilePanels.h"
#include "platform/Focus.h"
#include "platform/GlobalInputMonitor.h"
#include "platform/HotZones.h"
#include "platform/Hotkeys.h"
#include "platform/KeyFormatter.h"
#include "platform/KeyboardLayout.h"
#include "platform/LoginItems.h"
#include "platform/MediaKeys.h"
#include "platform/MediaPlayer.h"
#include "platform/OverviewEvents.h"
#include "platform/PrivateSpace.h"
#include "platform/Processes.h"
#include "platform/RecordStore.h"
#include "platform/Scheduler.h"
#include "platform/Screens.h"
#include "platform/ScreenCapture.h"
#include "platform/ScriptHost.h"
#include "platform/Services.h"
#include "platform/StatusItem.h"
#include "platform/SurfaceHints.h"
#include "platform/SystemInfo.h"
#include "platform/TextMetrics.h"
#include "platform/UserFolders.h"
#include "platform/WindowControl.h"
#include "platform/WindowServer.h"
#include "platform/Workspace.h"

namespace wendlow::platform {

// Every interface to the host desktop, as one bundle the services are built with. A
// backend (sim or X11) owns the implementations; the services only borrow them.
struct Platform {
    QString backendName;
    Scheduler* scheduler = nullptr;
    DefaultsDatabase* defaults = nullptr;
    // Time tracking's growing records, kept apart from the settings file.
    RecordStore* records = nullptr;
    UserFolders folders;
    Screens* screens = nullptr;
    InputState* input = nullptr;
    Workspace* workspace = nullptr;
    WindowServer* windowServer = nullptr;
    Hotkeys* hotkeys = nullptr;
    KeyboardLayout* keyboard = nullptr;
    // How shown chords and keys are written; none: symbols.
    const KeyFormatter* keyFormatter = nullptr;
    Appearance* appearance = nullptr;
    LoginItems* loginItems = nullptr;
    FilePanels* filePanels = nullptr;
    TextMetrics* textMetrics = nullptr;
    SystemInfo* system = nullptr;
    Processes* processes = nullptr;
    // The desktop settings the quick actions change; none: the quick actions run their scripts.
    DesktopSettings* desktopSettings = nullptr;
    AnalyticsClient* analytics = nullptr;
    CrashReporter* crashReporter = nullptr;
    Updater* updater = nullptr;
    SurfaceHints* surfaces = nullptr;
    Focus* focus = nullptr;
    GlobalInputMonitor* globalInput = nullptr;
    // Pointer-entry areas that draw nothing; none where the desktop has none.
    HotZones* hotZones = nullptr;
    Capabilities* capabilities = nullptr;
    Alerts* alerts = nullptr;
    ScriptHost* scriptHost = nullptr;
    MediaKeys* mediaKeys = nullptr;
    Media* media = nullptr;
    WindowControl* windowControl = nullptr;
    Clipboard* clipboard = nullptr;
    StatusItem* statusItem = nullptr;
    AppCatalog* appCatalog = nullptr;
    PrivateSpace* privateSpace = nullptr;
    OverviewEvents* overview = nullptr;
    ScreenCapture* screenCapture = nullptr;

    // The platform the shared objects are created with. The app installs its backend at
    // start; tests install a simulated one per test.
    static Platform& current();
    static void setCurrent(Platform* platform);
    static bool hasCurrent();
};

}  // namespace wendlow::platform
