#pragma once

#include "services/core/Shared.h"
#include "services/missioncontrol/MissionControlLabelsManager.h"

#include <QStringList>

namespace wendlow::test {

// Stands in for the shared labels manager and records every call by name, oldest first,
// then does what the real one does.
class FakeMissionControlLabelsManager : public MissionControlLabelsManager {
public:
    using MissionControlLabelsManager::MissionControlLabelsManager;

    // Makes a fresh double the shared labels manager (it connects to the settings store and
    // the space switcher as the real one does).
    static FakeMissionControlLabelsManager& install() {
        auto* fake = new FakeMissionControlLabelsManager(platform::Platform::current());
        installShared<MissionControlLabelsManager>(fake);
        return *fake;
    }

    void enable() override { calls << QStringLiteral("enable"); MissionControlLabelsManager::enable(); }
    void disable() override { calls << QStringLiteral("disable"); MissionControlLabelsManager::disable(); }
    void refreshLabelLayout() override { calls << QStringLiteral("refreshLabelLayout"); }
    void refreshLabelColors() override { calls << QStringLiteral("refreshLabelColors"); }
    void hideStrategyChanged(const QString& raw) override {
        calls << QStringLiteral("hideStrategyChanged");
        MissionControlLabelsManager::hideStrategyChanged(raw);
    }
    void applyDetectionMethod() override { calls << QStringLiteral("applyDetectionMethod"); }
    void updateActiveStates() override { calls << QStringLiteral("updateActiveStates"); }
    void hideLabel(qint64 spaceID) override { calls << QStringLiteral("hideLabel:%1").arg(spaceID); }
    void rebuildLabels() override { calls << QStringLiteral("rebuildLabels"); }

    QStringList calls;
};

}  // namespace wendlow::test
