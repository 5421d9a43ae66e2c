#pragma once

#include "platform/Platform.h"
#include "services/settings/SpaceAutomation.h"

#include <QObject>

namespace wendlow {

// Runs the automations of a Space when it is entered or left. This holds the surface the
// app's start-up and the settings store use; carrying out each kind of automation comes with
// the automations' own feature.
class AutomationRunner : public QObject {
    Q_OBJECT
public:
    static AutomationRunner& shared();
    explicit AutomationRunner(platform::Platform& platform, QObject* parent = nullptr);

    // Records "automation_run", then takes the Space's enabled automations with `trigger`;
    // with none there is nothing more to do.
    void run(qint64 spaceID, AutomationTrigger trigger);

    // Automations running now; the menu-bar icon pulses while it is above 0.
    int runningCount() const { return runningCount_; }

signals:
    void runningCountChanged();

private:
    platform::Platform& platform_;
    int runningCount_ = 0;
};

}  // namespace wendlow
