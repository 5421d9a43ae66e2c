#include "views/settings/SettingsView.h"

#include "views/settings/AboutSectionContent.h"

#include "support/AccessibilityWalk.h"
#include "support/Printers.h"
#include "support/SpacesOnDesktop.h"
#include "support/TestEnvironment.h"
#include "views/common/AccessibleControls.h"
#include "views/common/VisibleSwitchToggleStyle.h"
#include "views/settings/SettingsPageTabs.h"
#include "views/settings/SidebarNavItem.h"
#include "views/settingskit/SettingsRow.h"
#include "views/settingskit/ShortcutRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <algorithm>

namespace wendlow {
namespace WENDLOW_UNIT {

class SettingsViewAccessibilityTest : public test::WendlowTest {
protected:
    void SetUp() override {
        test::WendlowTest::SetUp();
        installAccessibleControls();
        reopen();
    }
    void TearDown() override {
        view_.reset();
        test::WendlowTest::TearDown();
    }
    SettingsView& view() { return *view_; }
    // A window made anew, as the app makes it on each opening.
    void reopen() {
        view_ = std::make_unique<SettingsView>(env().platform());
        view_->resize(940, 640);
        view_->show();
        env().runPending();
    }

    // Every place of the window: each section, and each tab of the sections with tabs.
    template <typename Visit>
    void forEachPlace(Visit visit) {
        for (SettingsSection section : SettingsSections::sidebarSections()) {
            view().select(section);
            env().runPending();
            if (section == SettingsSection::Spaces) {
                for (SpaceSettingsPage page : SpaceSettingsPages::allCases()) {
                    view().setSpacePage(page);
                    env().runPending();
                    visit(title(section) + QLatin1Char('/') + rawValue(page));
                }
            } else if (section == SettingsSection::Windows) {
                for (WindowSettingsPage page : WindowSettingsPages::tabs()) {
                    view().setWindowPage(page);
                    env().runPending();
                    visit(title(section) + QLatin1Char('/') + rawValue(page));
                }
            } else {
                visit(title(section));
            }
        }
    }

    QHash<QString, QVariant> stored() {
        QHash<QString, QVariant> values;
        for (const QString& key : env().defaults().keys()) values.insert(key, env().defaults().value(key));
        return values;
    }

private:
    std::unique_ptr<SettingsView> view_;
};

TEST_F(SettingsViewAccessibilityTest, EveryPlaceShowsNamedControlsWithTheStatesDrawn) {
    forEachPlace([&](const QString& place) {
        SCOPED_TRACE(place.toStdString());
        EXPECT_EQ(test::muteControls(&view()), "");
        const QList<test::AccessibleNode> tree = test::accessibleTree(&view());
        // Controls that share a name ("Edit", "Change color") are told apart by what they
        // belong to.
        QHash<QString, QStringList> describedBy;
        for (const test::AccessibleNode& node : tree)
            if (node.acts() && node.role == QAccessible::Button)
                describedBy[node.name].append(node.interface->text(QAccessible::Description));
        for (auto it = describedBy.cbegin(); it != describedBy.cend(); ++it) {
            if (it.value().size() < 2) continue;
            const QSet<QString> distinct(it.value().cbegin(), it.value().cend());
            EXPECT_EQ(distinct.size(), it.value().size()) << it.key().toStdString() << ": "
                                                          << it.value().join(" | ").toStdString();
        }
        for (const test::AccessibleNode& node : tree) {
            if (auto* toggle = qobject_cast<VisibleSwitchToggleStyle*>(node.widget)) {
                EXPECT_EQ(node.role, QAccessible::CheckBox) << node.path.toStdString();
                EXPECT_TRUE(node.state.checkable);
                EXPECT_EQ(bool(node.state.checked), toggle->isOn()) << node.path.toStdString();
                EXPECT_TRUE(node.actions.contains(QAccessibleActionInterface::toggleAction()));
            }
            auto* recorder = node.widget ? qobject_cast<ShortcutRecorder*>(node.widget->parentWidget()) : nullptr;
            if (recorder && node.widget == recorder->chordField()) {
                // Named for what it records, then the chord it shows.
                EXPECT_EQ(node.role, QAccessible::Button);
                EXPECT_TRUE(node.name.endsWith(QStringLiteral(", ") + recorder->fieldText())) << node.path.toStdString();
                EXPECT_TRUE(node.state.focusable);
            }
            if (auto* item = qobject_cast<SidebarNavItem*>(node.widget)) {
                EXPECT_EQ(node.role, QAccessible::ListItem);
                EXPECT_EQ(bool(node.state.selected), item->section() == view().selectedSection()) << node.path.toStdString();
            }
        }
        // A row's label is its control's label relation; the control keeps its own name.
        for (SettingsRow* row : view().findChildren<SettingsRow*>()) {
            QWidget* control = row->control();
            if (!control || !row->isVisibleTo(&view())) continue;
            SCOPED_TRACE(row->label().toStdString());
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(iface, nullptr);
            QList<QObject*> labels;
            for (const auto& [other, relation] : iface->relations(QAccessible::Label)) labels << other->object();
            EXPECT_TRUE(labels.contains(row->labelWidget()));
            QString own;
            if (auto* button = qobject_cast<QAbstractButton*>(control); button && control->accessibleName().isEmpty())
                own = button->text();
            if (auto* label = qobject_cast<QLabel*>(control); label && control->accessibleName().isEmpty()) own = label->text();
            if (!own.isEmpty()) {
                EXPECT_EQ(iface->text(QAccessible::Name), own);
            }
        }
        if (SettingsPageTabs* tabs = view().pageTabs()) {
            const test::AccessibleNode* list = test::findNode(tree, QAccessible::PageTabList, QStringLiteral("Pages"));
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->interface->childCount(), tabs->pages().size());
            for (int i = 0; i < tabs->pages().size(); ++i) {
                QAccessibleInterface* tab = list->interface->child(i);
                EXPECT_EQ(tab->role(), QAccessible::PageTab);
                EXPECT_EQ(tab->text(QAccessible::Name), tabs->pages()[i]);
                EXPECT_EQ(bool(tab->state().selected), i == tabs->selectedIndex());
            }
        }
    });
}

// A control read by its own name with its row's label beside it, as a screen reader and
// anything that presses controls by name finds it.
TEST_F(SettingsViewAccessibilityTest, AControlIsNamedByWhatItShowsAndLabelledByItsRow) {
    struct Case {
        SettingsSection section;
        std::optional<WindowSettingsPage> page;
        QString row;
        QAccessible::Role role;
        QString name;
    };
    const QList<Case> cases = {
        {SettingsSection::About, std::nullopt, "Version", QAccessible::StaticText, aboutVersionString()},
        {SettingsSection::Windows, WindowSettingsPage::Overview, "Learned positions", QAccessible::Button, "Forget"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        view().select(c.section);
        if (c.page) view().setWindowPage(*c.page);
        env().runPending();
        const test::AccessibleNode* node = test::findNode(test::accessibleTree(&view()), c.role, c.name);
        ASSERT_NE(node, nullptr) << test::muteControls(&view());
        const auto labels = node->interface->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.first().first->text(QAccessible::Name), c.row);
        EXPECT_EQ(labels.first().first->role(), QAccessible::StaticText);
    }
}

TEST_F(SettingsViewAccessibilityTest, TabReadsTheSpaceRowsBeforeResetNames) {
    // The list is made before it is put in the window; in the window Tab still reads each
    // Space's controls before the button under them.
    test::publishSpaces(env());
    reopen();
    ASSERT_TRUE(test::activate(&view()));
    const QList<QWidget*> chain = test::focusChain(&view());
    qsizetype reset = -1, lastField = -1, firstField = -1;
    for (qsizetype i = 0; i < chain.size(); ++i) {
        if (auto* button = qobject_cast<QAbstractButton*>(chain[i]); button && button->text() == "Reset Names") reset = i;
        if (qobject_cast<QLineEdit*>(chain[i]) && chain[i]->accessibleName().startsWith("Name of Space")) {
            lastField = i;
            if (firstField < 0) firstField = i;
        }
    }
    ASSERT_GE(reset, 0);
    ASSERT_GE(firstField, 0);
    EXPECT_GT(reset, lastField);
}

TEST_F(SettingsViewAccessibilityTest, TheKeyboardAloneReachesSectionsTabsAndSwitches) {
    ASSERT_TRUE(test::activate(&view()));
    // The window opens with the keyboard on the first sidebar item (no scroll area before it);
    // from there the chain runs sidebar, tabs, page, footer and comes back.
    EXPECT_EQ(QApplication::focusWidget(), view().sidebarItems().first());
    QList<QWidget*> chain = test::focusChain(&view());
    const qsizetype start = chain.indexOf(view().sidebarItems().first());
    ASSERT_GE(start, 0);
    std::rotate(chain.begin(), chain.begin() + start, chain.end());
    const qsizetype tabsAt = chain.indexOf(view().pageTabs());
    ASSERT_GE(tabsAt, 0);
    for (SidebarNavItem* item : view().sidebarItems()) EXPECT_LT(chain.indexOf(item), tabsAt);
    EXPECT_TRUE(chain.contains(view().feedbackButton()));
    EXPECT_EQ(test::focusChain(&view(), true).size(), chain.size());
    // Every stop is a control a screen reader can say; the sidebar and the page are not stops.
    EXPECT_EQ(test::silentStops(chain), "");

    // Arrows on the tab bar show the next page and keep the keyboard on the tabs.
    view().pageTabs()->setFocus(Qt::TabFocusReason);
    const SpaceSettingsPage before = view().spacePage();
    QTest::keyClick(view().pageTabs(), Qt::Key_Right);
    env().runPending();
    EXPECT_EQ(view().spacePage(), SpaceSettingsPages::allCases().value(SpaceSettingsPages::allCases().indexOf(before) + 1));
    EXPECT_EQ(QApplication::focusWidget(), view().pageTabs());

    // Down on the sidebar walks the sections; Space on a switch changes what is stored.
    view().sidebarItems().first()->setFocus(Qt::TabFocusReason);
    while (view().selectedSection() != SettingsSection::Settings) {
        const SettingsSection was = view().selectedSection();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        env().runPending();
        ASSERT_NE(view().selectedSection(), was);
    }
    VisibleSwitchToggleStyle* toggle = nullptr;
    for (QWidget* w : test::focusChain(&view())) {
        toggle = qobject_cast<VisibleSwitchToggleStyle*>(w);
        if (toggle && toggle->accessibleName() == QStringLiteral("Match system")) break;
        toggle = nullptr;
    }
    ASSERT_NE(toggle, nullptr);
    toggle->setFocus(Qt::TabFocusReason);
    const QHash<QString, QVariant> storedBefore = stored();
    // The appearance the switch changes may rebuild the page it is on.
    QPointer<VisibleSwitchToggleStyle> pressed = toggle;
    const bool wasOn = toggle->isOn();
    QTest::keyClick(toggle, Qt::Key_Space);
    env().runPending();
    EXPECT_NE(stored(), storedBefore);
    if (pressed) {
        EXPECT_NE(pressed->isOn(), wasOn);
    }
}

// A mouse user sees the ring on no section: the click takes the keyboard to the section it
// chose (not left on the first, nor dropped there when the page's tabs it sat on are made
// anew), and only the keyboard's own moves ring an item.
TEST_F(SettingsViewAccessibilityTest, ASectionClickedTakesTheKeyboardWithoutARing) {
    ASSERT_TRUE(test::activate(&view()));
    const QList<SidebarNavItem*> items = view().sidebarItems();
    ASSERT_GE(items.size(), 4);
    const auto ringed = [&] {
        QStringList names;
        for (SidebarNavItem* item : items)
            if (hasKeyboardFocus(item)) names << item->accessibleName();
        return names.join(u',');
    };
    EXPECT_EQ(ringed(), "") << "the window's first focus is not the keyboard's";

    QTest::mouseClick(items[1], Qt::LeftButton);
    env().runPending();
    EXPECT_EQ(view().selectedSection(), items[1]->section());
    EXPECT_EQ(QApplication::focusWidget(), items[1]);
    EXPECT_EQ(ringed(), "");

    QTest::mouseClick(view().pageTabs(), Qt::LeftButton, {}, QPoint(8, view().pageTabs()->height() / 2));
    env().runPending();
    QTest::mouseClick(items[2], Qt::LeftButton);
    env().runPending();
    EXPECT_EQ(view().selectedSection(), items[2]->section());
    EXPECT_EQ(QApplication::focusWidget(), items[2]);
    EXPECT_EQ(ringed(), "");

    QTest::keyClick(items[2], Qt::Key_Down);
    env().runPending();
    EXPECT_EQ(view().selectedSection(), items[3]->section());
    EXPECT_EQ(ringed(), items[3]->accessibleName());
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow
