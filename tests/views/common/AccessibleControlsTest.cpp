/*
 * Checks what assistive tools are told about the app's hand-drawn controls: a switch, a strip of
 * items painted in one widget, and plain widgets given a role. The fixture installs the accessible
 * interfaces before each test body runs; the tests then ask Qt for an interface, read its role,
 * name and state, and drive the control through its actions. State is read back from the widget as
 * well as from the interface, so the two have to agree.
 */
#include "views/common/AccessibleControls.h"

#include "support/AccessibilityWalk.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "views/common/VisibleSwitchToggleStyle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>

namespace wendlow {
namespace WENDLOW_UNIT {

// Three items drawn side by side, 40 wide each, as a page-tab list.
class ThreeTabs : public QWidget, public AccessibleItemStrip {
public:
    ThreeTabs() { setFocusPolicy(Qt::StrongFocus); }
    QAccessible::Role accessibleRole() const override { return QAccessible::PageTabList; }
    QAccessible::Role accessibleItemRole() const override { return QAccessible::PageTab; }
    int accessibleItemCount() const override { return 3; }
    QString accessibleItemText(int index) const override { return QStringLiteral("Tab %1").arg(index + 1); }
    // In the widget's own coordinates: item 1 covers x 40 to 79 and item 2 covers 80 to 119, which
    // is why the point x = 100 tested below must find item 2.
    QRect accessibleItemRect(int index) const override { return QRect(index * 40, 0, 40, 20); }
    int accessibleCurrentItem() const override { return current; }
    // Writes the field that accessibleCurrentItem reads, so a press on an item shows in its
    // selected state with no signal in between.
    void chooseAccessibleItem(int index) override { current = index; }
    int current = 0;
};

class AccessibleControlsTest : public test::WendlowTest {
protected:
    void SetUp() override {
        // The interfaces are installed before a test makes its first query, because Qt keeps the
        // interface it once made for an object.
        test::WendlowTest::SetUp();
        installAccessibleControls();
    }
};

TEST_F(AccessibleControlsTest, ASwitchIsACheckBoxThatTheKeyboardAndToolsToggle) {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* first = new VisibleSwitchToggleStyle(QStringLiteral("Show names"));
    auto* toggle = new VisibleSwitchToggleStyle(QStringLiteral("Show labels"));
    layout->addWidget(first);
    layout->addWidget(toggle);
    // Tab and focus changes need an active window, so the checks below would mean nothing without
    // one.
    ASSERT_TRUE(test::activate(&window));

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(toggle);
    EXPECT_EQ(iface->role(), QAccessible::CheckBox);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Show labels"));
    EXPECT_TRUE(iface->state().focusable);
    EXPECT_TRUE(iface->state().checkable);
    EXPECT_FALSE(iface->state().checked);
    EXPECT_EQ(test::muteControls(&window), "");

    // Tab arrives with the ring; Space toggles; the tool's toggle action toggles back.
    first->setFocus(Qt::MouseFocusReason);
    // Focus by mouse leaves the ring off, so the ring seen after Tab can only come from the key.
    EXPECT_FALSE(hasKeyboardFocus(first));
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(hasKeyboardFocus(toggle));
    QTest::keyClick(toggle, Qt::Key_Space);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(iface->state().checked);
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(toggle->isOn());

    // A click gives the focus without the ring.
    toggle->clearFocus();
    // The focus is dropped first: setting it on a widget that already has it sends no focus event,
    // and the mouse reason would go unnoticed.
    toggle->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(toggle->hasFocus());
    EXPECT_FALSE(hasKeyboardFocus(toggle));
}

TEST_F(AccessibleControlsTest, AStripShowsEachItemAsAChildThatCanBeChosen) {
    ThreeTabs tabs;
    tabs.resize(120, 20);
    tabs.show();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&tabs);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    // No accessible name was set on the strip, so its name is its item texts joined by commas.
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Tab 1, Tab 2, Tab 3"));
    ASSERT_EQ(list->childCount(), 3);
    QAccessibleInterface* second = list->child(1);
    EXPECT_EQ(second, list->child(1));  // one interface per item, kept
    EXPECT_EQ(list->indexOfChild(second), 1);
    EXPECT_EQ(second->parent(), list);
    EXPECT_EQ(second->role(), QAccessible::PageTab);
    EXPECT_EQ(second->text(QAccessible::Name), QStringLiteral("Tab 2"));
    // Accessible rectangles are in screen coordinates, so the item's local corner (40, 0) is
    // mapped while its size stays 40 by 20.
    EXPECT_EQ(second->rect(), QRect(tabs.mapToGlobal(QPoint(40, 0)), QSize(40, 20)));
    EXPECT_EQ(list->childAt(tabs.mapToGlobal(QPoint(100, 5)).x(), tabs.mapToGlobal(QPoint(100, 5)).y()), list->child(2));
    EXPECT_TRUE(list->child(0)->state().selected);
    EXPECT_FALSE(second->state().selected);
    // The press reaches chooseAccessibleItem(1); current goes from 0 to 1 and both items' states
    // follow at once.
    second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tabs.current, 1);
    EXPECT_TRUE(second->state().selected);
    EXPECT_FALSE(list->child(0)->state().selected);
    // The index one past the end gives null and is not clamped to the last item.
    EXPECT_EQ(list->child(3), nullptr);
}

TEST_F(AccessibleControlsTest, AGivenRoleNamesAPlainWidget) {
    QWidget window;
    auto* picture = new QWidget(&window);
    setAccessibleRole(picture, QAccessible::Graphic);
    picture->setAccessibleName(QStringLiteral("Badge 3"));
    window.show();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(picture);
    EXPECT_EQ(iface->role(), QAccessible::Graphic);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Badge 3"));
    // A button asked about before it got its role still turns into that role, and keeps its press.
    auto* tab = new QPushButton(QStringLiteral("Windows"), &window);
    tab->setCheckable(true);
    // This query makes Qt create and keep the stock interface, where a checkable push button is a
    // CheckBox, so an old answer is in place when the role changes.
    ASSERT_EQ(QAccessible::queryAccessibleInterface(tab)->role(), QAccessible::CheckBox);
    setAccessibleRole(tab, QAccessible::PageTab);
    // Asked for again, since the interface from before the role change may no longer exist.
    QAccessibleInterface* tabFace = QAccessible::queryAccessibleInterface(tab);
    EXPECT_EQ(tabFace->role(), QAccessible::PageTab);
    EXPECT_EQ(tabFace->text(QAccessible::Name), QStringLiteral("Windows"));
    EXPECT_FALSE(tabFace->state().selected);
    tabFace->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(tab->isChecked());
    // A page tab tells its checked state as selected.
    EXPECT_TRUE(tabFace->state().selected);
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow
