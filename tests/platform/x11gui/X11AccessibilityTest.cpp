#include "AccessibilityBus.h"
#include "X11GuiTest.h"

#include "views/automations/ToastContentView.h"
#include "views/automations/ToastPanels.h"
#include "views/common/AccessibleControls.h"
#include "views/common/VisibleSwitchToggleStyle.h"
#include "views/settings/SettingsPageTabs.h"
#include "views/settingskit/SettingsRow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <QAccessible>

namespace wendlow::test {
namespace WENDLOW_UNIT {

using X11AccessibilityTest = X11GuiTest;

// AT-SPI's role of a notification, which a screen reader speaks as it shows.
constexpr uint kAtspiRoleNotification = 101;

// What a screen reader hears through the AT-SPI bridge: a switch toggled, a page chosen and a
// toast shown each send their event on the accessibility bus.
TEST_F(X11AccessibilityTest, ChangesAnnounceThemselves) {
    if (!AccessibilityBus::installed()) GTEST_SKIP() << "no accessibility bus launcher, dbus-monitor or session bus";
    installAccessibleControls();
    // Qt's bridge turns itself on only for a screen reader's settings; this forces it, as a
    // screen reader would.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    AccessibilityBus bus;
    QString error;
    ASSERT_TRUE(bus.start(&error)) << error.toStdString();
    ASSERT_TRUE(waitUntil([] { return QAccessible::isActive(); }, 10000));

    QWidget window;
    auto* toggle = new VisibleSwitchToggleStyle(QStringLiteral("Show labels"), &window);
    auto* tabs = new SettingsPageTabs({QStringLiteral("Overview"), QStringLiteral("Shortcuts")}, 0, &window);
    tabs->move(0, 40);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));

    // The bridge learns of the listener on its own turn: a first toggle that is heard shows
    // it listens, then each change is checked by itself.
    bool on = false;
    ASSERT_TRUE(waitUntil([&] {
        toggle->setOn(on = !on);
        return bus.seen().contains("string \"checked\"");
    }, 10000)) << bus.seen().toStdString();
    toggle->setOn(false);
    QCoreApplication::processEvents();
    bus.clear();

    toggle->setOn(true);
    EXPECT_TRUE(waitUntil([&] { return bus.namesTurnedOn("checked").contains("Show labels"); }, 5000))
        << bus.seen().toStdString();

    bus.clear();
    tabs->setSelectedIndex(1);
    EXPECT_TRUE(waitUntil([&] { return bus.namesTurnedOn("selected").contains("Shortcuts"); }, 5000))
        << bus.seen().toStdString();

    bus.clear();
    ToastPanels panels(desktop_->platform());
    panels.present(1, QStringLiteral("Opened Mail"), std::nullopt, QRectF(0, 0, 260, 60), 0);
    Panel* toast = panels.panel(1);
    ASSERT_TRUE(toast);
    auto* content = toast->findChild<ToastContentView*>();
    ASSERT_TRUE(content);
    QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(content);
    EXPECT_EQ(alert->role(), QAccessible::Notification);
    EXPECT_EQ(alert->text(QAccessible::Name), QStringLiteral("Opened Mail"));
    // A screen reader speaks a notification when it shows, whichever app has the focus: the
    // toast's says so on the bus once, with its text and the notification role.
    const auto toastsShown = [&] {
        int n = 0;
        for (const auto& [name, role] : bus.turnedOn("showing")) n += name == QStringLiteral("Opened Mail") && role == kAtspiRoleNotification;
        return n;
    };
    EXPECT_TRUE(waitUntil([&] { return toastsShown() > 0; }, 5000)) << bus.seen().toStdString();
    // Past the bridge's turn, nothing more is said of it.
    waitUntil([&] { return toastsShown() > 1; }, 500);
    EXPECT_EQ(toastsShown(), 1);

    // A list whose keys go to an invisible key view (the quick switcher's) reads out the row
    // it chose as the focused list item.
    bus.clear();
    auto* list = new QWidget(&window);
    list->setGeometry(0, 80, 200, 60);
    setAccessibleRole(list, QAccessible::List);
    list->setAccessibleName(QStringLiteral("Spaces"));
    auto* row = new QWidget(list);
    row->setGeometry(0, 0, 200, 30);
    setAccessibleRole(row, QAccessible::ListItem);
    row->setAccessibleName(QStringLiteral("Mail"));
    list->show();
    QCoreApplication::processEvents();
    announceCurrentItem(list, row);
    constexpr uint kAtspiRoleListItem = 32;
    const std::pair<QString, uint> chosen{QStringLiteral("Mail"), kAtspiRoleListItem};
    EXPECT_TRUE(waitUntil([&] { return bus.turnedOn("focused").contains(chosen); }, 5000)) << bus.seen().toStdString();
}

// A settings row read as a screen reader reads it: its control by its own name (a value its
// value, a button its text), and the row's label as the control's "labelled by".
TEST_F(X11AccessibilityTest, ARowsControlIsLabelledByTheRowOnTheBus) {
    if (!AccessibilityBus::installed()) GTEST_SKIP() << "no accessibility bus launcher, dbus-monitor or session bus";
    installAccessibleControls();
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    AccessibilityBus bus;
    QString error;
    ASSERT_TRUE(bus.start(&error)) << error.toStdString();
    ASSERT_TRUE(waitUntil([] { return QAccessible::isActive(); }, 10000));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Rows under test"));
    auto* column = new QVBoxLayout(&window);
    column->addWidget(new SettingsRow(QStringLiteral("Version"), new QLabel(QStringLiteral("1.0.0"))));
    column->addWidget(new SettingsRow(QStringLiteral("Learned positions"), new QPushButton(QStringLiteral("Forget"))));
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));

    std::optional<AccessibilityBus::Object> app;
    ASSERT_TRUE(waitUntil([&] { return (app = bus.application(QCoreApplication::applicationName())).has_value(); }, 10000))
        << "the test program's tree is not on the bus";
    constexpr uint kAtspiRelationLabelledBy = 2;
    for (const auto& [control, label] : {std::pair{"1.0.0", "Version"}, std::pair{"Forget", "Learned positions"}}) {
        SCOPED_TRACE(control);
        std::optional<AccessibilityBus::Object> found;
        ASSERT_TRUE(waitUntil([&] { return (found = bus.find(*app, QString::fromUtf8(control))).has_value(); }, 5000));
        QStringList labels;
        for (const AccessibilityBus::Object& o : bus.related(*found, kAtspiRelationLabelledBy)) labels << bus.name(o);
        EXPECT_EQ(labels, QStringList{QString::fromUtf8(label)});
    }
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::test
