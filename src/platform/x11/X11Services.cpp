#include "platform/x11/X11Services.h"

#include <QApplication>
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

X11Appearance::X11Appearance(QObject* parent) : Appearance(parent) {
    lastDark_ = paletteIsDark();
    if (qApp) qApp->installEventFilter(this);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    connect(QGuiApplication::styleHints(), &QStyleHints::colorSchemeChanged, this, [this] {
        lastDark_ = systemIsDark();
        emit themeChanged();
    });
#endif
}

bool X11Appearance::systemIsDark() const {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    const Qt::ColorScheme scheme = QGuiApplication::styleHints()->colorScheme();
    if (scheme != Qt::ColorScheme::Unknown) return scheme == Qt::ColorScheme::Dark;
#endif
    return lastDark_;
}

bool X11Appearance::paletteIsDark() { return qApp && QGuiApplication::palette().color(QPalette::Window).lightness() < 128; }

void X11Appearance::setAppAppearance(AppAppearance appearance) {
    if (appearance == app_) return;
    app_ = appearance;
    emit themeChanged();
}

bool X11Appearance::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && app_ == AppAppearance::System) {
        const bool dark = paletteIsDark();
        if (dark != lastDark_) {
            lastDark_ = dark;
            emit themeChanged();
        }
    }
    return false;
}

QString X11SystemInfo::prettyName(const QByteArray& osRelease) {
    QString pretty, name, version;
    for (const QByteArray& raw : osRelease.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0) continue;
        QByteArray value = line.mid(eq + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        const QByteArray key = line.left(eq);
        if (key == "PRETTY_NAME") pretty = QString::fromUtf8(value);
        else if (key == "NAME") name = QString::fromUtf8(value);
        else if (key == "VERSION") version = QString::fromUtf8(value);
    }
    if (!pretty.isEmpty()) return pretty;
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
    firstDay.string = nl_langinfo(_NL_TIME_WEEK_1STDAY);
    const unsigned int ymd = firstDay.word;
    const QDate base(int(ymd / 10000), int(ymd / 100 % 100), int(ymd % 100));
    const int offset = nl_langinfo(_NL_TIME_FIRST_WEEKDAY)[0];
    const int minimumDays = nl_langinfo(_NL_TIME_WEEK_1STWEEK)[0];
    if (base.isValid() && offset >= 1 && offset <= 7) rules.firstWeekday = (base.dayOfWeek() - 1 + offset - 1) % 7 + 1;
    if (minimumDays >= 1 && minimumDays <= 7) rules.minimumDaysInFirstWeek = minimumDays;
#endif
    return rules;
}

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

QString X11SystemInfo::hardwareModel() const {
    QFile product(QStringLiteral("/sys/devices/virtual/dmi/id/product_name"));
    if (product.open(QIODevice::ReadOnly)) {
        const QString name = QString::fromUtf8(product.readAll().trimmed());
        if (!name.isEmpty()) return name;
    }
    utsname u{};
    return uname(&u) == 0 ? QString::fromLocal8Bit(u.machine) : QSysInfo::currentCpuArchitecture();
}

QDateTime X11SystemInfo::bootTime() const {
    QFile stat(QStringLiteral("/proc/stat"));
    if (stat.open(QIODevice::ReadOnly))
        for (const QByteArray& line : stat.readAll().split('\n'))
            if (line.startsWith("btime ")) return QDateTime::fromSecsSinceEpoch(line.mid(6).trimmed().toLongLong());
    return {};
}

namespace {
QString filterFor(const QStringList& suffixes) {
    if (suffixes.isEmpty()) return {};
    QStringList patterns;
    for (const QString& s : suffixes) patterns.append(QStringLiteral("*.") + s);
    return QStringLiteral("%1 (%2)").arg(suffixes.join(", ").toUpper(), patterns.join(' '));
}
}  // namespace

QString X11FilePanels::runSavePanel(const QString& title, const QString& proposedName, const QStringList& suffixes) {
    QFileDialog dialog(nullptr, title, proposedName, filterFor(suffixes));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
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
    QFileDialog dialog(nullptr, title, folders.value(0), filterFor(suffixes));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QList<QUrl> places = dialog.sidebarUrls();
    for (const QString& folder : folders) {
        const QUrl url = QUrl::fromLocalFile(folder);
        if (!places.contains(url)) places.append(url);
    }
    dialog.setSidebarUrls(places);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString X11FilePanels::runFolderPanel(const QString& title) {
    return QFileDialog::getExistingDirectory(nullptr, title);
}

void X11Processes::run(const QString& program, const QStringList& arguments,
                       std::function<void(const ProcessResult&)> done) {
    start(program, arguments, ProcessOptions{}, std::move(done));
}

Processes::Handle X11Processes::start(const QString& program, const QStringList& arguments,
                                      const ProcessOptions& options, std::function<void(const ProcessResult&)> done) {
    auto* process = new QProcess(this);
    const Handle handle = nextHandle_++;
    running_.insert(handle, process);
    auto terminated = std::make_shared<bool>(false);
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
        r.exitCode = status == QProcess::NormalExit ? exitCode : -1;
        r.standardOutput = process->readAllStandardOutput();
        r.standardError = process->readAllStandardError();
        finish(r);
    });
    connect(process, &QProcess::errorOccurred, this, [process, finish](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;  // the others end in finished()
        ProcessResult r;
        r.error = process->errorString();
        r.standardError = r.error.toUtf8();
        finish(r);
    });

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
        QTimer::singleShot(*options.terminateAfter, process, [watched, terminated] {
            if (!watched || watched->state() == QProcess::NotRunning) return;
            *terminated = true;
            watched->terminate();
        });
    }
    process->start(program, arguments);
    return handle;
}

void X11Processes::terminate(Handle handle) {
    QProcess* process = running_.value(handle);
    if (process && process->state() != QProcess::NotRunning) process->terminate();
}

}  // namespace wendlow::platform::x11
