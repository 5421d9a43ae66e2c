#pragma once

// Automations and Spaces for the tests of the automation editors.

#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "services/settings/SpaceAutomation.h"
#include "support/TestEnvironment.h"

namespace wendlow::test {

// A script automation whose id is made from `n`; its script is "echo n" unless `config` names
// one.
inline SpaceAutomation scriptAutomation(int n, AutomationTrigger trigger, QMap<QString, QString> config = {}) {
    SpaceAutomation a;
    a.id = QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
    a.trigger = trigger;
    a.type = AutomationType::runScript;
    if (!config.contains("script")) config.insert("script", QStringLiteral("echo %1").arg(n));
    a.config = config;
    return a;
}

// The simulated desktop's five Spaces on two displays, published, with the store at hand.
class AutomationViewTest : public WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        SpaceTracker::shared();
        env().runPending();
        spaces = SpaceTracker::shared().allSpaces();
        ASSERT_GE(spaces.size(), 4);
    }
    static QList<SpaceAutomation> stored(qint64 spaceID) { return SettingsManager::shared().automations(spaceID); }
    QList<SpaceTracker::SpaceInfo> spaces;
};

}  // namespace wendlow::test
