/*
 * Takes automation lists and On Click group descriptions through the store and checks both the
 * resulting dictionaries and how often their defaults keys were written. Both are keyed by the
 * Space's id as decimal text, and one automation can sit in several Spaces under the same id.
 * Steps inside a test build on each other, so their order matters. writes() counts on until
 * clearWrites(), which is why planted data is followed by a reset before the measured call.
 */
#include "SpaceSettingsFixture.h"

using wendlow::AutomationTrigger;
using wendlow::AutomationType;
using wendlow::SpaceAutomation;

namespace WENDLOW_UNIT {

class SettingsManagerAutomationsTest : public wendlow::test::SpaceSettingsTest {
protected:
    // The id defaults to a fresh one per call, so two calls make unrelated automations; pass an id
    // to plant copies of one automation in several Spaces. enabled is left as the type sets it.
    static SpaceAutomation automation(AutomationTrigger trigger, QMap<QString, QString> config, QUuid id = QUuid::createUuid()) {
        SpaceAutomation a;
        a.id = id;
        a.type = AutomationType::runScript;
        a.trigger = trigger;
        a.config = std::move(config);
        return a;
    }
    // A copy: the store hands out its lists by value.
    std::optional<SpaceAutomation> find(qint64 spaceID, const QUuid& id) {
        // value() gives an empty list for a Space without a key, so an unknown Space ends in
        // nullopt just like an unknown id.
        for (const SpaceAutomation& a : store().spaceAutomations().value(QString::number(spaceID)))
            if (a.id == id) return a;
        return std::nullopt;
    }
};

TEST_F(SettingsManagerAutomationsTest, UpdateReachesCopiesButKeepsTheirTriggerAndGroup) {
    const QUuid id = QUuid::createUuid();
    const SpaceAutomation other = automation(AutomationTrigger::onEnter, {{"script", "other"}});
    store().setSpaceAutomations({
        {"5", {automation(AutomationTrigger::onEnter, {{"script", "old"}}, id)}},
        {"7", {other, automation(AutomationTrigger::manual, {{"script", "old"}, {"group", "Morning"}}, id)}},
        {"8", {automation(AutomationTrigger::onExit, {{"script", "old"}}, id)}},
        {"9", {other}},
    });

    SpaceAutomation edited = automation(AutomationTrigger::manual, {{"script", "new"}, {"group", "Evening"}}, id);
    edited.type = AutomationType::runShortcut;
    edited.enabled = false;
    clearWrites();
    store().updateAutomation(edited, 5);
    EXPECT_EQ(writes("spaceAutomationsByID"), 1);

    struct Expected {
        qint64 space;
        AutomationTrigger trigger;
        QMap<QString, QString> config;
    };
    // Space 5 is the one named in the call and takes trigger and group from the edit. Space 7
    // takes the new script but keeps Morning, and Space 8 keeps onExit and does not gain Evening.
    const Expected expected[] = {
        {5, AutomationTrigger::manual, {{"script", "new"}, {"group", "Evening"}}},
        {7, AutomationTrigger::manual, {{"script", "new"}, {"group", "Morning"}}},
        {8, AutomationTrigger::onExit, {{"script", "new"}}},  // no group before, none after
    };
    for (const Expected& e : expected) {
        const std::optional<SpaceAutomation> copy = find(e.space, id);
        // ASSERT ends the test here, as the lines below dereference the optional.
        ASSERT_TRUE(copy) << e.space;
        EXPECT_EQ(copy->type, AutomationType::runShortcut) << e.space;
        EXPECT_FALSE(copy->enabled) << e.space;
        EXPECT_EQ(copy->trigger, e.trigger) << e.space;
        EXPECT_EQ(copy->config, e.config) << e.space;
    }
    EXPECT_EQ(store().spaceAutomations()["9"], QList<SpaceAutomation>{other});
    EXPECT_EQ(store().spaceAutomations()["7"].first(), other);

    clearWrites();
    // Space 9 holds just the other automation, so the call ends without a write even though copies
    // of this id exist in 5, 7 and 8.
    store().updateAutomation(edited, 9);  // not in that Space's list
    EXPECT_EQ(writes("spaceAutomationsByID"), 0);
}

TEST_F(SettingsManagerAutomationsTest, PlacingRemovingAndReplacing) {
    const SpaceAutomation a = automation(AutomationTrigger::onEnter, {{"script", "s"}});
    store().setSpaceAutomations({{"5", {automation(AutomationTrigger::onExit, {{"script", "s"}}, a.id)}},
                                 {"7", {automation(AutomationTrigger::onEnter, {}, a.id)}}});
    clearWrites();
    // The map says where the automation goes and with which trigger; the list names the Spaces
    // under consideration. 5 is updated, 8 and 9 gain a copy, and 7 is listed without a trigger,
    // so its copy goes.
    store().placeAutomation(a, {{5, AutomationTrigger::onEnter}, {8, AutomationTrigger::manual}, {9, AutomationTrigger::onExit}},
                            {5, 7, 8, 9});
    EXPECT_EQ(writes("spaceAutomationsByID"), 1);
    EXPECT_EQ(find(5, a.id)->trigger, AutomationTrigger::onEnter);
    EXPECT_EQ(find(8, a.id)->config.value("group"), "Setup");  // a new On Click copy needs a group
    EXPECT_FALSE(find(9, a.id)->config.contains("group"));
    EXPECT_FALSE(store().spaceAutomations().contains("7"));  // no trigger: removed, key dropped
    store().placeAutomation(a, {}, {});
    EXPECT_EQ(writes("spaceAutomationsByID"), 2);  // written even when nothing changed

    store().removeAutomation(a.id, 8);
    EXPECT_FALSE(store().spaceAutomations().contains("8"));
    clearWrites();
    store().removeAutomation(a.id, 1234);  // no list: nothing written
    EXPECT_EQ(writes("spaceAutomationsByID"), 0);
    // Unlike removal from a Space without a list, this saves even for an id found nowhere.
    store().removeAutomationEverywhere(QUuid::createUuid());
    EXPECT_EQ(writes("spaceAutomationsByID"), 1);
    store().removeAutomationEverywhere(a.id);
    EXPECT_TRUE(store().spaceAutomations().isEmpty());

    SpaceAutomation off = a;
    off.enabled = false;
    store().addAutomation(a, 5);
    store().addAutomation(off, 5);  // the same id twice is not looked for
    EXPECT_EQ(store().automations(5).size(), 2);
    EXPECT_EQ(store().enabledAutomationCount(5), 1);

    const qsizetype events = configuredFields().size();
    // An empty list drops the key, and the change is still recorded once as "automation".
    store().setAutomations({}, 5);
    EXPECT_FALSE(store().spaceAutomations().contains("5"));
    EXPECT_EQ(configuredFields().size(), events + 1);
    EXPECT_EQ(configuredFields().last(), "automation");
}

TEST_F(SettingsManagerAutomationsTest, OnClickGroupDescriptions) {
    // The result tells whether a new group came into being: the name is stored as Morning, so the
    // next call finds it and returns false while replacing coffee with tea.
    EXPECT_TRUE(store().addGroup("  Morning  ", "coffee", 5));
    EXPECT_FALSE(store().addGroup("Morning", "tea", 5));  // replaced
    EXPECT_EQ(store().groupDescription("Morning", 5), "tea");
    clearWrites();
    EXPECT_FALSE(store().addGroup(" \t ", "x", 5));
    // Here the description comes first and the name second, the reverse of addGroup, so it is the
    // blank name that stops the write.
    store().setGroupDescription("x", "   ", 5);
    EXPECT_EQ(writes("spaceGroupMetaByID"), 0);
    EXPECT_TRUE(store().addGroup("\tNight\n", "late", 5));  // blanks trimmed, line breaks kept
    EXPECT_EQ(store().groupDescription("Night\n", 5), "late");
    store().setGroupDescription("after", " Lunch ", 7);
    EXPECT_EQ(store().groupDescriptions(7), (QMap<QString, QString>{{"Lunch", "after"}}));

    store().renameGroupDescription("Morning", "Dawn", 5);
    EXPECT_EQ(store().groupDescription("Dawn", 5), "tea");
    EXPECT_EQ(store().groupDescription("Morning", 5), std::nullopt);
    clearWrites();
    store().renameGroupDescription("Nope", "X", 5);
    store().removeGroupDescription("Lunch", 1234);  // no dictionary
    EXPECT_EQ(writes("spaceGroupMetaByID"), 0);
    store().removeGroupDescription("Nope", 5);  // written all the same
    EXPECT_EQ(writes("spaceGroupMetaByID"), 1);
    // Lunch was the last entry of Space 7, so the Space's key goes with it.
    store().removeGroupDescription("Lunch", 7);
    EXPECT_FALSE(store().spaceGroupMeta().contains("7"));

    const auto next = nextLaunch();
    EXPECT_EQ(next->spaceGroupMeta(), store().spaceGroupMeta());
}

}  // namespace
