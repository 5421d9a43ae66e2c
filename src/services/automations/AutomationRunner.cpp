#include "services/automations/AutomationRunner.h"

#include "services/core/AnalyticsManager.h"
#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/settings/SettingsManager.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(AutomationRunner)

AutomationRunner::AutomationRunner(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

void AutomationRunner::run(qint64 spaceID, AutomationTrigger trigger) {
    QList<SpaceAutomation> due;
    for (const SpaceAutomation& a : SettingsManager::shared().automations(spaceID))
        if (a.enabled && a.trigger == trigger) due.append(a);

    bool hasShortcut = false;
    for (const SpaceAutomation& a : due) hasShortcut = hasShortcut || a.type == AutomationType::runShortcut;
    AnalyticsManager::shared().track(QStringLiteral("automation_run"),
                                     {{QStringLiteral("space_id"), spaceID}, {QStringLiteral("has_shortcut"), hasShortcut}});
    if (due.isEmpty()) return;
    WLOG(QStringLiteral("[AutomationRunner] %1 %2 automation(s) due for space %3")
             .arg(due.size())
             .arg(rawValue(trigger))
             .arg(spaceID));
}

}  // namespace wendlow
