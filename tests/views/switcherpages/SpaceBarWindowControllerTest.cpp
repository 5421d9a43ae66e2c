/*
 * Tests the bar of Space tiles: its sizes, filter and tile states as plain calculations, then its
 * panel on a simulated desktop with two displays. The panel tests use the shared bar controller,
 * either directly or through the switcher, which opens and closes the bar along with itself.
 * Closing starts a fade of 0.15 s, so these tests step the clock to see what is visible during and
 * after it. A fade that a new showing has overtaken must not touch the new bar.
 */
#include "views/switcherpages/SpaceBarWindowController.h"

#include "services/core/SpaceSwitcher.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "support/SpacesOnDesktop.h"
#include "views/common/Panel.h"
#include "views/switcherpages/SpaceBarView.h"
#include "views/switcherpages/SpacePickerWindowController.h"

#include <QTest>

namespace wendlow {
namespace WENDLOW_UNIT {

// The default desktop: display A (1512 wide) with Spaces 4 5 6, display B (1920 wide) with 8 9.
class SpaceBarWindowControllerTest : public test::WendlowTest {
protected:
    // The Spaces are published after the base setup and before a bar is shown, since the bar lists
    // them.
    void SetUp() override {
        WendlowTest::SetUp();
        test::publishSpaces(env());
    }
    SpaceBarWindowController& bar() { return SpaceBarWindowController::shared(); }
    platform::ScreenInfo screen(int i) { return desktop().screens.screens().at(i); }
    // Needs a shown bar, because it reads the hosted view without checking it. The ids come in the
    // order of the tiles.
    QList<qint64> shownIDs() {
        QList<qint64> ids;
        for (const SpaceTracker::SpaceInfo& s : bar().hostingView()->filteredSpaces()) ids << s.id;
        return ids;
    }
};

// Take 42 from the width, divide by the count and take off 10, then hold the result between 40 and
// 80. Three tiles in 1368 would get 432 and stop at 80. The thumbnail height is 0.625 of the tile
// width and the number's size 0.22 of it, so 80 gives 50 and 17.6.
TEST_F(SpaceBarWindowControllerTest, TileSizesFollowTheFilteredCountWithinTheirLimits) {
    struct Case {
        double available;
        int count;
        double tile, thumb, font;
    } cases[] = {
        {1368, 3, 80, 50, 17.6},     // wide tiles stop at 80
        {1368, 30, 40, 25, 8.8},     // 34.2 wide: held at 40
        {1368, 0, 80, 50, 17.6},     // none counts as one
        {600, 8, 59.75, 37.34375, 13.145},  // (600 − 42) / 8 − 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.available << " wide, " << c.count << " tiles");
        const SpaceBarView::TileMetrics m = SpaceBarView::tileMetrics(c.available, c.count);
        EXPECT_DOUBLE_EQ(m.tileWidth, c.tile);
        EXPECT_DOUBLE_EQ(m.thumbnailHeight, c.thumb);
        EXPECT_NEAR(m.numberFontSize, c.font, 1e-9);
    }
    // Three tiles of 80, two gaps of 10 and the 42 make 302. Thirty tiles of 40 would need 1532,
    // so the panel stops at the available width.
    EXPECT_DOUBLE_EQ(SpaceBarWindowController::panelWidth(1368, 3), 302);
    EXPECT_DOUBLE_EQ(SpaceBarWindowController::panelWidth(1368, 30), 1368);
}

// The filter's characters must occur in the name in the same order, but not side by side: "dt2"
// fits Desktop 2, while "kw" fails on Work because the order is wrong. A character the name lacks,
// like the "!" in "work!", rules it out.
TEST_F(SpaceBarWindowControllerTest, FilterIsACaseInsensitiveSubsequence) {
    struct Case {
        const char* filter;
        const char* name;
        bool matches;
    } cases[] = {
        {"wrk", "Work", true},  {"dt2", "Desktop 2", true}, {"kw", "Work", false},   {"WO", "work", true},
        {"wo", "Web", false},   {"work!", "Work", false},   {"é", "Café", true},     {"🚀", "Launch 🚀", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpaceBarView::matchesFilter(QString::fromUtf8(c.filter), QString::fromUtf8(c.name)), c.matches)
            << c.filter << " in " << c.name;
}

// The first three arguments of tileStyle are current, highlighted and hovered, then dark mode and
// the Space's colour. Border, tint and shadow are optional, so a state without one leaves it empty
// and does not give it zero opacity.
TEST_F(SpaceBarWindowControllerTest, TileStatesCombineAsTheCurrentAndHighlightedRulesSay) {
    const QColor blue = QColor::fromRgbF(0.4f, 0.5f, 0.7f);
    // Highlighted and current: the current Space's fill and gradient, the highlight's rest.
    SpaceBarView::TileStyle s = SpaceBarView::tileStyle(true, true, false, true, blue);
    EXPECT_DOUBLE_EQ(s.fillOpacity, 0.5);
    EXPECT_DOUBLE_EQ(s.gradientTopOpacity, 0.15);
    EXPECT_EQ(s.border, blue);
    EXPECT_NEAR(s.tint->alphaF(), 0.2, 1e-3);
    EXPECT_NEAR(s.shadow->alphaF(), 0.6, 1e-3);
    EXPECT_DOUBLE_EQ(s.scale, 1.08);
    // Current only: a white border, lighter in light mode; hover grows it.
    s = SpaceBarView::tileStyle(true, false, true, false, blue);
    EXPECT_NEAR(s.border->alphaF(), 0.9, 1e-3);
    EXPECT_FALSE(s.tint);
    // Hover enlarges the current tile to 1.05, less than the 1.08 of a highlighted one.
    EXPECT_DOUBLE_EQ(s.scale, 1.05);
    EXPECT_DOUBLE_EQ(s.shadowBlur, 8);
    // Another tile: a faint tint only while hovered.
    s = SpaceBarView::tileStyle(false, false, false, true, blue);
    EXPECT_DOUBLE_EQ(s.fillOpacity, 0.3);
    EXPECT_FALSE(s.border || s.tint || s.shadow);
    EXPECT_DOUBLE_EQ(s.scale, 1.0);
    EXPECT_NEAR(SpaceBarView::tileStyle(false, false, true, true, blue).tint->alphaF(), 0.12, 1e-3);
}

TEST_F(SpaceBarWindowControllerTest, ShowsBelowTheTopOfTheWorkAreaAndFiltersLive) {
    SettingsManager& settings = SettingsManager::shared();
    settings.setName(QStringLiteral("Work"), 4);
    settings.setName(QStringLiteral("Web"), 5);
    bar().show(screen(1));
    Panel* panel = bar().window();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(desktop().surfaces.specOf(panel->windowHandle())->takesFocus) << "never takes the keyboard";
    // 5 Spaces: 482 wide, centred on the 1920-wide screen, 6 below its work area's top (25).
    EXPECT_EQ(panel->geometry(), QRect(1512 + 960 - 241, 31, 482, 100));
    EXPECT_DOUBLE_EQ(panel->opacity(), 1) << "fading in";
    EXPECT_EQ(shownIDs(), (QList<qint64>{4, 5, 6, 8, 9}));

    // The filter acts on the open bar without another show: of Work, Web and the unnamed Spaces
    // only Work contains a "w" followed by an "o".
    bar().setFilterText(QStringLiteral("wo"));
    EXPECT_EQ(shownIDs(), QList<qint64>{4});
    bar().setFilterText(QString());

    // Only this display's Spaces with two displays; the width still counts every Space.
    settings.setShowOnlyCurrentDisplaySpaces(true);
    // The bar was shown on display B, so 4, 5 and 6 drop out as soon as the setting changes.
    EXPECT_EQ(shownIDs(), (QList<qint64>{8, 9}));
    EXPECT_EQ(panel->width(), 482);

    bar().show(std::nullopt);  // no screen given: the main one, replacing the bar at once
    EXPECT_FALSE(panel->isVisible());
    ASSERT_TRUE(bar().window());
    // The main display's work area starts at 33, not at 25 as on display B, and the bar keeps the
    // same distance of 6. The setting is still on, so this display's own Spaces are listed.
    EXPECT_EQ(bar().window()->geometry().top(), 33 + 6);
    EXPECT_EQ(shownIDs(), (QList<qint64>{4, 5, 6}));

    // The bar is hidden before the next show, so that a window found afterwards could only have
    // been made without a screen.
    desktop().screens.setScreens({});
    bar().hide();
    bar().show(std::nullopt);
    EXPECT_FALSE(bar().window()) << "no screen, no bar";
}

TEST_F(SpaceBarWindowControllerTest, AFadeOutOvertakenByANewShowingLeavesTheNewBar) {
    SettingsManager::shared().setShowSpaceBar(true);
    SpacePickerWindowController& picker = SpacePickerWindowController::shared();
    picker.show();
    env().runPending();  // the bar is queued after the switcher's panel
    ASSERT_TRUE(bar().isVisible());
    // Gives the first bar a filter, so that an empty one after reopening shows it was reset.
    bar().setFilterText(QStringLiteral("d"));

    picker.close();  // the bar fades out for 0.15 s
    EXPECT_TRUE(bar().isVisible());
    // Only 0.1 s of the 0.15 s fade has passed, so the new showing arrives while the old fade is
    // still under way.
    env().advance(0.1);  // past the switcher's closing window
    picker.show();
    env().runPending();
    Panel* reopened = bar().window();
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(bar().filterText().isEmpty()) << "a new showing starts unfiltered";

    // If the first fade still finished its work, it would hide the new bar within this time. The
    // same panel, visible and at full opacity, shows that it did not.
    env().advance(0.5);  // well past the first fade's end
    EXPECT_EQ(bar().window(), reopened);
    EXPECT_TRUE(reopened->isVisible());
    EXPECT_DOUBLE_EQ(reopened->opacity(), 1);

    picker.close();
    env().advance(0.15);
    EXPECT_FALSE(bar().window()) << "the bar's own fade-out hides it";
}

TEST_F(SpaceBarWindowControllerTest, ClickingATileSwitchesAndClosesBothUnlessItIsCurrent) {
    SettingsManager::shared().setShowSpaceBar(true);
    SpacePickerWindowController& picker = SpacePickerWindowController::shared();
    // Puts the mouse on display A, whose current Space is 4, before the switcher is shown.
    desktop().input.setMouseLocation({700, 500});
    picker.show();
    env().runPending();
    SpaceBarView* view = bar().hostingView();
    ASSERT_TRUE(view);

    // Clicking the Space that is already current must leave both the switcher and the bar open.
    QTest::mouseClick(view, Qt::LeftButton, {}, view->tileRect(4).center().toPoint());  // the current Space
    EXPECT_TRUE(picker.isVisible());
    EXPECT_TRUE(bar().isVisible());
    EXPECT_TRUE(desktop().windowServer.currentSpaceIDs().contains(4));

    QTest::mouseMove(view, view->tileRect(6).center().toPoint());
    EXPECT_EQ(view->hoveredSpaceID(), 6);
    // Space 6 is not current, so the click switches to it. The switcher is gone at once, while the
    // bar's window goes away only when its 0.15 s fade ends.
    QTest::mouseClick(view, Qt::LeftButton, {}, view->tileRect(6).center().toPoint());
    EXPECT_FALSE(picker.isVisible());
    EXPECT_TRUE(desktop().windowServer.currentSpaceIDs().contains(6));
    env().advance(0.15);
    EXPECT_FALSE(bar().window());
}

}  // namespace
}  // namespace wendlow
