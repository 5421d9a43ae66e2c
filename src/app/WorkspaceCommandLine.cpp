/*
 * Checks a workspace command, hands it to the app and turns the outcome into an exit status and
 * printed text. The exchange is a loop: an outcome that settles the command returns at once, while
 * a busy or silent app leads to another round, with at most one start of the app in between.
 */
#include "app/WorkspaceCommandLine.h"

#include "app/DetachedStart.h"
#include "app/SingleInstance.h"
#include "services/windowlayout/WindowWorkspaceCommands.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <cstdio>

namespace wendlow::app {

namespace {

// Compact form keeps the whole error on one line of standard error.
void printError(const QString& domain, int code, const QString& message) {
    const QJsonObject error{{QStringLiteral("domain"), domain}, {QStringLiteral("code"), code},
                            {QStringLiteral("message"), message}};
    std::fprintf(stderr, "%s\n", QJsonDocument(error).toJson(QJsonDocument::Compact).constData());
}

}  // namespace

QString WorkspaceCommandLine::usage() {
    return QStringLiteral(
        "usage: wendlow workspace save NAME [ICON]\n"
        "       wendlow workspace list [--compatible]\n"
        "       wendlow workspace restore ID\n"
        "NAME has at most 80 characters, ICON (an emoji by default) at most 8.\n");
}

int WorkspaceCommandLine::run(const QStringList& arguments, const SingleInstance& instance, const QString& executable) {
    // Checked before any contact, so a malformed command never starts the app.
    if (!WindowWorkspaceCommands::isValid(arguments)) {
        std::fputs(qPrintable(usage()), stderr);
        return 2;
    }
    QString error;
    QByteArray result;
    // Set once, before the loop, so the time spent starting the app counts against the same limit
    // as the asking.
    const QDeadlineTimer deadline(startTimeoutMs);
    // Whether the app runs (it answered that it was busy) or was started here: either way it is
    // not started again.
    bool running = false;
    for (;;) {
        // Each round gets at least a second, even past the deadline: with 300 ms left it still
        // waits up to 1000. The whole command can therefore outlast startTimeoutMs slightly.
        const int remaining = int(qMax<qint64>(1000, deadline.remainingTime()));
        switch (instance.askWorkspace(arguments, remaining, &result, &error)) {
        case SingleInstance::Handover::Done: {
            const QJsonObject answer = QJsonDocument::fromJson(result).object();
            if (answer.contains(QStringLiteral("ok"))) {
                const QJsonValue value = answer.value(QStringLiteral("ok"));
                // A string is printed bare, without JSON quotes: {"ok":"abc"} gives abc. Arrays
                // and objects are printed as indented JSON.
                const QByteArray text = value.isString() ? value.toString().toUtf8()
                                        : value.isArray()
                                            ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented)
                                            : QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented);
                std::fputs(text.constData(), stdout);
                // Indented JSON already ends in a newline; a bare string may not.
                if (!text.endsWith('\n')) std::fputc('\n', stdout);
                return 0;
            }
            const QJsonObject e = answer.value(QStringLiteral("error")).toObject();
            printError(e.value(QStringLiteral("domain")).toString(), e.value(QStringLiteral("code")).toInt(),
                       e.value(QStringLiteral("message")).toString());
            return 1;
        }
        case SingleInstance::Handover::Refused:
            printError(QStringLiteral("Wendlow.CommandLine"), 1, error);
            return 1;
        case SingleInstance::Handover::NotUnderstood:
            printError(QStringLiteral("Wendlow.CommandLine"), 2,
                       QStringLiteral("The running Wendlow did not know the command; restart it to use this one."));
            return 1;
        // Unlike Busy, neither outcome is asked again, since a repeated save or restore could run
        // twice.
        case SingleInstance::Handover::Unconfirmed:
        case SingleInstance::Handover::Dropped:
            printError(QStringLiteral("Wendlow.CommandLine"), SingleInstance::kUnconfirmedStatus, error);
            return SingleInstance::kUnconfirmedStatus;
        case SingleInstance::Handover::NoAnswer:
            break;
        case SingleInstance::Handover::Busy:
            // It ran nothing of this: ask again shortly.
            running = true;
            break;
        }
        // A first NoAnswer starts the app and asks again without a pause. From then on running
        // stays true, so further NoAnswer or Busy rounds only wait, until the deadline ends them.
        if (!running) {
            // Nobody listens: start the app (it runs on after this command, apart from the
            // caller's terminal) and ask it. Its output belongs in its own log, not in this
            // command's answer, which scripts read as JSON.
            running = DetachedStart::start(executable, {}, &error) > 0;
            if (!running) {
                printError(QStringLiteral("Wendlow.CommandLine"), 1, QStringLiteral("Wendlow could not be started: %1").arg(error));
                return 1;
            }
        } else if (deadline.hasExpired()) {
            printError(QStringLiteral("Wendlow.CommandLine"), 1,
                       QStringLiteral("Wendlow did not answer within %1 s.").arg(startTimeoutMs / 1000));
            return 1;
        } else {
            // An ask can return early, so this pause keeps the loop from spinning.
            QThread::msleep(200);
        }
    }
}

}  // namespace wendlow::app
