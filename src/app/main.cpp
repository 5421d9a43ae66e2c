#include "app/AppDelegate.h"
#include "app/AppProcess.h"
#include "app/Backend.h"
#include "app/QtDisplayLoss.h"
#include "app/SingleInstance.h"
#include "app/StartHandover.h"
#include "platform/FontPreloader.h"
#include "platform/FreedMemory.h"
#include "platform/StatusItem.h"
#include "services/core/FileLogger.h"
#include "services/core/Log.h"
#include "views/common/AccessibleControls.h"

#include <QApplication>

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
    platform::allocateFromOneHeap();
    QCoreApplication::setApplicationName(QStringLiteral("Wendlow"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WENDLOW_VERSION_STRING));
    QCoreApplication::setOrganizationDomain(QStringLiteral("corvalen.com"));

    std::unique_ptr<app::SingleInstance> instance;
    QStringList urls;
    if (const std::optional<int> status =
            app::StartHandover::run(argc, argv, app::StartHandover::ownExecutable(), &instance, &urls))
        return *status;

    // From here on this process owns the log: Qt's warnings reach it too, not only standard error.
    logQtMessages();
    chooseHeadlessWhenThereIsNoDisplay();
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Before any window exists, so assistive tools meet the custom controls as what they are.
    installAccessibleControls();
    // The tray makes room for the icon while the rest of the start runs; the desktop's status
    // item draws into it once it knows the Space. Nothing else runs beside the application
    // object: on two cores, whatever did slowed it by more than it saved.
    std::optional<platform::TrayIconAhead> trayAhead;
    if (app::mayPickX11()) trayAhead.emplace();
    // The fonts are read while the desktop is opened: the icon's number is the first text drawn.
    const platform::FontPreloader fonts;

    QString reason;
    QString error;
    std::unique_ptr<app::Backend> backend = app::chooseBackend(&reason, &error);
    if (!backend) {
        std::fprintf(stderr, "wendlow: %s\n", qPrintable(error));
        return 2;
    }
    platform::Platform& platform = backend->platform();
    platform::Platform::setCurrent(&platform);
    // Only a Qt status item takes the icon docked ahead over.
    if (!dynamic_cast<platform::QtStatusItem*>(platform.statusItem)) trayAhead.reset();
    WLOG(QStringLiteral("[Platform] backend: %1 (%2)").arg(platform.backendName, reason));
    // Listening only now, on the desktop's main queue, means a start that ends here for want of
    // a desktop never took a request it cannot run; later starts wait for the lock meanwhile.
    QString listenError;
    const bool listening = instance->listen(*platform.scheduler, &listenError);
    // Still the only instance: the lock stays held whether or not later starts can reach it.
    if (!listening) WLOG(QStringLiteral("[App] Later starts cannot reach this instance: %1").arg(listenError));

    app::AppDelegate delegate(platform);
    app::AppProcess process(delegate, std::move(instance));
    // The X server ending (ours or Qt's connection to it breaking) ends the app as SIGTERM does:
    // what was typed into a note and the records are written first.
    backend->onDisplayLost([&process] { process.displayLost(); });
    app::QtDisplayLoss::install([&process] { process.displayLost(); });
    QObject::connect(&process, &app::AppProcess::quitRequested, &application, &QCoreApplication::quit);
    // Leaving the event loop any other way (the session ending) still runs the shutdown sequence.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate, &app::AppDelegate::terminate);
    process.launchWhenRunning(urls);
    // Once the launch has shown the icon and made the features, on a later turn: the rest of the
    // desktop's connections are not waited for, and the icon is drawn before they are made.
    QObject::connect(
        &process, &app::AppProcess::launched, &delegate,
        [&backend, &delegate] {
            if (delegate.isTerminated()) return;
            backend->finishOpening();
            // Only the loader reads the relocation tables, and by now it has loaded Qt's plugins too.
            platform::returnLoadTimeTables();
        },
        Qt::QueuedConnection);

    const int status = application.exec();
    // The last lines ("Shutdown complete") are on the log writer's queue until now.
    FileLogger::drain();
    return process.hasLostDisplay() ? 1 : status;
}
