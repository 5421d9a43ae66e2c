/*
 * Builds a whole simulated desktop and fills it from JSON. The constructor picks the clock,
 * creates the two stores on it, points platform_ at the simulated members and finally loads the
 * built-in seed. Other seeds take the same road: loadSeedFile() reads the bytes, loadSeed() parses
 * and checks them, and apply() changes the members. platform_ holds plain pointers into this
 * object, so the desktop must outlive whatever uses platform().
 */
#include "platform/sim/SimDesktop.h"

#include "platform/SqliteRecordStore.h"
#include "platform/sim/MemoryRecordStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace wendlow::platform::sim {

namespace {

// Reads [x, y, w, h] into a rectangle, so [0, 33, 1512, 949] has its top at 33 and its bottom edge
// at 982. *ok is cleared on bad input but never set to true: callers start it at true and can pass
// it through several calls. The size is checked before indexing, so a missing or short array gives
// an empty rectangle.
QRectF rectFrom(const QJsonValue& v, bool* ok) {
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != 4) {
        *ok = false;
        return {};
    }
    for (const QJsonValue& n : a)
        if (!n.isDouble()) *ok = false;
    return QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
}

// The parts refer to one another, so edit them together: a screen's uuid matches a Display
// Identifier, a window's pid an app, and its spaces a ManagedSpaceID. The displays touch, the
// first being 1512 wide and the second starting at x 1512. Window 5003, at x 1600, is therefore on
// the second display, in its current Space 8, while 5002 and 5004 are in Spaces 5 and 6, which are
// not current.
const char* kDefaultSeed = R"({
  "managedDisplaySpaces": [
    {"Display Identifier": "37D8832A-2D66-02CA-B9F7-8F30A301B230",
     "Current Space": {"ManagedSpaceID": 4, "id64": 4, "type": 0, "uuid": "B1F3C2D4-0001-4A5B-9C7D-000000000004"},
     "Spaces": [
       {"ManagedSpaceID": 4, "id64": 4, "type": 0, "uuid": "B1F3C2D4-0001-4A5B-9C7D-000000000004"},
       {"ManagedSpaceID": 5, "id64": 5, "type": 0, "uuid": "B1F3C2D4-0001-4A5B-9C7D-000000000005"},
       {"ManagedSpaceID": 6, "id64": 6, "type": 0, "uuid": "B1F3C2D4-0001-4A5B-9C7D-000000000006"}]},
    {"Display Identifier": "9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B",
     "Current Space": {"ManagedSpaceID": 8, "id64": 8, "type": 0, "uuid": "B1F3C2D4-0001-4A5B-9C7D-000000000008"},
     "Spaces": [
       {"ManagedSpaceID": 8, "id64": 8, "type": 0, "uuid": "B1F3C2D4-0001-4A5B-9C7D-000000000008"},
       {"ManagedSpaceID": 9, "id64": 9, "type": 0, "uuid": "B1F3C2D4-0001-4A5B-9C7D-000000000009"}]}
  ],
  "screens": [
    {"displayID": 1, "uuid": "37D8832A-2D66-02CA-B9F7-8F30A301B230", "frame": [0, 0, 1512, 982],
     "visibleFrame": [0, 33, 1512, 949], "main": true, "name": "Built-in", "notch": true, "topInset": 32,
     "auxiliaryTopLeftWidth": 651, "auxiliaryTopRightWidth": 651},
    {"displayID": 2, "uuid": "9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B", "frame": [1512, 0, 1920, 1080],
     "visibleFrame": [1512, 25, 1920, 1055], "name": "DP-1"}
  ],
  "apps": [
    {"pid": 100, "bundleID": "com.apple.finder", "name": "Finder"},
    {"pid": 200, "bundleID": "com.apple.Safari", "name": "Safari"},
    {"pid": 300, "bundleID": "com.apple.mail", "name": "Mail"},
    {"pid": 400, "bundleID": "com.microsoft.VSCode", "name": "Code"}
  ],
  "windows": [
    {"id": 5001, "pid": 200, "layer": 0, "bounds": [80, 60, 1200, 800], "title": "Start Page", "spaces": [4]},
    {"id": 5002, "pid": 300, "layer": 0, "bounds": [100, 80, 1000, 700], "title": "Inbox", "spaces": [5]},
    {"id": 5003, "pid": 400, "layer": 0, "bounds": [1600, 40, 1700, 1000], "title": "main.cpp", "spaces": [8]},
    {"id": 5004, "pid": 100, "layer": 0, "bounds": [200, 200, 800, 500], "title": "Documents", "spaces": [6]}
  ],
  "mouse": [700, 500],
  "frontmostPid": 200,
  "dark": false
})";

}  // namespace

SimDesktop::SimDesktop(Clock clock, UserFolders folders) {
    // Exactly one of virtual_ and real_ is set, and later code tests them to tell which clock is
    // in use. The scheduler has to be chosen first, as the stores and several members below are
    // handed it.
    if (clock == Clock::Virtual) {
        virtual_ = std::make_unique<VirtualScheduler>();
        platform_.scheduler = virtual_.get();
    } else {
        real_ = std::make_unique<QtScheduler>();
        platform_.scheduler = real_.get();
    }
    defaults_ = std::make_unique<FileDefaultsDatabase>(folders.preferences, QStringLiteral("com.corvalen.wendlow"),
                                                      platform_.scheduler);
    platform_.backendName = QStringLiteral("sim");
    platform_.defaults = defaults_.get();
    // The time callback holds the raw scheduler pointer; records_ is declared after both
    // schedulers and so is destroyed before them.
    if (virtual_) records_ = std::make_unique<MemoryRecordStore>();
    else records_ = std::make_unique<SqliteRecordStore>(
        SqliteRecordStore::fileIn(folders), [s = platform_.scheduler] { return s->now(); }, platform_.scheduler);
    platform_.records = records_.get();
    // folders is moved away here, so the stores above, which read it, have to be made first.
    platform_.folders = std::move(folders);
    platform_.screens = &screens;
    platform_.input = &input;
    input.setScheduler(platform_.scheduler);
    input.markInput();
    platform_.workspace = &workspace;
    platform_.windowServer = &windowServer;
    platform_.hotkeys = &hotkeys;
    platform_.keyboard = &keyboard;
    platform_.appearance = &appearance;
    platform_.loginItems = &loginItems;
    platform_.filePanels = &filePanels;
    platform_.textMetrics = &textMetrics;
    platform_.system = &system;
    platform_.processes = &processes;
    processes.setScheduler(platform_.scheduler);
    workspace.setScheduler(platform_.scheduler);
    // A simulated app asked for a window opens an ordinary one in front.
    workspace.setWindowOpener([this](qint64 pid) {
        SimWindow w;
        w.pid = pid;
        w.bounds = QRectF(160, 120, 900, 640);
        w.title = QStringLiteral("Window");
        windowControl.openWindow(w);
    });
    platform_.clipboard = &clipboard;
    platform_.statusItem = &statusItem;
    platform_.analytics = &analytics;
    platform_.crashReporter = &crashReporter;
    platform_.updater = &updater;
    platform_.surfaces = &surfaces;
    platform_.focus = &focus;
    platform_.globalInput = &globalInput;
    platform_.hotZones = &hotZones;
    platform_.capabilities = &capabilities;
    platform_.alerts = &alerts;
    platform_.scriptHost = &scriptHost;
    platform_.mediaKeys = &mediaKeys;
    media.setScheduler(platform_.scheduler);
    platform_.media = &media;
    platform_.windowControl = &windowControl;
    platform_.appCatalog = &appCatalog;
    platform_.privateSpace = &privateSpace;
    platform_.overview = &overview;
    platform_.screenCapture = &screenCapture;
    // Comes last because apply() reads the clock through platform_ and changes the members wired
    // up above.
    loadDefaultDesktop();
}

SimDesktop::~SimDesktop() {
    // Only this desktop's own platform is withdrawn, before its members go; if another has been
    // made current since, it stays.
    if (Platform::hasCurrent() && &Platform::current() == &platform_) Platform::setCurrent(nullptr);
    // As on a real desktop: no queue task may outlive what it uses.
    if (real_) real_->stopSerialQueues();
}

void SimDesktop::loadDefaultDesktop() {
    QString error;
    // The load stands outside Q_ASSERT, since a build without assertions does not evaluate the
    // asserted expression.
    const bool ok = loadSeed(QByteArray(kDefaultSeed), &error);
    Q_ASSERT(ok);
    Q_UNUSED(ok);
}

bool SimDesktop::loadSeedFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open the simulated desktop %1: %2").arg(path, file.errorString());
        return false;
    }
    return loadSeed(file.readAll(), error);
}

bool SimDesktop::loadSeed(const QByteArray& json, QString* error) {
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("the simulated desktop is not valid JSON: %1 at offset %2")
                     .arg(parseError.errorString())
                     .arg(parseError.offset);
        return false;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("the simulated desktop must be a JSON object");
        return false;
    }
    const QJsonObject seed = doc.object();
    // Validate the typed members before changing anything; the raw display list is kept as given.
    for (const char* key : {"screens", "apps", "installedApps", "windows"}) {
        // A missing key passes and leaves that part of the desktop as it is: {"dark": true}
        // changes only the appearance.
        if (seed.contains(key) && !seed.value(key).isArray()) {
            *error = QStringLiteral("\"%1\" must be an array").arg(key);
            return false;
        }
    }
    for (const QJsonValue& s : seed.value("screens").toArray()) {
        bool ok = s.isObject();
        // The rectangle is thrown away; only ok matters here. A screen without "frame" fails, as
        // an absent value is not an array.
        rectFrom(s.toObject().value("frame"), &ok);
        if (s.toObject().contains("visibleFrame")) rectFrom(s.toObject().value("visibleFrame"), &ok);
        if (!ok) {
            *error = QStringLiteral("each screen needs \"frame\": [x, y, w, h]");
            return false;
        }
    }
    for (const QJsonValue& w : seed.value("windows").toArray()) {
        bool ok = w.isObject();
        rectFrom(w.toObject().value("bounds"), &ok);
        if (!ok) {
            *error = QStringLiteral("each window needs \"bounds\": [x, y, w, h]");
            return false;
        }
    }
    // apply() indexes both elements, so exactly two are required; a value that is not an array
    // counts as zero elements and fails too.
    if (seed.contains("mouse") && seed.value("mouse").toArray().size() != 2) {
        *error = QStringLiteral("\"mouse\" must be [x, y]");
        return false;
    }
    apply(seed);
    return true;
}

// Expects a seed that has passed the checks in loadSeed(). Apps come before windows, because a
// window's owner name is looked up among the running apps, and the frontmost app is activated
// after both, so its pid may be one this seed adds.
void SimDesktop::apply(const QJsonObject& seed) {
    if (seed.contains("managedDisplaySpaces"))
        windowServer.setManagedDisplaySpaces(seed.value("managedDisplaySpaces").toVariant());
    if (seed.contains("screens")) {
        QList<ScreenInfo> list;
        // The first screen is main unless one is marked; if several are, the last marked wins.
        int mainIndex = 0;
        for (const QJsonValue& v : seed.value("screens").toArray()) {
            const QJsonObject s = v.toObject();
            ScreenInfo info;
            bool ok = true;
            // Without a number the default of ScreenInfo stays instead of being overwritten with
            // 0; the auxiliary widths below work alike.
            if (s.value("displayID").isDouble()) info.displayNumber = quint32(s.value("displayID").toInteger());
            info.uuid = s.value("uuid").toString();
            info.name = s.value("name").toString();
            info.vendorID = quint32(s.value("vendorID").toInteger());
            info.modelID = quint32(s.value("modelID").toInteger());
            info.serialNumber = quint32(s.value("serialNumber").toInteger());
            info.frame = rectFrom(s.value("frame"), &ok);
            info.visibleFrame = s.contains("visibleFrame") ? rectFrom(s.value("visibleFrame"), &ok) : info.frame;
            info.hasNotch = s.value("notch").toBool();
            info.topSafeAreaInset = s.value("topInset").toDouble();
            if (s.value("auxiliaryTopLeftWidth").isDouble())
                info.auxiliaryTopLeftWidth = s.value("auxiliaryTopLeftWidth").toDouble();
            if (s.value("auxiliaryTopRightWidth").isDouble())
                info.auxiliaryTopRightWidth = s.value("auxiliaryTopRightWidth").toDouble();
            // Taken before the append, so the size is the index this screen is about to get: 1 for
            // the second.
            if (s.value("main").toBool()) mainIndex = int(list.size());
            list.append(info);
        }
        screens.setScreens(list, mainIndex);
    }
    if (seed.contains("apps")) {
        for (const RunningApp& a : workspace.runningApplications()) workspace.removeApp(a.pid);
        for (const QJsonValue& v : seed.value("apps").toArray()) {
            const QJsonObject a = v.toObject();
            // An app without "launched" started with the simulated desktop.
            QDateTime launched = QDateTime::fromString(a.value("launched").toString(), Qt::ISODateWithMs);
            // Text that does not parse as an ISO date ends up here too. The time comes from the
            // desktop's own clock, virtual or real.
            if (!launched.isValid()) launched = platform_.scheduler->now();
            workspace.addApp({a.value("pid").toInteger(), a.value("bundleID").toString(), a.value("name").toString(),
                              launched});
        }
    }
    // Nothing is removed first, unlike the running apps above. These go to the workspace;
    // appCatalog keeps a list of its own, which a seed does not change.
    for (const QJsonValue& v : seed.value("installedApps").toArray())
        workspace.setInstalledApp(v.toObject().value("bundleID").toString(), v.toObject().value("name").toString());
    if (seed.contains("windows")) {
        // The explicit copy keeps the loop steady while removeWindow() changes the server's list.
        // Anchor windows survive a new seed.
        for (const SimWindow& w : QList<SimWindow>(windowServer.windows()))
            if (!windowServer.anchorWindowNumbers().contains(w.number)) windowServer.removeWindow(w.number);
        const QJsonArray windows = seed.value("windows").toArray();
        // The seed lists windows front to back; adding puts each in front, so add in reverse.
        for (auto it = windows.end(); it != windows.begin();) {
            // The iterator starts past the end, so it steps back before it is read. The default
            // seed goes in as 5004, 5003, 5002, 5001, which leaves 5001 in front.
            const QJsonObject o = (--it)->toObject();
            bool ok = true;
            SimWindow w;
            w.number = o.value("id").toInteger();
            w.pid = o.value("pid").toInteger();
            w.layer = o.value("layer").toInt();
            w.bounds = rectFrom(o.value("bounds"), &ok);
            w.title = o.value("title").toString();
            for (const QJsonValue& s : o.value("spaces").toArray()) w.spaces.append(s.toInteger());
            // A pid with no running app leaves the owner name at its default; pid 400 of the
            // default seed gives "Code".
            for (const RunningApp& a : workspace.runningApplications())
                if (a.pid == w.pid) w.ownerName = a.localizedName;
            windowServer.addWindow(w);
        }
    }
    if (seed.contains("mouse")) {
        const QJsonArray m = seed.value("mouse").toArray();
        input.setMouseLocation(QPointF(m[0].toDouble(), m[1].toDouble()));
    }
    if (seed.contains("frontmostPid")) workspace.userActivates(seed.value("frontmostPid").toInteger());
    if (seed.contains("dark")) appearance.setSystemDark(seed.value("dark").toBool());
}

}  // namespace wendlow::platform::sim
