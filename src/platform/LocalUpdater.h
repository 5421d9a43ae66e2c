#pragma once

#include "platform/Services.h"

namespace wendlow::platform {

// The updater of the desktop backends: updates come from the system's package manager, so
// it never downloads or runs anything. Once started it can always check, and every check
// ends, on a later turn of the event loop, with "no update found".
class LocalUpdater final : public Updater {
    Q_OBJECT
public:
    using Updater::Updater;
    void setAutomaticallyChecksForUpdates(bool on) override { automatic_ = on; }
    void setUpdateCheckInterval(double seconds) override { interval_ = seconds; }
    bool start(QString* error) override;
    bool canCheckForUpdates() const override { return started_; }
    void checkForUpdatesInBackground() override { finishCheckLater(); }
    void checkForUpdates() override { finishCheckLater(); }
    QString updateSource() const override { return QStringLiteral("the system's package manager"); }

    bool automaticallyChecksForUpdates() const { return automatic_; }
    double updateCheckInterval() const { return interval_; }

private:
    void finishCheckLater();
    bool automatic_ = false;
    double interval_ = 0;
    bool started_ = false;
};

}  // namespace wendlow::platform
