// Our see-through overlays as a user sees them, on a desktop without a compositor and with
// one: the screen's pixels are read back where each overlay lies (a compositor paints into
// the root, so the root's contents are what is on screen either way), and clicks are made
// where a click-through surface lies.

#include "X11GuiTest.h"

#include "views/common/Panel.h"
#include "views/missioncontrol/SpaceLabelWindow.h"
#include "views/tiling/DragOverlayPanels.h"

namespace wendlow::test {
namespace WENDLOW_UNIT {

enum class Compositing { None, Xcompmgr };

std::string setupName(const ::testing::TestParamInfo<Compositing>& info) {
    return info.param == Compositing::None ? "WithoutCompositor" : "WithXcompmgr";
}

class X11OverlaysOnScreenTest : public X11GuiTest, public ::testing::WithParamInterface<Compositing> {
protected:
    void SetUp() override {
        X11GuiTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (GetParam() == Compositing::Xcompmgr && !startCompositor()) GTEST_SKIP() << "xcompmgr is not installed";
    }
    bool composited() const { return GetParam() == Compositing::Xcompmgr; }

    // Counts the button presses that reach `window` of the other app.
    void countClicks(quint32 window, int* clicks) {
        const quint32 mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(other_->c(), window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(other_->c());
        other_->onEvent = [window, clicks](const xcb_generic_event_t* e) {
            if ((e->response_type & 0x7f) == XCB_BUTTON_PRESS &&
                reinterpret_cast<const xcb_button_press_event_t*>(e)->event == window)
                ++*clicks;
        };
    }
    bool clickReaches(QPoint at, int* clicks) {
        const int before = *clicks;
        if (tool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}) != 0)
            return false;
        return waitUntil(
            [&] {
                other_->drain();
                return *clicks > before;
            },
            3000);
    }
};

INSTANTIATE_TEST_SUITE_P(Setups, X11OverlaysOnScreenTest, ::testing::Values(Compositing::None, Compositing::Xcompmgr),
                         setupName);

// Mostly the window's own colour: a light tint over it is fine, a black fill is not.
bool showsThrough(const QColor& seen, const QColor& window) {
    return std::abs(seen.red() - window.red()) < 70 && std::abs(seen.green() - window.green()) < 70 &&
           std::abs(seen.blue() - window.blue()) < 70;
}

TEST_P(X11OverlaysOnScreenTest, TheZonePreviewShowsTheDraggedWindowThroughItsMiddle) {
    const QColor red(220, 40, 30);
    const xcb_window_t dragged = colouredWindow(QRect(200, 160, 600, 440), red.rgb() & 0xFFFFFF);
    const QRect zone = rootGeometry(dragged).adjusted(-40, -30, 40, 30);

    DragOverlayPanels overlays(desktop_->platform());
    auto preview = overlays.makePreview(QStringLiteral("Release to place"));
    preview->setTitle(QStringLiteral("Left Half"));
    preview->moveTo(zone, true);
    ASSERT_TRUE(preview->isVisible());

    // Below the caption, away from the frame line, the window shows.
    const QPoint inside(zone.center().x(), zone.bottom() - 80);
    QColor seen;
    EXPECT_TRUE(pollUntil([&] {
        settle();
        seen = rootPixel(inside);
        return showsThrough(seen, red);
    }, 5000)) << "seen " << seen.name().toStdString();
    // The caption is drawn, not cut away: some of it differs from the window.
    const QImage caption = rootArea(QRect(zone.center().x() - 40, zone.top() + 26, 80, 30));
    ASSERT_FALSE(caption.isNull());
    bool drawn = false;
    for (int y = 0; y < caption.height() && !drawn; ++y)
        for (int x = 0; x < caption.width() && !drawn; ++x) drawn = !showsThrough(caption.pixelColor(x, y), red);
    EXPECT_TRUE(drawn);
    preview->hide();
}

// The click-through surfaces, each over another app's window: a click on them reaches it.
TEST_P(X11OverlaysOnScreenTest, AClickOnAClickThroughSurfaceReachesTheWindowBelow) {
    const xcb_window_t editor = colouredWindow(QRect(100, 100, 700, 500), 0x3060C0);
    const QRect below = rootGeometry(editor);
    int clicks = 0;
    countClicks(editor, &clicks);

    struct Case {
        const char* what;
        PanelStyle style;
    };
    const QList<Case> cases{
        {"a Space label", SpaceLabelWindow::labelStyle(false, 12)},
        {"an overview label", SpaceLabelWindow::labelStyle(true, 12)},
        {"a drag overlay", DragOverlayPanels::overlayStyle(DragOverlayPanels::kPreviewLevel)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Panel panel(desktop_->platform(), c.style);
        panel.setAttribute(Qt::WA_TranslucentBackground);
        panel.setGeometry(QRect(below.center() - QPoint(150, 40), QSize(300, 80)));
        panel.orderFrontRegardless();
        ASSERT_TRUE(waitUntil([&] { return panel.windowHandle()->isExposed(); }));
        settle();
        EXPECT_TRUE(clickReaches(panel.geometry().center(), &clicks));
    }

    // A panel that takes clicks while it is edited lets them through again afterwards.
    PanelStyle grid = DragOverlayPanels::overlayStyle(DragOverlayPanels::kPreviewLevel);
    grid.clickThrough = false;
    Panel panel(desktop_->platform(), grid);
    panel.setGeometry(QRect(below.center() - QPoint(150, 40), QSize(300, 80)));
    panel.orderFrontRegardless();
    ASSERT_TRUE(waitUntil([&] { return panel.windowHandle()->isExposed(); }));
    settle();
    EXPECT_FALSE(clickReaches(panel.geometry().center(), &clicks)) << "taken while edited";
    // Its native window stays the one shown, and mapped: only where it takes input changes.
    const WId shown = panel.winId();
    int hides = 0;
    QObject::connect(panel.windowHandle(), &QWindow::visibleChanged, [&hides](bool visible) { hides += !visible; });
    panel.setClickThrough(true);
    settle();
    EXPECT_TRUE(clickReaches(panel.geometry().center(), &clicks)) << "let through once not edited";
    EXPECT_EQ(panel.winId(), shown);
    panel.setClickThrough(false);
    settle();
    EXPECT_FALSE(clickReaches(panel.geometry().center(), &clicks)) << "taken again";
    EXPECT_EQ(panel.winId(), shown);
    EXPECT_EQ(hides, 0) << "never unmapped and mapped again";
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::test
