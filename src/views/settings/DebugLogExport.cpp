/*
 * Collects the app's state and its log, turns them into one text report and saves it where the
 * user chooses. exportDebugLog() runs the steps: currentDebugReportFacts() reads everything into a
 * plain struct, debugReport() formats that struct without touching any global state, and the save
 * panel supplies the path. The facts are gathered before the panel opens, so the report shows the
 * state at the click, however long the user takes to choose a file.
 */
#include "views/settings/DebugLogExport.h"

#include "platform/AtomicFileWriter.h"
#include "platform/Platform.h"
#include "services/core/FileLogger.h"
#include "services/core/Log.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <charconv>

namespace wendlow {

namespace {
const QString kSeparator = QStringLiteral("===================");
}

QString shortestDecimal(double value) {
    char buffer[64];
    // Without a format argument, to_chars writes the shortest text that reads back as the same
    // double, independent of the locale. 64 bytes are more than such a text needs.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, ec == std::errc() ? end - buffer : 0);
    bool whole = !text.isEmpty();
    // Only text made of digits and a minus sign gets ".0": 1 becomes "1.0" and -2 becomes "-2.0",
    // while "1.25" and "1e+30" stay as they are.
    for (QChar c : text)
        if (!c.isDigit() && c != u'-') whole = false;
    if (whole) text += QStringLiteral(".0");
    return text;
}

std::optional<QByteArray> readLogText(const QString& path) {
    // A regular file only: reading a pipe or a device at that name could block for ever.
    if (!QFileInfo(path).isFile()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll() cannot report a failure through its result, so the error state is checked
    // afterwards; a partly read log is dropped.
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);  // the decoder checks only when it converts
    if (utf8.hasError()) return std::nullopt;
    // The bytes are returned unchanged; the decoded text served only as a check. An empty file
    // gives an empty array, not std::nullopt.
    return bytes;
}

QString debugLogFileName(const std::optional<QString>& version) {
    return QStringLiteral("Wendlow-debug-%1.log").arg(version.value_or(QStringLiteral("?")));
}

QByteArray debugReport(const DebugReportFacts& f) {
    const auto onOff = [](bool on) { return on ? QStringLiteral("ON") : QStringLiteral("OFF"); };
    // The date is converted to UTC, so its ISO form ends in "Z" whatever the local time zone is.
    const QStringList header{
        QStringLiteral("Wendlow Debug Log"),
        kSeparator,
        QStringLiteral("App Version: %1 (build %2)")
            .arg(f.version.value_or(QStringLiteral("?")), f.build.value_or(QStringLiteral("?"))),
        QStringLiteral("OS: ") + f.osVersion,
        QStringLiteral("Hardware: ") + f.hardware,
        QStringLiteral("Spaces: ") + QString::number(f.spaces),
        QStringLiteral("Displays: ") + QString::number(f.displays),
        QStringLiteral("MC Labels: ") + onOff(f.missionControlLabels),
        QStringLiteral("Notch Hover: ") + onOff(f.notchHover),
        QStringLiteral("Font Scale: ") + shortestDecimal(f.fontScale),
        QStringLiteral("Date: ") + f.date.toUTC().toString(Qt::ISODate),
        kSeparator,
    };
    // join() puts line breaks only between the lines, so the last one is added here to start the
    // log on a line of its own.
    QByteArray report = header.join(u'\n').toUtf8() + '\n';
    // The note stands in only when the log could not be read. An empty log adds nothing after the
    // header.
    report += f.log ? *f.log : QByteArrayLiteral("(No log file found)\n");
    return report;
}

DebugReportFacts currentDebugReportFacts() {
    platform::Platform& p = platform::Platform::current();
    const SpaceTracker& tracker = SpaceTracker::shared();
    const SettingsManager& settings = SettingsManager::shared();
    DebugReportFacts f;
    // Without a system service, version and build stay unset and debugReport() prints "?" for
    // them.
    if (p.system) {
        f.version = p.system->appVersion();
        f.build = p.system->buildVersion();
        f.osVersion = p.system->osVersionString();
        f.hardware = p.system->hardwareModel();
    }
    f.spaces = tracker.allSpaces().size();
    f.displays = tracker.allDisplays().size();
    f.missionControlLabels = settings.missionControlLabelsEnabled();
    f.notchHover = settings.notchSpacesEnabled();
    f.fontScale = settings.mcLabelsFontScale();
    f.date = p.scheduler ? p.scheduler->now() : QDateTime::currentDateTimeUtc();
    // What was logged up to the click is in the file.
    FileLogger::drain();
    f.log = readLogText(FileLogger::shared().logFilePath());
    return f;
}

void exportDebugLog() {
    platform::Platform& p = platform::Platform::current();
    const DebugReportFacts facts = currentDebugReportFacts();
    const QByteArray report = debugReport(facts);
    if (!p.filePanels) return;
    const QString path = p.filePanels->runSavePanel(QString(), debugLogFileName(facts.version),
                                                    {QStringLiteral("log"), QStringLiteral("txt")});
    // An empty path means that no file was chosen, so the export ends without a message.
    if (path.isEmpty()) return;
    QString error;
    if (platform::AtomicFileWriter::write(path, report, &error)) return;
    // The report is already complete at this point, so this line can only appear in a later
    // export.
    WLOG(QStringLiteral("[Settings] Failed to write debug log to %1: %2").arg(path, error));
    if (!p.alerts) return;
    platform::Alert alert;
    alert.style = platform::AlertStyle::warning;
    alert.message = QStringLiteral("The debug log could not be saved");
    // The alert names just the file, while the log line above keeps the full path.
    alert.informativeText = QStringLiteral("%1 could not be written: %2").arg(QFileInfo(path).fileName(), error);
    p.alerts->run(alert);
}

}  // namespace wendlow
