#pragma once

#include "app/AppDelegate.h"
#include "app/SingleInstance.h"
#include "app/UnixSignals.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace wendlow::app {

// Ties the delegate to the process it runs in: URLs and reopen requests that later starts
// hand over the single-instance socket, SIGTERM, SIGINT and SIGHUP, the end of the event loop once
// the shutdown sequence has run, and the deadline by which any quit ends the process.
class AppProcess : public QObject {
    Q_OBJECT
public:
    // `instance` is the listening single-instance socket, or null when there is none. A quit
    // that has begun ends the process `quitDeadline` later at the latest.
    AppProcess(AppDelegate& delegate, std::unique_ptr<SingleInstance> instance,
               std::chrono::milliseconds quitDeadline = UnixSignals::defaultQuitDeadline, QObject* parent = nullptr);
    ~AppProcess() override;

    // Finishes launching on the next event-loop turn, as the system's own start-up does, then
    // opens the URLs this start was given once the space tracker has published its first
    // read: before that no command finds a Space.
    void launchWhenRunning(const QStringList& urls);

    // True once launching has finished and the Spaces are known; requests wait until then.
    bool isReady() const { return ready_; }
    // How many requests wait for that.
    int waitingRequests() const { return int(pending_.size()); }

signals:
    // The shutdown sequence has run: leave the event loop.
    void quitRequested();
    // Launching has finished (the icon shows, the features are made); the Spaces may not be
    // known yet.
    void launched();

private:
    // Runs `request` now when ready, else once ready, in the order requested.
    void whenReady(std::function<void()> request);
    void becomeReady();

    AppDelegate& delegate_;
    std::unique_ptr<SingleInstance> instance_;
    UnixSignals unixSignals_;
    bool ready_ = false;
    QList<std::function<void()>> pending_;
};

}  // namespace wendlow::app
