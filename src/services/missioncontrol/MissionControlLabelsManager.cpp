#include "services/missioncontrol/MissionControlLabelsManager.h"

#include "services/core/AnalyticsManager.h"
#include "services/core/Log.h"
#include "services/core/Shared.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(MissionControlLabelsManager)

MissionControlLabelsManager::MissionControlLabelsManager(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

void MissionControlLabelsManager::enable() {
    calls_ << QStringLiteral("enable");
    WLOG(QStringLiteral("[MCLabels] enable() called, existing windows: %1").arg(labelWindows_));
    if (enabled_) return;
    enabled_ = true;
    AnalyticsManager::shared().trackFeatureUsed(QStringLiteral("mission_control_labels"));
}

void MissionControlLabelsManager::disable() {
    calls_ << QStringLiteral("disable");
    enabled_ = false;
    labelWindows_ = 0;
}

void MissionControlLabelsManager::refreshLabelLayout() { calls_ << QStringLiteral("refreshLabelLayout"); }

void MissionControlLabelsManager::refreshLabelColors() { calls_ << QStringLiteral("refreshLabelColors"); }

void MissionControlLabelsManager::hideStrategyChanged(const QString& strategyRawValue) {
    calls_ << QStringLiteral("hideStrategyChanged");
    if (!enabled_) return;
    WLOG(QStringLiteral("[MCLabels] Rebuilding labels after strategy change → %1").arg(strategyRawValue));
    labelWindows_ = 0;
}

void MissionControlLabelsManager::applyDetectionMethod() {
    calls_ << QStringLiteral("applyDetectionMethod");
}

void MissionControlLabelsManager::updateActiveStates() { calls_ << QStringLiteral("updateActiveStates"); }

void MissionControlLabelsManager::hideLabel(qint64 spaceID) {
    calls_ << QStringLiteral("hideLabel:%1").arg(spaceID);
}

void MissionControlLabelsManager::rebuildLabels() { calls_ << QStringLiteral("rebuildLabels"); }

}  // namespace wendlow
