/*
 * Checks, against the simulated desktop, what the analytics client is told: how a new manager
 * configures it, and which event names and property maps the tracking calls hand over. The first
 * test builds a manager of its own for each case; the second uses the shared one and reads the
 * recorded events back in order.
 */
#include "services/core/AnalyticsManager.h"

#include "support/TestEnvironment.h"

using wendlow::AnalyticsManager;

class AnalyticsManagerTest : public wendlow::test::WendlowTest {};

TEST_F(AnalyticsManagerTest, ConfiguresTheClientOnceWithTheSuperProperties) {
    const struct {
        bool versionMissing;
        const char* os;
        const char* platform;
    } cases[] = {{false, "macOS", "macos"}, {true, "macOS", "macos"}, {false, "Linux", "linux"}};
    for (const auto& [versionMissing, os, platform] : cases) {
        SCOPED_TRACE(os);
        desktop().system.setOSName(os);
        // With std::nullopt the system reports no version at all; the property must then read
        // "unknown" rather than be left out.
        desktop().system.setAppVersion(versionMissing ? std::nullopt : std::optional<QString>("4.5"));
        auto& client = desktop().analytics;
        // The client is shared by all the cases and its count carries over, so each case compares
        // with the count just before its manager is built.
        const int before = client.configureCount();
        AnalyticsManager manager(env().platform());
        EXPECT_TRUE(manager.isEnabled());
        EXPECT_EQ(client.configureCount(), before + 1);
        EXPECT_FALSE(client.lifecycleCapture());
        EXPECT_FALSE(client.screenViewCapture());
        EXPECT_EQ(client.superProperties(),
                  (QVariantMap{{"platform", platform}, {"app_version", versionMissing ? "unknown" : "4.5"}}));
    }
}

TEST_F(AnalyticsManagerTest, BuildsTheEventsWithTheirOwnMethods) {
    AnalyticsManager& manager = AnalyticsManager::shared();
    manager.trackSpaceSwitch(2, 3, QStringLiteral("menu_bar"));
    manager.trackFeatureUsed(QStringLiteral("notes"), {{"feature", "pomodoro"}, {"extra", true}});
    manager.track(QStringLiteral("app_launched"));
    const auto events = desktop().analytics.events();
    // An ASSERT, since the indexing below would run past the end of a shorter list.
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0].name, "space_switched");
    EXPECT_EQ(events[0].properties, (QVariantMap{{"from_space", qint64(2)}, {"to_space", qint64(3)},
                                                 {"method", "menu_bar"}}));
    EXPECT_EQ(events[1].name, "feature_used");
    EXPECT_EQ(events[1].properties, (QVariantMap{{"feature", "pomodoro"}, {"extra", true}}));  // the extra value wins
    EXPECT_EQ(events[2].name, "app_launched");
    EXPECT_TRUE(events[2].properties.isEmpty());
}
