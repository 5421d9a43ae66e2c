#include "views/settings/SettingsWindowController.h"

#include "support/TestEnvironment.h"

using wendlow::SettingsWindowController;

class SettingsWindowControllerTest : public wendlow::test::WendlowTest {};

TEST_F(SettingsWindowControllerTest, ShowOpensOneWindowAndActivatesTheApp) {
    SettingsWindowController& settings = SettingsWindowController::shared();
    settings.show();
    ASSERT_TRUE(settings.isWindowVisible());
    QWidget* window = settings.window();
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(desktop().workspace.activationLog(), QList<qint64>{desktop().workspace.ownPid()});

    window->close();
    wendlow::SettingsShowOptions about;
    about.section = QStringLiteral("About");
    settings.show(about);
    EXPECT_EQ(settings.window(), window);
    EXPECT_TRUE(settings.isWindowVisible());
    ASSERT_EQ(settings.requests().size(), 2);
    EXPECT_EQ(settings.requests()[1].section, QStringLiteral("About"));
}
