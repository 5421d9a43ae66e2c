/*
 * Checks how an action's typed fields become its stored key and value map, and when they count as
 * complete. A table covers fresh configs for each type; two longer cases then load an existing
 * automation into fields, change one and write it back, to show which keys are replaced, kept or
 * removed. Layout names come from a lookup passed in by the caller.
 */
#include "views/automations/AutomationActionConfig.h"

#include "AutomationTestData.h"

#include <gtest/gtest.h>

using namespace wendlow;
using T = AutomationTrigger;

namespace WENDLOW_UNIT {

// Fields with one member set.
AutomationActionFields only(QString AutomationActionFields::*member, const QString& value) {
    // The other members keep their defaults, so a case shows the effect of the one that was set.
    AutomationActionFields f;
    f.*member = value;
    return f;
}

TEST(AutomationActionConfigTest, ActionConfigurationsPerType) {
    using A = AutomationType;
    // Knows a single layout; any other id gives nullopt, as for a layout that has since been
    // deleted.
    const LayoutTitleOf titles = [](const QString& id) -> std::optional<QString> {
        if (id == "builtin.columns") return QString("Columns");
        return std::nullopt;
    };
    // Filled for all types at once, so each case also shows that the other types' values stay out
    // of its config. The app name is left unset, which is why the id stands in for it.
    AutomationActionFields all;
    all.appBundleID = "org.example.mail.desktop";
    all.folderPath = "~/Projects/";
    all.shortcutName = "Focus";
    all.scriptContent = "make";
    all.arrangeLayoutID = "builtin.columns";
    using Config = QMap<QString, QString>;
    // Folder names come from the path's last component: "~/Projects/" gives "Projects" despite the
    // closing slash, and "/" has no component and stays "/". An unknown layout is kept by id with
    // an empty name, and the action still counts as complete.
    const struct {
        const char* name;
        A type;
        AutomationActionFields fields;
        bool complete;
        Config config;
    } cases[] = {
        {"an app typed by hand is named by its id", A::launchApp, all, true,
         Config{{"bundleID", "org.example.mail.desktop"}, {"appName", "org.example.mail.desktop"}}},
        {"a folder as typed, its last component", A::openFolder, all, true,
         Config{{"path", "~/Projects/"}, {"folderName", "Projects"}}},
        {"a shortcut", A::runShortcut, all, true, Config{{"name", "Focus"}}},
        {"a script", A::runScript, all, true, Config{{"script", "make"}}},
        {"an arrangement with its layout", A::arrangeWindows, all, true,
         Config{{"layoutID", "builtin.columns"}, {"layoutName", "Columns"}}},
        {"this Space's layout", A::arrangeWindows, {}, true, Config{}},
        {"an app without an id", A::launchApp, {}, false, Config{{"bundleID", ""}, {"appName", ""}}},
        {"a blank script still counts", A::runScript, only(&AutomationActionFields::scriptContent, "  "), true,
         Config{{"script", "  "}}},
        {"a layout no longer known", A::arrangeWindows, only(&AutomationActionFields::arrangeLayoutID, "gone"), true,
         Config{{"layoutID", "gone"}, {"layoutName", ""}}},
        {"the root folder", A::openFolder, only(&AutomationActionFields::folderPath, "/"), true,
         Config{{"path", "/"}, {"folderName", "/"}}},
    };
    for (const auto& c : cases) {
        // Completeness and config are separate questions: a launch without an app id is
        // incomplete, yet a config with empty values is still built for it.
        EXPECT_EQ(isActionComplete(c.type, c.fields), c.complete) << c.name;
        EXPECT_EQ(buildActionConfig(c.type, c.fields, titles), c.config) << c.name;
    }

    // Editing rewrites only the type's keys; a loaded name and a quick action's names survive.
    SpaceAutomation app = test::scriptAutomation(1, T::manual, {{"group", "Work"}, {"displayName", "Mail"}, {"typeName", "Mail app"}});
    // The automation starts as a script and is retyped here, so its "script" key stays behind for
    // the last check of this case.
    app.type = A::launchApp;
    app.config.insert("bundleID", "org.example.old");
    app.config.insert("appName", "Old Mail");
    // Loading from the config brings the name "Old Mail" along, so unlike in the table the new id
    // does not replace it.
    AutomationActionFields edited = AutomationActionFields::fromConfig(app.config);
    edited.appBundleID = "org.example.new";
    const SpaceAutomation saved = applyActionFields(app, edited, titles);
    EXPECT_EQ(saved.config.value("bundleID"), "org.example.new");
    EXPECT_EQ(saved.config.value("appName"), "Old Mail");
    EXPECT_EQ(saved.config.value("group"), "Work");
    EXPECT_EQ(saved.config.value("displayName"), "Mail");
    EXPECT_EQ(saved.config.value("typeName"), "Mail app");
    EXPECT_EQ(saved.config.value("script"), "echo 1") << "another type's key is left alone";

    SpaceAutomation arrange = test::scriptAutomation(2, T::onEnter, {{"layoutID", "builtin.columns"}, {"layoutName", "Columns"}});
    arrange.type = A::arrangeWindows;
    AutomationActionFields thisSpace = AutomationActionFields::fromConfig(arrange.config);
    // An empty layout id stands for this Space's own layout, so saving must remove both layout
    // keys and not store them empty.
    thisSpace.arrangeLayoutID.clear();
    const SpaceAutomation back = applyActionFields(arrange, thisSpace, titles);
    EXPECT_FALSE(back.config.contains("layoutID"));
    EXPECT_FALSE(back.config.contains("layoutName"));
    // With the layout name gone, the display name falls back to the general title.
    EXPECT_EQ(back.displayName(), "Arrange windows");
}

}  // namespace
