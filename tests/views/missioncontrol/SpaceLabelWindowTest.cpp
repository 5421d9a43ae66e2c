/*
 * Checks the labels and preview borders drawn over Mission Control: a label's text, colours, frame
 * and visibility, and when the preview overlay repaints. Most tests write to the shared settings
 * or the simulated desktop's capabilities first, then build a window and read its state back.
 * Frames are compared in bottom-left screen coordinates, where y grows upwards, and converted to
 * top-left ones only to match a widget's geometry. Showing a label depends on its earlier calls:
 * one that was ordered out stays away even when show() is called.
 */
#include "views/missioncontrol/SpaceLabelWindow.h"

#include "services/core/ScreenCoordinates.h"
#include "services/core/SpaceTracker.h"
#include "services/missioncontrol/MissionControlLabelsManager.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"
#include "views/missioncontrol/MCPreviewOverlayWindow.h"

#include <QApplication>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace wendlow {
namespace WENDLOW_UNIT {

using platform::ScreenInfo;

class SpaceLabelWindowTest : public test::WendlowTest {
protected:
    ScreenInfo screen() { return desktop().screens.screens().first(); }  // 1512 × 982
    SettingsManager& settings() { return SettingsManager::shared(); }
};

TEST_F(SpaceLabelWindowTest, TextsFollowIndexAndIconStyle) {
    settings().setMcLabelsShowIndex(true);
    // icon is the input and icon_ the expected showsIcon(). They differ when an icon is given but
    // the style or its content rules it out, and the text then falls back to the name, even for
    // iconOnly.
    struct Case {
        const char* name;
        MCLabelIconStyle style;
        std::optional<QString> icon;
        QString text;
        bool icon_;
    };
    const QList<Case> cases{
        {"index and name", MCLabelIconStyle::off, QString("star"), "(2) Mail", false},
        {"icon only", MCLabelIconStyle::iconOnly, QString("emoji:📬"), "(2) 📬", true},
        {"icon and name", MCLabelIconStyle::iconAndName, QString("emoji:📬"), "(2) 📬 Mail", true},
        {"blank emoji: plain text", MCLabelIconStyle::iconOnly, QString("emoji:   "), "(2) Mail", false},
        {"an app's id: plain text", MCLabelIconStyle::iconOnly, QString("com.example.mail"), "(2) Mail", false},
        {"a custom name leaving the folder", MCLabelIconStyle::iconOnly, QString("custom:../x.png"), "(2) Mail", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().setMcLabelsIconStyle(c.style);
        // Built after the style is set, and its text is read without any further call.
        SpaceLabelWindow w(desktop().platform(), 5, "Mail", 2, c.icon, screen(), false);
        EXPECT_EQ(w.text(), c.text);
        EXPECT_EQ(w.showsIcon(), c.icon_);
    }
}

TEST_F(SpaceLabelWindowTest, WithoutACompositorALabelIsOpaqueAndShowsTheSamePixels) {
    // With the Space's own colour switched off, the background set below is the one drawn.
    settings().setMcLabelsUseSpaceColor(false);
    settings().setMcLabelsBgColor({0.2, 0.4, 1.0, 1});
    settings().setMcLabelsBgOpacity(0.5);
    for (const bool compositor : {true, false}) {
        SCOPED_TRACE(compositor ? "a compositor" : "no compositor");
        // Set before the label is built, because translucency has to be settled before Qt creates
        // the native window.
        desktop().capabilities.edit([&](platform::CapabilityValues& v) { v.hasCompositor = compositor; });
        SpaceLabelWindow label(desktop().platform(), 5, "Mail", 2, std::nullopt, screen(), false);
        label.applyStyle();
        label.show(screen());
        // Only a compositor draws a window's alpha: without one, no visual with alpha.
        EXPECT_EQ(label.testAttribute(Qt::WA_TranslucentBackground), compositor);
        if (compositor) continue;
        // Over black, as a see-through window's pixels show where nothing composites them.
        const QImage seen = label.grab().toImage();
        // Near the top edge at half width, clear of the rounded corners. Half-opaque {0.2, 0.4,
        // 1.0} over black gives 0.1, 0.2 and 0.5; the tolerance of 0.02 is about five steps of
        // 255.
        const QColor middle = seen.pixelColor(seen.width() / 2, 4);
        EXPECT_NEAR(middle.redF(), 0.1, 0.02);
        EXPECT_NEAR(middle.greenF(), 0.2, 0.02);
        EXPECT_NEAR(middle.blueF(), 0.5, 0.02);
        EXPECT_EQ(seen.pixelColor(0, 0), QColor(Qt::black)) << "a corner, cut away on the screen";
    }
}

TEST_F(SpaceLabelWindowTest, StylesAndHideStrategies) {
    // The tracker is fetched only for the effect of the call, and pending work is run before any
    // label is built.
    SpaceTracker::shared();
    env().runPending();
    // The Space's colour with white text, whatever the font colour says.
    settings().setMcLabelsFontColor({1, 0, 0, 1});
    SpaceLabelWindow coloured(desktop().platform(), 5, "Mail", 2, std::nullopt, screen(), false);
    coloured.applyStyle();
    EXPECT_EQ(coloured.textColor(), QColor(Qt::white));
    // Looked up with the same 5 and 2 that the label was built with, so both must arrive at one
    // colour.
    const RGBColor c = settings().color(5, 2).color();
    EXPECT_EQ(coloured.backgroundColor(), QColor::fromRgbF(float(c.r), float(c.g), float(c.b), 1.0f));
    settings().setMcLabelsUseSpaceColor(false);
    // The same window takes up a changed setting when the style is applied again; the red font
    // colour set earlier now counts.
    coloured.applyStyle();
    EXPECT_EQ(coloured.textColor(), QColor(Qt::red));

    struct Case {
        MCLabelsHideStrategy strategy;
        bool hiddenFullFrame;  // false: a 1 × 1 frame at the screen's centre
        // Legacy keeps alpha at 1 because it shrinks the frame instead; the other two keep the
        // full frame and drop alpha to 0.
        double hiddenAlpha;
        bool contentHidden;
    };
    const QList<Case> cases{{MCLabelsHideStrategy::legacy, false, 1, true},
                            {MCLabelsHideStrategy::hiddenProp, true, 0, true},
                            {MCLabelsHideStrategy::stable, true, 0, false}};
    const QRectF s = ScreenCoordinates::current().toBottomLeft(screen().frame);
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.strategy));
        settings().setMcLabelsHideStrategy(k.strategy);
        SpaceLabelWindow w(desktop().platform(), 5, "Mail", 2, std::nullopt, screen(), false);
        w.hide(screen());
        const QRectF full = w.labelFrame(screen());
        // The 1 × 1 frame has its origin, not its middle, at the screen's centre.
        EXPECT_EQ(w.frameBottomLeft(), k.hiddenFullFrame ? full : QRectF(s.center().x(), s.center().y(), 1, 1));
        EXPECT_EQ(w.alpha(), k.hiddenAlpha);
        EXPECT_EQ(w.contentHidden(), k.contentHidden);
        // Whatever the strategy changed, show() has to undo all of it: frame, alpha and content.
        w.show(screen());
        EXPECT_EQ(w.frameBottomLeft(), full);
        EXPECT_EQ(w.alpha(), 1);
        EXPECT_FALSE(w.contentHidden());
        EXPECT_FALSE(w.isMovedAway());
    }
    // A hidden label is withdrawn, with a compositor or without one (a compositor may not apply
    // the client's opacity to the frame), and shows again in place.
    for (const bool compositor : {true, false}) {
        SCOPED_TRACE(compositor ? "compositor" : "no compositor");
        desktop().capabilities.edit([compositor](auto& v) { v.hasCompositor = compositor; });
        for (const MCLabelsHideStrategy strategy :
             {MCLabelsHideStrategy::legacy, MCLabelsHideStrategy::hiddenProp, MCLabelsHideStrategy::stable}) {
            SCOPED_TRACE(int(strategy));
            settings().setMcLabelsHideStrategy(strategy);
            SpaceLabelWindow w(desktop().platform(), 5, "Mail", 2, std::nullopt, screen(), false);
            w.hide(screen());
            // Even a label that has been ordered in stays off screen while hidden; the show()
            // after it brings it up.
            w.orderBack();
            EXPECT_TRUE(w.isMovedAway());
            EXPECT_FALSE(w.isVisible());
            w.show(screen());
            EXPECT_FALSE(w.isMovedAway());
            EXPECT_TRUE(w.isVisible());
            // The frame may hold fractions while a widget has whole pixels, so the expected
            // rectangle is widened outwards to whole pixels.
            EXPECT_EQ(QRectF(w.geometry()), ScreenCoordinates::current().toTopLeft(w.frameBottomLeft()).toAlignedRect());
            w.hide(screen());
            EXPECT_FALSE(w.isVisible());
            // Ordered out by the manager, showing does not bring it back.
            w.orderOut();
            w.show(screen());
            EXPECT_FALSE(w.isVisible());
        }
    }
}

TEST_F(SpaceLabelWindowTest, FullScreenAndOverviewFrames) {
    settings().setMcLabelsFullScreen(true);
    SpaceLabelWindow w(desktop().platform(), 5, "Mail", 2, std::nullopt, screen(), true);
    const QRectF s = ScreenCoordinates::current().toBottomLeft(screen().frame);
    EXPECT_EQ(w.labelFrame(screen()), s);
    // An overview label never covers the screen: it sits at the bottom of its area.
    const QRectF area(s.x(), s.y(), s.width(), 500);
    w.showAsOverview(screen(), area);
    EXPECT_TRUE(w.isVisible());
    EXPECT_LT(w.frameBottomLeft().height(), area.height());
    // y grows upwards here, so the label's lower edge is 5% of the area's height, 25 units, above
    // the area's bottom.
    EXPECT_NEAR(w.frameBottomLeft().y(), area.y() + 0.05 * 500, 1e-9);
    w.hide(screen());
    EXPECT_FALSE(w.isVisible());
}

// The label's font is as high, in screen units, as the formula that sizes the frame says, so
// the Space's name fits: "Desktop 1" on a 1280 × 800 screen is not cut.
TEST_F(SpaceLabelWindowTest, TheNameFitsTheFrameWorkedOutForIt) {
    ScreenInfo small = screen();
    small.frame = QRectF(0, 0, 1280, 800);
    small.visibleFrame = small.frame;
    // Padding of 20 on both sides, scaled with the font; the frame has to hold it besides the
    // text.
    const double inset = 2 * 20 * settings().mcLabelsFontScale();
    for (const char* name : {"Desktop 1", "Desktop 12", "Mail"}) {
        SCOPED_TRACE(name);
        SpaceLabelWindow w(desktop().platform(), 5, name, 1, std::nullopt, small, false);
        const QFont font = boldLabelFont(w.fontSize());
        EXPECT_NEAR(w.fontSize(), 800 * 0.18 * 1.1, 1e-9);
        // The size is in pixels, not points, and is rounded: 800 * 0.18 * 1.1 is 158.4, so the
        // font must resolve to 158.
        EXPECT_EQ(QFontInfo(font).pixelSize(), std::lround(w.fontSize()));
        // Measures the bare name, without index or icon, in the font the label uses.
        const double textWidth = LabelText::build(name, std::nullopt, std::nullopt, MCLabelIconStyle::off, font, font,
                                                  Qt::white).width();
        const QRectF frame = w.labelFrame(small);
        EXPECT_LE(textWidth + inset, frame.width());
        // The frame may take at most 95% of the screen's width, here 1216; the small term absorbs
        // floating-point error.
        EXPECT_LE(frame.width(), 0.95 * 1280 + 1e-9);
    }
}

TEST_F(SpaceLabelWindowTest, OverlayCoversTheThumbnailsAndRepaintsOnlyOnChange) {
    MCPreviewOverlayWindow overlay(desktop().platform());
    const QRectF s = ScreenCoordinates::current().toBottomLeft(screen().frame);
    MCPreviewDecoration d;
    // In these coordinates top() is the screen's lower edge, so the thumbnail lies between 70 and
    // 200 units below the upper one. Grown by 48 on each side it still starts 22 below that edge,
    // and the overlay should measure 296 × 226.
    d.thumbnail = QRectF(200, s.top() + s.height() - 200, 200, 130);
    d.name = "Mail";
    d.color = {0.2, 0.4, 0.9, 1};
    overlay.update({d}, screen());
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(QRectF(overlay.geometry()),
              ScreenCoordinates::current().toTopLeft(d.thumbnail.adjusted(-48, -48, 48, 48).intersected(s)).toAlignedRect());
    EXPECT_EQ(overlay.repaintRequests(), 1);
    // An identical decoration must not ask for another repaint, while changing one field, as
    // isCurrent below, must.
    overlay.update({d}, screen());
    EXPECT_EQ(overlay.repaintRequests(), 1);
    d.isCurrent = true;
    overlay.update({d}, screen());
    EXPECT_EQ(overlay.repaintRequests(), 2);
    overlay.grab();  // paints the canvas
    // repaintRequests() counts what update() asked for; paintCount counts real paints, which the
    // window system may add to, hence only a lower bound.
    EXPECT_GE(overlay.canvas()->paintCount, 1);
    // Borders off and nothing to label: hidden.
    settings().setMcPreviewBordersEnabled(false);
    d.showsLabel = false;
    overlay.update({d}, screen());
    EXPECT_FALSE(overlay.isVisible());
}

}  // namespace
}  // namespace wendlow
