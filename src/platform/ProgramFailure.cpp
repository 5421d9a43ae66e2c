/*
 * Turns a failed program's path, exit status and output into text for the user. The reason comes
 * first and withDetail puts the program's output after a newline, which is where reason() cuts to
 * get the first line back.
 */
#include "platform/ProgramFailure.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace wendlow::platform {

QString ProgramFailure::notStarted(const QString& program) {
    const QString name = QFileInfo(program).fileName();
    // A name with a slash is checked as a path, a bare one is searched for in PATH.
    const bool found = program.contains(QLatin1Char('/')) ? QFileInfo::exists(program)
                                                          : !QStandardPaths::findExecutable(program).isEmpty();
    return found ? QStringLiteral("%1 could not be started").arg(name) : QStringLiteral("%1 is not installed").arg(name);
}

QString ProgramFailure::ended(const QString& program, int status) {
    const QString name = QFileInfo(program).fileName();
    // The exit statuses xdg-utils documents for xdg-open.
    if (name == QLatin1String("xdg-open")) {
        switch (status) {
        case 1: return QStringLiteral("the desktop's opener did not understand the request");
        case 2: return QStringLiteral("it does not exist");
        case 3: return QStringLiteral("no app here opens it");
        case 4: return QStringLiteral("the app that opens it failed");
        // An unlisted status leaves the switch for the general text: 5 gives "xdg-open ended with
        // status 5".
        default: break;
        }
    }
    if (name == QLatin1String("gio")) return QStringLiteral("the app could not be started");
    return QStringLiteral("%1 ended with status %2").arg(name).arg(status);
}

QString ProgramFailure::withDetail(const QString& reason, const QString& detail) {
    const QString said = detail.trimmed();
    // Output of nothing but whitespace adds no second line.
    return said.isEmpty() ? reason : reason + QLatin1Char('\n') + said;
}

QString ProgramFailure::reason(const QString& error) { return error.section(QLatin1Char('\n'), 0, 0); }

}  // namespace wendlow::platform
