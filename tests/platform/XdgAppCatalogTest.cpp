/*
 * Runs the app catalog over desktop entries written into a temporary tree, with a user folder that
 * takes precedence over a system folder. The installed apps, names and icons are read from those
 * files alone, so these tests pass null for the workspace and window server. The running apps come
 * from the simulated desktop instead.
 */
#include "platform/XdgAppCatalog.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace wendlow;
using platform::CatalogApp;
using platform::XdgAppCatalog;

namespace WENDLOW_UNIT {

class XdgAppCatalogTest : public test::WendlowTest {
protected:
    // Creates the parent folders first, since opening a file for writing does not. A failed
    // assertion here ends only this helper, not the test that called it.
    void write(const QString& relative, const QString& body)
    {
        const QString path = root.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body.toUtf8());
    }
    // The extra keys go last, so they still belong to the [Desktop Entry] group.
    void app(const QString& relative, const QString& name, const QString& extra = {})
    {
        write(relative, QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true\n%2").arg(name, extra));
    }
    // The order is the precedence: an entry in user wins over one with the same id in system.
    QStringList folders() const { return {root.path() + "/user", root.path() + "/system"}; }

    QTemporaryDir root;
};

TEST_F(XdgAppCatalogTest, ScansTwoLevelsInPrecedenceOrder)
{
    app("user/org.example.Editor.desktop", "User Editor");
    app("system/org.example.Editor.desktop", "System Editor");
    app("system/kde/org.kde.Kate.desktop", "Kate");                 // one level down: kde-org.kde.Kate
    app("system/deep/er/org.example.Deep.desktop", "Too Deep");      // two levels down
    app("system/.hidden/org.example.Secret.desktop", "Secret");      // hidden folder
    app("system/org.example.Gone.desktop", "Gone", "Hidden=true");
    app("system/org.example.Quiet.desktop", "Quiet", "NoDisplay=true");
    app("user/org.example.Masked.desktop", "Masked", "Hidden=true");  // hides the system entry
    app("system/org.example.Masked.desktop", "Masked");
    write("system/org.example.Link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nURL=https://example.org\n");
    // The name in the action group and the one for another locale are both passed over, so the id
    // stands in as the name.
    write("system/org.example.Other.desktop",
          "[Desktop Action New]\nName=Wrong\n[Desktop Entry]\nType=Application\nName[xx]=Foreign\nIcon=/nowhere.png\n");

    const XdgAppCatalog catalog(nullptr, nullptr, folders());
    const QList<CatalogApp> apps = catalog.installedApps();
    EXPECT_EQ(apps, (QList<CatalogApp>{{"org.example.Editor", "User Editor"},
                                       {"org.example.Other", "org.example.Other"},
                                       {"kde-org.kde.Kate", "Kate"}}));
    EXPECT_EQ(catalog.displayName("kde-org.kde.Kate"), "Kate");
    EXPECT_EQ(catalog.displayName("org.example.Editor"), "User Editor");
    // The hidden user entry also blocks the visible system entry of the same id.
    EXPECT_FALSE(catalog.displayName("org.example.Masked"));
    EXPECT_FALSE(catalog.displayName("org.example.Quiet"));
    // The id follows the folder-to-dash rule, but the file lies too deep to count.
    EXPECT_FALSE(catalog.displayName("deep-er-org.example.Deep"));
    // An id is not a path: this one would reach an existing file if it were joined to a folder.
    EXPECT_FALSE(catalog.displayName("../system/org.example.Editor"));
    EXPECT_TRUE(catalog.icon("org.example.Other").isNull());  // a missing image
    EXPECT_TRUE(catalog.icon("org.example.Nothing").isNull());
}

TEST_F(XdgAppCatalogTest, UnreadableFoldersAndCommandsAreHarmless)
{
    const QString marker = root.path() + "/ran";
    // Either command would create the marker file if the catalog ran it.
    app("user/org.example.Run.desktop", "Run", QStringLiteral("TryExec=touch %1\nExec=touch %1\n").arg(marker));
    write("notafolder", "plain file");  // a folder that cannot be listed

    const XdgAppCatalog catalog(nullptr, nullptr,
                                {root.path() + "/missing", root.path() + "/notafolder", root.path() + "/user"});
    EXPECT_EQ(catalog.installedApps(), (QList<CatalogApp>{{"org.example.Run", "Run"}}));
    // The results are dropped; the calls are made only for the side effects they must not have.
    catalog.icon("org.example.Run");
    catalog.displayName("org.example.Run");
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST_F(XdgAppCatalogTest, RunningAppsNeedANormalWindow)
{
    auto& sim = desktop();
    // Neither added app has a window, and the second has no id either.
    sim.workspace.addApp({900, "org.example.Daemon", "Daemon", {}});
    sim.workspace.addApp({901, "", "No ID", {}});
    const XdgAppCatalog catalog(&sim.workspace, &sim.windowServer, folders());
    QStringList ids;
    for (const CatalogApp& app : catalog.runningApps())
        ids << app.id;
    EXPECT_TRUE(ids.contains("com.apple.Safari"));
    EXPECT_FALSE(ids.contains("org.example.Daemon"));
    // All four come from the default simulated desktop.
    EXPECT_EQ(ids.size(), 4);
}

}  // namespace
