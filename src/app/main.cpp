#include "app/Backend.h"
#include "app/UnixSignals.h"
#include "services/core/FileLogger.h"
#include "services/core/Log.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Wendlow"));
    QApplication::setOrganizationDomain(QStringLiteral("corvalen.com"));
    QApplication::setQuitOnLastWindowClosed(false);

    QString reason;
    QString error;
    std::unique_ptr<wendlow::app::Backend> backend = wendlow::app::chooseBackend(&reason, &error);
    if (!backend) {
        std::fprintf(stderr, "wendlow: %s\n", qPrintable(error));
        return 2;
    }
    wendlow::platform::Platform::setCurrent(&backend->platform());
    WLOG(QStringLiteral("[Platform] backend: %1 (%2)").arg(backend->platform().backendName, reason));
    WLOG(QStringLiteral("Application launching..."));

    // SIGTERM and SIGINT end the event loop normally, so the queued log lines still reach the file.
    wendlow::app::UnixSignals termination;
    QObject::connect(&termination, &wendlow::app::UnixSignals::terminationRequested, &application,
                     &QCoreApplication::quit);

    const int status = application.exec();
    wendlow::FileLogger::drain();
    return status;
}
