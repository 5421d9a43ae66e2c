#include "platform/x11/X11Desktop.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include "platform/XdgAppCatalog.h"
#include "platform/XdgLoginItems.h"

namespace wendlow::platform::x11 {

X11Desktop::Probe X11Desktop::probe(const QString& displayName) {
    Probe result;
    std::unique_ptr<X11Connection> x = X11Connection::open(displayName, &result.error);
    if (!x) return result;
    return probe(*x);
}

X11Desktop::Probe X11Desktop::probe(X11Connection& x) {
    Probe result;
    result.reachable = true;
    xcb_ewmh_connection_t* e = x.ewmh();
    // Both asked before either answer is waited for.
    const xcb_get_property_cookie_t supportedAsked = x.requestProperty(x.root(), e->_NET_SUPPORTED, XCB_ATOM_ATOM);
    const xcb_get_property_cookie_t checkAsked =
        x.requestProperty(x.root(), e->_NET_SUPPORTING_WM_CHECK, XCB_ATOM_WINDOW);
    const QList<quint32> supported = X11Connection::cardinalsOf(x.reply(supportedAsked).get());
    const QList<quint32> check = X11Connection::cardinalsOf(x.reply(checkAsked).get());
    result.ewmhDesktops =
        supported.contains(e->_NET_NUMBER_OF_DESKTOPS) && supported.contains(e->_NET_CURRENT_DESKTOP);
    if (!check.isEmpty())
        result.windowManager = QString::fromUtf8(x.bytes(check.first(), e->_NET_WM_NAME, e->UTF8_STRING));
    return result;
}

QString X11Desktop::identitiesFile(const UserFolders& folders) {
    return folders.applicationSupport + QStringLiteral("/x11-desktops.json");
}

std::unique_ptr<X11Desktop> X11Desktop::open(UserFolders folders, const QString& displayName, QString* error) {
    std::unique_ptr<X11Connection> connection = X11Connection::open(displayName, error);
    if (!connection) return nullptr;
    return open(std::move(folders), std::move(connection));
}

std::unique_ptr<X11Desktop> X11Desktop::open(UserFolders folders, std::unique_ptr<X11Connection> connection) {
    std::unique_ptr<X11Desktop> d(new X11Desktop);
    d->connection_ = std::move(connection);
    X11Connection* x = d->connection_.get();

    d->scheduler_ = std::make_unique<QtScheduler>();
    d->defaults_ = std::make_unique<FileDefaultsDatabase>(folders.preferences, QStringLiteral("com.corvalen.wendlow"),
                                                         d->scheduler_.get());
    d->records_ = std::make_unique<SqliteRecordStore>(
        SqliteRecordStore::fileIn(folders), [s = d->scheduler_.get()] { return s->now(); }, d->scheduler_.get());
    d->screens_ = std::make_unique<X11Screens>(x);
    d->input_ = std::make_unique<X11InputState>(x, d->screens_.get());
    d->windowServer_ = std::make_unique<X11WindowServer>(x, d->screens_.get(), identitiesFile(folders));
    d->workspace_ = std::make_unique<X11Workspace>(x, d->windowServer_.get());
    // An app installed or removed while we run is known from then on (its entry names its
    // windows' app); a burst of file changes is read once.
    d->applicationFolders_ = std::make_unique<FolderWatcher>(d->scheduler_.get(), X11DesktopEntries::standardFolders(),
                                                             std::chrono::milliseconds(500));
    QObject::connect(d->applicationFolders_.get(), &FolderWatcher::changed, [] { X11DesktopEntries::forgetStandard(); });
    d->processes_ = std::make_unique<X11Processes>();
    d->workspace_->setProcesses(d->processes_.get());
    // Which tools and settings the desktop has is asked in finishOpening(); none is offered until then.
    d->desktopSettings_ = std::make_unique<CommandDesktopSettings>(d->processes_.get());
    d->notificationInhibit_ = std::make_unique<X11NotificationInhibit>(d->desktopSettings_.get());
    d->hotkeys_ = std::make_unique<X11Hotkeys>(x, d->screens_.get());
    // The hotkeys follow the lock keys of a new keymap or modifier map on their own.
    d->keyboard_ = std::make_unique<X11KeyboardLayout>(x);
    d->qtKeymapDelay_ = std::make_unique<X11QtKeymapDelay>(x);
    // The portal is asked in finishOpening(); until it answers, GTK's settings and the palette do.
    d->appearance_ = std::make_unique<X11Appearance>();
    d->mediaKeys_ = std::make_unique<X11MediaKeys>(x);
    d->loginItems_ = std::make_unique<XdgLoginItems>(folders.autostart, QCoreApplication::applicationFilePath());
    d->updater_ = std::make_unique<LocalUpdater>();
    d->capabilities_ = std::make_unique<X11Capabilities>(x);
    QObject::connect(d->capabilities_.get(), &X11Capabilities::windowManagerChanged, d->windowServer_.get(),
                     &X11WindowServer::forgetWindowManager);
    d->surfaces_ = std::make_unique<X11SurfaceHints>(x, d->capabilities_.get());
    d->focus_ = std::make_unique<X11Focus>(x, d->capabilities_.get());
    d->privateSpace_ = std::make_unique<X11PrivateSpace>(d->surfaces_.get());
    d->globalInput_ = std::make_unique<X11GlobalInputMonitor>(x, d->screens_.get());
    d->input_->setKeyMonitor(d->globalInput_.get());
    // Window control has a connection of its own, so the window mover can use it from its
    // thread; without it windows are not moved. It and the pictures' connection open at their
    // first use, after the icon shows.
    d->windowControl_ = X11WindowControl::create(x->displayName(), d->capabilities_.get(), d->screens_.get());
    d->screenCapture_ =
        std::make_unique<X11ScreenCapture>(x->displayName(), d->windowServer_.get(), d->capabilities_.get(),
                                           d->screens_.get());

    Platform& p = d->platform_;
    p.backendName = QStringLiteral("x11");
    p.scheduler = d->scheduler_.get();
    p.defaults = d->defaults_.get();
    p.records = d->records_.get();
    p.folders = std::move(folders);
    p.screens = d->screens_.get();
    p.input = d->input_.get();
    p.workspace = d->workspace_.get();
    p.windowServer = d->windowServer_.get();
    p.hotkeys = d->hotkeys_.get();
    p.keyboard = d->keyboard_.get();
    static const KeyFormatter linuxKeyNames(KeyFormatter::Style::words);
    p.keyFormatter = &linuxKeyNames;
    p.appearance = d->appearance_.get();
    p.loginItems = d->loginItems_.get();
    p.filePanels = &d->filePanels_;
    p.textMetrics = &d->textMetrics_;
    p.system = &d->system_;
    p.processes = d->processes_.get();
    p.desktopSettings = d->notificationInhibit_.get();
    p.analytics = &d->analytics_;
    p.crashReporter = &d->crashReporter_;
    p.updater = d->updater_.get();
    p.surfaces = d->surfaces_.get();
    p.focus = d->focus_.get();
    p.globalInput = d->globalInput_.get();
    d->hotZones_ = std::make_unique<X11HotZones>(x, d->screens_.get());
    p.hotZones = d->hotZones_.get();
    p.capabilities = d->capabilities_.get();
    p.alerts = &d->alerts_;
    p.scriptHost = &d->scriptHost_;
    p.mediaKeys = d->mediaKeys_.get();
    p.windowControl = d->windowControl_.get();
    p.clipboard = &d->clipboard_;
    p.statusItem = &d->statusItem_;
    d->appCatalog_ = std::make_unique<XdgAppCatalog>(d->workspace_.get(), d->windowServer_.get());
    p.appCatalog = d->appCatalog_.get();
    p.privateSpace = d->privateSpace_.get();
    p.overview = &d->overview_;
    p.screenCapture = d->screenCapture_.get();
    x->flush();
    return d;
}

void X11Desktop::finishOpening() {
    if (finished_) return;
    finished_ = true;
    // Each bus connection is opened here, on first ask, in Qt's bus thread.
    const QDBusConnection sessionBus = QDBusConnection::sessionBus();
    appearance_->followPortal(sessionBus);
    session_ = std::make_unique<X11SessionSignals>(workspace_.get(), QDBusConnection::systemBus(), sessionBus);
    // A child process per GSettings key: they run while the app goes on.
    desktopSettings_->probe([](const QString& program) { return QStandardPaths::findExecutable(program); });
    notificationInhibit_->setBus(sessionBus);
    notificationInhibit_->probe();
    // Other apps' windows and focus are followed from now on, also when nothing asked yet.
    windowControl_->connectNow();
    // The keymap is read now, also when no key was named yet, so its changes reach the hotkeys.
    keyboard_->start();
}

X11Desktop::~X11Desktop() {
    if (Platform::hasCurrent() && &Platform::current() == &platform_) Platform::setCurrent(nullptr);
    // The services' queues run on until the process ends; none may still be reading a window
    // or the store while they go.
    if (scheduler_) scheduler_->stopSerialQueues();
    // Parts that talk to the server go before the connection.
    session_.reset();
    appCatalog_.reset();
    windowControl_.reset();
    screenCapture_.reset();
    capabilities_.reset();
    mediaKeys_.reset();
    globalInput_.reset();
    focus_.reset();
    privateSpace_.reset();
    surfaces_.reset();
    hotkeys_.reset();
    qtKeymapDelay_.reset();
    keyboard_.reset();
    workspace_.reset();
    windowServer_.reset();
    input_.reset();
    screens_.reset();
}

}  // namespace wendlow::platform::x11
