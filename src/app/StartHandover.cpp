#include "app/StartHandover.h"

#include "app/WorkspaceCommandLine.h"
#include "platform/RuntimeFolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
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

}  // namespace

std::optional<int> StartHandover::run(int& argc, char** argv, const QString& appExecutable,
                                      std::unique_ptr<SingleInstance>* instance, QStringList* urls) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString runtime = platform::runtimeFolderFromEnvironment();
    // `wendlow workspace …` talks to the running instance and ends; it never runs the app itself.
    if (arguments.size() >= 2 && arguments[1] == QLatin1String("workspace")) {
        QCoreApplication core(argc, argv);
        return WorkspaceCommandLine::run(arguments.mid(2), runtime, appExecutable);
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

    // One instance per user: a later start hands its URLs, or a reopen, to the running one.
    // This happens before anything is logged or any display is opened, so a later start
    // works from any shell and only the running instance writes the log. The lock and the
    // socket live in the same runtime folder that the platform reports.
    *instance = std::make_unique<SingleInstance>(runtime);
    QString error;
    switch ((*instance)->acquire(*urls, &error)) {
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
