#include "views/notch/NotchSpacePanels.h"

#include "services/core/AppearanceManager.h"
#include "services/core/ScreenCoordinates.h"
#include "services/notch/NotchSpaceManager.h"
#include "services/notch/NotchSpaceViewModel.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"
#include "platform/sim/SimHotZones.h"
#include "views/notch/NotchSpaceShape.h"
#include "views/notch/SpaceStripView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace wendlow {
namespace WENDLOW_UNIT {

using platform::ScreenInfo;

TEST(TopBarSpacePanelGeometry, FramesAndOffsets) {
    EXPECT_EQ(TopBarSpacePanel::frameFor({0, 0, 1920, 1080}, false, 0, 0), QRectF(860, 1060, 200, 20));
    EXPECT_EQ(TopBarSpacePanel::frameFor({0, 0, 1920, 1080}, true, 250, 0), QRectF(835, 986, 250, 94));
    EXPECT_EQ(TopBarSpacePanel::frameFor({0, 0, 1920, 1080}, true, 250, 28), QRectF(835, 958, 250, 122));
    ScreenInfo s;
    s.frame = QRectF(0, 0, 1920, 1080);
    s.visibleFrame = QRectF(0, 24, 1920, 1056);
    EXPECT_EQ(TopBarSpacePanel::menuBarTopOffset(s, true), 28);
    EXPECT_EQ(TopBarSpacePanel::menuBarTopOffset(s, false), 0);
    s.visibleFrame = s.frame;  // no menu bar to measure
    EXPECT_EQ(TopBarSpacePanel::menuBarTopOffset(s, true), 28);
}

TEST(NotchSpaceShapeGeometry, RestsOnTheNotchAndGrowsAroundIt) {
    // Four Spaces beside a notch 200 wide: the sides stand 254 apart.
    EXPECT_EQ(NotchSpaceShape::expandedSideWidth(4, 200), 27);
    EXPECT_EQ(NotchSpaceShape::expandedSideWidth(1, 214), 0);
    EXPECT_EQ(NotchSpaceShape::expandedSideWidth(0, 0), 37);  // counted as one Space
    NotchSpaceShape open{200, 32};
    open.sideWidth = 27;
    open.expandedHeight = 70;
    const QRectF bounds = open.path(QRectF(0, 0, 1000, 200)).boundingRect();
    EXPECT_NEAR(bounds.left(), 500 - 127 - 4, 0.01);  // the flares reach 4 further
    EXPECT_NEAR(bounds.right(), 500 + 127 + 4, 0.01);
    EXPECT_NEAR(bounds.bottom(), 102, 0.01);
    const QRectF rest = NotchSpaceShape{200, 32}.path(QRectF(0, 0, 1000, 200)).boundingRect();
    EXPECT_NEAR(rest.width(), 208, 0.01);
    EXPECT_NEAR(rest.height(), 32, 0.01);
}

class NotchSpacePanelsTest : public test::WendlowTest {};

TEST_F(NotchSpacePanelsTest, ATopBarPanelGrowsOnTheNextTurnAndShrinksAfterTheLastCollapse) {
    ScreenInfo s;
    s.displayNumber = 2;
    s.frame = QRectF(0, 0, 1920, 1080);
    s.visibleFrame = s.frame;
    desktop().screens.setScreens({s});
    TopBarSpacePanel panel(platform::Platform::current(), s);
    panel.positionWindow();
    EXPECT_EQ(panel.geometry(), QRect(860, 0, 200, 20));
    EXPECT_TRUE(env().logContains("[TopBarPanel] show frame={{860, 1060}, {200, 20}} visible=false"));

    panel.setExpanded(true, 5000);
    EXPECT_EQ(panel.expandedWidth(), 1920);
    panel.setExpanded(false, 0);  // an expand followed at once by a collapse
    env().runPending();
    EXPECT_EQ(panel.geometry(), QRect(0, 0, 1920, 94));
    env().advance(0.44);
    EXPECT_TRUE(panel.isExpandedLayout());
    env().advance(0.02);
    EXPECT_EQ(panel.geometry().size(), QSize(200, 20));

    panel.setExpanded(true, 250);
    env().runPending();
    panel.setExpanded(false, 0);
    env().advance(0.3);
    panel.setExpanded(false, 0);  // the shrink counts from the later request
    env().advance(0.3);
    EXPECT_TRUE(panel.isExpandedLayout());
    panel.setExpanded(true, 300);  // and an expand within the wait cancels it
    env().advance(1);
    EXPECT_EQ(panel.geometry(), QRect(810, 0, 300, 94));
}

TEST_F(NotchSpacePanelsTest, WithoutACompositorTheTopStripIsCutToItsRoundedCard) {
    desktop().capabilities.edit([](platform::CapabilityValues& v) { v.hasCompositor = false; });
    TopBarSpaceContentView view(platform::Platform::current(), std::nullopt, 1920, 0);
    view.resize(400, 94);
    view.model().handleHover(true);
    env().advance(0.3);
    ASSERT_TRUE(view.model().isExpanded());
    const QRegion shape = view.opaqueRegion();
    const QRect card = view.cardRect().toAlignedRect();
    // Its clear corners would show black: they are left out, and what it draws is kept.
    for (const QPoint corner : {card.topLeft(), card.topRight(), card.bottomLeft(), card.bottomRight()})
        EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();
    EXPECT_TRUE(shape.contains(card.center()));
    EXPECT_TRUE(shape.contains(QPoint(card.center().x(), card.top())));
    EXPECT_TRUE(shape.contains(QPoint(card.left(), card.center().y())));
}

TEST_F(NotchSpacePanelsTest, ATopBarPanelIsAwayAtRestAndComesWhileThePointerRestsAtItsTopEdgeZone) {
    ScreenInfo s;
    s.displayNumber = 2;
    s.frame = QRectF(0, 0, 1920, 1080);
    s.visibleFrame = s.frame;
    desktop().screens.setScreens({s});
    SettingsManager::shared().setNotchSpacesEnabled(true);
    TopBarSpacePanel panel(platform::Platform::current(), s);
    panel.positionWindow();
    panel.orderFrontRegardless();
    // At rest: nothing on screen, only the zone along the top edge at the top centre.
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(platform::sim::SimHotZones::current().areas(), QList<QRect>{QRect(860, 0, 200, 2)});

    const auto pointTo = [&](QPoint p) {
        desktop().input.setMouseLocation(p);
        platform::sim::SimHotZones::current().movePointer(p);
    };
    pointTo({960, 0});
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.contentView()->model().isHovering()) << "resting without a move still counts";
    env().advance(0.5);
    EXPECT_TRUE(panel.contentView()->model().isExpanded());
    EXPECT_GT(panel.geometry().height(), 20);

    // The pointer leaves: the card closes, the panel shrinks and goes away, the zone stays.
    pointTo({960, 600});
    panel.contentView()->pointerAt(std::nullopt);
    env().advance(1);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(platform::sim::SimHotZones::current().areas().size(), 1);

    // Gone before the panel came: the panel looks again and leaves.
    platform::sim::SimHotZones::current().movePointer({960, 0});
    EXPECT_TRUE(panel.isVisible());
    env().advance(1);
    EXPECT_FALSE(panel.isVisible());

    // Passing over it with the button held (a window the app moves itself mid-drag) brings
    // nothing either: a drag shows the strip on its own.
    pointTo({960, 600});
    desktop().input.setPressedMouseButtons(1);
    pointTo({960, 0});
    EXPECT_FALSE(panel.isVisible());
    desktop().input.setPressedMouseButtons(0);

    // With the strips switched off the zone brings nothing.
    SettingsManager::shared().setNotchSpacesEnabled(false);
    pointTo({960, 600});
    pointTo({960, 0});
    EXPECT_FALSE(panel.isVisible());

    panel.orderOut();
    EXPECT_TRUE(platform::sim::SimHotZones::current().areas().isEmpty());
}

// Without a compositor a window has no see-through pixels: the hover band along the top edge
// and the pill would show as black over a light window, not as the faint edge and pill they are.
TEST_F(NotchSpacePanelsTest, WithoutACompositorTheTopEdgeBandAndPillShowWhatLiesUnderThem) {
    const QRect qtScreen = QGuiApplication::primaryScreen()->geometry();
    ScreenInfo s;
    s.displayNumber = 2;
    s.frame = QRectF(qtScreen);
    s.visibleFrame = s.frame;
    desktop().screens.setScreens({s});
    SettingsManager::shared().setNotchSpacesEnabled(true);
    ASSERT_FALSE(AppearanceManager::shared().isDarkMode());
    // Another app's white window along the top of the screen.
    QWidget other;
    other.setWindowFlag(Qt::FramelessWindowHint);
    other.setGeometry(qtScreen.x(), qtScreen.y(), qtScreen.width(), 80);
    QPalette white = other.palette();
    white.setColor(QPalette::Window, Qt::white);
    other.setPalette(white);
    other.setAutoFillBackground(true);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.repaint();

    // What the X server shows of a pixel where nothing composites: its premultiplied colour.
    const auto shownGrey = [](const QImage& image, QPointF at) {
        const QColor c = image.pixelColor(at.toPoint());
        return qGray(c.rgb()) * c.alphaF();
    };
    for (const bool composited : {true, false}) {
        SCOPED_TRACE(composited ? "composited" : "not composited");
        desktop().capabilities.edit([composited](platform::CapabilityValues& v) { v.hasCompositor = composited; });
        TopBarSpacePanel panel(platform::Platform::current(), s);
        panel.positionWindow();
        panel.orderFrontRegardless();
        const QPoint edge(qtScreen.center().x(), qtScreen.top());
        for (const QPoint at : {qtScreen.center(), edge}) {  // from below, onto the top edge
            desktop().input.setMouseLocation(at);
            platform::sim::SimHotZones::current().movePointer(at);
        }
        ASSERT_TRUE(panel.isVisible());
        TopBarSpaceContentView& view = *panel.contentView();
        const QImage shown = view.grab().toImage();
        const QPointF band = view.edgeBand().center();
        const QPointF pill = view.pillRect().center();
        if (composited) {
            // Translucent: the compositor blends them over the window below.
            EXPECT_LT(shown.pixelColor(band.toPoint()).alpha(), 16);
        } else {
            EXPECT_GT(shownGrey(shown, band), 230) << "the band reads as a black line";
            // The hovered pill: black at 0.3 over white.
            EXPECT_NEAR(shownGrey(shown, pill), 255 * 0.7, 12);
            // Opened, the card is its own light grey where the pill was, the band still the
            // window below.
            env().advance(1);
            ASSERT_TRUE(view.model().isExpanded());
            const QImage open = view.grab().toImage();
            EXPECT_GT(shownGrey(open, view.edgeBand().center()), 230);
            EXPECT_NEAR(shownGrey(open, QPointF(view.pillArea().center().x(), 12)), 255 * 0.95 * 0.9, 8);
        }
        panel.orderOut();
    }
}

TEST_F(NotchSpacePanelsTest, TheNotchPanelCoversTheNotchScreensTopBandInThePrivateSpace) {
    NotchSpacePanel panel(platform::Platform::current());
    panel.show();
    // The default simulated built-in screen: 1512 wide, a notch 32 high.
    EXPECT_EQ(panel.geometry(), QRect(0, 0, 1512, 122));
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(NotchSpaceManager::shared().windows().contains(panel.windowHandle()));
    EXPECT_EQ(NotchSpaceViewModel::shared().closedNotchSize(), QSizeF(214, 32));
    EXPECT_TRUE(env().logContains("[NotchPanel] show frame={{0, 860}, {1512, 122}} visible=true level=101"));
    NotchSpaceViewModel::shared().setExpanded(true);
    panel.hide();
    EXPECT_FALSE(NotchSpaceViewModel::shared().isExpanded());
    EXPECT_FALSE(NotchSpaceManager::shared().windows().contains(panel.windowHandle()));
}

}  // namespace
}  // namespace wendlow
