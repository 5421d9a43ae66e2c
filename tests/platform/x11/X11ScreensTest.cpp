#include "TestWindowClient.h"
#include "X11LiveDesktopTest.h"

namespace wendlow::test {
namespace WENDLOW_UNIT {

using platform::ScreenInfo;
using platform::x11::X11Screens;

// Two monitors side by side on a 1280×800 root.
const QSize kRoot(1280, 800);
const QRect kLeft(0, 0, 640, 800);
const QRect kRight(640, 0, 640, 800);

TEST(X11ScreensStrutTest, StrutsShrinkOnlyTheMonitorsTheyReach) {
    struct Case {
        const char* name;
        QList<quint32> partial, plain;
        QRect left, right;
    };
    const QList<Case> cases = {
        {"top panel over the left monitor", {0, 0, 30, 0, 0, 0, 0, 0, 0, 639, 0, 0}, {}, {0, 30, 640, 770}, kRight},
        {"bottom panel over the right monitor",
         {0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 640, 1279},
         {},
         kLeft,
         {640, 0, 640, 776}},
        {"left and right edges", {40, 50, 0, 0, 0, 799, 0, 799, 0, 0, 0, 0}, {}, {40, 0, 600, 800}, {640, 0, 590, 800}},
        {"a top panel across both", {0, 0, 20, 0, 0, 0, 0, 0, 0, 1279, 0, 0}, {}, {0, 20, 640, 780}, {640, 20, 640, 780}},
        {"the plain form spans the whole edge", {}, {0, 0, 0, 30}, {0, 0, 640, 770}, {640, 0, 640, 770}},
        {"a short partial form falls back to the plain one",
         {0, 0, 30, 0, 0, 0},
         {16, 0, 0, 0},
         {16, 0, 624, 800},
         kRight},
        {"a range that ends before it starts reads as missing", {0, 0, 30, 0, 0, 0, 0, 0, 600, 10, 0, 0}, {}, kLeft, kRight},
        {"a strut wider than the root reads as missing", {0, 0, 0, 0}, {2000, 0, 0, 0}, kLeft, kRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<X11Screens::Strut> struts;
        if (auto s = X11Screens::strutOf(c.partial, c.plain, kRoot)) struts.append(*s);
        EXPECT_EQ(X11Screens::workAreaOf(kLeft, struts, kRoot), c.left);
        EXPECT_EQ(X11Screens::workAreaOf(kRight, struts, kRoot), c.right);
    }
}

class X11ScreensWorkAreaTest : public X11LiveDesktopTest {
protected:
    void prepareSession() override { splitIntoTwoMonitors(); }
    QList<QRect> visibleFrames() {
        QList<QRect> frames;
        for (const ScreenInfo& s : desktop_->screens().screens()) frames.append(s.visibleFrame.toRect());
        std::sort(frames.begin(), frames.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
        return frames;
    }
};

TEST_F(X11ScreensWorkAreaTest, ADockStrutShrinksOnlyItsOwnMonitor) {
    struct Case {
        const char* name;
        QStringList options;
        QList<QRect> expected;
    };
    const QList<Case> cases = {
        {"top dock on the left monitor", {"--geometry", "0,0,640,30", "--strut", "0,0,30,0"}, {{0, 30, 640, 770}, kRight}},
        {"right dock on the right monitor",
         {"--geometry", "1240,0,40,800", "--strut", "0,40,0,0"},
         {kLeft, {640, 0, 600, 800}}},
    };
    ASSERT_EQ(visibleFrames(), QList<QRect>({kLeft, kRight}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            ClientApp dock(*session_, QStringList{"--type", "DOCK", "--title", "Panel"} + c.options);
            ASSERT_NE(dock.window(), 0u);
            EXPECT_TRUE(waitUntil([&] { return visibleFrames() == c.expected; })) << visibleFrames().size();
        }
        // Gone with its dock.
        EXPECT_TRUE(waitUntil([&] { return visibleFrames() == QList<QRect>({kLeft, kRight}); }));
    }
}

}  // namespace
}  // namespace wendlow::test
