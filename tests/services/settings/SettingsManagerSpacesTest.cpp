/*
 * Checks the settings kept per Space (names, icons, colours, chords, inactive marks) and the keys
 * they are stored under. A Space can have a stable key, a full-screen key, a position key and the
 * decimal form of its id; which of them exist decides where a write goes and what a read finds.
 * Names follow rules of their own, apart from the lookup the other four kinds share. Tests plant
 * whole dictionaries, act through the store, then look at the dictionaries, the write counts, the
 * recorded events or a new launch that loads the same stored data.
 */
#include "SpaceSettingsFixture.h"

#include <QJsonArray>

#include <functional>
#include <limits>

using wendlow::KeyboardShortcut;
using wendlow::SettingsManager;

namespace WENDLOW_UNIT {

class SettingsManagerSpacesTest : public wendlow::test::SpaceSettingsTest {
protected:
    // Indexes count from 1 and full-screen Spaces take a place too: Space 6 is posA(3) and Space 7
    // posA(4).
    QString posA(int index) const { return "pos:" + kA + ":" + QString::number(index); }
    QString posB(int index) const { return "pos:" + kB + ":" + QString::number(index); }
    // An absent key gives an empty list. Stored order is kept, so a test can tell that a key was
    // added at the end.
    QStringList resetList() {
        QStringList keys;
        for (const QVariant& v : env().defaults().value("explicitlyResetSpaceUUIDs").toList()) keys.append(v.toString());
        return keys;
    }
};

TEST_F(SettingsManagerSpacesTest, KeysComeFromTheTrackedSpaces) {
    struct Case {
        qint64 id;
        std::optional<QString> stable, fullscreen, position;
    };
    // 4 is the one Space in this table with a stable key. 5 lacks one, 6 and 9 have the
    // full-screen key instead, 7 has nothing but its position, and 999 is not tracked, so it has
    // none of the three.
    const Case cases[] = {
        {4, "uuid:U4", std::nullopt, posA(1)},
        {5, std::nullopt, std::nullopt, posA(2)},
        {6, std::nullopt, "fullscreen-uuid:F6", posA(3)},
        {7, std::nullopt, std::nullopt, posA(4)},
        {9, std::nullopt, "fullscreen-uuid:F9", posB(2)},
        {999, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store().spaceKey(c.id), c.stable) << c.id;
        EXPECT_EQ(store().fullscreenSpaceKey(c.id), c.fullscreen) << c.id;
        EXPECT_EQ(store().positionSpaceKey(c.id), c.position) << c.id;
    }
}

// Icons, colours, chords and inactive marks share one lookup: stable, decimal, position; only
// a position hit is copied to the stable key, and only when the Space has one.
TEST_F(SettingsManagerSpacesTest, LegacyEntriesAreFoundAndOnlyPositionEntriesCarryForward) {
    // plant replaces the dictionary with one entry, found reads through the lookup, and
    // storedUnder looks at the raw dictionary, so that checking does not itself cause a
    // carry-forward.
    struct Kind {
        const char* key;
        std::function<void(const QString& spaceKey)> plant;
        std::function<bool(qint64 spaceID)> found;
        std::function<bool(const QString& spaceKey)> storedUnder;
    };
    SettingsManager& s = store();
    const KeyboardShortcut chord{18, 0x1000};
    const Kind kinds[] = {
        {"spaceIconsByID", [&](const QString& k) { s.setSpaceIcons({{k, "emoji:🚀"}}); },
         [&](qint64 id) { return s.icon(id) == "emoji:🚀"; }, [&](const QString& k) { return s.spaceIcons().contains(k); }},
        {"spaceColorsByID", [&](const QString& k) { s.setSpaceColors({{k, 11}}); },
         [&](qint64 id) { return s.colorIndex(id) == 11; }, [&](const QString& k) { return s.spaceColors().contains(k); }},
        {"spaceShortcutsByID", [&](const QString& k) { s.setSpaceShortcuts({{k, chord}}); },
         [&](qint64 id) { return s.shortcut(id) == chord; }, [&](const QString& k) { return s.spaceShortcuts().contains(k); }},
        {"spaceInactiveByID", [&](const QString& k) { s.setSpaceInactive({{k, true}}); },
         [&](qint64 id) { return s.isInactive(id); }, [&](const QString& k) { return s.spaceInactive().contains(k); }},
    };
    struct Form {
        qint64 id;
        QString plantedUnder;
        int writesOnRead;  // the carry-forward
    };
    // Space 4 under its position key is the one row that writes: the value is copied to uuid:U4. A
    // decimal hit stays where it is, even though the Space has a stable key.
    const Form forms[] = {
        {4, posA(1), 1},
        {4, "4", 0},
        {4, "uuid:U4", 0},
        {5, posA(2), 0},  // no stable key to carry to
        {6, posA(3), 0},  // full-screen Spaces have no stable key either
        {999, "999", 0},
    };
    for (const Kind& kind : kinds) {
        for (const Form& f : forms) {
            SCOPED_TRACE(std::string(kind.key) + " under " + f.plantedUnder.toStdString());
            kind.plant(f.plantedUnder);
            clearWrites();
            shortcutCallbacks = 0;
            EXPECT_TRUE(kind.found(f.id));
            EXPECT_EQ(writes(kind.key), f.writesOnRead);
            // uuid:U4 must hold the value after a carry-forward or when planted there; with "4"
            // planted it must stay absent.
            EXPECT_EQ(kind.storedUnder("uuid:U4"), f.id == 4 && (f.writesOnRead || f.plantedUnder == "uuid:U4"));
            EXPECT_TRUE(kind.storedUnder(f.plantedUnder));  // legacy entries stay
            if (QString(kind.key) == "spaceShortcutsByID") {
                EXPECT_EQ(shortcutCallbacks, f.writesOnRead);
            }
            clearWrites();
            EXPECT_TRUE(kind.found(f.id));  // a second read finds it without writing
            EXPECT_EQ(writes(kind.key), 0);
        }
        kind.plant("8");  // another Space's entry is not this one's
        EXPECT_FALSE(kind.found(4));
    }
    // The stable entry wins over the legacy ones.
    s.setSpaceIcons({{"uuid:U4", "stable"}, {"4", "decimal"}, {posA(1), "position"}});
    EXPECT_EQ(s.icon(4), "stable");
    s.setSpaceIcons({{"4", "decimal"}, {posA(1), "position"}});
    EXPECT_EQ(s.icon(4), "decimal");
}

TEST_F(SettingsManagerSpacesTest, NamesToShow) {
    struct Case {
        wendlow::SpaceNameMap stored;
        qint64 id;
        qint64 index;
        std::optional<QString> custom;
        QString shown;
    };
    // A Space with a stable key reads its name there and nowhere else, so "4" and posA(1) are
    // passed over, unlike icons. Space 5 has no stable key and falls back to the decimal and then
    // the position name. Without a custom name the caller's index gives Desktop 4 for the
    // untracked 998, while a full-screen Space shows its app or Fullscreen.
    const Case cases[] = {
        {{}, 4, 1, std::nullopt, "Desktop 1"},
        {{{"uuid:U4", "Work"}}, 4, 1, "Work", "Work"},
        {{{"4", "Old"}, {posA(1), "Older"}}, 4, 1, std::nullopt, "Desktop 1"},  // legacy names wait for the review
        {{{"5", "Mail"}}, 5, 2, "Mail", "Mail"},
        {{{posA(2), "Pos"}}, 5, 2, "Pos", "Pos"},
        {{{"5", "Mail"}, {posA(2), "Pos"}}, 5, 2, "Mail", "Mail"},
        {{{"fullscreen-uuid:F6", "Film"}}, 6, 3, "Film", "Film"},
        {{{"6", "Decimal"}}, 6, 3, std::nullopt, "Fullscreen"},  // only the full-screen key counts
        {{{"7", "Decimal"}}, 7, 4, std::nullopt, "Fullscreen"},  // no UUID, no full-screen key
        {{}, 9, 2, std::nullopt, "Safari"},                    // the running app that owns it
        {{{"fullscreen-uuid:F9", "Cinema"}}, 9, 2, "Cinema", "Cinema"},
        {{{"999", "Gone"}}, 999, 7, "Gone", "Gone"},
        {{}, 998, 4, std::nullopt, "Desktop 4"},
    };
    for (const Case& c : cases) {
        store().setSpaceNames(c.stored);
        EXPECT_EQ(store().customName(c.id), c.custom) << c.id;
        EXPECT_EQ(store().name(c.id, c.index), c.shown) << c.id;
    }
    store().setSpaceNames({});
    // The owner of Space 9 is looked up among the running apps at the time of the call, so the
    // name changes once it is gone.
    desktop().workspace.removeApp(200);
    EXPECT_EQ(store().name(9, 2), "Fullscreen");
}

TEST_F(SettingsManagerSpacesTest, RenamingAStableSpaceAndTheClearingRule) {
    struct Case {
        const char* text;
        std::optional<QString> stored;  // none: the name is cleared
    };
    // The text is trimmed first, tabs and line breaks included. What then begins with "Desktop"
    // and a space is cleared, even Desktop Work; plain Desktop, desktop 3 and Desktop3 do not
    // match and are kept as names.
    const Case cases[] = {
        {"  Work  ", "Work"}, {"\n\tWork \n", "Work"}, {"Desktop", "Desktop"}, {"desktop 3", "desktop 3"},
        {"Desktop3", "Desktop3"}, {"", std::nullopt}, {"   ", std::nullopt}, {"Desktop 3", std::nullopt},
        {"Desktop Work", std::nullopt}, {" Desktop 7 ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        store().setSpaceNames({{"uuid:U4", "Before"}, {"4", "Legacy"}, {posA(1), "Legacy"}, {"5", "Other"}});
        // The list starts in the state opposite to the expected one: uuid:U4 is present where a
        // name will be stored, which must take it out, and absent where the name is cleared, which
        // must append it.
        env().defaults().setValue("explicitlyResetSpaceUUIDs", c.stored ? QVariantList{"uuid:U4", "uuid:U8"} : QVariantList{"uuid:U8"});
        const qint64 version = store().namesVersion();
        const qsizetype events = configuredFields().size();
        clearWrites();

        store().setName(c.text, 4);

        EXPECT_EQ(store().customName(4), c.stored);
        // One rename is one version step, whether it took one write or three.
        EXPECT_EQ(store().namesVersion(), version + 1);
        EXPECT_EQ(configuredFields().size(), events + 1);
        EXPECT_EQ(configuredFields().last(), "name");
        EXPECT_EQ(writes("explicitlyResetSpaceUUIDs"), 1);
        if (c.stored) {
            EXPECT_EQ(writes("spaceNamesByID"), 1);
            EXPECT_TRUE(store().spaceNames().contains("4"));  // a stored name leaves the legacy ones
            EXPECT_EQ(resetList(), QStringList{"uuid:U8"});
        } else {
            EXPECT_EQ(writes("spaceNamesByID"), 3);  // stable, decimal, position
            EXPECT_EQ(store().spaceNames(), (wendlow::SpaceNameMap{{"5", "Other"}}));
            EXPECT_EQ(resetList(), (QStringList{"uuid:U8", "uuid:U4"}));
        }
    }
}

TEST_F(SettingsManagerSpacesTest, RenamingAndResettingSpacesWithoutAStableKey) {
    // With no stable key the name goes under both the decimal and the position key.
    store().setName(" Mail ", 5);
    EXPECT_EQ(store().spaceNames(), (wendlow::SpaceNameMap{{"5", "Mail"}, {posA(2), "Mail"}}));
    store().setName("Film", 6);
    EXPECT_EQ(store().spaceNames().value("fullscreen-uuid:F6"), "Film");
    store().setName("Gone", 999);
    EXPECT_EQ(store().spaceNames().value("999"), "Gone");
    EXPECT_EQ(store().namesVersion(), 3);

    clearWrites();
    // This is refused as a whole: no write, no version step and no event, just the log line.
    store().setName("Movie", 7);  // full-screen without a UUID
    EXPECT_TRUE(env().logContains("[Settings] fullscreen name not saved: no space UUID"));
    EXPECT_EQ(writes("spaceNamesByID"), 0);
    EXPECT_EQ(store().namesVersion(), 3);
    EXPECT_EQ(configuredFields(), (QStringList{"name", "name", "name"}));

    // The clearing rule holds here too and takes out both names of Space 5.
    store().setName("Desktop 2", 5);
    EXPECT_EQ(store().customName(5), std::nullopt);
    EXPECT_FALSE(env().defaults().contains("explicitlyResetSpaceUUIDs"));  // no stable key to list

    store().setSpaceNames({{"uuid:U4", "Work"}, {"4", "Old"}, {posA(1), "Old"}, {"fullscreen-uuid:F6", "Film"}, {"999", "Gone"}});
    const qsizetype events = configuredFields().size();
    clearWrites();
    for (qint64 id : {4, 6, 7, 999}) store().resetName(id);
    EXPECT_TRUE(store().spaceNames().isEmpty());
    // Space 4 has three keys to clear, 6 its full-screen key, 7 none, and 999 the decimal one.
    EXPECT_EQ(writes("spaceNamesByID"), 3 + 1 + 0 + 1);
    EXPECT_EQ(resetList(), QStringList{"uuid:U4"});
    // Three names and one clearing made 4. The four resets add one each, even that of Space 7
    // which wrote nothing; planting the dictionary did not count.
    EXPECT_EQ(store().namesVersion(), 4 + 4);
    EXPECT_EQ(configuredFields().size(), events);  // resetting records nothing
}

TEST_F(SettingsManagerSpacesTest, WritesGoUnderEveryKeyTheSpaceHas) {
    // One write per key, yet the version below moves by one.
    store().setIcon(QString("emoji:🚀"), 4);
    EXPECT_EQ(writes("spaceIconsByID"), 3);
    EXPECT_EQ(store().spaceIcons(), (wendlow::SpaceIconMap{{"4", "emoji:🚀"}, {posA(1), "emoji:🚀"}, {"uuid:U4", "emoji:🚀"}}));
    EXPECT_EQ(store().namesVersion(), 1);

    clearWrites();
    store().setIcon(QString(""), 4);  // the empty icon removes, still counted as a change
    EXPECT_EQ(writes("spaceIconsByID"), 3);
    EXPECT_TRUE(store().spaceIcons().isEmpty());
    EXPECT_EQ(store().namesVersion(), 2);

    store().setColorIndex(5, 6);  // full-screen: decimal and position keys only
    EXPECT_EQ(store().spaceColors(), (wendlow::SpaceColorMap{{"6", 5}, {posA(3), 5}}));
    store().setColorIndex(std::nullopt, 6);
    EXPECT_TRUE(store().spaceColors().isEmpty());
    EXPECT_EQ(configuredFields(), (QStringList{"icon", "icon", "color", "color"}));
    EXPECT_EQ(store().namesVersion(), 2);  // colours do not rename

    shortcutCallbacks = 0;
    store().setShortcut(KeyboardShortcut{18, 0x1000}, 4);
    // The callback fires per key written, not per call, so Space 4 gives three.
    EXPECT_EQ(shortcutCallbacks, 3);
    EXPECT_EQ(store().spaceShortcuts().size(), 3);
    store().setShortcut(std::nullopt, 999);  // unlisted: the decimal key only
    // Removing a chord that was never set still fires for the one key tried.
    EXPECT_EQ(shortcutCallbacks, 4);

    clearWrites();
    store().setInactive(true, 8);
    EXPECT_EQ(store().spaceInactive(), (wendlow::SpaceInactiveMap{{"8", true}, {posB(1), true}, {"uuid:U8", true}}));
    store().setInactive(false, 8);  // unmarking removes instead of storing false
    EXPECT_TRUE(store().spaceInactive().isEmpty());
    EXPECT_EQ(writes("spaceInactiveByID"), 6);
    EXPECT_FALSE(store().isInactive(8));
    // Still the four from icons and colours: chords and inactive marks record no event.
    EXPECT_EQ(configuredFields().size(), 4);
}

TEST_F(SettingsManagerSpacesTest, ColourOfChosenAutomaticNegativeAndExtremeIndexes) {
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    struct Case {
        std::optional<qint64> chosen;
        qint64 position;
        int entry;
        const char* name;
    };
    // An automatic colour wraps after eight entries, so position 9 gives 0 again and 10 gives 1. A
    // chosen index wraps after nine by its magnitude: 20 gives 2, 25 gives 7, -1 gives 1. The
    // lowest qint64 has the magnitude 2^63, which leaves 8 and has no positive qint64 counterpart,
    // so a plain negation would overflow.
    const Case cases[] = {
        {std::nullopt, 1, 0, "Purple"}, {std::nullopt, 8, 7, "Pink"}, {std::nullopt, 9, 0, "Purple"},
        {std::nullopt, 10, 1, "Blue"},  {std::nullopt, 0, 0, "Purple"}, {20, 1, 2, "Teal"},
        {25, 1, 7, "Pink"},             {-1, 1, 1, "Blue"},             {kMin, 1, 8, "Indigo"},
    };
    for (const Case& c : cases) {
        store().setColorIndex(c.chosen, 8);
        EXPECT_EQ(store().colorPaletteIndex(8, c.position), c.entry);
        EXPECT_STREQ(store().color(8, c.position).name, c.name);
    }
    // The last row left kMin chosen for Space 8, so this is still entry 8.
    EXPECT_DOUBLE_EQ(store().color(8, 1).red, 0.35);  // Indigo: 0.35, 0.35, 0.65
    // Stored as given, the lowest value included.
    EXPECT_EQ(storedObject("spaceColorsByID").value("uuid:U8").toInteger(), kMin);
    EXPECT_EQ(nextLaunch()->spaceColors().value("uuid:U8"), kMin);
}

TEST_F(SettingsManagerSpacesTest, EveryPerSpaceWriteIsReadBackByTheNextLaunch) {
    store().setName("Work", 4);
    store().setName("Mail", 5);
    store().setName("Film", 6);
    // This clears rather than names, which puts uuid:U8 in the reset list checked below.
    store().setName("Desktop 1", 8);
    store().setIcon(QString("custom:cat.png"), 5);
    store().setColorIndex(-3, 4);
    store().setShortcut(KeyboardShortcut{19, 0x1800}, 8);
    store().setInactive(true, 999);

    // The stored forms: JSON data for the dictionaries, an array of strings for the reset list.
    for (const char* key : {"spaceNamesByID", "spaceIconsByID", "spaceColorsByID", "spaceShortcutsByID", "spaceInactiveByID"})
        EXPECT_EQ(env().defaults().value(key).metaType().id(), QMetaType::QByteArray) << key;
    EXPECT_EQ(storedObject("spaceNamesByID"), (QJsonObject{{"uuid:U4", "Work"}, {"5", "Mail"}, {posA(2), "Mail"},
                                                            {"fullscreen-uuid:F6", "Film"}}));
    // 6144 is 0x1800 in decimal.
    EXPECT_EQ(storedObject("spaceShortcutsByID").value("uuid:U8"), (QJsonObject{{"keyCode", 19}, {"modifiers", 6144}}));
    EXPECT_EQ(storedObject("spaceInactiveByID"), (QJsonObject{{"999", true}}));
    EXPECT_EQ(env().defaults().value("explicitlyResetSpaceUUIDs").toList(), QVariantList{"uuid:U8"});

    const auto next = nextLaunch();
    EXPECT_EQ(next->spaceNames(), store().spaceNames());
    EXPECT_EQ(next->spaceIcons(), store().spaceIcons());
    EXPECT_EQ(next->spaceColors(), store().spaceColors());
    EXPECT_EQ(next->spaceShortcuts(), store().spaceShortcuts());
    EXPECT_EQ(next->spaceInactive(), store().spaceInactive());
    EXPECT_EQ(next->namesVersion(), 0);  // never stored
}

// One entry of the wrong kind costs only itself: the good entries are read, the bad one is
// named in the log, and the next save keeps the good ones.
TEST_F(SettingsManagerSpacesTest, ABadEntryIsSkippedAndTheGoodOnesAreRead) {
    const QByteArray automation = R"({"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","type":"runScript","trigger":"manual","enabled":true,"config":{}})";
    // The rows are built so that the count comes to two: good entries, or for nested dictionaries
    // the good inner entries of "4" plus the surviving outer keys, 1 + 1. A colour of 2.5 and an
    // inactive mark of 1 are unreadable, but false is a readable mark and counts.
    const struct {
        const char* key;
        QByteArray stored;
        std::function<int(const SettingsManager&)> count;
        // The path of the bad entry: a plain key, 4[1] for the second list item, 4.Bad for a name
        // inside a Space, joined by commas in one log line.
        const char* skipped;
    } cases[] = {
        {"spaceNamesByID", R"({"uuid:A":"Mail","uuid:B":5,"uuid:C":"Work"})", [](auto& m) { return int(m.spaceNames().size()); }, "uuid:B"},
        {"spaceIconsByID", R"({"uuid:A":"emoji:x","uuid:B":null,"uuid:C":"mail"})", [](auto& m) { return int(m.spaceIcons().size()); }, "uuid:B"},
        {"spaceColorsByID", R"({"uuid:A":3,"uuid:B":"red","uuid:C":2.5,"uuid:D":4})", [](auto& m) { return int(m.spaceColors().size()); }, "uuid:B, uuid:C"},
        {"spaceInactiveByID", R"({"uuid:A":true,"uuid:B":1,"uuid:C":false})", [](auto& m) { return int(m.spaceInactive().size()); }, "uuid:B"},
        {"spaceShortcutsByID", R"({"uuid:A":{"keyCode":18,"modifiers":256},"uuid:B":{"keyCode":"x"},"uuid:C":{"keyCode":19,"modifiers":512}})",
         [](auto& m) { return int(m.spaceShortcuts().size()); }, "uuid:B"},
        {"spaceAutomationsByID", "{\"4\":[" + automation + ",{\"id\":1}],\"5\":7}",
         [](auto& m) { return int(m.spaceAutomations().value("4").size() + m.spaceAutomations().size()); }, "4[1], 5"},
        {"spaceGroupMetaByID", R"({"4":{"Go":"Start","Bad":false},"5":[]})",
         [](auto& m) { return int(m.spaceGroupMeta().value("4").size() + m.spaceGroupMeta().size()); }, "4.Bad, 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Drops what earlier rows logged, so a match below comes from this load.
        env().clearCaptured();
        env().defaults().setValue(c.key, c.stored);
        const auto next = nextLaunch();
        EXPECT_EQ(c.count(*next), 2);
        EXPECT_TRUE(env().logContains(QStringLiteral("[Settings] Skipped unreadable entries of %1: %2").arg(c.key, c.skipped)));
    }

    // The next change writes the good entries back with it.
    env().defaults().setValue("spaceNamesByID", QByteArray(R"({"uuid:A":"Mail","uuid:B":5})"));
    const auto next = nextLaunch();
    // The names start from what was loaded, so the unreadable entry is already missing and the
    // save drops uuid:B from the stored data for good.
    next->setSpaceNames([&] {
        wendlow::SpaceNameMap names = next->spaceNames();
        names.insert("uuid:C", "New");
        return names;
    }());
    EXPECT_EQ(QJsonDocument::fromJson(nextDesktop().platform().defaults->standard().dataValue("spaceNamesByID")).object(),
              (QJsonObject{{"uuid:A", "Mail"}, {"uuid:C", "New"}}));
}

}  // namespace
