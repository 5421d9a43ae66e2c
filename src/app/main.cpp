#include "app/AppDelegate.h"
#include "app/Backend.h"
#include "app/SingleInstance.h"
#include "app/UnixSignals.h"
#include "services/core/FileLogger.h"
#include "services/core/Log.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

using namespace wendlow;

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wendlow"));
    QApplication::setOrganizationDomain(QStringLiteral("corvalen.com"));
    QApplication::setQuitOnLastWindowClosed(false);

    // Every argument is a URL to open; none is a plain start (or a reopen of the running app).
    const QStringList urls = application.arguments().mid(1);

    // One instance per user: a later start hands its URLs, or a reopen, to the running one.
    // This happens before anything is logged, so only the running instance writes the log.
    auto instance = std::make_unique<app::SingleInstance>(
        app::SingleInstance::defaultSocketPath(platform::UserFolders::fromEnvironment().runtime));
    if (instance->forwardToRunningInstance(urls)) return 0;
    QString error;
    const bool listening = instance->listen(&error);

    QString reason;
    std::unique_ptr<app::Backend> backend = app::chooseBackend(&reason, &error);
    if (!backend) {
        std::fprintf(stderr, "wendlow: %s\n", qPrintable(error));
        return 2;
    }
    platform::Platform& platform = backend->platform();
    platform::Platform::setCurrent(&platform);
    WLOG(QStringLiteral("[Platform] backend: %1 (%2)").arg(platform.backendName, reason));
    if (!listening) WLOG(QStringLiteral("[App] Cannot accept requests from later starts: %1").arg(error));

    app::AppDelegate delegate(platform);
    app::UnixSignals unixSignals;
    QObject::connect(&unixSignals, &app::UnixSignals::terminationRequested, &delegate, &app::AppDelegate::terminate);
    QObject::connect(instance.get(), &app::SingleInstance::urlsReceived, &delegate,
                     &app::AppDelegate::applicationOpenURLs);
    QObject::connect(instance.get(), &app::SingleInstance::reopenRequested, &delegate,
                     [&delegate] { delegate.applicationShouldHandleReopen(false); });
    // The new instance must find no one listening, or it would hand itself back to this one.
    QObject::connect(&delegate, &app::AppDelegate::aboutToRelaunch, [&instance] { instance.reset(); });
    QObject::connect(&delegate, &app::AppDelegate::terminated, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // Quitting by any other way (a session ending) still runs the shutdown sequence.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate, &app::AppDelegate::terminate);

    // Launching finishes once the event loop runs, as the system's own start-up does; URLs
    // given to this first start are opened after it.
    QTimer::singleShot(0, &delegate, [&delegate, urls] {
        delegate.applicationDidFinishLaunching();
        if (!urls.isEmpty() && !delegate.isTerminated()) delegate.applicationOpenURLs(urls);
    });

    const int status = application.exec();
    instance.reset();
    FileLogger::drain();
    return status;
}
