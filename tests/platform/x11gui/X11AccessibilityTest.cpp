#include "X11GuiTest.h"

#include "support/AccessibilityWalk.h"
#include "views/automations/ToastContentView.h"
#include "views/automations/ToastPanels.h"
#include "views/common/AccessibleControls.h"
#include "views/common/VisibleSwitchToggleStyle.h"
#include "views/settings/SettingsPageTabs.h"

namespace wendlow::test {
namespace WENDLOW_UNIT {

using X11AccessibilityTest = X11GuiTest;

// What a screen reader hears through the AT-SPI bridge: a switch toggled, a page chosen and a
// toast shown each send their event.
TEST_F(X11AccessibilityTest, ChangesAnnounceThemselves) {
    installAccessibleControls();
    AccessibleEventLog events;
    if (!QAccessible::isActive()) GTEST_SKIP() << "the platform has no accessibility bridge";

    QWidget window;
    auto* toggle = new VisibleSwitchToggleStyle(QStringLiteral("Show labels"), &window);
    auto* tabs = new SettingsPageTabs({QStringLiteral("Overview"), QStringLiteral("Shortcuts")}, 0, &window);
    tabs->move(0, 40);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    events.clear();

    toggle->setOn(true);
    const QList<AccessibleEventLog::Entry> toggled = events.of(toggle, QAccessible::StateChanged);
    ASSERT_EQ(toggled.size(), 1);
    EXPECT_TRUE(toggled.first().changed.checked);

    tabs->setSelectedIndex(1);
    const QList<AccessibleEventLog::Entry> chosen = events.of(tabs, QAccessible::Selection);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().child, 1);

    ToastPanels panels(desktop_->platform());
    panels.present(1, QStringLiteral("Opened Mail"), std::nullopt, QRectF(0, 0, 260, 60), 0);
    Panel* toast = panels.panel(1);
    ASSERT_TRUE(toast);
    auto* content = toast->findChild<ToastContentView*>();
    ASSERT_TRUE(content);
    EXPECT_EQ(events.of(content, QAccessible::Alert).size(), 1);
    QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(content);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), QStringLiteral("Opened Mail"));
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::test
