/*
 * Exercises the settings store against a simulated desktop and a defaults database kept in a file.
 * Most tests put values into that database, construct a store, which loads them in its
 * constructor, and compare what its getters return. Others assign through the setters and check
 * the stored value, the signals and the calls that reach neighbouring managers. Many of those
 * calls are queued, so the tests run the pending work before looking for them. Tables of cases use
 * small reader functions that turn getters of different types into one comparable variant. First
 * launch, login item and migration tests depend on flags in the same database, so others mark the
 * app as launched before.
 */
#include "services/settings/SettingsManager.h"

#include "platform/FileDefaults.h"
#include "services/core/Shared.h"
#include "support/TestEnvironment.h"
#include "support/fakes/FakeMissionControlLabelsManager.h"
#include "support/fakes/FakeNotchSpacePanelManager.h"
#include "support/fakes/FakeSpaceNoteWindowController.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <cmath>
#include <functional>
#include <limits>

using namespace wendlow;
using platform::LoginItems;
using platform::sim::SimDesktop;

namespace WENDLOW_UNIT {

using Read = std::function<QVariant(const SettingsManager&)>;

// Settings reduced to one comparable value: enumerations by raw value, colours as hex text.
template <class E>
Read enumOf(E (SettingsManager::*get)() const) {
    // Captures the member pointer by value, which lets a table row keep the reader and apply it
    // later to whichever store the test has built.
    return [get](const SettingsManager& s) { return QVariant(rawValue((s.*get)())); };
}
Read colorOf(RGBColor (SettingsManager::*get)() const) {
    // The hex text carries red, green and blue but no alpha, so colours that differ only in alpha
    // compare as equal here.
    return [get](const SettingsManager& s) { return QVariant(hexString((s.*get)())); };
}
template <class T>
Read valueOf(T (SettingsManager::*get)() const) {
    // Keeps the getter's own type inside the variant, so a double setting is compared as a double
    // and a 64-bit one as a 64-bit integer.
    return [get](const SettingsManager& s) { return QVariant::fromValue((s.*get)()); };
}

// A bare literal such as 5 would make an int variant. Several tests compare the meta type as well
// as the value, so whole numbers have to go in as qint64.
QVariant integer(qint64 v) { return QVariant::fromValue<qint64>(v); }

class SettingsManagerTest : public test::WendlowTest {
protected:
    platform::Defaults& stored() { return env().defaults(); }
    // Gives the path of the file behind the defaults database. Tests use it to plant contents
    // before a store exists, or to read back what was flushed without going through the store
    // under test.
    QString settingsFile() const {
        return QDir(platform::UserFolders::fromEnvironment().preferences).filePath("com.corvalen.wendlow.json");
    }
    // Keeps the first-launch registration out of tests that are about something else.
    void markLaunchedBefore() { stored().setValue("launchAtLoginConfigured", true); }
    // Returns an empty list as long as the labels double is not installed, so it can be called in
    // any test. The other two doubles have no such guard: tests that use them directly must call
    // installNeighbours() first.
    QStringList labelCalls() { return labels_ ? labels_->calls : QStringList(); }
    // The neighbours that follow the store, as recording doubles.
    void installNeighbours() {
        labels_ = &test::FakeMissionControlLabelsManager::install();
        panels_ = &test::FakeNotchSpacePanelManager::install();
        notes_ = &test::FakeSpaceNoteWindowController::install();
    }
    // These point at the doubles that install() hands out by reference. The fixture does not own
    // them and must not delete them.
    test::FakeMissionControlLabelsManager* labels_ = nullptr;
    test::FakeNotchSpacePanelManager* panels_ = nullptr;
    test::FakeSpaceNoteWindowController* notes_ = nullptr;
};

// --- Loading ----------------------------------------------------------------------------

TEST_F(SettingsManagerTest, FreshDatabaseYieldsEveryDefault) {
    QSignalSpy appearance(&SettingsManager::shared(), &SettingsManager::appearanceDidChange);
    const SettingsManager& s = SettingsManager::shared();
    // The name column only labels a failing row. Text in the expected column becomes a QString in
    // the variant, which is why enumerations are compared by their raw text and colours by their
    // hex form.
    const struct {
        const char* name;
        Read read;
        QVariant expected;
    } defaults[] = {
        {"hideDimmedSpaces", valueOf(&SettingsManager::hideDimmedSpaces), false},
        {"noteNubsEnabled", valueOf(&SettingsManager::noteNubsEnabled), true},
        {"colorBadgesEnabled", valueOf(&SettingsManager::colorBadgesEnabled), true},
        {"showMenuBarLabel", valueOf(&SettingsManager::showMenuBarLabel), true},
        {"keepPopupOpenOnArrowNav", valueOf(&SettingsManager::keepPopupOpenOnArrowNav), false},
        {"showRecentTab", valueOf(&SettingsManager::showRecentTab), false},
        {"quickSwitcherTips", valueOf(&SettingsManager::quickSwitcherTips), true},
        {"fullSpaceNames", valueOf(&SettingsManager::fullSpaceNames), false},
        {"showLastSpaceRow", valueOf(&SettingsManager::showLastSpaceRow), true},
        {"showOnlyCurrentDisplaySpaces", valueOf(&SettingsManager::showOnlyCurrentDisplaySpaces), false},
        {"showSpaceBar", valueOf(&SettingsManager::showSpaceBar), false},
        {"notchSpacesEnabled", valueOf(&SettingsManager::notchSpacesEnabled), true},
        {"topBarBelowMenuBar", valueOf(&SettingsManager::topBarBelowMenuBar), false},
        {"dragToSwitchEnabled", valueOf(&SettingsManager::dragToSwitchEnabled), true},
        {"dragToSwitchTipShown", valueOf(&SettingsManager::dragToSwitchTipShown), false},
        {"dragSwitchOnHover", valueOf(&SettingsManager::dragSwitchOnHover), false},
        {"dragSwitchHoverDelay", valueOf(&SettingsManager::dragSwitchHoverDelay), 500.0},
        {"dragSwitchModifier", enumOf(&SettingsManager::dragSwitchModifier), "⇧ Shift"},
        {"dragSwitchToggleMode", valueOf(&SettingsManager::dragSwitchToggleMode), true},
        {"missionControlLabelsEnabled", valueOf(&SettingsManager::missionControlLabelsEnabled), true},
        {"mcLabelsFullScreen", valueOf(&SettingsManager::mcLabelsFullScreen), false},
        {"mcCurrentMarker", enumOf(&SettingsManager::mcCurrentMarker), "label"},
        {"mcLabelsIconStyle", enumOf(&SettingsManager::mcLabelsIconStyle), "off"},
        {"mcLabelsCoverDesktopNames", valueOf(&SettingsManager::mcLabelsCoverDesktopNames), false},
        {"mcLabelsHideLargeLabels", valueOf(&SettingsManager::mcLabelsHideLargeLabels), true},
        {"mcPreviewBordersEnabled", valueOf(&SettingsManager::mcPreviewBordersEnabled), true},
        {"mcPreviewBorderWidth", valueOf(&SettingsManager::mcPreviewBorderWidth), 3.0},
        {"mcLabelsShowIndex", valueOf(&SettingsManager::mcLabelsShowIndex), false},
        {"mcLabelsUseSpaceColor", valueOf(&SettingsManager::mcLabelsUseSpaceColor), true},
        {"mcLabelsPosition", enumOf(&SettingsManager::mcLabelsPosition), "Bottom"},
        {"mcLabelsBgColor", colorOf(&SettingsManager::mcLabelsBgColor), "#000000"},
        {"mcLabelsBgOpacity", valueOf(&SettingsManager::mcLabelsBgOpacity), 1.0},
        {"mcLabelsFontScale", valueOf(&SettingsManager::mcLabelsFontScale), 1.1},
        {"mcLabelsFontColor", colorOf(&SettingsManager::mcLabelsFontColor), "#FFFFFF"},
        {"mcLabelsHideStrategy", enumOf(&SettingsManager::mcLabelsHideStrategy), "IsHidden only"},
        {"mcLabelsDetectionMethod", enumOf(&SettingsManager::mcLabelsDetectionMethod), "Layer 18"},
        {"mcLabelsShowCurrentSpace", valueOf(&SettingsManager::mcLabelsShowCurrentSpace), true},
        {"showAllSpacesInMenuBar", valueOf(&SettingsManager::showAllSpacesInMenuBar), false},
        {"allSpacesMenuBarShape", enumOf(&SettingsManager::allSpacesMenuBarShape), "Circles"},
        {"allSpacesShowNumbers", valueOf(&SettingsManager::allSpacesShowNumbers), false},
        {"minimalMenuBarIcon", valueOf(&SettingsManager::minimalMenuBarIcon), false},
        {"minimalMenuBarIconMultiDisplayOnly", valueOf(&SettingsManager::minimalMenuBarIconMultiDisplayOnly), false},
        {"allSpacesNameLetters", valueOf(&SettingsManager::allSpacesNameLetters), integer(0)},
        {"allSpacesMaxWidth", valueOf(&SettingsManager::allSpacesMaxWidth), integer(250)},
        {"menuBarMaxHeight", valueOf(&SettingsManager::menuBarMaxHeight), integer(0)},
        {"appearanceMode", enumOf(&SettingsManager::appearanceMode), "System"},
        {"lastPickerViewMode", valueOf(&SettingsManager::lastPickerViewMode), "all"},
        {"namesVersion", valueOf(&SettingsManager::namesVersion), integer(0)},
    };
    for (const auto& d : defaults) EXPECT_EQ(d.read(s), d.expected) << d.name;
    EXPECT_TRUE(s.spaceNames().isEmpty() && s.spaceIcons().isEmpty() && s.spaceColors().isEmpty() &&
                s.spaceInactive().isEmpty() && s.spaceAutomations().isEmpty() && s.spaceGroupMeta().isEmpty());
    EXPECT_FALSE(s.onShortcutsChanged);
    EXPECT_TRUE(s.storageError().isEmpty());

    // Defaults are not written back: only the one-time flags are stored.
    QStringList keys = stored().keys();
    // Sorted so that the comparison does not depend on the order in which the database lists its
    // keys.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"didMigrateSandboxData", "launchAtLoginConfigured"}));
    // The first launch registers the login item; the appearance was applied once.
    EXPECT_TRUE(s.launchAtLogin());
    // Nothing marked the app as launched before, so building the store took the first-launch path
    // and registered exactly once.
    EXPECT_EQ(desktop().loginItems.registerCalls(), 1);
    EXPECT_EQ(env().printedLines(), QStringList{"[Settings] Registered app for launch at login"});
    EXPECT_EQ(desktop().appearance.appAppearance(), platform::AppAppearance::System);
    EXPECT_FALSE(SettingsManager::relaunchRequested());
}

// Loads one stored value per row and checks two things: what the getter makes of it, and that
// loading leaves the stored value as it was, even when it could not be used.
TEST_F(SettingsManagerTest, StoredValuesLoadByTheRuleOfTheirFormAndStayStored) {
    markLaunchedBefore();
    const QByteArray automationJson =
        R"({"5":[{"id":"6F1C2D3E-4A5B-4C6D-8E9F-A0B1C2D3E4F5","type":"launchApp","trigger":"onEnter","enabled":true,"config":{}}]})";
    auto firstAutomationTrigger = [](const SettingsManager& s) {
        // An empty list becomes an invalid variant, which is what the row with the unknown trigger
        // "onArrive" expects: the automation is not loaded with some substitute trigger.
        const auto list = s.automations(5);
        return list.isEmpty() ? QVariant() : QVariant(rawValue(list.first().trigger));
    };
    // A missing key gives an empty string, so the rows with corrupt or wrongly typed JSON can
    // expect "".
    auto nameOf = [](const SettingsManager& s) { return QVariant(s.spaceNames().value("uuid:A")); };
    // The fallback of -1 shows that there is no entry for "a". The fractional 1.5 ends there,
    // while the lowest 64-bit number must come through exactly.
    auto colorIndex = [](const SettingsManager& s) { return QVariant::fromValue(s.spaceColors().value("a", -1)); };
    auto groupCount = [](const SettingsManager& s) { return QVariant::fromValue(s.spaceGroupMeta().size()); };

    const struct {
        const char* key;
        // The kind matters as much as the value. A hover delay stored as the double 250.0 loads as
        // 250, whereas the integer 250 and the text "250" both leave the default of 500. Integer
        // settings are more lenient: the text "120" loads as 120, and the double 22.7 is cut to
        // 22.
        QVariant storedValue;
        Read read;
        // Where this equals the setting's default, the stored value was dropped. The border width
        // is held between 1 and 8, so 12 gives 8 and 0.5 gives 1, but NaN and minus infinity go
        // back to the default 3 instead of to a limit. A maximum width of 0 or -5 gives the
        // default 250. The malformed colour "#12345" reads as black even for the font, whose
        // default is white, while a colour stored as a number is dropped in favour of that white.
        QVariant expected;
    } cases[] = {
        // Boolean with default: only a Boolean counts.
        {"noteNubsEnabled", false, valueOf(&SettingsManager::noteNubsEnabled), false},
        {"noteNubsEnabled", "false", valueOf(&SettingsManager::noteNubsEnabled), true},
        {"noteNubsEnabled", integer(0), valueOf(&SettingsManager::noteNubsEnabled), true},
        {"showRecentTab", true, valueOf(&SettingsManager::showRecentTab), true},
        // Boolean, absent is false: converted as the defaults database converts.
        {"hideDimmedSpaces", "YES", valueOf(&SettingsManager::hideDimmedSpaces), true},
        {"hideDimmedSpaces", integer(1), valueOf(&SettingsManager::hideDimmedSpaces), true},
        {"hideDimmedSpaces", QByteArray("1"), valueOf(&SettingsManager::hideDimmedSpaces), false},
        // The labels switch reads any stored kind.
        {"missionControlLabelsEnabled", integer(0), valueOf(&SettingsManager::missionControlLabelsEnabled), false},
        {"missionControlLabelsEnabled", "0", valueOf(&SettingsManager::missionControlLabelsEnabled), false},
        {"missionControlLabelsEnabled", "yes", valueOf(&SettingsManager::missionControlLabelsEnabled), true},
        {"missionControlLabelsEnabled", QByteArray("x"), valueOf(&SettingsManager::missionControlLabelsEnabled), false},
        // Doubles: only a double counts; nothing is limited but the border width.
        {"dragSwitchHoverDelay", 250.0, valueOf(&SettingsManager::dragSwitchHoverDelay), 250.0},
        {"dragSwitchHoverDelay", integer(250), valueOf(&SettingsManager::dragSwitchHoverDelay), 500.0},
        {"dragSwitchHoverDelay", "250", valueOf(&SettingsManager::dragSwitchHoverDelay), 500.0},
        {"mcLabelsBgOpacity", 7.5, valueOf(&SettingsManager::mcLabelsBgOpacity), 7.5},
        {"mcPreviewBorderWidth", 12.0, valueOf(&SettingsManager::mcPreviewBorderWidth), 8.0},
        {"mcPreviewBorderWidth", 0.5, valueOf(&SettingsManager::mcPreviewBorderWidth), 1.0},
        {"mcPreviewBorderWidth", 5.5, valueOf(&SettingsManager::mcPreviewBorderWidth), 5.5},
        {"mcPreviewBorderWidth", std::nan(""), valueOf(&SettingsManager::mcPreviewBorderWidth), 3.0},
        {"mcPreviewBorderWidth", -HUGE_VAL, valueOf(&SettingsManager::mcPreviewBorderWidth), 3.0},
        {"mcPreviewBorderWidth", integer(5), valueOf(&SettingsManager::mcPreviewBorderWidth), 3.0},
        // Integers.
        {"allSpacesMaxWidth", integer(0), valueOf(&SettingsManager::allSpacesMaxWidth), integer(250)},
        {"allSpacesMaxWidth", integer(-5), valueOf(&SettingsManager::allSpacesMaxWidth), integer(250)},
        {"allSpacesMaxWidth", integer(300), valueOf(&SettingsManager::allSpacesMaxWidth), integer(300)},
        {"allSpacesMaxWidth", "120", valueOf(&SettingsManager::allSpacesMaxWidth), integer(120)},
        {"menuBarMaxHeight", 22.7, valueOf(&SettingsManager::menuBarMaxHeight), integer(22)},
        {"allSpacesNameLetters", std::nan(""), valueOf(&SettingsManager::allSpacesNameLetters), integer(0)},
        // Enumerations: exact raw values only.
        {"mcLabelsPosition", "bottom", enumOf(&SettingsManager::mcLabelsPosition), "Bottom"},
        {"mcLabelsPosition", "Top", enumOf(&SettingsManager::mcLabelsPosition), "Top"},
        {"dragSwitchModifier", "⇧Shift", enumOf(&SettingsManager::dragSwitchModifier), "⇧ Shift"},
        {"dragSwitchModifier", "⌘ Cmd", enumOf(&SettingsManager::dragSwitchModifier), "⌘ Cmd"},
        {"mcLabelsHideStrategy", integer(2), enumOf(&SettingsManager::mcLabelsHideStrategy), "IsHidden only"},
        {"appearanceMode", "Dark", enumOf(&SettingsManager::appearanceMode), "Dark"},
        {"allSpacesMenuBarShape", "none", enumOf(&SettingsManager::allSpacesMenuBarShape), "Circles"},
        // Colours.
        {"mcLabelsBgColorHex", "#FF8000", colorOf(&SettingsManager::mcLabelsBgColor), "#FF8000"},
        {"mcLabelsBgColorHex", "#12345", colorOf(&SettingsManager::mcLabelsBgColor), "#000000"},
        {"mcLabelsFontColorHex", "#12345", colorOf(&SettingsManager::mcLabelsFontColor), "#000000"},
        {"mcLabelsFontColorHex", integer(0xFF0000), colorOf(&SettingsManager::mcLabelsFontColor), "#FFFFFF"},
        // Strings.
        {"lastPickerViewMode", "whatever", valueOf(&SettingsManager::lastPickerViewMode), "whatever"},
        {"lastPickerViewMode", integer(3), valueOf(&SettingsManager::lastPickerViewMode), "all"},
        // Per-Space JSON: right kind, corrupt, wrong kind.
        {"spaceNamesByID", QByteArray(R"({"uuid:A":"Mail"})"), nameOf, "Mail"},
        {"spaceNamesByID", QByteArray(R"({"uuid:A":"Ma)"), nameOf, ""},
        {"spaceNamesByID", QByteArray(R"({"uuid:A":7})"), nameOf, ""},
        {"spaceNamesByID", R"({"uuid:A":"Mail"})", nameOf, ""},
        {"spaceColorsByID", QByteArray(R"({"a":-9223372036854775808})"), colorIndex,
         integer(std::numeric_limits<qint64>::min())},
        {"spaceColorsByID", QByteArray(R"({"a":1.5})"), colorIndex, integer(-1)},
        {"spaceAutomationsByID", QByteArray(automationJson), firstAutomationTrigger, "onEnter"},
        {"spaceAutomationsByID", QByteArray(automationJson).replace("onEnter", "onArrive"), firstAutomationTrigger,
         QVariant()},
        {"spaceGroupMetaByID", QByteArray(R"({"5":{"Morning":"Coffee"}})"), groupCount, QVariant::fromValue(qsizetype(1))},
        {"spaceGroupMetaByID", QByteArray(R"({"5":["Morning"]})"), groupCount, QVariant::fromValue(qsizetype(0))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.storedValue.toString().toStdString());
        stored().setValue(c.key, c.storedValue);
        // A store of its own for each row, built after the value is in place, because the loading
        // under test happens in the constructor. The shared store would load only once.
        SettingsManager store(env().platform());
        EXPECT_EQ(c.read(store), c.expected);
        // An unusable value is not repaired or removed.
        const QVariant after = stored().value(c.key);
        // Compared separately because variants holding different number types can still be equal,
        // for instance the integer 5 and the double 5.0. A load that rewrote the value in another
        // kind would otherwise go unnoticed.
        EXPECT_EQ(after.metaType(), c.storedValue.metaType());
        // NaN is not equal to itself, so that row needs a check of its own.
        if (c.storedValue.metaType().id() == QMetaType::Double && std::isnan(c.storedValue.toDouble()))
            EXPECT_TRUE(std::isnan(after.toDouble()));
        else
            EXPECT_EQ(after, c.storedValue);
        // Clears the key so that this row's value cannot influence the rows for other settings.
        stored().remove(c.key);
    }
}

// A stored value the load drops or limits is named in the log; one it reads as it is, is not.
TEST_F(SettingsManagerTest, DroppedAndLimitedValuesAreLogged) {
    const auto integer = [](qint64 v) { return QVariant::fromValue(v); };
    const struct {
        const char* key;
        QVariant storedValue;
        // The message for a dropped value names its stored type, so a 64-bit integer appears as
        // qlonglong. The message for a limited value gives both numbers: 12 was found and 8 is
        // used.
        QString logged;  // empty: nothing is said
    } cases[] = {
        {"noteNubsEnabled", "false", "Dropped the stored value of noteNubsEnabled (QString \"false\")"},
        {"dragSwitchHoverDelay", integer(250), "Dropped the stored value of dragSwitchHoverDelay (qlonglong \"250\")"},
        {"mcLabelsPosition", "bottom", "Dropped the stored value of mcLabelsPosition (QString \"bottom\")"},
        {"mcLabelsFontColorHex", integer(7), "Dropped the stored value of mcLabelsFontColorHex (qlonglong \"7\")"},
        {"mcPreviewBorderWidth", 12.0, "The stored value of mcPreviewBorderWidth (\"12\") is out of range; using \"8\""},
        {"mcPreviewBorderWidth", 5.5, ""},
        {"dragSwitchHoverDelay", 250.0, ""},
        {"mcLabelsPosition", "Top", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.storedValue.toString().toStdString());
        // Some keys occur in two rows, first with a value that is logged and later with one that
        // is not. Without clearing, the line about 12 would still be there when 5.5 is checked.
        env().clearCaptured();
        stored().setValue(c.key, c.storedValue);
        SettingsManager store(env().platform());
        // The key followed by a space and an opening bracket occurs in both kinds of message, so
        // this one pattern rules out a dropped as well as a limited value.
        if (c.logged.isEmpty()) EXPECT_FALSE(env().logContains(QStringLiteral(" %1 (").arg(c.key)));
        else EXPECT_TRUE(env().logContains(c.logged));
        stored().remove(c.key);
    }
}

// The older mcLabelsUseIcon switch counts only when no valid style is stored. "IconOnly" is not an
// exact raw value, so the switch decides and gives iconOnly. "off" is valid and wins although the
// switch is true.
TEST_F(SettingsManagerTest, LegacyIconSwitchDecidesOnlyWithoutAValidStyle) {
    markLaunchedBefore();
    const struct {
        QVariant style;
        QVariant useIcon;
        MCLabelIconStyle expected;
    } cases[] = {
        {QVariant(), true, MCLabelIconStyle::iconOnly},
        {QVariant(), false, MCLabelIconStyle::off},
        {QVariant(), QVariant(), MCLabelIconStyle::off},
        {"IconOnly", true, MCLabelIconStyle::iconOnly},
        {"iconAndName", true, MCLabelIconStyle::iconAndName},
        {"off", true, MCLabelIconStyle::off},
    };
    for (const auto& c : cases) {
        // An invalid variant stands for an absent setting here. The check after loading expects to
        // read the same invalid variant back, so the style worked out from the old switch must not
        // be stored.
        stored().setValue("mcLabelsIconStyle", c.style);
        stored().setValue("mcLabelsUseIcon", c.useIcon);
        SettingsManager store(env().platform());
        EXPECT_EQ(store.mcLabelsIconStyle(), c.expected) << c.style.toString().toStdString();
        EXPECT_EQ(stored().value("mcLabelsIconStyle"), c.style);  // nothing written
    }
}

TEST_F(SettingsManagerTest, DetectionMethodMovesToTheShieldFromVersion27) {
    markLaunchedBefore();
    // From version 27 on, with an overview, each listed value ends as exposeShield. The log line
    // appears only where a valid, different method was replaced: "Layer 18" is logged, while
    // "layer 18" is no exact raw value and counts as nothing stored. "Expose Shield" needs no
    // change and is not logged either.
    const struct {
        int osMajor;
        bool overview;  // the desktop has an overview of its Spaces
        QVariant storedMethod;
        MCDetectionMethod expected;
        bool logged;
    } cases[] = {
        {26, true, QVariant(), MCDetectionMethod::layer18, false},
        {27, true, QVariant(), MCDetectionMethod::exposeShield, false},
        {27, true, "layer 18", MCDetectionMethod::exposeShield, false},
        {27, true, "Layer 18", MCDetectionMethod::exposeShield, true},
        {28, true, "Force ON", MCDetectionMethod::exposeShield, true},
        {27, true, "Expose Shield", MCDetectionMethod::exposeShield, false},
        {26, true, "Layer 20 (Dock)", MCDetectionMethod::layer20, false},
        // Without an overview the version says nothing about it.
        {27, false, QVariant(), MCDetectionMethod::layer18, false},
        {27, false, "Layer 18", MCDetectionMethod::layer18, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedMethod.toString().toStdString() + " on " + std::to_string(c.osMajor) +
                     (c.overview ? "" : " without overview"));
        // Necessary because "Layer 18" on version 27 occurs twice: the first time it must be
        // logged, and in the last row, without an overview, it must not. A line left from the
        // earlier row would fail the later one.
        env().clearCaptured();
        desktop().system.setOSVersion("Sim", c.osMajor);
        desktop().capabilities.edit([&](platform::CapabilityValues& v) { v.hasDesktopOverview = c.overview; });
        stored().setValue("mcLabelsDetectionMethod", c.storedMethod);
        SettingsManager store(env().platform());
        EXPECT_EQ(store.mcLabelsDetectionMethod(), c.expected);
        const QString line = "[Settings] Migrated MC detection method " + c.storedMethod.toString() +
                             " -> exposeShield for macOS 27+";
        EXPECT_EQ(env().logLines().contains(line), c.logged) << env().logLines().join('\n').toStdString();
        // The move happens in the loaded value alone; the user's stored choice stays, so the same
        // decision is taken again at the next load.
        EXPECT_EQ(stored().value("mcLabelsDetectionMethod"), c.storedMethod);
    }
}

// The repair applies when three things hold together: the trigger is onEnter, the type name is
// exactly "Focus Music", and the script opens the playlist. Each of the last three rows breaks one
// of these conditions and must be left alone.
TEST_F(SettingsManagerTest, FocusMusicAutomationsThatOpenThePlaylistAreRepaired) {
    markLaunchedBefore();
    auto focus = [](AutomationTrigger trigger, const QString& script, const QString& typeName = "Focus Music") {
        SpaceAutomation a;
        a.id = QUuid::createUuid();
        a.type = AutomationType::runScript;
        a.trigger = trigger;
        a.config = {{"typeName", typeName}, {"script", script}};
        return a;
    };
    const QString opener = "open 'spotify:playlist:x'";
    const struct {
        SpaceAutomation automation;
        bool repaired;
    } cases[] = {
        {focus(AutomationTrigger::onEnter, opener), true},
        {focus(AutomationTrigger::onExit, opener), false},
        {focus(AutomationTrigger::onEnter, "osascript -e 'play'"), false},
        {focus(AutomationTrigger::onEnter, opener, "Focus music"), false},
    };
    for (const auto& c : cases) {
        // Kept as encoded bytes so that an automation that needs no repair can be shown to be
        // stored byte for byte as before, not merely with equal contents.
        const QByteArray before = encodeAutomationMap({{"7", {c.automation}}});
        stored().setValue("spaceAutomationsByID", before);
        SettingsManager store(env().platform());
        // value(0) gives a default automation if the list is empty, so a failed load shows up as a
        // wrong script instead of an invalid access.
        const QString script = store.automations(7).value(0).config.value("script");
        if (c.repaired) {
            EXPECT_TRUE(script.startsWith("tell application \"Spotify\"\n    if player state is not playing then\n"));
            EXPECT_TRUE(script.contains("play track \"spotify:playlist:" + focusPlaylistID + "\"\n    end if\nend tell"));
            // Unlike the change of detection method, this repair is written back. Both sides are
            // compared in decoded form, so the order of members in the JSON text does not matter.
            EXPECT_EQ(decodeAutomationMap(stored().dataValue("spaceAutomationsByID")), store.spaceAutomations());
        } else {
            EXPECT_EQ(script, c.automation.config.value("script"));
            EXPECT_EQ(stored().dataValue("spaceAutomationsByID"), before);
        }
    }
}

// Plants a settings file that is not JSON and starts on it. The contents must survive under
// another name, the store must report the error and run on defaults, and later assignments must
// reach a readable file again.
TEST_F(SettingsManagerTest, UnreadableSettingsFileIsKeptAsideAndTheAppSavesAfresh) {
    const QByteArray garbage = "{ this is not the settings file";
    // Opening a QFile for writing does not create missing folders, so the path has to exist first.
    QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
    {
        // The inner scope closes the file, which puts its contents on disk before the restarted
        // desktop reads them.
        QFile f(settingsFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    // A second desktop on the same folders stands for a new start of the app: it has to read the
    // file again instead of using what env() already holds.
    SimDesktop restarted(SimDesktop::Clock::Virtual, env().platform().folders);
    // Three old keys would be enough to set off the migration, so the missing relaunch request
    // further down shows that it was held back.
    restarted.system.setLegacyContainerPreferences(QVariantMap{{"a", 1}, {"b", 2}, {"c", 3}});
    SettingsManager store(restarted.platform());

    const QString aside = restarted.platform().defaults->standard().keptAsidePath();
    EXPECT_FALSE(store.storageError().isEmpty());
    EXPECT_TRUE(env().logContains("[Settings] Could not read the settings file"));
    EXPECT_TRUE(env().logContains(aside));
    QFile copy(aside);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The copy must match the planted bytes exactly; nothing is trimmed or reformatted on the way.
    EXPECT_EQ(copy.readAll(), garbage);
    EXPECT_TRUE(store.noteNubsEnabled());
    // No login item forced on and no migration: whether this is the first launch is unknown.
    EXPECT_EQ(restarted.loginItems.registerCalls(), 0);
    EXPECT_FALSE(SettingsManager::relaunchRequested());

    // What the user does now is saved as usual.
    store.setHideDimmedSpaces(true);
    // Writes pending changes to disk, since the next line opens the file through a separate
    // FileDefaults that knows only what has been written.
    ASSERT_TRUE(restarted.platform().defaults->flush());
    EXPECT_TRUE(platform::FileDefaults(settingsFile()).boolValue("hideDimmedSpaces"));
}

// --- Write-through ----------------------------------------------------------------------

TEST_F(SettingsManagerTest, EveryAssignmentIsStoredInItsKindAndSurvivesARestart) {
    SettingsManager& s = SettingsManager::shared();
    SpaceAutomation automation;
    automation.id = QUuid::createUuid();
    automation.trigger = AutomationTrigger::manual;
    automation.config = {{"group", "Setup"}};

    const struct {
        const char* key;
        std::function<void(SettingsManager&)> assign;
        // The setter stores what it is given without limiting it; limits apply when loading. A
        // border width of 12 is stored as 12 and read back as 8, and a maximum width of -5 is
        // stored as -5 and read back as 250. For colours, 0.7 times 255 is about 178.5 and is
        // stored as B3, which is 179, and an alpha of 4/255 leaves no trace in the text.
        QVariant expected;  // as stored, of the stored kind
        Read read;          // what a new store reads back
        QVariant readBack;
    } cases[] = {
        {"hideDimmedSpaces", [](auto& m) { m.setHideDimmedSpaces(true); }, true,
         valueOf(&SettingsManager::hideDimmedSpaces), true},
        {"noteNubsEnabled", [](auto& m) { m.setNoteNubsEnabled(false); }, false,
         valueOf(&SettingsManager::noteNubsEnabled), false},
        {"showSpaceBar", [](auto& m) { m.setShowSpaceBar(true); }, true, valueOf(&SettingsManager::showSpaceBar), true},
        {"dragSwitchHoverDelay", [](auto& m) { m.setDragSwitchHoverDelay(-20.5); }, -20.5,
         valueOf(&SettingsManager::dragSwitchHoverDelay), -20.5},
        {"dragSwitchModifier", [](auto& m) { m.setDragSwitchModifier(DragSwitchModifier::option); }, "⌥ Option",
         enumOf(&SettingsManager::dragSwitchModifier), "⌥ Option"},
        {"missionControlLabelsEnabled", [](auto& m) { m.setMissionControlLabelsEnabled(false); }, false,
         valueOf(&SettingsManager::missionControlLabelsEnabled), false},
        {"mcPreviewBorderWidth", [](auto& m) { m.setMcPreviewBorderWidth(12.0); }, 12.0,
         valueOf(&SettingsManager::mcPreviewBorderWidth), 8.0},
        {"mcLabelsHideStrategy", [](auto& m) { m.setMcLabelsHideStrategy(MCLabelsHideStrategy::stable); },
         "Stable (alpha + clean binding)", enumOf(&SettingsManager::mcLabelsHideStrategy),
         "Stable (alpha + clean binding)"},
        {"mcLabelsDetectionMethod", [](auto& m) { m.setMcLabelsDetectionMethod(MCDetectionMethod::layer20); },
         "Layer 20 (Dock)", enumOf(&SettingsManager::mcLabelsDetectionMethod), "Layer 20 (Dock)"},
        {"mcLabelsBgColorHex", [](auto& m) { m.setMcLabelsBgColor(RGBColor{0.7, 0.2, 0.0, 1.0}); }, "#B33300",
         colorOf(&SettingsManager::mcLabelsBgColor), "#B33300"},
        {"mcLabelsFontColorHex", [](auto& m) { m.setMcLabelsFontColor(RGBColor{1 / 255.0, 2 / 255.0, 3 / 255.0, 4 / 255.0}); }, "#010203",
         colorOf(&SettingsManager::mcLabelsFontColor), "#010203"},
        {"allSpacesMaxWidth", [](auto& m) { m.setAllSpacesMaxWidth(-5); }, integer(-5),
         valueOf(&SettingsManager::allSpacesMaxWidth), integer(250)},
        {"menuBarMaxHeight", [](auto& m) { m.setMenuBarMaxHeight(30); }, integer(30),
         valueOf(&SettingsManager::menuBarMaxHeight), integer(30)},
        {"appearanceMode", [](auto& m) { m.setAppearanceMode(AppearanceMode::light); }, "Light",
         enumOf(&SettingsManager::appearanceMode), "Light"},
        {"lastPickerViewMode", [](auto& m) { m.setLastPickerViewMode("windows"); }, "windows",
         valueOf(&SettingsManager::lastPickerViewMode), "windows"},
        {"spaceNamesByID", [](auto& m) { m.setSpaceNames({{"uuid:A", "Mail"}}); }, QByteArray(R"({"uuid:A":"Mail"})"),
         [](const SettingsManager& m) { return QVariant(m.spaceNames().value("uuid:A")); }, "Mail"},
        {"spaceIconsByID", [](auto& m) { m.setSpaceIcons({{"uuid:A", "emoji:🦊"}}); },
         QByteArray(R"({"uuid:A":"emoji:🦊"})"),
         [](const SettingsManager& m) { return QVariant(m.spaceIcons().value("uuid:A")); }, "emoji:🦊"},
        {"spaceColorsByID", [](auto& m) { m.setSpaceColors({{"uuid:A", 17}}); }, QByteArray(R"({"uuid:A":17})"),
         [](const SettingsManager& m) { return QVariant::fromValue(m.spaceColors().value("uuid:A")); }, integer(17)},
        {"spaceInactiveByID", [](auto& m) { m.setSpaceInactive({{"uuid:A", true}}); }, QByteArray(R"({"uuid:A":true})"),
         [](const SettingsManager& m) { return QVariant(m.spaceInactive().value("uuid:A")); }, true},
        {"spaceAutomationsByID", [&](auto& m) { m.setSpaceAutomations({{"5", {automation}}}); },
         encodeAutomationMap({{"5", {automation}}}),
         [](const SettingsManager& m) { return QVariant(m.automations(5).value(0).config.value("group")); }, "Setup"},
        {"spaceGroupMetaByID", [](auto& m) { m.setSpaceGroupMeta({{"5", {{"Setup", "Open the tools"}}}}); },
         QByteArray(R"({"5":{"Setup":"Open the tools"}})"),
         [](const SettingsManager& m) { return QVariant(m.spaceGroupMeta().value("5").value("Setup")); },
         "Open the tools"},
    };
    // The assignments go into one store before anything is checked, so a setter that disturbed
    // another row's key would show up as well.
    for (const auto& c : cases) c.assign(s);
    ASSERT_TRUE(env().platform().defaults->flush());

    // Uses the same folders but new objects, so the values read below can have come only through
    // the file.
    SimDesktop restarted(SimDesktop::Clock::Virtual, env().platform().folders);
    platform::FileDefaults file(settingsFile());
    SettingsManager fresh(restarted.platform());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QVariant v = file.value(c.key);
        // Checked in addition to the value, because a setting saved in a different number type
        // could compare as equal here and still be dropped by a later load.
        EXPECT_EQ(v.metaType(), c.expected.metaType());
        EXPECT_EQ(v, c.expected);
        EXPECT_EQ(c.read(fresh), c.readBack);
    }
    // The login choice has no entry of its own; its state is taken from the login item at each
    // launch.
    EXPECT_FALSE(file.contains("launchAtLogin"));
}

TEST_F(SettingsManagerTest, AssigningTheSameValueStillWrites) {
    markLaunchedBefore();
    SettingsManager& s = SettingsManager::shared();
    // Attached after shared() has built the store, so writes made during loading are not counted.
    QSignalSpy writes(&stored(), &platform::Defaults::valueChanged);
    QSignalSpy announced(&s, &SettingsManager::hideDimmedSpacesChanged);
    s.setHideDimmedSpaces(false);
    s.setHideDimmedSpaces(false);
    // An empty map counts as an assignment too. It is stored as the JSON text "{}" and does not
    // remove the key.
    s.setSpaceNames({});
    // Three assignments make three writes: two of the same switch and one of the names. The switch
    // announces itself both times although its value stays false.
    EXPECT_EQ(writes.count(), 3);
    EXPECT_EQ(announced.count(), 2);
    EXPECT_EQ(stored().value("hideDimmedSpaces"), QVariant(false));
    EXPECT_EQ(stored().dataValue("spaceNamesByID"), QByteArray("{}"));
}

// --- Reactions --------------------------------------------------------------------------

TEST_F(SettingsManagerTest, ReactionsReachTheirNeighbourOnTheMainQueue) {
    markLaunchedBefore();
    SettingsManager& s = SettingsManager::shared();
    installNeighbours();
    const struct {
        const char* name;
        std::function<void()> assign;
        // A function and not a list, because it is asked three times per row and has to return the
        // record as it stands at that moment.
        std::function<QStringList()> calls;
        QString expected;
    } cases[] = {
        {"missionControlLabelsEnabled on", [&] { s.setMissionControlLabelsEnabled(true); }, [&] { return labelCalls(); }, "enable"},
        {"missionControlLabelsEnabled off", [&] { s.setMissionControlLabelsEnabled(false); }, [&] { return labelCalls(); }, "disable"},
        {"mcLabelsFullScreen", [&] { s.setMcLabelsFullScreen(true); }, [&] { return labelCalls(); }, "relayoutLabels"},
        {"mcLabelsCoverDesktopNames", [&] { s.setMcLabelsCoverDesktopNames(true); }, [&] { return labelCalls(); }, "relayoutLabels"},
        {"mcCurrentMarker", [&] { s.setMcCurrentMarker(MCCurrentMarker::ring); }, [&] { return labelCalls(); }, "relayoutLabels"},
        {"mcLabelsIconStyle", [&] { s.setMcLabelsIconStyle(MCLabelIconStyle::iconAndName); }, [&] { return labelCalls(); }, "relayoutLabels"},
        {"mcLabelsHideLargeLabels", [&] { s.setMcLabelsHideLargeLabels(false); }, [&] { return labelCalls(); }, "relayoutLabels"},
        {"mcPreviewBordersEnabled", [&] { s.setMcPreviewBordersEnabled(false); }, [&] { return labelCalls(); }, "relayoutLabels"},
        {"mcPreviewBorderWidth", [&] { s.setMcPreviewBorderWidth(2.0); }, [&] { return labelCalls(); }, "relayoutLabels"},
        {"mcLabelsPosition", [&] { s.setMcLabelsPosition(MCLabelPosition::top); }, [&] { return labelCalls(); }, "relayoutLabels"},
        {"mcLabelsShowIndex", [&] { s.setMcLabelsShowIndex(true); }, [&] { return labelCalls(); }, "relayoutLabels"},
        {"mcLabelsFontScale", [&] { s.setMcLabelsFontScale(2.0); }, [&] { return labelCalls(); }, "relayoutLabels"},
        {"mcLabelsUseSpaceColor", [&] { s.setMcLabelsUseSpaceColor(false); }, [&] { return labelCalls(); }, "refreshLabelStyles"},
        {"mcLabelsBgColor", [&] { s.setMcLabelsBgColor(RGBColor{1, 0, 0, 1}); }, [&] { return labelCalls(); }, "refreshLabelStyles"},
        {"mcLabelsBgOpacity", [&] { s.setMcLabelsBgOpacity(0.5); }, [&] { return labelCalls(); }, "refreshLabelStyles"},
        {"mcLabelsFontColor", [&] { s.setMcLabelsFontColor(RGBColor{0, 0, 1, 1}); }, [&] { return labelCalls(); }, "refreshLabelStyles"},
        {"mcLabelsHideStrategy", [&] { s.setMcLabelsHideStrategy(MCLabelsHideStrategy::legacy); }, [&] { return labelCalls(); }, "applyHideStrategy"},
        {"mcLabelsDetectionMethod", [&] { s.setMcLabelsDetectionMethod(MCDetectionMethod::force); }, [&] { return labelCalls(); }, "applyDetectionMethod"},
        {"mcLabelsShowCurrentSpace", [&] { s.setMcLabelsShowCurrentSpace(false); }, [&] { return labelCalls(); }, "updateActiveStates"},
        {"notchSpacesEnabled on", [&] { s.setNotchSpacesEnabled(true); }, [&] { return panels_->calls; }, "refreshPanelsIfNeeded"},
        {"topBarBelowMenuBar", [&] { s.setTopBarBelowMenuBar(true); }, [&] { return panels_->calls; }, "rebuildPanels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The doubles keep recording across rows, so each row compares against what was there
        // before. In the last check exactly one call must have been added; a second or a different
        // one fails.
        const QStringList before = c.calls();
        c.assign();
        EXPECT_EQ(c.calls(), before);  // not inside the assignment
        env().runPending();
        EXPECT_EQ(c.calls(), before + QStringList{c.expected});
    }

    // Each assignment queues its own work.
    const qsizetype before = labelCalls().size();
    s.setMcLabelsShowIndex(false);
    s.setMcLabelsShowIndex(true);
    env().runPending();
    // Skips the calls recorded by the table. The two quick assignments must give two relayouts;
    // they are not merged into one.
    EXPECT_EQ(labelCalls().mid(before), (QStringList{"relayoutLabels", "relayoutLabels"}));
}

// Covers the reactions that differ from the queued pattern: one that calls its neighbour at once,
// one that calls nobody, and the appearance, which is in force when the setter returns.
TEST_F(SettingsManagerTest, ReactionsWithoutAQueue) {
    markLaunchedBefore();
    SettingsManager& s = SettingsManager::shared();
    installNeighbours();
    // Note nubs follow at once.
    s.setNoteNubsEnabled(false);
    // Checked before any pending work is run, which is what shows that the call was made directly.
    EXPECT_EQ(notes_->calls, QStringList{"noteNubsSettingChanged"});

    // Turning the strips off asks nothing of the panels.
    s.setNotchSpacesEnabled(false);
    // Runs the queue first; an empty record would prove nothing while work could still be waiting.
    env().runPending();
    EXPECT_TRUE(panels_->calls.isEmpty());

    // The appearance is applied inside the assignment.
    QSignalSpy posted(&s, &SettingsManager::appearanceDidChange);
    s.setAppearanceMode(AppearanceMode::dark);
    EXPECT_EQ(desktop().appearance.appAppearance(), platform::AppAppearance::Dark);
    // One signal for the change to dark and, further down, a second one for the way back to
    // system.
    EXPECT_EQ(posted.count(), 1);
    s.setAppearanceMode(AppearanceMode::system);
    EXPECT_EQ(desktop().appearance.appAppearance(), platform::AppAppearance::System);
    EXPECT_EQ(posted.count(), 2);
}

TEST_F(SettingsManagerTest, HideStrategyRebuildNamesTheNewStrategy) {
    markLaunchedBefore();
    // No doubles are installed in this test, so the expected line comes from the labels manager
    // itself, which is switched on before the strategy changes.
    MissionControlLabelsManager::shared().enable();
    SettingsManager::shared().setMcLabelsHideStrategy(MCLabelsHideStrategy::stable);
    // The queued work runs after the assignment has finished. That is why the line can name the
    // new strategy and not the one it replaces.
    env().runPending();
    EXPECT_TRUE(env().logContains("[MCLabels] Rebuilding labels after strategy change → Stable (alpha + clean binding)"));
}

// Choosing the shape "none" switches the numbers on, but through the queue: directly after the
// assignment the old value still holds. Another shape leaves the numbers alone.
TEST_F(SettingsManagerTest, ShapeNoneTurnsNumbersOn) {
    markLaunchedBefore();
    const struct {
        AllSpacesShape shape;
        bool numbersBefore;
        bool numbersAfter;
    } cases[] = {
        {AllSpacesShape::none, false, true},
        {AllSpacesShape::none, true, true},
        {AllSpacesShape::circles, false, false},
    };
    for (const auto& c : cases) {
        SettingsManager& s = SettingsManager::shared();
        // The rows share one store, so the starting value is set explicitly; otherwise the numbers
        // switched on by one row would carry over into the next.
        s.setAllSpacesShowNumbers(c.numbersBefore);
        s.setAllSpacesMenuBarShape(c.shape);
        EXPECT_EQ(s.allSpacesShowNumbers(), c.numbersBefore);
        env().runPending();
        EXPECT_EQ(s.allSpacesShowNumbers(), c.numbersAfter);
        // The queued change has to reach the database as well, not just the value in memory.
        EXPECT_EQ(stored().value("allSpacesShowNumbers"), QVariant(c.numbersAfter));
    }

    // The queued work does not outlive the store.
    auto store = std::make_unique<SettingsManager>(env().platform());
    store->setAllSpacesShowNumbers(false);
    store->setAllSpacesMenuBarShape(AllSpacesShape::none);
    // Destroys the store while its reaction is still waiting in the queue. The entry is then set
    // to false by hand, so that a late run, which would write true, could not go unseen.
    store.reset();
    stored().setValue("allSpacesShowNumbers", false);
    env().runPending();
    EXPECT_EQ(stored().value("allSpacesShowNumbers"), QVariant(false));
}

// --- Presets ----------------------------------------------------------------------------

TEST_F(SettingsManagerTest, PresetsSetTheirLookAndAreRecognised) {
    markLaunchedBefore();
    SettingsManager& s = SettingsManager::shared();
    const struct {
        MCLabelPreset preset;
        bool cover, fullScreen, borders;
        // Framed sets the width to 3. Names-only and below have borders switched off and leave the
        // width at the 4 that bold had set, so a width of 4 in those rows means untouched. Opacity
        // is set by each preset.
        double width, opacity;  // width after bold was applied first
    } cases[] = {
        {MCLabelPreset::framed, false, false, true, 3.0, 1.0},
        {MCLabelPreset::namesOnly, false, false, false, 4.0, 0.9},
        {MCLabelPreset::below, true, false, false, 4.0, 1.0},
        {MCLabelPreset::bold, false, true, true, 4.0, 0.85},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.preset).toStdString());
        // Gives the rows the same known start. Without it, a setting that a preset leaves alone
        // would show whatever the row before had left.
        s.applyMCLabelPreset(MCLabelPreset::bold);
        // A marker other than label, so the check below shows that applying a preset puts it back.
        s.setMcCurrentMarker(MCCurrentMarker::ring);
        s.applyMCLabelPreset(c.preset);
        EXPECT_EQ(s.mcLabelsCoverDesktopNames(), c.cover);
        EXPECT_EQ(s.mcLabelsFullScreen(), c.fullScreen);
        EXPECT_EQ(s.mcPreviewBordersEnabled(), c.borders);
        EXPECT_EQ(s.mcCurrentMarker(), MCCurrentMarker::label);
        EXPECT_EQ(s.mcPreviewBorderWidth(), c.width);
        EXPECT_EQ(s.mcLabelsBgOpacity(), c.opacity);
        // Recognition works although the width of 4 was not set by the names-only or below preset,
        // so a left-over width must not stand in its way.
        EXPECT_EQ(s.currentMCLabelPreset(), c.preset);
        EXPECT_EQ(stored().value("mcLabelsBgOpacity"), QVariant(c.opacity));
    }

    // The last row left the store in the bold look. Changing just the marker is enough for no
    // preset to match.
    s.setMcCurrentMarker(MCCurrentMarker::both);
    EXPECT_FALSE(s.currentMCLabelPreset().has_value());
    s.setMcCurrentMarker(MCCurrentMarker::label);
    // With the marker back at label, covering names and full screen are now both on, a pair that
    // none of the four presets has, so again no preset is recognised.
    s.setMcLabelsCoverDesktopNames(true);
    s.setMcLabelsFullScreen(true);
    EXPECT_FALSE(s.currentMCLabelPreset().has_value());
}

// --- Login item -------------------------------------------------------------------------

TEST_F(SettingsManagerTest, LoginItemIsRegisteredOnceAtTheFirstLaunch) {
    const struct {
        const char* name;
        LoginItems::Status statusAtFirstLaunch;
    } cases[] = {
        {"not registered", LoginItems::Status::NotRegistered},
        {"already enabled", LoginItems::Status::Enabled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the flag makes the next store believe it is the first launch, which lets each
        // row start over.
        stored().remove("launchAtLoginConfigured");
        env().clearCaptured();
        desktop().loginItems.setStatus(c.statusAtFirstLaunch);
        // The counter runs on from row to row, so the test looks at the increase. It is one in
        // both rows, even where the item was already enabled.
        const int before = desktop().loginItems.registerCalls();
        {
            SettingsManager first(env().platform());
            EXPECT_TRUE(first.launchAtLogin());
        }
        EXPECT_EQ(stored().value("launchAtLoginConfigured"), QVariant(true));
        SettingsManager second(env().platform());
        EXPECT_TRUE(second.launchAtLogin());
        EXPECT_EQ(desktop().loginItems.registerCalls(), before + 1);
        // One line for two stores: the second launch must neither register nor report anything.
        EXPECT_EQ(env().printedLines(), QStringList{"[Settings] Registered app for launch at login"});
    }
}

// Only Enabled is shown as on. An item that still waits for approval counts as off, as does one
// that is missing.
TEST_F(SettingsManagerTest, LoginItemStatusIsReadAtLaunch) {
    markLaunchedBefore();
    const struct {
        LoginItems::Status status;
        bool expected;
    } cases[] = {
        {LoginItems::Status::Enabled, true},
        {LoginItems::Status::NotRegistered, false},
        {LoginItems::Status::RequiresApproval, false},
        {LoginItems::Status::NotFound, false},
    };
    for (const auto& c : cases) {
        desktop().loginItems.setStatus(c.status);
        SettingsManager store(env().platform());
        EXPECT_EQ(store.launchAtLogin(), c.expected);
    }
    // Call counts cannot be negative, so a sum of zero means that neither kind of call was made.
    // Loading just reads the status.
    EXPECT_EQ(desktop().loginItems.registerCalls() + desktop().loginItems.unregisterCalls(), 0);
}

// Assigning the same value again is passed on as well, so the user can repeat a request. A refused
// request must not leave the switch showing something the system did not accept.
TEST_F(SettingsManagerTest, EveryLoginItemAssignmentReachesTheSystem) {
    markLaunchedBefore();
    SettingsManager& s = SettingsManager::shared();
    s.setLaunchAtLogin(true);
    s.setLaunchAtLogin(true);
    s.setLaunchAtLogin(false);
    // Set after three successful calls, the last of which turned the item off, so the real status
    // at the time of the failure is off.
    desktop().loginItems.setFailure("Operation not permitted");
    int changes = 0;
    // Connected only now, so the count covers the failing assignment alone and not the three
    // before it.
    QObject::connect(&s, &SettingsManager::launchAtLoginChanged, [&] { ++changes; });
    s.setLaunchAtLogin(true);
    EXPECT_FALSE(s.launchAtLogin());  // back to the login item's real status
    EXPECT_EQ(changes, 2);            // the choice, then the status it fell back to
    // Two successful registrations and the refused one: the attempt counts even though it failed.
    EXPECT_EQ(desktop().loginItems.registerCalls(), 3);
    EXPECT_EQ(desktop().loginItems.unregisterCalls(), 1);
    EXPECT_EQ(env().printedLines(), (QStringList{"[Settings] Registered app for launch at login",
                                                 "[Settings] Registered app for launch at login",
                                                 "[Settings] Unregistered app from launch at login",
                                                 "[Settings] Failed to update launch at login: Operation not permitted"}));
    EXPECT_FALSE(stored().contains("launchAtLogin"));
}

// Follows what a listener sees when the system refuses. The switch first shows the user's choice
// and then the status read from the login item, so turning on without success shows true and then
// false.
TEST_F(SettingsManagerTest, AFailedLoginItemUpdateShowsTheRealStatus) {
    markLaunchedBefore();
    const struct {
        const char* name;
        LoginItems::Status status;
        bool turnOn;
        bool shown;
    } cases[] = {
        {"turning on fails", LoginItems::Status::NotRegistered, true, false},
        {"turning off fails", LoginItems::Status::Enabled, false, true},
        {"turning on fails while approval is pending", LoginItems::Status::RequiresApproval, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the refusal left by the row before, so that this row sets up its status and loads
        // its store under normal conditions. The new refusal is set only after the store exists.
        desktop().loginItems.setFailure({});
        desktop().loginItems.setStatus(c.status);
        SettingsManager s(env().platform());
        desktop().loginItems.setFailure("denied");
        QList<bool> shown;
        // Records the value at the moment of each signal. Looking at the end alone would miss the
        // first, short-lived state.
        QObject::connect(&s, &SettingsManager::launchAtLoginChanged, [&] { shown.append(s.launchAtLogin()); });
        s.setLaunchAtLogin(c.turnOn);
        EXPECT_EQ(shown, (QList<bool>{c.turnOn, c.shown}));
    }
}

// --- Migration of the old store ---------------------------------------------------------

TEST_F(SettingsManagerTest, OldStoreIsCopiedOnceWhenItHoldsMoreThanTwoKeys) {
    const struct {
        const char* name;
        // No value means that there is no old file at all, which is a different case from a file
        // with few keys.
        std::optional<QVariantMap> old;
        bool alreadyMigrated;
        bool copied;
    } cases[] = {
        {"no old file", std::nullopt, false, false},
        {"two keys", QVariantMap{{"showSpaceBar", true}, {"x", 1}}, false, false},
        {"three keys", QVariantMap{{"showSpaceBar", true}, {"hideDimmedSpaces", true}, {"x", "y"}}, false, true},
        {"already migrated", QVariantMap{{"showSpaceBar", true}, {"hideDimmedSpaces", true}, {"x", "y"}}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestEnvironment world;  // each case on a new machine
        // A value already present in the new database. After a copy it must have become true,
        // which shows that the old store's value replaces the one found here.
        world.defaults().setValue("hideDimmedSpaces", false);
        if (c.alreadyMigrated) world.defaults().setValue("didMigrateSandboxData", true);
        world.desktop().system.setLegacyContainerPreferences(c.old);

        SettingsManager store(world.platform());
        EXPECT_EQ(world.defaults().value("didMigrateSandboxData"), QVariant(true));
        // Asked for through the class and not through the store, so a request from the copying row
        // must not still be standing when the already migrated row, which follows it, is checked.
        EXPECT_EQ(SettingsManager::relaunchRequested(), c.copied);
        EXPECT_EQ(store.showSpaceBar(), c.copied);  // copied values are seen by the load
        EXPECT_EQ(world.defaults().value("hideDimmedSpaces"), QVariant(c.copied));
        EXPECT_EQ(world.printedLines().contains("[Migration] Complete — 3 keys migrated"), c.copied);
        if (!c.copied) {
            // "x" belongs to no setting checked here. It shows that nothing at all was carried
            // over, not just that the known settings stayed as they were.
            EXPECT_FALSE(world.defaults().contains("x"));
        }
    }
}

}  // namespace
