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

    void enable() override {
        calls << QStringLiteral("enable");
        inEnable_ = true;
        MissionControlLabelsManager::enable();
        inEnable_ = false;
    }
    void disable() override { calls << QStringLiteral("disable"); MissionControlLabelsManager::disable(); }
    void relayoutLabels() override { calls << QStringLiteral("relayoutLabels"); }
    void refreshLabelStyles() override { calls << QStringLiteral("refreshLabelStyles"); }
    void applyHideStrategy() override {
        calls << QStringLiteral("applyHideStrategy");
        MissionControlLabelsManager::applyHideStrategy();
    }
    void applyDetectionMethod() override { calls << QStringLiteral("applyDetectionMethod"); }
    void updateActiveStates(const std::optional<QVariantList>&) override { calls << QStringLiteral("updateActiveStates"); }
    void hideLabel(qint64 spaceID) override { calls << QStringLiteral("hideLabel:%1").arg(spaceID); }
    // Only the calls from outside; enable() rebuilds as part of its own work.
    void rebuildLabels() override {
        if (!inEnable_) calls << QStringLiteral("rebuildLabels");
    }

    QStringList calls;

private:
    bool inEnable_ = false;
};

}  // namespace wendlow::test
