#include "app/StartHandover.h"

#include "app/DetachedStart.h"
#include "app/WorkspaceCommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>
#include <QRegularExpression>

#include <cstdio>

namespace wendlow::app {

QString StartHandover::ownExecutable() { return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(); }

namespace {

QString helpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    // No application object exists yet, so the parser cannot know the program's name; every
    // way in (wendlow, wendlow-open, the hand-over) is the wendlow command to the user.
    text.replace(QStringLiteral("<executable_name>"), QStringLiteral("wendlow"));
    text += QStringLiteral("\nCommands:\n  workspace  Save, list and restore window workspaces of the running instance:\n");
    for (const QString& line : WorkspaceCommandLine::usage().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        text += QStringLiteral("    ") + line.trimmed().remove(QRegularExpression(QStringLiteral("^usage: "))) +
                QLatin1Char('\n');
    return text;
}

// Nobody runs: the app is started apart from the caller (a terminal that closes, a script that
// ends), and this start waits until it listens and has run the request, as a start that found
// it running would.
int startApart(const SingleInstance& instance, const QString& app, const QStringList& urls) {
    QString error;
    const pid_t pid = DetachedStart::start(app, {}, &error);
    if (pid < 0) {
        std::fprintf(stderr, "wendlow: %s\n", qPrintable(error));
        return 1;
    }
    const QDeadlineTimer deadline(WorkspaceCommandLine::startTimeoutMs);
    int ended = -1;
    for (;;) {
        if (urls.isEmpty()) {
            // A plain start asks nothing of it: it is done once the app can be reached.
            if (instance.holderListens()) return 0;
        } else {
            const int left = int(qMax<qint64>(1000, deadline.remainingTime()));
            switch (instance.forward(urls, left, &error)) {
            case SingleInstance::Handover::Done: return 0;
            case SingleInstance::Handover::Refused:
            case SingleInstance::Handover::NotUnderstood:
                std::fprintf(stderr, "wendlow: %s\n", qPrintable(error));
                return 1;
            case SingleInstance::Handover::Unconfirmed:
                std::fprintf(stderr,
                             "wendlow: Wendlow was started and handed this request, but did not confirm it within %d s; "
                             "it may still run, so do not repeat it\n",
                             WorkspaceCommandLine::startTimeoutMs / 1000);
                return SingleInstance::kUnconfirmedStatus;
            case SingleInstance::Handover::Dropped:
            case SingleInstance::Handover::Busy:
            case SingleInstance::Handover::NoAnswer:
                break;
            }
        }
        // The app it started may have ended at once, or given way to another start (status 0).
        if (ended < 0 && DetachedStart::hasEnded(pid, &ended) && ended != 0) {
            std::fprintf(stderr, "wendlow: Wendlow ended as it started (status %d); its log says why\n", ended);
            return 1;
        }
        if (deadline.hasExpired()) {
            std::fprintf(stderr, "wendlow: Wendlow was started but could not be reached within %d s\n",
                         WorkspaceCommandLine::startTimeoutMs / 1000);
            return 1;
        }
        // The app takes its lock and opens its socket within its first second: a short wait
        // between looks, not a poll of something that could be waited on.
        QThread::msleep(50);
    }
}

}  // namespace

std::optional<int> StartHandover::run(int& argc, char** argv, const QString& appExecutable,
                                      std::unique_ptr<SingleInstance>* instance, QStringList* urls,
                                      WhenNoneRuns whenNoneRuns) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    // `wendlow workspace …` talks to the running instance and ends; it never runs the app itself.
    if (arguments.size() >= 2 && arguments[1] == QLatin1String("workspace")) {
        QCoreApplication core(argc, argv);
        return WorkspaceCommandLine::run(arguments.mid(2), *SingleInstance::fromEnvironment(), appExecutable);
    }
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Names, switching and tiling for virtual desktops. Each URL is a command such as "
        "wendlow://switch?space=2; when Wendlow already runs, the URLs (or, without any, a request "
        "to open the settings window) go to the running instance and this start ends."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("urls"), QStringLiteral("wendlow:// URLs to open."),
                                 QStringLiteral("[urls...]"));
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "wendlow: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(helpText(parser)), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("Wendlow %s\n", WENDLOW_VERSION_STRING);
        return 0;
    }
    // Every other argument is a URL to open; none is a plain start, or a reopen of the running app.
    *urls = parser.positionalArguments();

    // One instance per user's data: a later start hands its URLs, or a reopen, to the running
    // one. This happens before anything is logged or any display is opened, so a later start
    // works from any shell and only the running instance writes the log. The lock lives beside
    // the user's data, the socket in the runtime folder the platform reports.
    *instance = SingleInstance::fromEnvironment();
    QString error;
    const SingleInstance::Role role = (*instance)->acquire(*urls, &error);
    if (role == SingleInstance::Role::Primary && whenNoneRuns == WhenNoneRuns::StartApart) {
        (*instance)->release();
        return startApart(**instance, appExecutable, *urls);
    }
    switch (role) {
    case SingleInstance::Role::Forwarded:
        return 0;
    case SingleInstance::Role::Failed:
        std::fprintf(stderr, "wendlow: %s\n", qPrintable(error));
        return 1;
    case SingleInstance::Role::Unconfirmed:
        std::fprintf(stderr, "wendlow: %s\n", qPrintable(error));
        return SingleInstance::kUnconfirmedStatus;
    case SingleInstance::Role::Primary:
        break;
    }
    return std::nullopt;
}

}  // namespace wendlow::app
