#include "app/AppProcess.h"

#include <QTimer>

namespace wendlow::app {

AppProcess::AppProcess(AppDelegate& delegate, std::unique_ptr<SingleInstance> instance, QObject* parent)
    : QObject(parent), delegate_(delegate), instance_(std::move(instance)) {
    connect(&unixSignals_, &UnixSignals::terminationRequested, &delegate_, &AppDelegate::terminate);
    if (instance_) {
        connect(instance_.get(), &SingleInstance::urlsReceived, &delegate_, &AppDelegate::applicationOpenURLs);
        connect(instance_.get(), &SingleInstance::reopenRequested, &delegate_,
                [this] { delegate_.applicationShouldHandleReopen(false); });
    }
    // The new instance must find nobody listening, or it would hand itself back to this one.
    connect(&delegate_, &AppDelegate::aboutToRelaunch, this, [this] { instance_.reset(); });
    connect(&delegate_, &AppDelegate::terminated, this, &AppProcess::quitRequested, Qt::QueuedConnection);
}

AppProcess::~AppProcess() = default;

void AppProcess::launchWhenRunning(const QStringList& urls) {
    QTimer::singleShot(0, this, [this, urls] {
        delegate_.applicationDidFinishLaunching();
        if (!urls.isEmpty() && !delegate_.isTerminated()) delegate_.applicationOpenURLs(urls);
    });
}

}  // namespace wendlow::app
