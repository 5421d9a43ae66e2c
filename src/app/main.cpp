#include "app/AppDelegate.h"
#include "app/AppProcess.h"
#include "app/Backend.h"
#include "app/SingleInstance.h"
#include "services/core/FileLogger.h"
#include "services/core/Log.h"

#include <QApplication>

#include <cstdio>

using namespace wendlow;

int main(int argc, char* argv[]) {
    // Every argument is a URL to open; none is a plain start, or a reopen of the running app.
    QStringList urls;
    for (int i = 1; i < argc; ++i) urls.append(QString::fromLocal8Bit(argv[i]));

    // One instance per user: a later start hands its URLs, or a reopen, to the running one.
    // This happens before anything is logged or any display is opened, so a later start
    // works from any shell and only the running instance writes the log. The socket lives in
    // the same runtime folder that the platform reports.
    auto instance = std::make_unique<app::SingleInstance>(
        app::SingleInstance::defaultSocketPath(platform::UserFolders::fromEnvironment().runtime));
    if (instance->forwardToRunningInstance(urls)) return 0;

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wendlow"));
    QApplication::setOrganizationDomain(QStringLiteral("corvalen.com"));
    QApplication::setQuitOnLastWindowClosed(false);

    QString listenError;
    if (!instance->listen(&listenError)) instance.reset();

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
    if (!instance) WLOG(QStringLiteral("[App] Later starts cannot reach this instance: %1").arg(listenError));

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
