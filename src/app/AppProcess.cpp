#include "app/AppProcess.h"

#include "services/core/SpaceTracker.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/windowlayout/WindowWorkspaceCommands.h"

#include <QJsonDocument>

#include <QTimer>

#include "platform/Platform.h"

namespace wendlow::app {

AppProcess::AppProcess(AppDelegate& delegate, std::unique_ptr<SingleInstance> instance,
                       std::chrono::milliseconds quitDeadline, QObject* parent)
    : QObject(parent), delegate_(delegate), instance_(std::move(instance)), unixSignals_(quitDeadline) {
    connect(&unixSignals_, &UnixSignals::terminationRequested, &delegate_, &AppDelegate::terminate);
    // The menu's quit and the session's end: the shutdown sequence must not keep the app alive.
    connect(&delegate_, &AppDelegate::terminationStarted, &unixSignals_, &UnixSignals::armQuitDeadline);
    if (instance_) {
        // A later start may hand over its URLs before this one has finished launching.
        // Each is answered once it has run, so the start that asked ends when it is done.
        connect(instance_.get(), &SingleInstance::urlsReceived, this, [this](const QStringList& urls, const RequestDone& done) {
            whenReady([this, urls, done] {
                delegate_.applicationOpenURLs(urls);
                done();
            });
        });
        connect(instance_.get(), &SingleInstance::reopenRequested, this, [this](const RequestDone& done) {
            whenReady([this, done] {
                delegate_.applicationShouldHandleReopen(false);
                done();
            });
        });
        connect(instance_.get(), &SingleInstance::workspaceRequested, this,
                [this](const QStringList& arguments, const WorkspaceReply& reply) {
                    whenReady([arguments, reply] {
                        WindowWorkspaceCommands::perform(WindowTilingManager::shared(), arguments)
                            .start([reply](QJsonObject answer) {
                                reply(QJsonDocument(answer).toJson(QJsonDocument::Compact));
                            });
                    });
                });
    }
    // The new instance must find nobody listening, or it would hand itself back to this one.
    connect(&delegate_, &AppDelegate::aboutToRelaunch, this, [this] { instance_.reset(); });
    connect(&delegate_, &AppDelegate::terminated, this, &AppProcess::quitRequested, Qt::QueuedConnection);
}

AppProcess::~AppProcess() = default;

void AppProcess::launchWhenRunning(const QStringList& urls) {
    if (!urls.isEmpty()) whenReady([this, urls] { delegate_.applicationOpenURLs(urls); });
    QTimer::singleShot(0, this, [this] {
        delegate_.applicationDidFinishLaunching();
        if (delegate_.isTerminated()) return;
        emit launched();
        // Launching created the tracker, whose first read publishes on a later turn of the
        // main queue (an empty read publishes the fallback layout, so there always is one).
        // Requests run on a turn of the main queue after the publish: the rest of the publish
        // (the current display, the change callback) and what it queued there (each Space's
        // anchor, which a switch focuses) come first.
        SpaceTracker& tracker = SpaceTracker::shared();
        platform::Scheduler& queue = *platform::Platform::current().scheduler;
        if (!tracker.allDisplays().isEmpty()) {
            queue.post([this] { becomeReady(); }, this);
            return;
        }
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(&tracker, &SpaceTracker::allDisplaysChanged, this, [this, connection, &queue] {
            disconnect(*connection);
            queue.post([this] { becomeReady(); }, this);
        });
    });
}

void AppProcess::whenReady(std::function<void()> request) {
    if (ready_) {
        if (!delegate_.isTerminated()) request();
        return;
    }
    pending_.append(std::move(request));
}

void AppProcess::becomeReady() {
    ready_ = true;
    const QList<std::function<void()>> requests = std::exchange(pending_, {});
    for (const std::function<void()>& request : requests) {
        if (delegate_.isTerminated()) return;
        request();
    }
}

}  // namespace wendlow::app

#include "moc_AppProcess.cpp"
