/*
 * Checks Space templates from the fixed built-in list, through their JSON form, to saving,
 * applying and deleting them in the settings store. The first two tests work on template values
 * alone. The last one drives the fixture's store and reads the stored bytes as well as the store's
 * own answers. Its steps build on one another: later checks rely on which templates were saved
 * before and at which index they stand. It ends by comparing the store with the one a next launch
 * would load.
 */
#include "SpaceSettingsFixture.h"

#include <QJsonArray>
#include <QSet>

using wendlow::AutomationTrigger;
using wendlow::AutomationType;
using wendlow::SpaceAutomation;
using wendlow::SpaceTemplate;

namespace WENDLOW_UNIT {

class SettingsManagerTemplatesTest : public wendlow::test::SpaceSettingsTest {
protected:
    // Each call draws a new id, so two automations made from the same text still differ. Tests
    // that need equality must reuse one object or copy the id across.
    static SpaceAutomation script(const char* text, AutomationTrigger trigger = AutomationTrigger::onEnter) {
        SpaceAutomation a;
        a.id = QUuid::createUuid();
        a.type = AutomationType::runScript;
        a.trigger = trigger;
        a.config = {{"script", text}};
        return a;
    }
};

TEST_F(SettingsManagerTemplatesTest, BuiltInTemplates) {
    const auto& builtIns = SpaceTemplate::builtIns();
    struct Expected {
        const char* name;
        const char* icon;
        qint64 color;
        int automations;
    };
    const Expected expected[] = {
        {"Focus", "moon.stars.fill", 0, 7},
        {"Deep Work", "brain.head.profile", 3, 5},
        {"Meeting Mode", "video.fill", 1, 4},
        {"Break Time", "cup.and.saucer.fill", 4, 4},
    };
    // Stops the test on a wrong count, because the loop below indexes the list up to 3.
    ASSERT_EQ(builtIns.size(), 4);
    // Template ids and automation ids go into one set, where duplicates collapse. The total of 24
    // (4 templates plus 7, 5, 4 and 4 automations) is therefore reached only if no id is shared,
    // not even between a template and an automation.
    QSet<QUuid> ids;
    for (int i = 0; i < 4; ++i) {
        const SpaceTemplate& t = builtIns[i];
        EXPECT_EQ(t.name, expected[i].name);
        EXPECT_EQ(t.icon, expected[i].icon);
        EXPECT_EQ(t.colorIndex, expected[i].color);
        EXPECT_EQ(t.automations.size(), expected[i].automations);
        EXPECT_TRUE(t.isBuiltIn);
        ids.insert(t.id);
        for (const SpaceAutomation& a : t.automations) {
            EXPECT_TRUE(a.enabled);
            ids.insert(a.id);
        }
    }
    EXPECT_EQ(ids.size(), 4 + 7 + 5 + 4 + 4);
    EXPECT_EQ(&SpaceTemplate::builtIns(), &builtIns);  // built once

    // The checks from here on pick automations by position, so reordering a built-in's list breaks
    // them even when its contents stay the same.
    const SpaceAutomation& music = builtIns[0].automations[4];
    EXPECT_EQ(music.config.value("displayName"), "Play focus playlist");
    EXPECT_EQ(music.config.value("typeName"), "Focus Music");
    EXPECT_EQ(music.config.value("script"),
              "osascript -e 'tell application \"Spotify\" to play track \"spotify:playlist:" + wendlow::focusPlaylistID + "\"'");
    EXPECT_EQ(wendlow::focusPlaylistID.size(), 22);
    // Deep Work has to carry the same music settings as Focus; only the config is compared, since
    // the ids must differ.
    EXPECT_EQ(builtIns[1].automations[2].config, music.config);
    const SpaceAutomation& calendar = builtIns[2].automations[2];
    EXPECT_EQ(calendar.type, AutomationType::launchApp);
    EXPECT_EQ(calendar.config, (QMap<QString, QString>{{"bundleID", "com.apple.iCal"}, {"appName", "Calendar"}}));
    const SpaceAutomation& stretch = builtIns[3].automations[1];
    EXPECT_EQ(stretch.config.value("script"),
              "osascript -e 'display notification \"Time to stretch and rest your eyes!\" with title \"Break Time\" "
              "sound name \"Glass\"'");
    EXPECT_EQ(builtIns[3].automations[2].config.value("script"), "pomodoro:start:5");
    EXPECT_EQ(builtIns[3].automations[3].trigger, AutomationTrigger::onExit);
}

TEST_F(SettingsManagerTemplatesTest, JsonLeavesOutAbsentIconAndColour) {
    SpaceTemplate t{QUuid::createUuid(), "Plain", std::nullopt, std::nullopt, {}, false};
    const QJsonObject json = t.toJson();
    EXPECT_FALSE(json.contains("icon"));
    EXPECT_FALSE(json.contains("colorIndex"));
    EXPECT_EQ(json.value("automations"), QJsonArray());
    EXPECT_EQ(SpaceTemplate::fromJson(json), t);

    t.icon = "emoji:☕️";
    // The lowest 64-bit value checks that the colour index passes through the encoded text without
    // loss. The same template is listed twice to show that decoding does not merge equal entries.
    t.colorIndex = std::numeric_limits<qint64>::min();
    t.automations = {script("say hi")};
    EXPECT_EQ(SpaceTemplate::decodeList(SpaceTemplate::encodeList({t, t})), (QList<SpaceTemplate>{t, t}));

    for (const char* member : {"id", "name", "automations", "isBuiltIn"}) {
        // Starts again from the complete object in each round, so a refusal can be put down to the
        // one member removed.
        QJsonObject missing = json;
        missing.remove(member);
        EXPECT_FALSE(SpaceTemplate::fromJson(missing)) << member;
    }
    QJsonObject wrong = json;
    // A fractional colour index makes the whole template unreadable; it is not treated as a
    // missing colour.
    wrong.insert("colorIndex", 1.5);
    EXPECT_FALSE(SpaceTemplate::fromJson(wrong));
    wrong = json;
    wrong.insert("icon", QJsonValue::Null);  // null counts as absent
    EXPECT_TRUE(SpaceTemplate::fromJson(wrong));
}

TEST_F(SettingsManagerTemplatesTest, SaveApplyAndDelete) {
    store().saveAsTemplate(4, "Empty");
    // Reads the raw stored bytes rather than asking the store, so that the written form itself is
    // checked.
    const QJsonArray stored = QJsonDocument::fromJson(env().defaults().dataValue("spaceTemplates")).array();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_FALSE(stored[0].toObject().contains("icon"));
    EXPECT_FALSE(stored[0].toObject().contains("colorIndex"));
    EXPECT_EQ(stored[0].toObject().value("automations"), QJsonArray());
    EXPECT_EQ(stored[0].toObject().value("isBuiltIn"), false);

    const SpaceTemplate& focus = SpaceTemplate::builtIns()[0];
    struct Case {
        qint64 space;
        std::optional<QString> icon;
        std::optional<qint64> color;
        QString iconAfter;
        qint64 colorAfter;
    };
    const Case cases[] = {
        {8, std::nullopt, std::nullopt, "moon.stars.fill", 0},
        {5, QString("emoji:🐱"), 9, "emoji:🐱", 9},  // a Space's own icon and colour stay
    };
    for (const Case& c : cases) {
        store().setIcon(c.icon, c.space);
        store().setColorIndex(c.color, c.space);
        // Gives the Space one automation of its own first. Were the template's seven added to it,
        // the size check below would see eight.
        store().setAutomations({script("mine")}, c.space);
        store().applyTemplate(focus, c.space);
        EXPECT_EQ(store().icon(c.space), c.iconAfter);
        EXPECT_EQ(store().colorIndex(c.space), c.colorAfter);
        const QList<SpaceAutomation> applied = store().automations(c.space);
        ASSERT_EQ(applied.size(), focus.automations.size());  // replaced, never added to
        for (qsizetype i = 0; i < applied.size(); ++i) {
            EXPECT_NE(applied[i].id, focus.automations[i].id);
            // Copies the template's id onto the applied automation so that the comparison covers
            // the remaining fields; the ids were just shown to differ.
            SpaceAutomation same = applied[i];
            same.id = focus.automations[i].id;
            EXPECT_EQ(same, focus.automations[i]);
        }
    }
    const QUuid firstID = store().automations(8).first().id;
    store().applyTemplate(focus, 8);
    EXPECT_NE(store().automations(8).first().id, firstID);  // fresh ids every time

    store().saveAsTemplate(8, "Mine");
    store().saveAsTemplate(8, "Mine");  // names may repeat
    // The list is now Empty, Mine, Mine, so index 1 is the first Mine. It is held as a copy
    // because the deletion below changes the list.
    const SpaceTemplate mine = store().templates()[1];
    EXPECT_EQ(mine.icon, "moon.stars.fill");
    EXPECT_EQ(mine.colorIndex, 0);
    EXPECT_EQ(mine.automations, store().automations(8));  // kept with their ids
    EXPECT_FALSE(mine.isBuiltIn);

    store().applyTemplate(store().templates()[0], 8);  // no automations: the list goes
    EXPECT_FALSE(store().spaceAutomations().contains("8"));

    // Resets the write count so that it covers the deletion alone.
    clearWrites();
    store().deleteTemplate(focus.id);  // built-ins are not in the list: saved unchanged
    EXPECT_EQ(writes("spaceTemplates"), 1);
    EXPECT_EQ(store().templates().size(), 3);
    // Deletion goes by id: the second template called Mine stays and moves up to index 1.
    store().deleteTemplate(mine.id);
    EXPECT_EQ(store().templates().size(), 2);
    EXPECT_EQ(store().templates()[1].name, "Mine");

    const auto next = nextLaunch();
    EXPECT_EQ(next->templates(), store().templates());
    EXPECT_EQ(next->spaceAutomations(), store().spaceAutomations());
}

}  // namespace
