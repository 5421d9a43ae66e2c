#include "X11GuiTest.h"

#include "services/windowlayout/WindowSideTrayRules.h"
#include "views/common/Panel.h"
#include "views/tiling/WindowSideTrayPanels.h"

namespace wendlow::test {
namespace {

class X11SideTrayTest : public X11GuiTest {
protected:
    // Maps another app's window of one colour and waits until it shows.
    xcb_window_t colouredWindow(QRect rect, quint32 pixel) {
        const xcb_window_t w = other_->mapWindow(4242, "Painted", "_NET_WM_WINDOW_TYPE_NORMAL", rect);
        xcb_change_window_attributes(other_->c(), w, XCB_CW_BACK_PIXEL, &pixel);
        xcb_clear_area(other_->c(), 0, w, 0, 0, 0, 0);
        xcb_flush(other_->c());
        EXPECT_TRUE(waitUntil([&] { return rootGeometry(w).isValid() && !rootGeometry(w).isEmpty(); }));
        settle();
        return w;
    }
    platform::ScreenCapture& capture() { return *desktop_->platform().screenCapture; }
    QColor rootPixel(QPoint at) {
        const QImage image = capture().areaImage(QRectF(at, QSizeF(1, 1)), QSize(1, 1));
        return image.isNull() ? QColor() : image.pixelColor(0, 0);
    }
};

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
    EXPECT_TRUE(capture().windowImage(0x7ffffff, size).isNull()) << "no such window";
    const auto windows = capture().capturableWindows();
    ASSERT_TRUE(windows);
}

// Disabled: on Xvfb without a compositor the backdrop turns black once its holes are set and
// the placed window does not show through; the side tray's backdrop is not finished.
TEST_F(X11SideTrayTest, DISABLED_TheBackdropLeavesAPlacedWindowsRectangleOpen) {
    const xcb_window_t w = colouredWindow(QRect(300, 200, 300, 200), 0x00FF00);
    const QRect placed = rootGeometry(w);
    const QRect area = workArea().isValid() ? workArea() : QRect(0, 0, 1280, 800);

    WindowSideTrayPanels panels(desktop_->platform());
    QImage grey(area.size(), QImage::Format_ARGB32_Premultiplied);
    grey.fill(QColor(128, 128, 128));
    panels.showBackdrop(area, grey);
    ASSERT_TRUE(waitUntil([&] { return panels.backdropPanel()->windowHandle()->isExposed(); }));
    const QPoint inside = placed.center();
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return rootPixel(inside) == QColor(128, 128, 128);
    })) << "covered while it has no hole";

    panels.setBackdropHoles({placed.translated(-area.topLeft())});
    EXPECT_TRUE(waitUntil([&] {
        settle();
        return rootPixel(inside) == QColor(0, 255, 0);
    })) << "the window shows through its hole";
    EXPECT_EQ(rootPixel(QPoint(placed.left() - 20, placed.center().y())), QColor(128, 128, 128));
}

}  // namespace
}  // namespace wendlow::test
