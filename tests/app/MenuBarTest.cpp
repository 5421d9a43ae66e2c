// The menu-bar item in the launched app on the simulated desktop: a click opens the dropdown
// with the Spaces by display, a row switches and closes it, the header renames, and running
// automations pulse the item.

#include "app/AppDelegate.h"

#include "services/automations/AutomationRunner.h"
#include "services/integration/WendlowState.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"
#include "views/menubar/CompactSpaceRow.h"
#include "views/menubar/MenuBarController.h"
#include "views/menubar/MenuBarView.h"

#include <QFile>

namespace wendlow {
namespace WENDLOW_UNIT {

// Runs the app with its own menu-bar controller: launch() passes no fake, so a click on the
// simulated status item goes through the real popover and its view.
class MenuBarTest : public test::WendlowTest {
protected:
    // The delegate is destroyed while the platform it was built on is still in place.
    void TearDown() override {
        delegate_.reset();
        WendlowTest::TearDown();
    }
    void launch() {
        delegate_ = std::make_unique<app::AppDelegate>(env().platform());
        delegate_->applicationDidFinishLaunching();
        // Lets timers that the launch started, and that fall due within a second of simulated
        // time, run before the test acts.
        env().advance(1.0);
    }
    MenuBarController& menuBar() { return delegate_->menuBar(); }
    // Reads the file afresh on each call. One that cannot be opened reads as empty, so a check for
    // a name then fails without a crash.
    QByteArray stateFile() {
        QFile f(WendlowState::shared().statePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<app::AppDelegate> delegate_;
};

TEST_F(MenuBarTest, AClickOpensTheSpacesAndARowSwitches) {
    launch();
    EXPECT_TRUE(desktop().statusItem.isShown());
    EXPECT_FALSE(desktop().statusItem.content().title.isEmpty());
    desktop().statusItem.click();
    ASSERT_TRUE(menuBar().isPopoverShown());
    MenuBarView* view = menuBar().popoverView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->displayHeadings(), (QStringList{"Display 1", "Display 2"}));
    ASSERT_EQ(view->rows().size(), 5);

    // Index 1 is the second row in the list. Each display can have a current Space of its own, so
    // the check below asks whether 5 is among them instead of comparing the whole list.
    view->rows()[1]->activate();  // Space 5
    env().advance(1.5);
    EXPECT_FALSE(menuBar().isPopoverShown());
    EXPECT_TRUE(desktop().windowServer.currentSpaceIDs().contains(5));
}

TEST_F(MenuBarTest, RenamingInTheHeaderReachesTheStateFile) {
    launch();
    desktop().statusItem.click();
    MenuBarView* view = menuBar().popoverView();
    ASSERT_NE(view, nullptr);
    view->startRename();
    view->setEditingName(QStringLiteral("Inbox"));
    view->commitRename();
    // Leaves time for a delayed write. The check is only that the name is somewhere in the file,
    // not which Space carries it.
    env().advance(2.0);
    EXPECT_TRUE(stateFile().contains("Inbox"));
}

TEST_F(MenuBarTest, ARunningAutomationPulsesTheItem) {
    launch();
    // Each simulated process takes 2.0 seconds whatever its command is; the "sleep 2" in the
    // script does not set the length.
    desktop().processes.setRunTime([](const QString&, const QStringList&) { return std::optional<double>(2.0); });
    SpaceAutomation script;
    script.type = AutomationType::runScript;
    script.trigger = AutomationTrigger::manual;
    script.config["script"] = QStringLiteral("sleep 2");
    // Both calls name Space 4: the automation is stored for it, and the group is then run for it.
    SettingsManager::shared().setAutomations({script}, 4);
    AutomationRunner::shared().runGroup(QStringLiteral("Setup"), 4);
    // 0.2 seconds into a run of 2.0, the pulse must have begun and drawn at least one frame.
    env().advance(0.2);
    EXPECT_TRUE(menuBar().isPulsing());
    EXPECT_GT(desktop().statusItem.pulseFramesDrawn(), 0);
    // 0.2 + 2.5 = 2.7 seconds, past the end of the run. The pulse must have stopped and also
    // cleared its frame, or the item would stay stuck at the last one drawn.
    env().advance(2.5);
    EXPECT_FALSE(menuBar().isPulsing());
    EXPECT_FALSE(desktop().statusItem.pulseFrame().has_value());
}

TEST_F(MenuBarTest, QuitInTheFooterShutsDown) {
    launch();
    bool terminated = false;
    QObject::connect(delegate_.get(), &app::AppDelegate::terminated, [&] { terminated = true; });
    desktop().statusItem.click();
    menuBar().popoverView()->quit();
    // The signal is looked for after pending events have run, so a shutdown that the footer queues
    // counts as well.
    env().runPending();
    EXPECT_TRUE(terminated);
}

}  // namespace
}  // namespace wendlow
