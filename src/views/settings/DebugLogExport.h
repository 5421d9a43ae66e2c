#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace wendlow {

// What the debug report says about the app, the system and the main settings.
struct DebugReportFacts {
    std::optional<QString> version;  // the short version; "?" when none
    std::optional<QString> build;    // the build number; "?" when none
    QString osVersion;               // the system's own version string
    QString hardware;
    qsizetype spaces = 0;
    qsizetype displays = 0;
    bool missionControlLabels = false;
    bool notchHover = false;
    double fontScale = 0;
    QDateTime date;
    // The whole text of the current log file; none when it could not be read.
    std::optional<QByteArray> log;
};

// The facts now: the shared space tracker's last published counts (no re-read), the settings
// store, the system, the scheduler's clock and the current log file.
DebugReportFacts currentDebugReportFacts();

// The report: a twelve-line header, then the log file's text unchanged or
// "(No log file found)". UTF-8, lines ended by a line feed.
QByteArray debugReport(const DebugReportFacts& facts);

// A double in the shortest form that reads back to the same value, a whole number with ".0".
QString shortestDecimal(double value);

// The whole file as UTF-8 text; none when it is missing, not a regular file, unreadable or
// not valid UTF-8.
std::optional<QByteArray> readLogText(const QString& path);

// The proposed file name: "Wendlow-debug-<version or ?>.log".
QString debugLogFileName(const std::optional<QString>& version);

// The About page's "Export…": builds the report, asks where to save it and writes it there
// atomically. A cancelled panel discards it; a failed write leaves any earlier file as it was,
// is logged and shown in an alert with the reason.
void exportDebugLog();

}  // namespace wendlow
