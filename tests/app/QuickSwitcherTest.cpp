// The quick switcher in the launched app on the simulated desktop: the chord opens it under
// the mouse, keys pick a Space, and the Windows tab hands its arrangement to the tiling manager.

#include "app/AppDelegate.h"
#include "app/HotkeyCoordinator.h"

#include "platform/KeyCodes.h"
#include "services/core/SpaceTracker.h"
#include "services/integration/WendlowState.h"
#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/TestEnvironment.h"
#include "support/fakes/FakeMenuBarController.h"
#include "views/common/Panel.h"
#include "views/switcher/SpacePickerView.h"
#include "views/switcherpages/SpacePickerWindowController.h"
#include "support/Printers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace wendlow {
namespace WENDLOW_UNIT {

// The default desktop: display A (main, left) with Spaces 4 5 6, display B with 8 9.
class QuickSwitcherTest : public test::WendlowTest {
protected:
    // The delegate goes before the environment whose platform it uses.
    void TearDown() override {
        delegate_.reset();
        WendlowTest::TearDown();
    }
    void launch() {
        // Only the menu bar is a fake here; the picker is the real one, so its window, focus and
        // keys can be tested.
        delegate_ = std::make_unique<app::AppDelegate>(
            env().platform(), std::make_unique<test::FakeMenuBarController>(env().platform()));
        delegate_->applicationDidFinishLaunching();
        env().advance(1.0);
    }
    // The quick-switcher chord, Super+0, pressed at server time `time`.
    void pressChord(quint32 time) {
        // The server time is just an argument, independent of the simulated clock, so a test can
        // look for that exact number later.
        desktop().hotkeys.press(29, platform::Modifier::Command, time);
        env().runPending();
        env().advance(0.1);  // the list's key view takes the keyboard
    }
    SpacePickerWindowController& picker() { return SpacePickerWindowController::shared(); }
    // The widget that has the focus inside the picker's window, where typed keys belong; null if
    // none has taken it.
    QWidget* keyboard() { return picker().window()->focusWidget(); }
    QJsonArray stateFile() {
        QFile f(WendlowState::shared().statePath());
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).array() : QJsonArray();
    }

private:
    std::unique_ptr<app::AppDelegate> delegate_;
};

TEST_F(QuickSwitcherTest, TheChordOpensUnderTheMouseAndTypingThenReturnSwitches) {
    launch();
    // The named Space is on display A while the mouse is on B, so finding it shows that the search
    // is not limited to the display the picker opens on.
    SettingsManager::shared().setName(QStringLiteral("Work"), 6);  // on display A
    // The user's last focus, at 100, is older than the chord at 150, so a focus request with the
    // chord's time is the newer of the two.
    desktop().focus.userFocuses(5003, 100);
    desktop().input.setMouseLocation({2000, 500});  // display B
    pressChord(150);
    ASSERT_TRUE(picker().isVisible());
    EXPECT_TRUE(picker().window()->isKey());
    EXPECT_EQ(desktop().focus.requestTimes().first(), 150u) << "the key press's time";
    EXPECT_EQ(picker().displayUUID(), QStringLiteral("9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B"));
    // Display B starts at x 1512 and its middle is 960 further on, at 2472. The 1 comes off
    // because QRect::center() rounds down for an even width: 600 wide, from 2172 to 2771, gives
    // 2471.
    EXPECT_EQ(picker().window()->geometry().center().x(), 1512 + 960 - 1);
    ASSERT_TRUE(keyboard());

    QTest::keyClicks(keyboard(), QStringLiteral("work"));
    // The picker must be gone as soon as the key is handled, before any time passes; the switch
    // itself gets the 1.5 seconds below.
    QTest::keyClick(keyboard(), Qt::Key_Return);
    EXPECT_FALSE(picker().isVisible());
    env().advance(1.5);
    EXPECT_TRUE(desktop().windowServer.currentSpaceIDs().contains(6));
    // Gathers each switch event, so that one reported twice, or under another method, fails the
    // test.
    QList<QVariantMap> switched;
    for (const auto& e : desktop().analytics.events())
        if (e.name == QLatin1String("space_switched")) switched << e.properties;
    ASSERT_EQ(switched.size(), 1);
    EXPECT_EQ(switched.first().value(QStringLiteral("method")).toString(), QStringLiteral("quick_switcher"));
    const QJsonArray state = stateFile();
    ASSERT_EQ(state.size(), 5);
    int current = 0;
    // Adds 1 for an entry named "Work" that is current. The sum is 0 if the name is missing or its
    // Space is not current, and above 1 if the file lists it twice as current.
    for (const QJsonValue& s : state)
        if (s.toObject().value(QStringLiteral("name")).toString() == QLatin1String("Work"))
            current += s.toObject().value(QStringLiteral("isCurrent")).toBool();
    EXPECT_EQ(current, 1) << "the state file follows";

    // The chord twice opens and closes.
    pressChord(300);
    EXPECT_TRUE(picker().isVisible());
    pressChord(310);
    EXPECT_FALSE(picker().isVisible());
}

TEST_F(QuickSwitcherTest, ThePointerTheKeyEventCarriesChoosesTheDisplay) {
    launch();
    // The pointer has since moved to display A; the press happened on display B.
    desktop().input.setMouseLocation({700, 500});
    // The event is built by hand to carry its own position, x 2000 on display B, while the
    // simulated mouse is at 700. A picker that asked for the mouse's place when it opened would
    // choose display A.
    platform::HotkeyEvent press{app::HotkeyCoordinator::hotkeySignature, 1, true, 150, QPointF(2000, 500)};
    ASSERT_EQ(desktop().hotkeys.deliver(press), platform::HotkeyStatus::NoError);
    env().runPending();
    ASSERT_TRUE(picker().isVisible());
    EXPECT_EQ(picker().displayUUID(), QStringLiteral("9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B"));
    EXPECT_EQ(picker().window()->geometry().center().x(), 1512 + 960 - 1);
}

TEST_F(QuickSwitcherTest, SmartArrangeFromTheWindowsTabReachesTheTilingManagerAfterTheClose) {
    // Set before the launch, so that the picker opens on the Windows tab with no key needed to get
    // there.
    SettingsManager::shared().setLastPickerViewMode(QStringLiteral("windows"));
    launch();
    // A layout used lately on this display's Space heads the tab.
    WindowTilingManager& tiling = WindowTilingManager::shared();
    const QString displayA = QStringLiteral("37D8832A-2D66-02CA-B9F7-8F30A301B230");
    ASSERT_FALSE(tiling.layouts().isEmpty());
    // Deliberately not the first layout: a picker that merely offered the first in the list would
    // fail the id check at the end.
    const WindowGridLayout recent = tiling.layouts().at(1);
    // The layout is selected first because the note below takes only the display, and so depends
    // on what is selected there.
    tiling.selectLayout(recent, displayA);
    tiling.spaceLayouts().noteRecentLayoutOnDisplay(displayA);
    QList<WindowTilingManager::ArrangeRequest> arranged;
    // Replaces the real arranging with a recorder. It calls done() at once, so the request counts
    // as finished.
    tiling.arrangeRequests().setArrangeOperation(
        [&](const WindowTilingManager::ArrangeRequest& r, std::function<void()> done) {
            arranged << r;
            done();
        });
    // Puts the mouse on display A, the one the recent layout was noted for.
    desktop().input.setMouseLocation({700, 500});
    pressChord(200);
    ASSERT_TRUE(picker().isVisible());
    auto* view = qobject_cast<SpacePickerView*>(picker().hostingView());
    ASSERT_TRUE(view);
    SpacePickerModel& model = view->model();
    ASSERT_EQ(model.viewMode(), PickerViewMode::windows);
    // Makes sure that the selected row, the one Return acts on, is a layout and not a window. The
    // row and its window part are both tested before the kind is read.
    const std::optional<SwitcherRow> row = model.switcherRow(model.selectedIndex());
    ASSERT_TRUE(row && row->window && row->window->kind == WindowTabRow::Kind::layout);

    QTest::keyClick(keyboard(), Qt::Key_Return);
    EXPECT_FALSE(picker().isVisible());
    // The request waits for the picker to be out of the way: none at 0.14 seconds after the key,
    // exactly one at 0.15.
    env().advance(0.14);
    EXPECT_TRUE(arranged.isEmpty());
    env().advance(0.01);
    ASSERT_EQ(arranged.size(), 1);
    EXPECT_EQ(arranged.first().layout.id, recent.id);
    // Return without modifiers asks for the smart arrangement and does not keep the grid open.
    EXPECT_TRUE(arranged.first().smart);
    EXPECT_FALSE(arranged.first().keepGridOpen);
    EXPECT_EQ(arranged.first().displayUUID, displayA);
}

}  // namespace
}  // namespace wendlow
