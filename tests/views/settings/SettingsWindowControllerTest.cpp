/*
 * Opens, reuses and closes the settings window through the shared SettingsWindowController and
 * checks the window, its view and the app's activation policy. show() builds a window if there is
 * none; an open one is kept, and a new section reaches its view on a later turn. Closing starts a
 * clean-up that comes 0.1 s later, lets go of the window and may return the app to Accessory. The
 * tests step through that delay with env().advance().
 */
#include "views/settings/SettingsWindowController.h"

#include "support/TestEnvironment.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Panel.h"
#include "views/settingskit/SettingsNavigator.h"
#include "views/settings/SettingsView.h"

#include <QCoreApplication>
#include <QPointer>

namespace wendlow {
namespace WENDLOW_UNIT {

using platform::ActivationPolicy;

class SettingsWindowControllerTest : public test::WendlowTest {
protected:
    SettingsWindowController& controller() { return SettingsWindowController::shared(); }
    ActivationPolicy policy() { return desktop().workspace.activationPolicy(); }
    void startAsAccessory() { desktop().workspace.setActivationPolicy(ActivationPolicy::Accessory); }
};

TEST_F(SettingsWindowControllerTest, ANewWindowOpensCentredOnEveryDesktopAndMakesTheAppRegular) {
    // Installed before the window exists, so that the accessible interface queried below is the
    // one these controls provide.
    installAccessibleControls();
    startAsAccessory();
    controller().show();
    QWidget* window = controller().window();
    ASSERT_TRUE(controller().isWindowVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Wendlow Settings"));
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window);
    EXPECT_EQ(frame->role(), QAccessible::Window) << "a frame, not a nameless filler";
    EXPECT_EQ(frame->text(QAccessible::Name), QStringLiteral("Wendlow Settings"));
    EXPECT_EQ(window->size(), QSize(940, 640));
    EXPECT_EQ(policy(), ActivationPolicy::Regular);
    EXPECT_EQ(desktop().workspace.activationLog(), QList<qint64>{desktop().workspace.ownPid()});
    const std::optional<platform::SurfaceSpec> spec = desktop().surfaces.specOf(window->windowHandle());
    ASSERT_TRUE(spec);
    EXPECT_TRUE(spec->allSpaces);
    EXPECT_EQ(spec->kind, platform::SurfaceKind::Normal);
    EXPECT_EQ(spec->level, platform::WindowLevel::Normal);

    const QList<platform::ScreenInfo> screens = desktop().screens.screens();
    const auto main = std::find_if(screens.begin(), screens.end(), [&](const platform::ScreenInfo& s) {
        return s.displayNumber == desktop().screens.mainDisplayID();
    });
    ASSERT_NE(main, screens.end());
    // 470 and 320 are half of 940 and 640. With a visible frame centred on (960, 540) the window's
    // corner would be at (490, 220).
    EXPECT_EQ(window->pos(), QPoint(int(main->visibleFrame.center().x() - 470), int(main->visibleFrame.center().y() - 320)));
    ASSERT_TRUE(controller().view());
    EXPECT_EQ(controller().view()->selectedSection(), SettingsSection::Spaces);
    EXPECT_EQ(controller().view()->spacePage(), SpaceSettingsPage::Overview);
}

TEST_F(SettingsWindowControllerTest, ShowWhileOpenKeepsTheWindowAndTakesANewPlaceThroughTheMainQueue) {
    controller().show();
    QWidget* window = controller().window();
    SettingsView* view = controller().view();
    // Moved off Overview, the page a new window starts on, so that a show() which wrongly reset
    // the page would be noticed.
    view->setSpacePage(SpaceSettingsPage::Shortcuts);

    controller().show();
    env().runPending();
    EXPECT_EQ(controller().window(), window);
    EXPECT_EQ(view->spacePage(), SpaceSettingsPage::Shortcuts) << "no arguments leave the page as it is";

    WindowLayoutRequest layout;
    layout.layoutID = QStringLiteral("builtin.twoColumns");
    controller().show(std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0, layout);
    EXPECT_EQ(SettingsNavigator::shared().pendingLayoutRequest(), layout) << "stored although the window is open";

    controller().show(SettingsSection::Notes);
    EXPECT_EQ(view->selectedSection(), SettingsSection::Spaces) << "applied on a later turn";
    env().runPending();
    EXPECT_EQ(controller().window(), window);
    EXPECT_EQ(view->selectedSection(), SettingsSection::Notes);
}

TEST_F(SettingsWindowControllerTest, AClosedWindowIsLetGoAndTheNextOneStartsAfresh) {
    controller().show(SettingsSection::Notes);
    // A QPointer turns null when its widget is deleted, so it can be held past the close without
    // dangling.
    QPointer<QWidget> first = controller().window();
    EXPECT_EQ(controller().view()->selectedSection(), SettingsSection::Notes) << "opened directly on its place";
    first->close();
    EXPECT_TRUE(controller().isClosing());
    env().advance(0.1);
    EXPECT_FALSE(controller().isClosing());
    EXPECT_EQ(controller().window(), nullptr);

    controller().show();
    EXPECT_NE(controller().window(), first.data());
    EXPECT_EQ(controller().view()->selectedSection(), SettingsSection::Spaces);
    EXPECT_EQ(controller().view()->spacePage(), SpaceSettingsPage::Overview);
}

// The second window opens halfway through the first one's delay. The first clean-up falls due at
// 0.1 s, and the clock then moves on to 0.15 s, so it has run with the new window already in
// place. It must leave that window, its section and the Regular policy alone.
TEST_F(SettingsWindowControllerTest, AShowInsideTheCleanUpWindowKeepsTheNewWindowTied) {
    controller().show();
    QPointer<QWidget> first = controller().window();
    first->close();
    env().advance(0.05);
    controller().show(SettingsSection::About);
    QPointer<QWidget> second = controller().window();
    ASSERT_NE(second.data(), first.data());

    env().advance(0.1);
    EXPECT_EQ(controller().window(), second.data());
    EXPECT_TRUE(controller().isWindowVisible());
    EXPECT_EQ(controller().view()->selectedSection(), SettingsSection::About);
    EXPECT_EQ(policy(), ActivationPolicy::Regular);
    EXPECT_FALSE(controller().isClosing());
    // Deferred deletes are delivered only when asked for by type here, as no event loop is running
    // to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "the closed window is released";

    // The new window's own close still cleans up.
    second->close();
    env().advance(0.1);
    EXPECT_EQ(controller().window(), nullptr);
}

TEST_F(SettingsWindowControllerTest, TheAppReturnsToAccessoryOnlyWhenNoOrdinaryWindowRemains) {
    struct Case {
        const char* name;
        std::function<QWidget*()> other;  // another window of the app left open, or none
        ActivationPolicy after;
    };
    const QList<Case> cases{
        {"alone", [] { return nullptr; }, ActivationPolicy::Accessory},
        {"another ordinary window", [] { return new QWidget(nullptr, Qt::Window); }, ActivationPolicy::Regular},
        {"a panel", [] { return new Panel(PanelStyle{}); }, ActivationPolicy::Accessory},
        {"a hidden window", [] {
             auto* w = new QWidget(nullptr, Qt::Window);
             w->setVisible(false);
             return w;
         }, ActivationPolicy::Accessory},
        {"a tool window", [] { return new QWidget(nullptr, Qt::Tool); }, ActivationPolicy::Accessory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have ended as Regular, so the policy is put back before each show().
        startAsAccessory();
        controller().show();
        // Owns the other window for this round only. It is destroyed at the end of the loop body,
        // so it can't count as a remaining window in the next case.
        std::unique_ptr<QWidget> other(c.other());
        if (auto* panel = dynamic_cast<Panel*>(other.get())) panel->orderFrontRegardless();
        else if (other && std::string(c.name) != "a hidden window") other->show();
        controller().window()->close();
        // Stops just short of the delay, then steps to 0.11 s in total, so the policy is seen on
        // both sides of 0.1 s.
        env().advance(0.09);
        EXPECT_EQ(policy(), ActivationPolicy::Regular) << "not before 0.1 s";
        env().advance(0.02);
        EXPECT_EQ(policy(), c.after);
    }
}

}  // namespace
}  // namespace wendlow
