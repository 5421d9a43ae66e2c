/*
 * Drives theme notifications through the simulated desktop and virtual time, and checks when the
 * manager's dark flag changes and how often its signal fires. A notification does not change the
 * flag at once: the effective appearance is read again 0.1 s later, and the signal follows only if
 * the answer differs from the last one.
 */
#include "services/core/AppearanceManager.h"

#include "support/TestEnvironment.h"

#include <QSignalSpy>

using wendlow::AppearanceManager;
using wendlow::platform::AppAppearance;

class AppearanceManagerTest : public wendlow::test::WendlowTest {};

TEST_F(AppearanceManagerTest, ThemeNotificationsAreRecheckedATenthOfASecondLater) {
    AppearanceManager& manager = AppearanceManager::shared();
    QSignalSpy announced(&manager, &AppearanceManager::appearanceChanged);
    EXPECT_FALSE(manager.isDarkMode());

    desktop().appearance.setSystemDark(true);
    env().advance(0.05);
    desktop().appearance.setSystemDark(true);  // a second notification within 0.1 s
    // 0.05 + 0.049 = 0.099 s after the first notification, so the old value must still stand; the
    // next 0.001 s completes the tenth of a second.
    env().advance(0.049);
    EXPECT_FALSE(manager.isDarkMode());
    env().advance(0.001);
    EXPECT_TRUE(manager.isDarkMode());
    EXPECT_EQ(announced.count(), 1);
    env().advance(0.05);  // the second re-check finds nothing new
    EXPECT_EQ(announced.count(), 1);
}

TEST_F(AppearanceManagerTest, OnlyARealChangeOfTheEffectiveAppearanceIsPublished) {
    desktop().appearance.setAppAppearance(AppAppearance::Light);
    AppearanceManager& manager = AppearanceManager::shared();
    QSignalSpy announced(&manager, &AppearanceManager::appearanceChanged);

    desktop().appearance.setSystemDark(true);  // the app forces light: nothing changes
    env().advance(0.2);
    EXPECT_FALSE(manager.isDarkMode());

    desktop().appearance.setAppAppearance(AppAppearance::Dark);  // not followed by itself
    env().advance(1);
    EXPECT_FALSE(manager.isDarkMode());
    EXPECT_EQ(announced.count(), 0);

    desktop().appearance.setSystemDark(true);  // read again at the next theme notification
    env().advance(0.1);
    EXPECT_TRUE(manager.isDarkMode());
    EXPECT_EQ(announced.count(), 1);
}

TEST_F(AppearanceManagerTest, AManagerGoneBeforeTheRecheckLeavesNothingBehind) {
    auto manager = std::make_unique<AppearanceManager>(env().platform());
    desktop().appearance.setSystemDark(true);
    // The manager dies while its re-check is still scheduled, so the callback must not reach the
    // object when the clock passes the due time.
    manager.reset();
    env().advance(0.2);  // the re-check is dropped, no crash
    EXPECT_EQ(env().clock().pendingCount(), 0u);
}
