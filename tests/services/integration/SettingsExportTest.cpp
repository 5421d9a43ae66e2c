/*
 * Exercises the settings backup as a round trip through real files: settings, usage data and
 * window layouts are exported, edited as JSON where a test needs it, and imported again. The
 * fixture supplies the shared steps of filling the stores, exporting through a scripted file panel
 * and capturing the stored state. Tests of refused imports capture that state first and compare it
 * afterwards, so a partly applied import shows up. The managers are shared instances, so a new
 * start is imitated with SharedRegistry::resetAll(), and env().runPending() lets deferred work
 * finish before results are compared.
 */
#include "services/integration/SettingsExport.h"
#include "services/integration/SettingsManagerExport.h"

#include "services/core/Shared.h"
#include "services/settings/SettingsManager.h"
#include "services/usage/UsageTracker.h"
#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/FileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <sys/stat.h>

using namespace wendlow;

namespace WENDLOW_UNIT {

// Fixed rather than random, so that the export test can search the file for its exact spelling.
const QUuid kAutomationID = QUuid::fromString(QStringLiteral("{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}"));

class SettingsExportTest : public test::WendlowTest {
protected:
    // Asks for the shared instance on each call, so a test that goes through
    // SharedRegistry::resetAll() keeps no reference from before it.
    SettingsManager& settings() { return SettingsManager::shared(); }
    QString path(const QString& name) { return QDir(env().home()).filePath(name); }

    // Everything the file carries set to something other than its default.
    void customise() {
        SettingsManager& s = settings();
        s.setSpaceNames({{"uuid:A", "Mail"}, {"5", "Old"}, {"pos:D:2", "Pos"}});
        s.setSpaceIcons({{"uuid:A", "emoji:📬"}});
        // The lowest 64-bit value sits at the very edge of the range a colour number can have; the
        // export test looks for all its digits.
        s.setSpaceColors({{"uuid:A", 13}, {"4", std::numeric_limits<qint64>::min()}});
        SpaceAutomation a{kAutomationID, AutomationType::runScript, AutomationTrigger::manual, false, {{"group", "Go"}}};
        s.setSpaceAutomations({{"4", {a}}});
        s.setSpaceGroupMeta({{"4", {{"Go", "Start the day"}}}});
        // Both chords use the same key and differ only in their modifiers, so a round trip that
        // told chords apart by key alone would lose one.
        s.setShortcuts({{49, 0x100}, {49, 0x1800}});
        s.setToggleShortcut(KeyboardShortcut{48, 0x800});
        s.setColorBadgesEnabled(false);
        s.setShowMenuBarLabel(false);
        s.setKeepPopupOpenOnArrowNav(true);
        s.setShowRecentTab(true);
        s.setQuickSwitcherTips(false);
        s.setFullSpaceNames(true);
        s.setShowLastSpaceRow(false);
        s.setShowOnlyCurrentDisplaySpaces(true);
        s.setShowSpaceBar(true);
        s.setShowAllSpacesInMenuBar(true);
        s.setAllSpacesMenuBarShape(AllSpacesShape::rectangles);
        s.setAllSpacesShowNumbers(true);
        s.setAllSpacesNameLetters(3);
        s.setAllSpacesMaxWidth(400);
        s.setMinimalMenuBarIcon(true);
        s.setMinimalMenuBarIconMultiDisplayOnly(true);
        s.setAppearanceMode(AppearanceMode::dark);
        // The second template leaves both optional values empty and has no automations, so absent
        // fields are covered beside filled ones.
        s.setTemplates({SpaceTemplate{QUuid::createUuid(), "Writing", "pencil", 2, {a}, false},
                        SpaceTemplate{QUuid::createUuid(), "Bare", std::nullopt, std::nullopt, {}, false}});
        UsageTracker& u = UsageTracker::shared();
        u.setIdleThreshold(45.5);
        u.recordSpaceSwitch();
        u.recordShortcutOpened();
        u.recordRecentSpace(4);
        // This is 2^53 + 1, which a double cannot hold: a detour through floating point would turn
        // it into 9007199254740992.
        u.recordRecentSpace(9007199254740993);
        QString error;
        // Cells are x, y, width and height as fractions of the whole: a quarter on the left, and
        // the remaining three quarters starting at 0.25.
        const WindowGridLayout mine{"mine", "Mine", {{0, 0, 0.25, 1}, {0.25, 0, 0.75, 1}}, {{1, {"com.apple.mail"}}}, false};
        ASSERT_TRUE(WindowTilingManager::shared().restoreWindowBackup(QList{mine}, std::nullopt, &error));
        // Finishes deferred work here, so that an export or snapshot taken right after customise()
        // sees settled values.
        env().runPending();
    }
    bool exportTo(const QString& file) {
        // The answer has to be queued before the export starts, because the panel is asked during
        // the call. The completion must also run before the call returns: it writes to a local
        // variable, and a result that never arrives counts as a failed export.
        desktop().filePanels.scriptAnswers({file});
        std::optional<bool> result;
        SettingsManagerExport::shared().exportSettings([&](bool ok) { result = ok; });
        EXPECT_TRUE(result.has_value()) << "the completion runs once the panel answered";
        return result.value_or(false);
    }
    QJsonObject fileObject(const QString& file) {
        QFile f(file);
        // A file that cannot be opened, is not JSON or holds something other than an object gives
        // an empty object here.
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    // Returns void because the ASSERT macros may only be used in such functions. Opening for
    // writing truncates, so a name used again, such as bad.json, holds just the latest bytes.
    void writeFile(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Every stored value and the layout file, to prove that a refused import changed nothing.
    QByteArray snapshot() {
        QVariantMap all;
        // The map sorts by key, so two snapshots of equal values have equal bytes whatever order
        // the keys are listed in.
        for (const QString& key : env().defaults().keys()) all.insert(key, env().defaults().value(key));
        QFile layouts(WindowTilingManager::shared().layoutStore().folder() + "/layouts-v2.json");
        // The result is not checked on purpose: without a layout file nothing is appended, and two
        // such states compare as equal.
        layouts.open(QIODevice::ReadOnly);
        return QJsonDocument(QJsonObject::fromVariantMap(all)).toJson() + layouts.readAll();
    }
};

TEST_F(SettingsExportTest, ExportThenImportRestoresEveryField) {
    customise();
    ASSERT_TRUE(exportTo(path("Wendlow_Settings.json")));
    EXPECT_EQ(desktop().filePanels.proposedNames(), QStringList{"Wendlow_Settings.json"});
    EXPECT_TRUE(env().printedLines().contains("[Settings] Exported settings to: " + path("Wendlow_Settings.json")));

    QFile f(path("Wendlow_Settings.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QJsonObject file = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(file.value("version").toInteger(), 3);
    EXPECT_FALSE(file.contains("windowSetups"));
    // The 22 keys that MalformedFilesChangeNothing lists as required, plus the 7 optional ones
    // that AbsentOptionalsAndUnknownValues takes out. A field added to the file changes this
    // number and belongs in one of those lists.
    EXPECT_EQ(file.keys().size(), 29);
    // Whole seconds in UTC: decoding refuses fractional seconds, so an export that wrote them
    // could not be imported.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$")
                    .match(file.value("exportDate").toString()).hasMatch());
    // QUuid prints lower-case digits and, by default, braces, so the upper-case form without
    // braces has to be produced when the file is written.
    EXPECT_TRUE(bytes.contains("\"id\": \"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\""));
    // Both numbers are searched for in the raw bytes, so the check does not depend on how a JSON
    // reader would convert them.
    EXPECT_TRUE(bytes.contains("9007199254740993"));
    EXPECT_TRUE(bytes.contains("-9223372036854775808"));
    // customise() hands over one layout; the other ten come from the manager itself.
    EXPECT_EQ(file.value("windowLayouts").toArray().size(), 11);
    for (const QJsonValue& t : file.value("templates").toArray()) EXPECT_FALSE(t.toObject().value("isBuiltIn").toBool());
    // Decoded before everything is wiped, to be compared with the second export at the end of the
    // test.
    const std::optional<SettingsExport> exported = SettingsExport::decode(bytes);
    ASSERT_TRUE(exported);

    // A fresh installation (no settings, no usage, no layouts) takes the file back.
    const QString layoutFile = WindowTilingManager::shared().layoutStore().folder() + "/layouts-v2.json";
    // Shared instances, stored values and the layout file are all cleared, because anything left
    // in one of them would make the import look complete when it was not.
    SharedRegistry::resetAll();
    for (const QString& key : env().defaults().keys()) env().defaults().remove(key);
    QFile::remove(layoutFile);
    const QByteArray freshState = snapshot();
    int shortcutCalls = 0;
    // Set on the instance created after the reset; a callback set earlier would not be on this
    // one.
    settings().onShortcutsChanged = [&] { ++shortcutCalls; };
    const qint64 names = settings().namesVersion();

    desktop().filePanels.scriptAnswers({path("Wendlow_Settings.json")});
    std::optional<bool> imported;
    // This overload asks the file panel for the path, answered just above; the tests on malformed
    // files call the one that takes a path.
    SettingsManagerExport::shared().importSettings([&](bool ok, const QString&) { imported = ok; });
    ASSERT_EQ(imported, true);
    env().runPending();
    EXPECT_NE(snapshot(), freshState);
    // The whole import counts as a single change of names, so the version rises by exactly one.
    EXPECT_EQ(settings().namesVersion(), names + 1);
    EXPECT_EQ(shortcutCalls, 2);  // the chords and the toggle chord, each written anew
    // The imported mode must also reach the application's appearance, not just the stored setting.
    EXPECT_EQ(desktop().appearance.appAppearance(), platform::AppAppearance::Dark);
    EXPECT_TRUE(env().printedLines().contains("[Settings] Imported usage & time tracking data"));
    EXPECT_TRUE(env().printedLines().contains("[Settings] Imported settings from: " + path("Wendlow_Settings.json")));

    // A second export holds the same values as the first.
    ASSERT_TRUE(exportTo(path("again.json")));
    QFile again(path("again.json"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    std::optional<SettingsExport> second = SettingsExport::decode(again.readAll());
    ASSERT_TRUE(second);
    // The two exports were made at different moments, so the date is levelled and everything else
    // must match.
    second->exportDate = exported->exportDate;
    EXPECT_EQ(*second, *exported);
}

TEST_F(SettingsExportTest, MalformedFilesChangeNothing) {
    customise();
    ASSERT_TRUE(exportTo(path("good.json")));
    const QJsonObject good = fileObject(path("good.json"));
    // Leaving out any one of these makes the file undecodable; the loop below turns each key into
    // a case of its own.
    const QStringList required{"version", "exportDate", "spaceNames", "spaceIcons", "spaceColors", "spaceAutomations",
                               "shortcuts", "colorBadgesEnabled", "showMenuBarLabel", "keepPopupOpenOnArrowNav",
                               "showRecentTab", "showOnlyCurrentDisplaySpaces", "showSpaceBar", "showAllSpacesInMenuBar",
                               "allSpacesMenuBarShape", "allSpacesShowNumbers", "allSpacesNameLetters",
                               "allSpacesMaxWidth", "minimalMenuBarIcon", "minimalMenuBarIconMultiDisplayOnly",
                               "appearanceMode", "templates"};
    // One way to spoil a good file: edit changes a copy of it, and message is how the printed line
    // must begin.
    struct Case {
        QString name;
        std::function<void(QJsonObject&)> edit;
        const char* message;
    };
    QList<Case> cases;
    // The check on the reason compares these pointers, not their text, so a case has to use one of
    // the two variables and not a literal with the same words.
    const char* undecodable = "[Settings] Failed to decode settings from import file";
    const char* refused = "[Settings] Failed to restore window setups: ";
    for (const QString& key : required)
        cases.append({"without " + key, [key](QJsonObject& o) { o.remove(key); }, undecodable});
    // Captures key and value by copy, since the returned function runs long after this call has
    // ended.
    auto set = [](const char* key, QJsonValue value) {
        return [key, value](QJsonObject& o) { o.insert(key, value); };
    };
    auto usage = [](const char* key, QJsonValue value) {
        return [key, value](QJsonObject& o) {
            // toObject() returns a copy, so the edited usage data has to be inserted again. An
            // undefined value stands for removing the key.
            QJsonObject u = o.value("usageData").toObject();
            if (value.isUndefined()) u.remove(key);
            else u.insert(key, value);
            o.insert("usageData", u);
        };
    };
    QJsonArray seventeen;
    // Seventeen full-width rows, each 1/17 high: the last starts at 16/17 and ends at 1. They tile
    // the area without a gap, which leaves their number as the reason for the refusal.
    for (int i = 0; i < 17; ++i) seventeen.append(QJsonArray{QJsonArray{0, i / 17.0}, QJsonArray{1, 1 / 17.0}});
    // A good layout by itself, two halves side by side; only listing it twice makes the ids clash.
    const QJsonObject twoColumns{{"id", "x"}, {"title", "X"}, {"cells", QJsonArray{QJsonArray{QJsonArray{0, 0}, QJsonArray{0.5, 1}}, QJsonArray{QJsonArray{0.5, 0}, QJsonArray{0.5, 1}}}}};
    // Each entry breaks one thing in a file that is otherwise good. The colour 1e19 lies above the
    // 64-bit maximum of about 9.22e18. The last two decode without error and are refused when the
    // layouts are restored, so they also show that no other value has been kept by then.
    cases += QList<Case>{
        {"version as text", set("version", "3"), undecodable},
        {"date as a number", set("exportDate", 1700000000), undecodable},
        {"date with fractional seconds", set("exportDate", "2026-03-02T10:00:00.250Z"), undecodable},
        {"date without a zone", set("exportDate", "2026-03-02T10:00:00"), undecodable},
        {"a name that is a number", set("spaceNames", QJsonObject{{"uuid:A", 1}}), undecodable},
        {"a fractional colour", set("spaceColors", QJsonObject{{"4", 1.5}}), undecodable},
        {"a colour beyond 64 bits", set("spaceColors", QJsonObject{{"4", 1e19}}), undecodable},
        {"an automation without its id", set("spaceAutomations", QJsonObject{{"4", QJsonArray{QJsonObject{}}}}), undecodable},
        {"a chord with a negative key", set("shortcuts", QJsonArray{QJsonObject{{"keyCode", -1}, {"modifiers", 0}}}), undecodable},
        {"a toggle chord as text", set("toggleShortcut", "cmd-t"), undecodable},
        {"a Boolean as a number", set("showSpaceBar", 1), undecodable},
        {"an optional Boolean as text", set("quickSwitcherTips", "yes"), undecodable},
        {"group descriptions as an array", set("spaceGroupMeta", QJsonArray{}), undecodable},
        {"a letter count as a fraction", set("allSpacesNameLetters", 2.5), undecodable},
        {"a template without isBuiltIn", set("templates", QJsonArray{QJsonObject{{"id", kAutomationID.toString(QUuid::WithoutBraces)}, {"name", "T"}, {"automations", QJsonArray{}}}}), undecodable},
        {"usage without its sessions", usage("sessions", QJsonValue::Undefined), undecodable},
        {"usage with a fractional first-launch date", usage("firstLaunchDate", "2026-03-02T10:00:00.5Z"), undecodable},
        {"usage with a text counter", usage("shortcutOpenedCount", "1"), undecodable},
        {"layouts as an object", set("windowLayouts", QJsonObject{}), undecodable},
        {"a layout without cells", set("windowLayouts", QJsonArray{QJsonObject{{"id", "x"}, {"title", "X"}}}), undecodable},
        {"a setup without a name", set("windowSetups", QJsonArray{QJsonObject{{"layoutID", "x"}}}), undecodable},
        {"a grid of 17 cells", set("windowLayouts", QJsonArray{QJsonObject{{"id", "x"}, {"title", "X"}, {"cells", seventeen}}}), refused},
        {"duplicate layout ids", set("windowLayouts", QJsonArray{twoColumns, twoColumns}), refused},
    };

    const QByteArray before = snapshot();
    const qint64 names = settings().namesVersion();
    for (const Case& c : cases) {
        // Starts from the good file each time, so that faults do not add up from case to case.
        QJsonObject o = good;
        c.edit(o);
        writeFile(path("bad.json"), QJsonDocument(o).toJson());
        env().clearCaptured();
        QString reason;
        EXPECT_FALSE(SettingsManagerExport::shared().importSettings(path("bad.json"), &reason)) << c.name.toStdString();
        // The window says why in words: what is wrong with the file, or what refused it.
        EXPECT_TRUE(reason.startsWith(c.message == undecodable ? "This is not a Wendlow settings backup, or it is damaged ("
                                                               : "The window layouts in the file cannot be used: "))
            << c.name.toStdString() << ": " << reason.toStdString();
        // Runs deferred work before comparing, so a change that was merely postponed is caught
        // too.
        env().runPending();
        EXPECT_EQ(snapshot(), before) << c.name.toStdString();
        EXPECT_EQ(settings().namesVersion(), names) << c.name.toStdString();
        // Exactly one line: a second one would mean the import had carried on after the failure or
        // reported it twice.
        EXPECT_EQ(env().printedLines().size(), 1) << c.name.toStdString();
        EXPECT_TRUE(env().printedLines().value(0).startsWith(c.message)) << c.name.toStdString();
    }

    // Not JSON at all, valid JSON whose top level is an array, and an empty file.
    for (const QByteArray& bytes : {QByteArray("not json"), QByteArray("[]"), QByteArray()}) {
        writeFile(path("bad.json"), bytes);
        EXPECT_FALSE(SettingsManagerExport::shared().importSettings(path("bad.json")));
    }
    env().clearCaptured();
    QString reason;
    // A file that cannot be read has its own line and reason, distinct from those for a damaged
    // one.
    EXPECT_FALSE(SettingsManagerExport::shared().importSettings(path("missing.json"), &reason));
    EXPECT_EQ(env().printedLines(), QStringList{"[Settings] Failed to read import file"});
    EXPECT_TRUE(reason.startsWith("The file could not be read: ")) << reason.toStdString();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(SettingsExportTest, AbsentOptionalsAndUnknownValues) {
    customise();
    ASSERT_TRUE(exportTo(path("good.json")));
    QJsonObject o = fileObject(path("good.json"));
    // The absence of these seven is allowed but has two meanings: the five settings go back to
    // their defaults, while usage data and layouts stay as they are.
    for (const char* key : {"toggleShortcut", "spaceGroupMeta", "quickSwitcherTips", "fullSpaceNames", "showLastSpaceRow",
                            "usageData", "windowLayouts"})
        o.remove(key);
    // Neither a version above the 3 that is exported nor the unknown key below may stop the
    // import.
    o.insert("version", 99);
    o.insert("appearanceMode", "dark");  // not a raw value: left as it is
    o.insert("allSpacesMenuBarShape", "None");
    // The file says false, yet true is expected at the end: choosing the shape without a frame
    // sets off a reaction that turns the numbers on after the import has written its own values.
    o.insert("allSpacesShowNumbers", false);
    o.insert("spaceNames", QJsonObject{{"uuid:B", "Only"}});
    o.insert("someFutureKey", true);
    writeFile(path("partial.json"), QJsonDocument(o).toJson());

    // All three hold the opposite of what is expected after the import, so a missing key that was
    // simply skipped would be noticed.
    settings().setQuickSwitcherTips(false);
    settings().setFullSpaceNames(true);
    settings().setShowLastSpaceRow(false);
    // Usage and layouts as they are before the import, to be compared with the state after it.
    const UsageTracker::UsageExport usage = UsageTracker::shared().exportUsageData();
    const QList<WindowGridLayout> layouts = WindowTilingManager::shared().layoutList();

    ASSERT_TRUE(SettingsManagerExport::shared().importSettings(path("partial.json")));
    env().runPending();
    EXPECT_EQ(settings().spaceNames(), (SpaceNameMap{{"uuid:B", "Only"}}));  // replaced, not merged
    EXPECT_FALSE(settings().toggleShortcut());
    EXPECT_TRUE(settings().spaceGroupMeta().isEmpty());
    EXPECT_TRUE(settings().quickSwitcherTips());
    EXPECT_FALSE(settings().fullSpaceNames());
    EXPECT_TRUE(settings().showLastSpaceRow());
    EXPECT_EQ(settings().appearanceMode(), AppearanceMode::dark);
    EXPECT_EQ(settings().allSpacesMenuBarShape(), AllSpacesShape::none);
    EXPECT_TRUE(settings().allSpacesShowNumbers()) << "the shape's reaction runs after the import";
    EXPECT_EQ(UsageTracker::shared().exportUsageData(), usage);
    EXPECT_EQ(WindowTilingManager::shared().layoutList(), layouts);
    EXPECT_FALSE(env().printedLines().contains("[Settings] Imported usage & time tracking data"));
}

TEST_F(SettingsExportTest, UnreadableLayoutsBlockExportAndLayoutImports) {
    customise();
    // Both files are made while the layouts can still be read, since the export is refused later
    // in this test.
    ASSERT_TRUE(exportTo(path("good.json")));
    QJsonObject withoutLayouts = fileObject(path("good.json"));
    withoutLayouts.remove("windowLayouts");
    writeFile(path("no-layouts.json"), QJsonDocument(withoutLayouts).toJson());

    // The next start finds a layout file it cannot read.
    const QString folder = WindowTilingManager::shared().layoutStore().folder();
    SharedRegistry::resetAll();
    // Written after the reset and before the tiling manager is asked for again, so the new
    // instance meets the broken file.
    writeFile(folder + "/layouts-v2.json", "{broken");
    env().clearCaptured();

    std::optional<bool> result;
    SettingsManagerExport::shared().exportSettings([&](bool ok) { result = ok; });
    EXPECT_EQ(result, false);
    EXPECT_EQ(env().printedLines(), QStringList{"[Settings] Window configuration could not be read for export"});
    // The one name comes from the export at the top: the refused export stops before it asks for a
    // place to save.
    EXPECT_EQ(desktop().filePanels.proposedNames().size(), 1) << "no second panel";

    // A backup with layouts is refused while the stored ones cannot be read; the one without them
    // leaves that file alone and goes through.
    EXPECT_FALSE(SettingsManagerExport::shared().importSettings(path("good.json")));
    EXPECT_TRUE(env().printedLines().last().startsWith("[Settings] Failed to restore window setups: "));
    EXPECT_TRUE(SettingsManagerExport::shared().importSettings(path("no-layouts.json")));
}

TEST_F(SettingsExportTest, CancelledPanelsAndFailedWrites) {
    // The empty answer stands for a cancelled panel; the other names a folder that does not exist,
    // so the panel succeeds and the write fails.
    for (const QString& answer : {QString(), path("missing-folder/settings.json")}) {
        desktop().filePanels.scriptAnswers({answer});
        std::optional<bool> exported;
        SettingsManagerExport::shared().exportSettings([&](bool ok) { exported = ok; });
        EXPECT_EQ(exported, false);
    }
    // Belongs to the second round, the one that got as far as writing.
    EXPECT_TRUE(env().printedLines().last().startsWith("[Settings] Failed to write export file: "));

    desktop().filePanels.scriptAnswers({QString()});
    std::optional<bool> imported;
    SettingsManagerExport::shared().importSettings([&](bool ok, const QString&) { imported = ok; });
    EXPECT_EQ(imported, false);
}

// Dates at the edges of what can be written back, in the file's date and in the usage data:
// refused by decoding and import, and once accepted, kept by a reload and an export-import.
TEST_F(SettingsExportTest, EdgeDatesThroughDecodeImportReloadAndExport) {
    customise();
    ASSERT_TRUE(exportTo(path("good.json")));
    const QJsonObject good = fileObject(path("good.json"));
    // What counts is the moment in UTC, which must fall in the years 1 to 9999.
    // 9999-12-31T10:00:00+14:00 is 20:00 on the 30th and fits. 9999-12-31T23:59:59-14:00 is
    // already 13:59:59 on the first day of the year 10000, and 0001-01-01T00:30:00+01:00 is 23:30
    // on the day before year 1.
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"0001-01-01T00:00:00Z", true},
        {"9999-12-31T23:59:59Z", true},
        {"9999-12-31T10:00:00+14:00", true},
        {"9999-12-31T23:59:59-14:00", false},
        {"0001-01-01T00:30:00+01:00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QJsonObject o = good;
        o.insert("exportDate", c.text);
        EXPECT_EQ(SettingsExport::decode(QJsonDocument(o).toJson()).has_value(), c.accepted);

        // Back to the good file, so that the edge date now stands in the usage data alone.
        o = good;
        QJsonObject usage = o.value("usageData").toObject();
        usage.insert("firstLaunchDate", c.text);
        QJsonArray sessions = usage.value("sessions").toArray();
        // The added session has a start and no end, and carries the edge date as well.
        sessions.append(QJsonObject{{"id", "6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"}, {"name", "Edge"}, {"startTime", c.text},
                                    {"spaceTimeData", QJsonArray{}}});
        usage.insert("sessions", sessions);
        o.insert("usageData", usage);
        writeFile(path("edge.json"), QJsonDocument(o).toJson());
        const QByteArray before = snapshot();
        EXPECT_EQ(SettingsManagerExport::shared().importSettings(path("edge.json")), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(snapshot(), before);
            continue;
        }
        const QDateTime date = QDateTime::fromString(c.text, Qt::ISODate);
        EXPECT_EQ(UsageTracker::shared().firstLaunchDate(), date);

        // The next start reads the same dates from the settings file.
        ASSERT_TRUE(env().platform().defaults->flush());
        platform::sim::SimDesktop restarted(platform::sim::SimDesktop::Clock::Virtual, env().platform().folders);
        EXPECT_TRUE(restarted.platform().defaults->standard().keptAsidePath().isEmpty());
        // The sessions live in the record store, which outlives a restart as its file does.
        restarted.platform().records = env().platform().records;
        // Built directly on the restarted platform, because the shared tracker still belongs to
        // the first one.
        const UsageTracker reloaded(restarted.platform());
        EXPECT_EQ(reloaded.firstLaunchDate(), date);
        // An import replaces the sessions instead of adding to them, so the count is that of the
        // file even after several rounds.
        EXPECT_EQ(reloaded.sessions().size(), sessions.size());

        // And what it exports imports again.
        ASSERT_TRUE(exportTo(path("again.json")));
        EXPECT_TRUE(SettingsManagerExport::shared().importSettings(path("again.json")));
        EXPECT_EQ(UsageTracker::shared().firstLaunchDate(), date);
    }
}

TEST_F(SettingsExportTest, ImportReadsOnlyRegularFilesOfASaneSize) {
    customise();
    ASSERT_TRUE(exportTo(path("good.json")));
    QFile big(path("big.json"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 64 MiB is 67108864 bytes; this file is a single byte longer.
    ASSERT_TRUE(big.resize(64LL * 1024 * 1024 + 1));  // sparse: takes no room on disk
    big.close();
    QDir().mkpath(path("folder.json"));
    // Opening a pipe for reading waits until someone writes to it, so an import that opened it
    // like a normal file would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.json")).constData(), 0600), 0);
    // Reading /dev/zero never reaches an end. The path is a link, so what it leads to has to be
    // judged, not the link itself.
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero.json")));
    ASSERT_TRUE(QFile::link(path("good.json"), path("link.json")));

    const QByteArray before = snapshot();
    for (const char* name : {"big.json", "folder.json", "pipe.json", "zero.json"}) {
        SCOPED_TRACE(name);
        env().clearCaptured();
        EXPECT_FALSE(SettingsManagerExport::shared().importSettings(path(name)));
        EXPECT_EQ(env().printedLines(), QStringList{"[Settings] Failed to read import file"});
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_TRUE(SettingsManagerExport::shared().importSettings(path("link.json")));  // a link to a backup is fine
}

// The import's values reach the disk in one write; when a write fails (the layout file's or
// the settings file's) the import reports false and nothing changes, on disk or in memory.
TEST_F(SettingsExportTest, AnImportWhoseWriteFailsChangesNothing) {
    customise();
    ASSERT_TRUE(exportTo(path("good.json")));
    QJsonObject o = fileObject(path("good.json"));
    // The long name makes the settings file grow by about 64 KiB, far past the second limit below.
    o.insert("spaceNames", QJsonObject{{"uuid:A", QString(64 * 1024, 'n')}});
    // This and the usage count differ from the current values, so anything that slipped through a
    // failed import would show.
    o.insert("showSpaceBar", false);
    QJsonObject usage = o.value("usageData").toObject();
    usage.insert("spacesSwitchedCount", 12345);
    o.insert("usageData", usage);
    writeFile(path("bigger.json"), QJsonDocument(o).toJson());

    // Brings the settings file up to date, so the bytes read below match what is in memory.
    ASSERT_TRUE(env().platform().defaults->flush());
    const QString settingsFile = env().platform().folders.preferences + "/com.corvalen.wendlow.json";
    const QString layoutFile = WindowTilingManager::shared().layoutStore().folder() + "/layouts-v2.json";
    auto bytes = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray settingsBefore = bytes(settingsFile);
    const QByteArray layoutsBefore = bytes(layoutFile);
    // Sixteen bytes are too few for the layout file, which is written first. The second limit is
    // the larger current file plus 16, for example 5016 when that file has 5000 bytes: the layouts
    // still fit, the grown settings do not, and the layout file already written has to be put
    // back.
    const struct {
        const char* failing;
        long long limit;
        const char* message;
    } cases[] = {
        {"the layout file", 16, "[Settings] Failed to restore window setups: "},
        {"the settings file", std::max(settingsBefore.size(), layoutsBefore.size()) + 16,
         "[Settings] Failed to save imported settings: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        const QByteArray memoryBefore = snapshot();
        const SpaceNameMap names = settings().spaceNames();
        const qint64 switches = UsageTracker::shared().spacesSwitchedCount();
        const qint64 version = settings().namesVersion();
        const bool bar = settings().showSpaceBar();
        // The checks made under the limit are joined into one Boolean because that is what the
        // helper hands back; an empty result fails the comparison with true as well.
        const std::optional<bool> unchanged = test::runWithFileSizeLimit(c.limit, [&] {
            env().clearCaptured();
            const bool imported = SettingsManagerExport::shared().importSettings(path("bigger.json"));
            env().runPending();
            return !imported && snapshot() == memoryBefore && settings().spaceNames() == names &&
                   settings().showSpaceBar() == bar && settings().namesVersion() == version &&
                   UsageTracker::shared().spacesSwitchedCount() == switches &&
                   env().printedLines().value(0).startsWith(c.message);
        });
        EXPECT_EQ(unchanged, true);
        // Read again outside the limit: whichever write failed, both files must have their old
        // bytes.
        EXPECT_EQ(bytes(settingsFile), settingsBefore);
        EXPECT_EQ(bytes(layoutFile), layoutsBefore);
    }
    // Without the limit the same file imports.
    EXPECT_TRUE(SettingsManagerExport::shared().importSettings(path("bigger.json")));
    // Reading the new count back shows that the file itself was good and that the limit alone
    // caused the failures above.
    EXPECT_EQ(UsageTracker::shared().spacesSwitchedCount(), 12345);
}

}  // namespace
