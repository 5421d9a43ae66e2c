#pragma once

#include "app/AppDelegate.h"
#include "app/SingleInstance.h"
#include "app/UnixSignals.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace wendlow::app {

// Ties the delegate to the process it runs in: URLs and reopen requests that later starts
// hand over the single-instance socket, SIGTERM and SIGINT, and the end of the event loop
// once the shutdown sequence has run.
class AppProcess : public QObject {
    Q_OBJECT
public:
    // `instance` is the listening single-instance socket, or null when there is none.
    AppProcess(AppDelegate& delegate, std::unique_ptr<SingleInstance> instance, QObject* parent = nullptr);
    ~AppProcess() override;

    // Finishes launching on the next event-loop turn, as the system's own start-up does, then
    // opens the URLs this start was given.
    void launchWhenRunning(const QStringList& urls);

signals:
    // The shutdown sequence has run: leave the event loop.
    void quitRequested();

private:
    AppDelegate& delegate_;
    std::unique_ptr<SingleInstance> instance_;
    UnixSignals unixSignals_;
};

}  // namespace wendlow::app
