#include "services/missioncontrol/MissionControlLabelsManager.h"

#include "services/core/AnalyticsManager.h"
#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/core/SpaceSwitcher.h"
#include "services/settings/SettingsManager.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(MissionControlLabelsManager)

MissionControlLabelsManager::MissionControlLabelsManager(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    subscribe();
}

void MissionControlLabelsManager::onMainQueue(std::function<void()> work) {
    platform_.scheduler->post(std::move(work), this);
}

// Every reaction runs on the main queue after the event that caused it.
void MissionControlLabelsManager::subscribe() {
    SettingsManager& s = SettingsManager::shared();
    connect(&s, &SettingsManager::missionControlLabelsEnabledChanged, this, [this, &s] {
        onMainQueue([this, on = s.missionControlLabelsEnabled()] { on ? enable() : disable(); });
    });
    const auto layout = [this] { onMainQueue([this] { refreshLabelLayout(); }); };
    for (auto signal : {&SettingsManager::mcLabelsFullScreenChanged, &SettingsManager::mcCurrentMarkerChanged,
                        &SettingsManager::mcLabelsIconStyleChanged, &SettingsManager::mcLabelsCoverDesktopNamesChanged,
                        &SettingsManager::mcLabelsHideLargeLabelsChanged, &SettingsManager::mcPreviewBordersEnabledChanged,
                        &SettingsManager::mcPreviewBorderWidthChanged, &SettingsManager::mcLabelsShowIndexChanged,
                        &SettingsManager::mcLabelsPositionChanged, &SettingsManager::mcLabelsFontScaleChanged})
        connect(&s, signal, this, layout);
    const auto colors = [this] { onMainQueue([this] { refreshLabelColors(); }); };
    for (auto signal : {&SettingsManager::mcLabelsUseSpaceColorChanged, &SettingsManager::mcLabelsBgColorChanged,
                        &SettingsManager::mcLabelsBgOpacityChanged, &SettingsManager::mcLabelsFontColorChanged})
        connect(&s, signal, this, colors);
    connect(&s, &SettingsManager::mcLabelsHideStrategyChanged, this, [this, &s] {
        onMainQueue([this, raw = rawValue(s.mcLabelsHideStrategy())] { hideStrategyChanged(raw); });
    });
    connect(&s, &SettingsManager::mcLabelsDetectionMethodChanged, this,
            [this] { onMainQueue([this] { applyDetectionMethod(); }); });
    connect(&s, &SettingsManager::mcLabelsShowCurrentSpaceChanged, this,
            [this] { onMainQueue([this] { updateActiveStates(); }); });
    // Recovered names show on the labels once they are built again.
    connect(&s, &SettingsManager::legacyDesktopNamesRecovered, this, [this] { onMainQueue([this] { rebuildLabels(); }); });
    connect(&SpaceSwitcher::shared(), &SpaceSwitcher::switchStarted, this,
            [this](qint64 spaceID) { onMainQueue([this, spaceID] { hideLabel(spaceID); }); });
}

void MissionControlLabelsManager::enable() {
    WLOG(QStringLiteral("[MCLabels] enable() called, existing windows: %1").arg(labelWindows_));
    if (enabled_) return;
    enabled_ = true;
    AnalyticsManager::shared().trackFeatureUsed(QStringLiteral("mission_control_labels"));
}

void MissionControlLabelsManager::disable() {
    enabled_ = false;
    labelWindows_ = 0;
}

void MissionControlLabelsManager::setMissionControlActive(bool active) {
    if (missionControlActive_ == active) return;
    missionControlActive_ = active;
    emit missionControlActiveChanged();
}

void MissionControlLabelsManager::refreshLabelLayout() {}

void MissionControlLabelsManager::refreshLabelColors() {}

void MissionControlLabelsManager::hideStrategyChanged(const QString& strategyRawValue) {
    if (!enabled_) return;
    WLOG(QStringLiteral("[MCLabels] Rebuilding labels after strategy change → %1").arg(strategyRawValue));
    labelWindows_ = 0;
}

void MissionControlLabelsManager::applyDetectionMethod() {}

void MissionControlLabelsManager::updateActiveStates() {}

void MissionControlLabelsManager::hideLabel(qint64) {}

void MissionControlLabelsManager::rebuildLabels() {}

}  // namespace wendlow
