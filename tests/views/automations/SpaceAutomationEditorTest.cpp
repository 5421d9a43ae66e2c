/*
 * Checks the editor of one Space's automations, from the groups of On Click actions and the
 * templates to access by keyboard and screen reader. The group tests make a new section from the
 * store for each step, so every result has passed through the settings. Questions to the user are
 * answered from a script queued beforehand, in the order in which they are asked. The editor tests
 * change the store or click a control and then look at what the editor shows or has stored. Those
 * about focus also run the pending work first, since the content is made anew after a change.
 */
#include "views/automations/SpaceAutomationEditor.h"

#include "AutomationTestData.h"

#include "services/automations/AutomationRunner.h"
#include "services/automations/ToastManager.h"
#include "support/AccessibilityWalk.h"
#include "views/common/AccessibleControls.h"
#include "views/automations/AutomationRow.h"
#include "views/automations/AutomationTriggerSectionWithAdd.h"
#include "views/automations/GroupedManualAutomationsSection.h"
#include "views/automations/TemplateCard.h"

#include <QApplication>

using namespace wendlow;
using T = AutomationTrigger;

namespace WENDLOW_UNIT {

class SpaceAutomationEditorTest : public test::AutomationViewTest {
protected:
    // The base class fills `spaces`, so it has to run before the first Space is taken from there.
    void SetUp() override {
        AutomationViewTest::SetUp();
        space = spaces[0].id;
    }
    SpaceAutomation onClick(int n, std::optional<QString> group) {
        return test::scriptAutomation(n, T::manual, group ? QMap<QString, QString>{{"group", *group}} : QMap<QString, QString>{});
    }
    // The section is given its automations as a list, so a new one is built from the store on
    // every call. Keeping one across changes could show a state that is out of date.
    std::unique_ptr<GroupedManualAutomationsSection> groups() {
        QList<SpaceAutomation> manual;
        for (const SpaceAutomation& a : stored(space))
            if (a.trigger == T::manual) manual.append(a);
        return std::make_unique<GroupedManualAutomationsSection>(manual, space, [](const SpaceAutomation&) {},
                                                                 [](const QString&) {});
    }
    // Gives the raw config value in stored order, with "-" for an automation that has no "group"
    // key. Unlike groupName(), this shows whether a name was really written.
    QStringList groupsOf(qint64 id) {
        QStringList out;
        for (const SpaceAutomation& a : stored(id)) out << a.config.value("group", "-");
        return out;
    }
    qint64 space = 0;
};

TEST_F(SpaceAutomationEditorTest, GroupsAreCreatedRenamedCopiedAndDeleted) {
    SettingsManager& settings = SettingsManager::shared();
    settings.addAutomation(onClick(1, std::nullopt), space);
    settings.addAutomation(onClick(2, "  "), space);
    settings.addAutomation(onClick(3, "Focus"), space);
    EXPECT_EQ(groups()->groupNames(), (QStringList{"Setup", "Focus"}));
    EXPECT_EQ(groups()->nextDefaultGroupName(), "Group 2");

    // The name comes from the scripted question; blanks around it are dropped, a taken one does nothing.
    desktop().alerts.scriptAnswers({platform::AlertAnswer(0, "  Evening  ", "Wind down"), platform::AlertAnswer(0, "Focus"),
                                    platform::AlertAnswer(1, "Cancelled")});
    // The first answer creates "Evening" with its description, the second names the existing
    // "Focus" and adds nothing, and the third presses the other button, so its text is ignored.
    for (int i = 0; i < 3; ++i) groups()->newGroup();
    EXPECT_EQ(desktop().alerts.shown().value(0).textField, "Group 2") << "proposed";
    // "Evening" has no automation yet. It is listed because of its stored description, after the
    // groups that are in use.
    EXPECT_EQ(groups()->groupNames(), (QStringList{"Setup", "Focus", "Evening"}));
    EXPECT_EQ(settings.groupDescription("Evening", space), "Wind down");

    // Renaming "Setup" writes the new name into each of its actions, also those without one.
    groups()->applyGroupEdit("Setup", "Morning", "");
    // The first automation had no group and the second a blank one. Both now carry the name
    // itself, or they would have stayed behind in "Setup".
    EXPECT_EQ(groupsOf(space), (QStringList{"Morning", "Morning", "Focus"}));
    // Renaming into an existing group merges the two.
    groups()->applyGroupEdit("Focus", " Morning ", "");
    EXPECT_EQ(groups()->groupNames(), (QStringList{"Morning", "Evening"}));
    // The two renamed automations and the one from "Focus" make three. The blanks around the new
    // name were dropped, or this would have become a separate group.
    EXPECT_EQ(groups()->automations("Morning").size(), 3);

    // Copies get new ids; an empty group still arrives as a group.
    const qint64 other = spaces[1].id;
    groups()->copyGroup("Morning", other);
    groups()->copyGroup("Evening", other);
    env().runPending();
    // All three come from "Morning". "Evening" is empty, so it brings no automation and is looked
    // for by its description below.
    ASSERT_EQ(stored(other).size(), 3);
    for (const SpaceAutomation& copy : stored(other)) {
        EXPECT_EQ(copy.groupName(), "Morning");
        // Copies must not share an id with their originals, because equal ids in different Spaces
        // count as one automation and an edit to one would change the other.
        for (const SpaceAutomation& original : stored(space)) EXPECT_NE(copy.id, original.id);
    }
    EXPECT_TRUE(settings.groupDescription("Evening", other).has_value());
    QStringList toasts;
    for (const auto& t : ToastManager::shared().toastWindows()) toasts << t.message;
    EXPECT_EQ(toasts, (QStringList{"Group copied (3 actions)", "Group copied (empty)"}));
    // Into its own Space: the group doubles.
    groups()->copyGroup("Morning", space);
    // The three originals stay and three copies join them in the same group.
    EXPECT_EQ(groups()->automations("Morning").size(), 6);

    groups()->deleteGroup("Morning");
    // After the merge every automation of this Space was in "Morning", so deleting that group
    // empties the store for it.
    EXPECT_TRUE(stored(space).isEmpty());
    groups()->deleteGroup("Evening");
    // The description is all that keeps an empty group listed, so deleting the group has to remove
    // that entry too.
    EXPECT_FALSE(settings.groupDescription("Evening", space).has_value());
    EXPECT_TRUE(groups()->groupNames().isEmpty());
}

TEST_F(SpaceAutomationEditorTest, QuickActionsTemplatesAndSavingAsATemplate) {
    SpaceAutomationEditor editor(space, spaces[0].indexOnDisplay, [] {});
    // A template applied replaces the Space's automations with copies.
    const QList<TemplateCard*> cards = editor.templateCards();
    ASSERT_FALSE(cards.isEmpty());
    EXPECT_TRUE(cards.first()->spaceTemplate().isBuiltIn) << "built-ins first";
    // Copied before the click, so that the comparisons below do not depend on the card still being
    // there once the editor has changed.
    const SpaceTemplate chosen = cards.first()->spaceTemplate();
    ASSERT_FALSE(chosen.automations.isEmpty());
    cards.first()->click();
    const QList<SpaceAutomation> applied = stored(space);
    ASSERT_EQ(applied.size(), chosen.automations.size());
    // A template can be applied more than once, so its automations need new ids each time. Only
    // the content is carried over.
    EXPECT_NE(applied[0].id, chosen.automations[0].id) << "copies";
    EXPECT_EQ(applied[0].config, chosen.automations[0].config);

    // Saved under the name the question was answered with; an empty answer saves nothing.
    desktop().alerts.scriptAnswers({platform::AlertAnswer(0, ""), platform::AlertAnswer(0, "Desk")});
    editor.saveAsTemplate();
    // The first scripted answer confirms the question with an empty name, which must not leave a
    // nameless template behind.
    EXPECT_TRUE(SettingsManager::shared().templates().isEmpty());
    editor.saveAsTemplate();
    ASSERT_EQ(SettingsManager::shared().templates().size(), 1);
    EXPECT_EQ(SettingsManager::shared().templates()[0].name, "Desk");
    editor.rebuild();
    // Built-in templates come first, so the one just saved is the last card.
    TemplateCard* own = editor.templateCards().last();
    EXPECT_FALSE(own->spaceTemplate().isBuiltIn);
    // The hover state is set by hand because no pointer moves in the test, and the delete button
    // is looked up only after that.
    own->setHovering(true);
    ASSERT_TRUE(own->deleteButton());
    own->deleteButton()->click();
    EXPECT_TRUE(SettingsManager::shared().templates().isEmpty());

    // A card whose colour is not in the palette takes the page accent.
    const QColor accent(10, 20, 30);
    // The three cases are no index at all, one below the palette and one past its end. None of
    // them may be used to look up a colour.
    for (const std::optional<qint64> index : {std::optional<qint64>(), std::optional<qint64>(-1), std::optional<qint64>(999)})
        EXPECT_EQ(templateCardColor(index, accent), accent);
    // Index 0 has a colour of its own. Without this check, a function that returned the accent for
    // every index would pass.
    EXPECT_NE(templateCardColor(0, accent), accent);
}

TEST_F(SpaceAutomationEditorTest, EveryRowControlIsNamedAndTheSwitchReadsTheRightWayRound) {
    // Called before the editor is made, so that its controls are created with the accessible
    // support already in place.
    installAccessibleControls();
    SettingsManager& settings = SettingsManager::shared();
    SpaceAutomation on = test::scriptAutomation(1, T::onEnter);
    SpaceAutomation off = test::scriptAutomation(2, T::onExit);
    off.enabled = false;
    settings.addAutomation(on, space);
    settings.addAutomation(off, space);
    SpaceAutomationEditor editor(space, spaces[0].indexOnDisplay, [] {});
    editor.resize(600, 800);
    ASSERT_TRUE(test::activate(&editor));
    EXPECT_EQ(test::muteControls(&editor), "");
    EXPECT_EQ(test::actionlessControls(&editor), "");
    // Collects the checked state of each switch in tree order, with the On Enter automation ahead
    // of the On Exit one. That is why the expected list is true and then false.
    QList<bool> switches;
    for (const test::AccessibleNode& node : test::accessibleTree(&editor)) {
        // A name that describes the action would contradict the state: "Disable automation,
        // checked" would be read out for one that is enabled.
        EXPECT_NE(node.name, "Disable automation") << node.path.toStdString();
        if (node.name == "Automation enabled") switches.append(bool(node.state.checked));
    }
    EXPECT_EQ(switches, (QList<bool>{true, false}));
}

// With the keyboard: the two sections' Add buttons are told apart, the scroll area is no stop
// of its own, and once an automation is added the keyboard is on its row, not lost with the
// controls the content was made anew without.
TEST_F(SpaceAutomationEditorTest, TheKeyboardReadsEachAddAndLandsOnWhatWasAdded) {
    installAccessibleControls();
    SpaceAutomationEditor editor(space, spaces[0].indexOnDisplay, [] {});
    editor.resize(600, 800);
    // Qt reports a focus widget only for the active window, so the editor has to be activated
    // before any check of the focus.
    ASSERT_TRUE(test::activate(&editor));
    const QString enterAdd = editor.onEnterSection()->addButton()->accessibleName();
    const QString exitAdd = editor.onExitSection()->addButton()->accessibleName();
    EXPECT_TRUE(enterAdd.startsWith("Add")) << enterAdd.toStdString();
    // Two buttons with the same name could not be told apart by someone who only hears them.
    EXPECT_NE(enterAdd, exitAdd);

    // Gives the walk along the Tab order a known starting point.
    editor.doneButton()->setFocus(Qt::TabFocusReason);
    const QList<QWidget*> chain = test::focusChain(&editor);
    EXPECT_EQ(test::silentStops(chain), "");
    EXPECT_TRUE(chain.contains(editor.onExitSection()->addButton()));

    // The focus is put on a control that the coming change may destroy, which is the case where it
    // could get lost.
    editor.onExitSection()->addButton()->setFocus(Qt::TabFocusReason);
    const SpaceAutomation added = test::scriptAutomation(3, T::onExit);
    SettingsManager::shared().addAutomation(added, space);
    env().runPending();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "the focus is lost";
    AutomationRow* row = nullptr;
    // The focus may be on a control inside the row and not on the row itself, so the search goes
    // up through the parents until it meets an AutomationRow or runs out of them.
    for (QWidget* w = focus; w && !row; w = w->parentWidget()) row = qobject_cast<AutomationRow*>(w);
    ASSERT_NE(row, nullptr) << focus->metaObject()->className();
    EXPECT_EQ(row->automation().id, added.id);

    // A change that adds nothing leaves the keyboard on the control it was on.
    editor.onEnterSection()->addButton()->setFocus(Qt::TabFocusReason);
    SettingsManager::shared().setName(QStringLiteral("Renamed"), space);
    env().runPending();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The button is asked for again after the change, so the check also holds if the section was
    // made anew and the focus moved to its new button.
    EXPECT_EQ(QApplication::focusWidget(), editor.onEnterSection()->addButton());
}

}  // namespace
