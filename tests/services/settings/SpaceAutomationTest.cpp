/*
 * Pins down how an automation record is read from JSON, written back and turned into display
 * texts. The decoding tests start from one valid record and either round-trip it or change a
 * member and expect an empty result. The text tests skip JSON and fill in a record directly, since
 * the display name, group, type name and icon are expected from its type and config alone.
 */
#include "services/settings/SpaceAutomation.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace wendlow;

namespace WENDLOW_UNIT {

// Text that does not parse gives an empty object here, not an error, so a typo in a literal shows
// up later as a record that fails to decode.
QJsonObject parse(const char* json) { return QJsonDocument::fromJson(json).object(); }

// The id is in upper case because the round trip compares whole objects, and ids are written back
// in upper case. A lower-case id here would still decode but break that comparison.
const char* const kValid =
    R"({"id":"6F1C2D3E-4A5B-4C6D-8E9F-A0B1C2D3E4F5","type":"runScript","trigger":"manual",)"
    R"("enabled":false,"config":{"group":"Setup","script":"pomodoro:start"}})";

TEST(SpaceAutomationTest, EncodesExactlyTheFiveMembersAndReadsThemBack) {
    const auto a = SpaceAutomation::fromJson(parse(kValid));
    // Stops the test before the empty optional would be dereferenced below.
    ASSERT_TRUE(a);
    EXPECT_EQ(a->type, AutomationType::runScript);
    EXPECT_EQ(a->trigger, AutomationTrigger::manual);
    EXPECT_FALSE(a->enabled);
    EXPECT_EQ(a->config.value("script"), "pomodoro:start");

    const QJsonObject json = a->toJson();
    // QJsonObject returns its keys sorted, so this list is alphabetical and says nothing about the
    // order in which toJson inserts them.
    EXPECT_EQ(json.keys(), (QStringList{"config", "enabled", "id", "trigger", "type"}));
    EXPECT_EQ(json, parse(kValid));
    EXPECT_EQ(SpaceAutomation::fromJson(json), a);
}

TEST(SpaceAutomationTest, RawValuesInDeclaredOrder) {
    QStringList types, triggers;
    // The lists are compared in order, so moving an enumerator fails here as well as renaming one.
    for (AutomationType t : allCases<AutomationType>()) types << rawValue(t);
    for (AutomationTrigger t : allCases<AutomationTrigger>()) triggers << rawValue(t);
    EXPECT_EQ(types, (QStringList{"launchApp", "openFolder", "runShortcut", "runScript", "arrangeWindows"}));
    EXPECT_EQ(triggers, (QStringList{"onEnter", "onExit", "manual"}));
}

TEST(SpaceAutomationTest, DecodeFailsOnAnythingButTheRecord) {
    // Each row spoils one member of the valid record, so a failure points at that member's rule.
    // Raw values are case-sensitive ("launchapp" is refused), ids must come without braces, and
    // config values must be strings.
    const struct {
        const char* member;
        QJsonValue value;  // Undefined removes the member
    } cases[] = {
        {"type", "launchapp"},
        {"type", "runShell"},
        {"trigger", "OnEnter"},
        {"trigger", 0},
        {"enabled", "true"},
        {"enabled", QJsonValue::Undefined},
        {"id", "not-a-uuid"},
        {"id", "{6F1C2D3E-4A5B-4C6D-8E9F-A0B1C2D3E4F5}"},
        {"config", QJsonObject{{"script", 3}}},
        {"config", QJsonValue::Null},
    };
    for (const auto& c : cases) {
        QJsonObject json = parse(kValid);
        if (c.value.isUndefined())
            json.remove(c.member);
        else
            json.insert(c.member, c.value);
        EXPECT_FALSE(SpaceAutomation::fromJson(json)) << c.member << " " << QJsonDocument(json).toJson().constData();
    }
    // A value that is not an object gives an empty result too.
    EXPECT_FALSE(SpaceAutomation::fromJson(QJsonValue("text")));

    // Lower-case ids and extra members are read; the id is written back in upper case.
    QJsonObject relaxed = parse(kValid);
    relaxed.insert("id", "6f1c2d3e-4a5b-4c6d-8e9f-a0b1c2d3e4f5");
    relaxed.insert("note", "extra");
    const auto a = SpaceAutomation::fromJson(relaxed);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->toJson().value("id").toString(), "6F1C2D3E-4A5B-4C6D-8E9F-A0B1C2D3E4F5");
}

// The texts derived from a record, by type and config.
TEST(SpaceAutomationTest, DerivedTexts) {
    using T = AutomationType;
    // Thirty characters is the longest script shown whole: one more "y" gives the first 30 plus
    // "...". The count goes by user-perceived characters, so 29 letters and a flag make 30 and
    // stay whole, although they take 33 UTF-16 units.
    const QString script30(30, QLatin1Char('x'));
    const struct {
        T type;
        // A missing key and an empty value can differ: no appName gives "Launch App", an empty one
        // gives "Launch ". A displayName that is present wins even when empty, while a blank group
        // falls back to "Setup". Group trimming takes blanks and tabs but leaves a line break, so
        // "\tWork\n" becomes "Work\n".
        QMap<QString, QString> config;
        QString displayName, groupName, typeName, toastIcon;
    } cases[] = {
        {T::launchApp, {}, "Launch App", "Setup", "Launch App", "app.badge"},
        {T::launchApp, {{"appName", ""}}, "Launch ", "Setup", "Launch App", "app.badge"},
        {T::openFolder, {{"path", "~/Projects"}}, "Open ~/Projects", "Setup", "Open Folder", "folder"},
        {T::openFolder, {{"path", "/x"}, {"folderName", "X"}}, "Open X", "Setup", "Open Folder", "folder"},
        {T::openFolder, {}, "Open Folder", "Setup", "Open Folder", "folder"},
        {T::runShortcut, {{"name", "Morning"}}, "Run \"Morning\"", "Setup", "Run Shortcut", "bolt.fill"},
        {T::runShortcut, {}, "Run \"Shortcut\"", "Setup", "Run Shortcut", "bolt.fill"},
        {T::runScript, {{"script", script30}}, script30, "Setup", "Run Script", "terminal"},
        {T::runScript, {{"script", script30 + "y"}}, script30 + "...", "Setup", "Run Script", "terminal"},
        // 31 user-perceived characters, the last a flag made of two code points each of two units.
        {T::runScript, {{"script", script30 + "\U0001F1E9\U0001F1EA"}}, script30 + "...", "Setup", "Run Script", "terminal"},
        {T::runScript, {{"script", QString(29, 'x') + "\U0001F1E9\U0001F1EA"}}, QString(29, 'x') + "\U0001F1E9\U0001F1EA",
         "Setup", "Run Script", "terminal"},
        {T::runScript, {}, "", "Setup", "Run Script", "terminal"},
        {T::arrangeWindows, {{"layoutName", ""}}, "Arrange windows", "Setup", "Arrange windows", "rectangle.3.group"},
        {T::arrangeWindows, {{"layoutName", "Halves"}}, "Arrange windows: Halves", "Setup", "Arrange windows",
         "rectangle.3.group"},
        {T::launchApp, {{"displayName", ""}, {"appName", "Mail"}}, "", "Setup", "Launch App", "app.badge"},
        {T::runScript, {{"group", "  Work  "}, {"typeName", "Hide Desktop"}}, "", "Work", "Hide Desktop", "eye.slash.fill"},
        {T::runScript, {{"group", "   "}, {"typeName", "Pomodoro "}}, "", "Setup", "Pomodoro ", "terminal"},
        {T::runScript, {{"group", "\tWork\n"}, {"typeName", "Dark Mode"}}, "", "Work\n", "Dark Mode", "moon.circle.fill"},
    };
    for (const auto& c : cases) {
        SpaceAutomation a;
        a.type = c.type;
        a.config = c.config;
        // Names the failing row by its expected display name; rows that expect an empty one leave
        // the trace blank, so tell them apart by the compared values.
        SCOPED_TRACE(c.displayName.toStdString());
        EXPECT_EQ(a.displayName(), c.displayName);
        EXPECT_EQ(a.groupName(), c.groupName);
        EXPECT_EQ(a.typeName(), c.typeName);
        EXPECT_EQ(a.toastIcon(), c.toastIcon);
    }
    EXPECT_EQ(label(AutomationTrigger::onEnter), "On Enter");
    EXPECT_EQ(label(AutomationTrigger::onExit), "On Exit");
    EXPECT_EQ(label(AutomationTrigger::manual), "On Click");
}

}  // namespace
