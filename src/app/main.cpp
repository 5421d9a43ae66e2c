#include "app/AppDelegate.h"
#include "app/AppProcess.h"
#include "app/Backend.h"
#include "app/SingleInstance.h"
#include "app/WorkspaceCommandLine.h"
#include "services/core/FileLogger.h"
#include "services/core/Log.h"
#include "views/common/AccessibleControls.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

using namespace wendlow;

namespace {

// Qt needs a display unless told otherwise; without one the app runs headless, on the
// simulated desktop, instead of aborting inside Qt.
QtMessageHandler g_qtMessages = nullptr;

void chooseHeadlessWhenThereIsNoDisplay() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Headless, a window brought forward is never seen; the plugin's note that it cannot
    // raise one says nothing to the user.
    g_qtMessages = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg && text == QLatin1String("This plugin does not support raise()")) return;
        if (g_qtMessages) g_qtMessages(type, context, text);
    });
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("Wendlow"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WENDLOW_VERSION_STRING));
    QCoreApplication::setOrganizationDomain(QStringLiteral("corvalen.com"));

    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    // `wendlow workspace …` talks to the running instance and ends; it never runs the app itself.
    if (arguments.size() >= 2 && arguments[1] == QLatin1String("workspace")) {
        QCoreApplication core(argc, argv);
        return app::WorkspaceCommandLine::run(arguments.mid(2), platform::UserFolders::fromEnvironment().runtime,
                                              QCoreApplication::applicationFilePath());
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
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("Wendlow %s\n", WENDLOW_VERSION_STRING);
        return 0;
    }
    // Every other argument is a URL to open; none is a plain start, or a reopen of the running app.
    const QStringList urls = parser.positionalArguments();

    // One instance per user: a later start hands its URLs, or a reopen, to the running one.
    // This happens before anything is logged or any display is opened, so a later start
    // works from any shell and only the running instance writes the log. The lock and the
    // socket live in the same runtime folder that the platform reports.
    auto instance = std::make_unique<app::SingleInstance>(platform::UserFolders::fromEnvironment().runtime);
    QString instanceError;
    switch (instance->acquire(urls, &instanceError)) {
    case app::SingleInstance::Role::Forwarded:
        return 0;
    case app::SingleInstance::Role::Failed:
        std::fprintf(stderr, "wendlow: %s\n", qPrintable(instanceError));
        return 1;
    case app::SingleInstance::Role::Unconfirmed:
        std::fprintf(stderr, "wendlow: %s\n", qPrintable(instanceError));
        return app::SingleInstance::kUnconfirmedStatus;
    case app::SingleInstance::Role::Primary:
        break;
    }

    // From here on this process owns the log: Qt's warnings reach it too, not only standard error.
    logQtMessages();
    chooseHeadlessWhenThereIsNoDisplay();
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Before any window exists, so assistive tools meet the custom controls as what they are.
    installAccessibleControls();

    QString listenError;
    const bool listening = instance->listen(&listenError);

    QString reason;
    QString error;
    std::unique_ptr<app::Backend> backend = app::chooseBackend(&reason, &error);
    if (!backend) {
        std::fprintf(stderr, "wendlow: %s\n", qPrintable(error));
        return 2;
    }
    platform::Platform& platform = backend->platform();
    platform::Platform::setCurrent(&platform);
    WLOG(QStringLiteral("[Platform] backend: %1 (%2)").arg(platform.backendName, reason));
    // Still the only instance: the lock stays held whether or not later starts can reach it.
    if (!listening) WLOG(QStringLiteral("[App] Later starts cannot reach this instance: %1").arg(listenError));

    app::AppDelegate delegate(platform);
    app::AppProcess process(delegate, std::move(instance));
    QObject::connect(&process, &app::AppProcess::quitRequested, &application, &QCoreApplication::quit);
    // Leaving the event loop any other way (the session ending) still runs the shutdown sequence.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate, &app::AppDelegate::terminate);
    process.launchWhenRunning(urls);

    const int status = application.exec();
    // The last lines ("Shutdown complete") are on the log writer's queue until now.
    FileLogger::drain();
    return status;
}
