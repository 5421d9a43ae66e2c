#include "X11GuiTest.h"

#include "services/windowlayout/WindowSideTrayRules.h"
#include "views/common/Panel.h"
#include "views/tiling/WindowSideTrayPanels.h"

namespace wendlow::test {
namespace WENDLOW_UNIT {

using X11SideTrayTest = X11GuiTest;

TEST_F(X11SideTrayTest, AWindowIsCapturedAtItsPictureSize) {
    ASSERT_TRUE(capture().access().granted);
    const xcb_window_t w = colouredWindow(QRect(200, 150, 400, 300), 0xFF0000);
    ASSERT_TRUE(waitUntil([&] {
        const QImage image = capture().windowImage(w, QSize(1, 1));
        return !image.isNull() && image.pixelColor(0, 0) == QColor(255, 0, 0);
    }));
    const QSize size = WindowSideTrayRules::windowPictureSize(QSizeF(400, 300));
    ASSERT_EQ(size, QSize(1024, 768));
    const QImage picture = capture().windowImage(w, size);
    ASSERT_EQ(picture.size(), size);
    EXPECT_EQ(picture.pixelColor(512, 384), QColor(255, 0, 0));
    // Read at the window's own size the pixels come as the server sent them: opaque.
    const QImage own = capture().windowImage(w, rootGeometry(w).size());
    ASSERT_FALSE(own.isNull());
    EXPECT_EQ(reinterpret_cast<const quint32*>(own.constScanLine(own.height() / 2))[own.width() / 2] >> 24, 0xffu);
    EXPECT_TRUE(capture().windowImage(0x7ffffff, size).isNull()) << "no such window";
    const auto windows = capture().capturableWindows();
    ASSERT_TRUE(windows);
}

// Without a compositor only the backdrop's shape can let the window below show.
TEST_F(X11SideTrayTest, TheBackdropLeavesAPlacedWindowsRectangleOpen) {
    const xcb_window_t w = colouredWindow(QRect(300, 200, 300, 200), 0x00FF00);
    const QRect placed = rootGeometry(w);
    const QRect area = workArea().isValid() ? workArea() : QRect(0, 0, 1280, 800);

    WindowSideTrayPanels panels(desktop_->platform());
    QImage grey(area.size(), QImage::Format_ARGB32_Premultiplied);
    grey.fill(QColor(128, 128, 128));
    panels.showBackdrop(area, grey);
    ASSERT_TRUE(waitUntil([&] { return panels.backdropPanel()->windowHandle()->isExposed(); }));
    const QPoint inside = placed.center();
    ASSERT_TRUE(pollUntil([&] {
        settle();
        return rootPixel(inside) == QColor(128, 128, 128);
    })) << "covered while it has no hole";

    panels.setBackdropHoles({placed.translated(-area.topLeft())});
    EXPECT_TRUE(pollUntil([&] {
        settle();
        return rootPixel(inside) == QColor(0, 255, 0);
    })) << "the window shows through its hole";
    // Beside the hole the backdrop still covers the screen, with its picture.
    const QPoint beside(placed.left() >= area.left() + 20 ? placed.left() - 20 : placed.right() + 20, placed.center().y());
    EXPECT_EQ(rootPixel(beside), QColor(128, 128, 128));
}

// A panel shaped before it is first shown (the tray's drop grid over its backdrop) keeps its
// own shape through the map: only a rounded shape the surface hints gave is theirs to reset.
TEST_F(X11SideTrayTest, AShapeSetBeforeShowingHoldsAfterTheMap) {
    const xcb_window_t w = colouredWindow(QRect(300, 200, 300, 200), 0x00FF00);
    const QRect placed = rootGeometry(w);
    const QRect area = workArea().isValid() ? workArea() : QRect(0, 0, 1280, 800);

    PanelStyle style;
    style.kind = platform::SurfaceKind::Overlay;
    style.outsideWindowManager = true;
    style.takesFocus = false;
    style.level = 3;
    Panel panel(desktop_->platform(), style);
    panel.setAutoFillBackground(true);
    QPalette palette = panel.palette();
    palette.setColor(QPalette::Window, QColor(128, 128, 128));
    panel.setPalette(palette);
    panel.setGeometry(area);
    panel.setMask(QRegion(QRect(QPoint(0, 0), area.size())) - placed.translated(-area.topLeft()));
    panel.orderFrontRegardless();
    ASSERT_TRUE(waitUntil([&] { return panel.windowHandle()->isExposed(); }));
    const QPoint beside(placed.left() >= area.left() + 20 ? placed.left() - 20 : placed.right() + 20, placed.center().y());
    EXPECT_TRUE(pollUntil([&] {
        settle();
        return rootPixel(beside) == QColor(128, 128, 128);
    })) << "the panel shows";
    EXPECT_EQ(rootPixel(placed.center()), QColor(0, 255, 0)) << "its cut-out stays open";
    EXPECT_FALSE(panel.windowHandle()->mask().isEmpty());
}

}  // namespace
}  // namespace wendlow::test
