#include "services/automations/AutomationRunner.h"
#include "services/automations/PomodoroManager.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"

using namespace wendlow;

namespace {

class AutomationRunnerTest : public test::WendlowTest {};

SpaceAutomation automation(AutomationType type, AutomationTrigger trigger, bool enabled) {
    SpaceAutomation a;
    a.id = QUuid::createUuid();
    a.type = type;
    a.trigger = trigger;
    a.enabled = enabled;
    return a;
}

TEST_F(AutomationRunnerTest, RecordsEveryRunAndCountsTheDueAutomations) {
    SettingsManager::shared().setSpaceAutomations(
        {{"5",
          {automation(AutomationType::launchApp, AutomationTrigger::onEnter, true),
           automation(AutomationType::runShortcut, AutomationTrigger::onEnter, true),
           automation(AutomationType::runShortcut, AutomationTrigger::onExit, false),
           automation(AutomationType::openFolder, AutomationTrigger::onExit, true)}}});
    desktop().analytics.clearEvents();

    const struct {
        qint64 space;
        AutomationTrigger trigger;
        bool hasShortcut;
        QString logged;  // empty: nothing is due and nothing is logged
    } cases[] = {
        {5, AutomationTrigger::onEnter, true, "[AutomationRunner] 2 onEnter automation(s) due for space 5"},
        {5, AutomationTrigger::onExit, false, "[AutomationRunner] 1 onExit automation(s) due for space 5"},
        {5, AutomationTrigger::manual, false, {}},
        {9, AutomationTrigger::onEnter, false, {}},
    };
    for (const auto& c : cases) {
        env().clearCaptured();
        AutomationRunner::shared().run(c.space, c.trigger);
        const auto event = desktop().analytics.events().last();
        EXPECT_EQ(event.name, "automation_run");
        EXPECT_EQ(event.properties.value("space_id").toLongLong(), c.space);
        EXPECT_EQ(event.properties.value("has_shortcut").toBool(), c.hasShortcut);
        if (c.logged.isEmpty())
            EXPECT_FALSE(env().logContains("[AutomationRunner]"));
        else
            EXPECT_TRUE(env().logContains(c.logged)) << env().logLines().join('\n').toStdString();
    }
    EXPECT_EQ(desktop().analytics.events().size(), 4);
    EXPECT_EQ(AutomationRunner::shared().runningCount(), 0);
}

TEST_F(AutomationRunnerTest, PomodoroCallbackHasOneConsumer) {
    int first = 0, second = 0;
    PomodoroManager::shared().onTimerUpdate = [&] { ++first; };
    PomodoroManager::shared().onTimerUpdate = [&] { ++second; };
    PomodoroManager::shared().onTimerUpdate();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

}  // namespace
