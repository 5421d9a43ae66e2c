/*
 * Answers for the desktop's theme, the machine's identity and week rules, file dialogs and child
 * programs, drawing on D-Bus, Qt and the system's own files. Darkness comes from three stored
 * sources, the portal, the GTK settings and Qt's palette; whichever changes, the old verdict is
 * taken first, the source is stored, and listeners hear of it only if the verdict differs. System
 * facts are read afresh at each call, going from the most telling source to the plainest. File
 * dialogs block until closed and give an empty result on cancel. Child programs run
 * asynchronously, and their outcome reaches the caller through a callback.
 */
#include "platform/x11/X11Services.h"

#include "platform/ProgramFailure.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QUrl>
#include <QPalette>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QStyleHints>
#include <QSysInfo>

#include <langinfo.h>
#include <sys/utsname.h>

#include <memory>

namespace wendlow::platform::x11 {

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");

// The portal wraps the value in one or more variants.
QVariant unwrapped(QVariant v) {
    // At most four layers are peeled, which bounds the loop; a value nested deeper comes back
    // still wrapped.
    for (int depth = 0; depth < 4 && v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>(); ++depth)
        v = v.value<QDBusVariant>().variant();
    return v;
}

// Empty when the value doesn't convert, so a failed conversion stays distinct from a real 0.
std::optional<uint> asUInt(const QVariant& v) {
    bool ok = false;
    const uint value = v.toUInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

}  // namespace

// An empty `gtkSettingsFile` selects the default path. The palette and the GTK settings are read
// before the portal is asked, so systemIsDark() has an answer from the start and the portal's
// reply can be compared with it.
X11Appearance::X11Appearance(std::optional<QDBusConnection> session, QString gtkSettingsFile, QString gtkThemeVariable,
                             QObject* parent)
    : Appearance(parent),
      gtkSettingsFile_(gtkSettingsFile.isEmpty() ? defaultGtkSettingsFile() : std::move(gtkSettingsFile)),
      gtkThemeVariable_(std::move(gtkThemeVariable)) {
    lastDark_ = paletteIsDark();
    // A filter on the application object sees the events of other objects too, which is why
    // eventFilter checks `watched`.
    if (qApp) qApp->installEventFilter(this);
    readGtkSettings();
    // The file is watched, with its folder, so that a theme tool's rewrite (often a new file
    // put in place) is seen; nothing is read again until it changes.
    watcher_ = new QFileSystemWatcher(this);
    const QString folder = QFileInfo(gtkSettingsFile_).path();
    if (QFileInfo::exists(folder)) watcher_->addPath(folder);
    if (QFileInfo::exists(gtkSettingsFile_)) watcher_->addPath(gtkSettingsFile_);
    // Runs for changes of the file and of its folder. One rewrite may trigger both; the second run
    // finds the same verdict and emits nothing.
    const auto reread = [this] {
        const bool before = systemIsDark();
        // The watcher drops a path once its file is deleted or replaced, so the new file has to be
        // added again or later edits in place would be missed.
        if (QFileInfo::exists(gtkSettingsFile_) && !watcher_->files().contains(gtkSettingsFile_))
            watcher_->addPath(gtkSettingsFile_);
        readGtkSettings();
        announceIfChanged(before);
    };
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, reread);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, reread);
    if (session) followPortal(*session);
}

// Subscribes before asking for the current value, so a change between the two steps isn't lost.
// Without a bus connection the portal stays unset and the other sources decide.
void X11Appearance::followPortal(QDBusConnection session) {
    if (!session.isConnected()) return;
    // From whichever connection sends it on the portal's path and interface: the portal's
    // name may change owner when it is restarted.
    session.connect(QString(), kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"), this,
                    SLOT(portalSettingChanged(QDBusMessage)));
    // Asked once without waiting; no answer (no portal) leaves the other sources.
    QDBusMessage read = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("Read"));
    read.setArguments({kAppearanceGroup, kColorScheme});
    // The call is given up after 5000 ms, which arrives below as an error reply. The watcher
    // belongs to this object, so no reply is handled after its destruction.
    auto* watch = new QDBusPendingCallWatcher(session.asyncCall(read, 5000), this);
    connect(watch, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusMessage reply = call->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
        // A reply without a readable number leaves the portal's value as it was, whereas in
        // portalSettingChanged such a value clears it.
        if (const std::optional<uint> scheme = asUInt(unwrapped(reply.arguments().first())))
            setPortal(portalPrefersDark(*scheme));
    });
}

// 1 asks for dark and 2 for light; 0 and unknown numbers state no preference, which lets
// systemIsDark() go on to the GTK settings.
std::optional<bool> X11Appearance::portalPrefersDark(uint colorScheme) {
    if (colorScheme == 1) return true;
    if (colorScheme == 2) return false;
    return std::nullopt;
}

// Three outcomes: dark, light, or empty when neither the variable nor the file says anything. The
// variable ends the matter alone: "Adwaita:dark" gives true, and "Adwaita" gives false even if the
// file prefers dark.
std::optional<bool> X11Appearance::gtkPrefersDark(const QString& gtkTheme, const QByteArray& settingsIni) {
    const auto darkName = [](const QString& name) {
        return name.endsWith(QLatin1String(":dark"), Qt::CaseInsensitive) ||
               name.endsWith(QLatin1String("-dark"), Qt::CaseInsensitive);
    };
    // The variable overrides the settings for every GTK program; so it does here.
    if (!gtkTheme.trimmed().isEmpty()) return darkName(gtkTheme.trimmed());
    // The two keys are gathered apart because their order in the file must not matter and either
    // one can make the result dark.
    std::optional<bool> preferDark;
    std::optional<bool> themeName;
    bool inSettings = false;
    for (const QByteArray& raw : settingsIni.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inSettings = line == "[Settings]";
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        // `eq <= 0` drops lines without "=" (-1) and lines with an empty key (0).
        if (!inSettings || eq <= 0 || line.startsWith('#') || line.startsWith(';')) continue;
        const QString key = QString::fromUtf8(line.left(eq).trimmed());
        QString value = QString::fromUtf8(line.mid(eq + 1).trimmed());
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.mid(1, value.size() - 2);
        if (key == QLatin1String("gtk-application-prefer-dark-theme")) {
            const QString v = value.toLower();
            if (v == QLatin1String("1") || v == QLatin1String("true")) preferDark = true;
            else if (v == QLatin1String("0") || v == QLatin1String("false")) preferDark = false;
        } else if (key == QLatin1String("gtk-theme-name") && !value.isEmpty()) {
            themeName = darkName(value);
        }
    }
    // A preference of 0 with the theme "Yaru-dark" is still dark; 0 with "Yaru" is light; with
    // neither key present the result is empty.
    if (preferDark.value_or(false) || themeName.value_or(false)) return true;
    if (preferDark || themeName) return false;
    return std::nullopt;
}

QString X11Appearance::defaultGtkSettingsFile() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules call for absolute paths, so a relative value is treated like an unset one.
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/gtk-3.0/settings.ini");
}

// A file that can't be opened counts as empty text, so the theme variable still applies and
// otherwise `gtk_` becomes empty. Only the first 64 KiB are looked at.
void X11Appearance::readGtkSettings() {
    QFile file(gtkSettingsFile_);
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.read(64 * 1024) : QByteArray();
    gtk_ = gtkPrefersDark(gtkThemeVariable_, text);
}

// The signal carries group, key and value, and announces other settings too, hence the filter. A
// value that is unreadable or states no preference clears `portal_` and hands the decision back to
// the GTK settings.
void X11Appearance::portalSettingChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 3 || arguments[0].toString() != kAppearanceGroup || arguments[1].toString() != kColorScheme)
        return;
    const std::optional<uint> scheme = asUInt(unwrapped(arguments[2]));
    setPortal(scheme ? portalPrefersDark(*scheme) : std::nullopt);
}

// The old verdict must be taken before `portal_` is overwritten, else there would be nothing to
// compare.
void X11Appearance::setPortal(std::optional<bool> dark) {
    const bool before = systemIsDark();
    portal_ = dark;
    announceIfChanged(before);
}

// Compares verdicts, not sources: when the GTK theme flips while the portal has a preference,
// nothing is emitted.
void X11Appearance::announceIfChanged(bool before) {
    if (systemIsDark() != before) emit themeChanged();
}

// The tests ask whether a source has an opinion, not what it is, so a portal that says light
// outranks a dark GTK theme.
bool X11Appearance::systemIsDark() const {
    if (portal_) return *portal_;
    if (gtk_) return *gtk_;
    return lastDark_;
}

// Lightness runs from 0 to 255: a window colour of #202020 (32) is dark, white (255) is light.
// Without an application object the answer is light.
bool X11Appearance::paletteIsDark() { return qApp && QGuiApplication::palette().color(QPalette::Window).lightness() < 128; }

// Emits even if the system's verdict stays the same, since the app's own choice changed; `app_` is
// set first so that listeners read the new one.
void X11Appearance::setAppAppearance(AppAppearance appearance) {
    if (appearance == app_) return;
    app_ = appearance;
    emit themeChanged();
}

// Palette changes count only while the app follows the system; under any other choice `lastDark_`
// keeps its last value.
bool X11Appearance::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && app_ == AppAppearance::System) {
        const bool before = systemIsDark();
        lastDark_ = paletteIsDark();
        announceIfChanged(before);
    }
    // False lets the event travel on to its receiver.
    return false;
}

// Empty when the text names nothing, which sends osVersionString to its next source. If a key
// occurs twice, the last one wins.
QString X11SystemInfo::prettyName(const QByteArray& osRelease) {
    QString pretty, name, version;
    for (const QByteArray& raw : osRelease.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0) continue;
        QByteArray value = line.mid(eq + 1);
        // Quotes are removed only as a matching pair, single or double.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        const QByteArray key = line.left(eq);
        if (key == "PRETTY_NAME") pretty = QString::fromUtf8(value);
        else if (key == "NAME") name = QString::fromUtf8(value);
        else if (key == "VERSION") version = QString::fromUtf8(value);
    }
    if (!pretty.isEmpty()) return pretty;
    // Trimming removes the joining space when the name or the version is missing.
    return QStringList{name, version}.join(' ').trimmed();
}

WeekRules X11SystemInfo::weekRules() const {
    WeekRules rules;
#ifdef _NL_TIME_WEEK_1STDAY
    // The locale names a date that falls on the first day of its week ("19971130", a
    // Sunday) and which day after it the week begins (1: that day itself).
    union {
        const char* string;
        unsigned int word;
    } firstDay{};
    // glibc returns this item as a number held in the pointer's own bits, not as an address; it is
    // read through the union and must never be dereferenced.
    firstDay.string = nl_langinfo(_NL_TIME_WEEK_1STDAY);
    const unsigned int ymd = firstDay.word;
    // 19971130 splits into 1997, 11 and 30.
    const QDate base(int(ymd / 10000), int(ymd / 100 % 100), int(ymd % 100));
    // These two items do point to memory; the number is the value of the first byte, not a digit
    // character.
    const int offset = nl_langinfo(_NL_TIME_FIRST_WEEKDAY)[0];
    const int minimumDays = nl_langinfo(_NL_TIME_WEEK_1STWEEK)[0];
    // Weekdays count from Monday = 1 to Sunday = 7. From a Sunday base (7), offset 1 gives 6 % 7 +
    // 1 = 7, Sunday, and offset 2 gives 7 % 7 + 1 = 1, Monday. Values out of range leave the
    // default in `rules`.
    if (base.isValid() && offset >= 1 && offset <= 7) rules.firstWeekday = (base.dayOfWeek() - 1 + offset - 1) % 7 + 1;
    if (minimumDays >= 1 && minimumDays <= 7) rules.minimumDaysInFirstWeek = minimumDays;
#endif
    return rules;
}

// A file that is missing or names nothing passes the turn to the next; after both, the kernel's
// name and release are used.
QString X11SystemInfo::osVersionString() const {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString pretty = prettyName(file.readAll());
        if (!pretty.isEmpty()) return pretty;
    }
    utsname u{};
    if (uname(&u) == 0) return QStringLiteral("%1 %2").arg(QString::fromLocal8Bit(u.sysname), QString::fromLocal8Bit(u.release));
    return QSysInfo::prettyProductName();
}

// Some programs are listed both by a reverse-domain ID and by a plain name, such as
// "org.remmina.Remmina" and "remmina", so either form can be matched.
QStringList X11SystemInfo::remoteControlAppIDs() const {
    return {
        // Remmina, GNOME Connections, Vinagre, KRDC
        QStringLiteral("org.remmina.Remmina"), QStringLiteral("remmina"), QStringLiteral("org.gnome.Connections"),
        QStringLiteral("gnome-connections"), QStringLiteral("org.gnome.Vinagre"), QStringLiteral("vinagre"),
        QStringLiteral("org.kde.krdc"), QStringLiteral("krdc"),
        // VNC viewers: TigerVNC, TightVNC, RealVNC, SSVNC, virt-viewer's remote viewer
        QStringLiteral("vncviewer"), QStringLiteral("tigervnc-viewer"), QStringLiteral("xtightvncviewer"),
        QStringLiteral("xvnc4viewer"), QStringLiteral("realvnc-vncviewer"), QStringLiteral("ssvnc"),
        QStringLiteral("ssvncviewer"), QStringLiteral("remote-viewer"),
        // RDP clients
        QStringLiteral("xfreerdp"), QStringLiteral("wlfreerdp"), QStringLiteral("sdl-freerdp"),
        QStringLiteral("freerdp"), QStringLiteral("rdesktop"),
        // X2Go, NoMachine, AnyDesk, TeamViewer, RustDesk, Parsec
        QStringLiteral("x2goclient"), QStringLiteral("nxplayer"), QStringLiteral("nxplayer.bin"),
        QStringLiteral("nomachine"), QStringLiteral("anydesk"), QStringLiteral("com.teamviewer.TeamViewer"),
        QStringLiteral("teamviewer"), QStringLiteral("rustdesk"), QStringLiteral("parsecd"),
    };
}

// When no product name can be read, the result is the processor architecture, such as "x86_64",
// not a model.
QString X11SystemInfo::hardwareModel() const {
    QFile product(QStringLiteral("/sys/devices/virtual/dmi/id/product_name"));
    if (product.open(QIODevice::ReadOnly)) {
        const QString name = QString::fromUtf8(product.readAll().trimmed());
        if (!name.isEmpty()) return name;
    }
    utsname u{};
    return uname(&u) == 0 ? QString::fromLocal8Bit(u.machine) : QSysInfo::currentCpuArchitecture();
}

// The kernel's "btime" line holds seconds since the epoch; 6 skips the word and its space. The
// result is an invalid date when the line can't be found.
QDateTime X11SystemInfo::bootTime() const {
    QFile stat(QStringLiteral("/proc/stat"));
    if (stat.open(QIODevice::ReadOnly))
        for (const QByteArray& line : stat.readAll().split('\n'))
            if (line.startsWith("btime ")) return QDateTime::fromSecsSinceEpoch(line.mid(6).trimmed().toLongLong());
    return {};
}

namespace {
// {"png", "jpg"} becomes "PNG, JPG (*.png *.jpg)". Suffixes come without a dot; an empty list
// gives an empty filter, which restricts nothing.
QString filterFor(const QStringList& suffixes) {
    if (suffixes.isEmpty()) return {};
    QStringList patterns;
    for (const QString& s : suffixes) patterns.append(QStringLiteral("*.") + s);
    return QStringLiteral("%1 (%2)").arg(suffixes.join(", ").toUpper(), patterns.join(' '));
}
}  // namespace

QString X11FilePanels::runSavePanel(const QString& title, const QString& proposedName, const QStringList& suffixes) {
    QString proposed = proposedName;
    // An absolute proposal in a folder that no longer exists keeps its file name but moves to the
    // home folder; a bare name is left alone.
    if (const QFileInfo path(proposedName); path.isAbsolute() && !path.dir().exists())
        proposed = QDir::home().filePath(path.fileName());
    QFileDialog dialog(nullptr, title, proposed, filterFor(suffixes));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The first suffix is added when the user types a name without one.
    if (!suffixes.isEmpty()) dialog.setDefaultSuffix(suffixes.first());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString X11FilePanels::runOpenPanel(const QString& title, const QStringList& suffixes) {
    return QFileDialog::getOpenFileName(nullptr, title, QString(), filterFor(suffixes));
}

QStringList X11FilePanels::runOpenFilesPanel(const QString& message, const QStringList& suffixes) {
    // Qt's dialog has no message line; the message is its title.
    QFileDialog dialog(nullptr, message, QString(), filterFor(suffixes));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

QString X11FilePanels::runOpenPanelIn(const QString& title, const QStringList& suffixes, const QStringList& folders) {
    // value(0) yields an empty string for an empty list, where indexing would be out of range.
    QFileDialog dialog(nullptr, title, folders.value(0), filterFor(suffixes));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QList<QUrl> places = dialog.sidebarUrls();
    for (const QString& folder : folders) {
        const QUrl url = QUrl::fromLocalFile(folder);
        if (!places.contains(url)) places.append(url);
    }
    // This replaces the whole sidebar, so the list starts from the existing places.
    dialog.setSidebarUrls(places);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString X11FilePanels::runFolderPanel(const QString& title) {
    return QFileDialog::getExistingDirectory(nullptr, title);
}

// The handle is dropped, so the caller has nothing to pass to terminate().
void X11Processes::run(const QString& program, const QStringList& arguments,
                       std::function<void(const ProcessResult&)> done) {
    start(program, arguments, ProcessOptions{}, std::move(done));
}

// The handle comes back even if the program can't be started; that failure, like the normal end,
// is told through `done`.
Processes::Handle X11Processes::start(const QString& program, const QStringList& arguments,
                                      const ProcessOptions& options, std::function<void(const ProcessResult&)> done) {
    auto* process = new QProcess(this);
    const Handle handle = nextHandle_++;
    running_.insert(handle, process);
    // Shared by the timer and the finished handler, so it lives as long as either needs it.
    auto terminated = std::make_shared<bool>(false);
    // The entry in `running_` makes sure `done` is called at most once. It is removed before the
    // call, so `done` may start other programs. The process is deleted later because this runs
    // inside one of its own signals.
    auto finish = [this, handle, process, done](ProcessResult result) {
        if (!running_.contains(handle)) return;
        running_.remove(handle);
        process->deleteLater();
        if (done) done(result);
    };
    connect(process, &QProcess::finished, this, [process, finish, terminated](int exitCode, QProcess::ExitStatus status) {
        ProcessResult r;
        r.started = true;
        r.terminated = *terminated;
        // A program ended by a signal has no exit code of its own and reports -1.
        r.exitCode = status == QProcess::NormalExit ? exitCode : -1;
        r.standardOutput = process->readAllStandardOutput();
        r.standardError = process->readAllStandardError();
        finish(r);
    });
    // finished() doesn't follow a failed start, so this is the only path that reports one.
    connect(process, &QProcess::errorOccurred, this, [process, finish](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;  // the others end in finished()
        ProcessResult r;
        r.error = ProgramFailure::notStarted(process->program());
        r.standardError = process->errorString().toUtf8();
        finish(r);
    });

    // Channel mode and redirections take effect at start(), so they must be set before it. Output
    // that is forwarded or discarded leaves its field in the result empty.
    const bool forwardOut = options.standardOutput == ProcessOutput::forwarded;
    const bool forwardErr = options.standardError == ProcessOutput::forwarded;
    process->setProcessChannelMode(forwardOut && forwardErr ? QProcess::ForwardedChannels
                                   : forwardOut             ? QProcess::ForwardedOutputChannel
                                   : forwardErr             ? QProcess::ForwardedErrorChannel
                                                            : QProcess::SeparateChannels);
    if (options.standardOutput == ProcessOutput::discarded) process->setStandardOutputFile(QProcess::nullDevice());
    if (options.standardError == ProcessOutput::discarded) process->setStandardErrorFile(QProcess::nullDevice());
    // A background app has no terminal to read from.
    process->setStandardInputFile(QProcess::nullDevice());
    if (options.terminateAfter) {
        QPointer<QProcess> watched(process);
        // The process is the timer's context, so its deletion cancels the timer. The flag is set
        // only if the program still runs at the limit; `done` then waits for its actual end, as a
        // program may take time over the request.
        QTimer::singleShot(*options.terminateAfter, process, [watched, terminated] {
            if (!watched || watched->state() == QProcess::NotRunning) return;
            *terminated = true;
            watched->terminate();
        });
    }
    process->start(program, arguments);
    return handle;
}

// An unknown or already finished handle gives null and is ignored. The entry stays until the
// program ends, and `done` then reports `terminated` as false unless the time limit had also
// struck.
void X11Processes::terminate(Handle handle) {
    QProcess* process = running_.value(handle);
    if (process && process->state() != QProcess::NotRunning) process->terminate();
}

}  // namespace wendlow::platform::x11

#include "moc_X11Services.cpp"
