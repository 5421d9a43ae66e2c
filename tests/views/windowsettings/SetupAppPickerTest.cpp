/*
 * Checks the app lists offered for a window setup: how running and installed apps are named,
 * sorted and merged, and which of them a typed query keeps.
 */
#include "views/windowsettings/SetupAppInfo.h"

#include "support/TestEnvironment.h"

using namespace wendlow;
using App = SetupAppInfo::App;

namespace WENDLOW_UNIT {
class SetupAppPickerTest : public test::WendlowTest {};

TEST_F(SetupAppPickerTest, ListsComeSortedWithFallbacks)
{
    // The name is left empty, so the ID stands in for it and is sorted as a name, between Mail and
    // Safari.
    desktop().workspace.addApp({500, "org.example.Second", "", {}});
    desktop().windowServer.addWindow({6001, 500, 0, QRectF(0, 0, 100, 100), "x", "Second", {4}});
    desktop().workspace.addApp({501, "com.apple.Safari", "Safari", {}});  // a second instance
    const QList<App> running = SetupAppInfo::runningApps();
    QStringList names;
    for (const App& app : running)
        names << app.name;
    // Both Safari instances share an ID and give one entry.
    EXPECT_EQ(names, (QStringList{"Code", "Finder", "Mail", "org.example.Second", "Safari"}));

    desktop().appCatalog.setInstalledApps({{"b", "beta"}, {"a", "Alpha"}, {"c", "Gamma"}});
    // Sorting ignores case: by character code "beta" would come after "Gamma".
    EXPECT_EQ(SetupAppInfo::installedApps(), (QList<App>{{"a", "Alpha"}, {"b", "beta"}, {"c", "Gamma"}}));
    EXPECT_EQ(SetupAppInfo::displayName("b"), "beta");
    EXPECT_EQ(SetupAppInfo::displayName("gone.app"), "gone.app");
    EXPECT_FALSE(SetupAppInfo::icon("gone.app").isNull());  // the "app" symbol

    const QList<App> picker = SetupAppInfo::pickerApps(SetupAppInfo::installedApps(), {{"a", "Alpha"}, {"z", "Zed"}});
    // "a" is in both lists and counts once, so three installed apps and one extra make four.
    EXPECT_EQ(picker.size(), 4);
    EXPECT_EQ(picker.last(), (App{"z", "Zed"}));
}

TEST(SetupAppPickerFilter, TrimsSpacesAndTabsOnly)
{
    // The third app tells name from ID: "org" finds nothing although its ID starts so. Blank
    // queries keep all three, while a leading newline stays part of the query and matches no name.
    const QList<App> apps{{"a", "Alpha"}, {"b", "Beta"}, {"org.alpha", "Other"}};
    const struct {
        QString query;
        int count;
    } cases[] = {{"", 3}, {"   \t", 3}, {" al ", 1}, {"ALP", 1}, {"org", 0}, {"\nal", 0}, {"ta", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(SetupAppInfo::filtered(apps, c.query).size(), c.count) << c.query.toStdString();
}

}  // namespace
