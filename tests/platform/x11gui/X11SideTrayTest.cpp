#include "X11LaunchedApp.h"

#include "services/layoutmodel/GridGeometry.h"
#include "services/sidetray/WindowSideTrayRules.h"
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

// Without a compositor the server keeps nothing of a covered window: reading it would give
// what covers it, so its picture is said to be unavailable. A compositor keeps it whole.
TEST_F(X11SideTrayTest, ACoveredWindowsPictureIsAvailableOnlyWhereACompositorKeepsIt) {
    // A red window with a blue one moved over it (the window manager places a new window where
    // it finds room); the part of the red one that the blue one covers.
    const auto coveredPair = [&](xcb_window_t* under, xcb_window_t* over) {
        *under = colouredWindow(QRect(200, 150, 400, 300), 0xFF0000);
        *over = colouredWindow(QRect(700, 400, 400, 300), 0x0000FF);
        const QRect first = rootGeometry(*under);
        tool("wmctrl", {"-i", "-r", hex(*over), "-e",
                        QStringLiteral("0,%1,%2,-1,-1").arg(first.center().x()).arg(first.center().y())});
        tool("wmctrl", {"-i", "-a", hex(*over)});
        QRect covered;
        EXPECT_TRUE(pollUntil([&] {
            settle();
            covered = first.intersected(rootGeometry(*over));
            return !covered.isEmpty() && rootPixel(covered.center()) == QColor(0, 0, 255);
        })) << "moved over the other window";
        return covered;
    };
    xcb_window_t under = 0, over = 0;
    ASSERT_FALSE(coveredPair(&under, &over).isEmpty());
    EXPECT_FALSE(capture().windowPictureAvailable(under));
    EXPECT_TRUE(capture().windowPictureAvailable(over));
    EXPECT_FALSE(capture().windowPictureAvailable(0x7ffffff)) << "no such window";

    if (!startCompositor()) GTEST_SKIP() << "xcompmgr is not installed";
    const QRect covered = coveredPair(&under, &over);
    ASSERT_FALSE(covered.isEmpty());
    EXPECT_TRUE(capture().windowPictureAvailable(under));
    const QRect whole = rootGeometry(under);
    const QImage picture = capture().windowImage(under, whole.size());
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixelColor(covered.center() - whole.topLeft()), QColor(255, 0, 0))
        << "the covered part is the window's own";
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

// The side tray of the built app, driven with the pointer as a user would: the grid opened
// by its chord, the tray from the toolbar's "Windows" pill, a card dragged onto a cell.
class X11SideTrayAppTest : public X11AppTest {
protected:
    void SetUp() override {
        X11AppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (QStandardPaths::findExecutable("xlogo").isEmpty()) GTEST_SKIP() << "xlogo is not installed";
        // Another app's window that covers most of the screen, so the screen behind the tray
        // is coloured, and xlogo's over it (an app the tray knows by its desktop entry).
        ASSERT_TRUE(QDir().mkpath(home_.path() + "/data/applications"));
        QFile entry(home_.path() + "/data/applications/org.x.xlogo.desktop");
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=XLogo\nExec=xlogo\nStartupWMClass=XLogo\n");
        entry.close();
        screen_ = workArea().isValid() ? workArea() : QRect(0, 0, 1280, 800);
        painted_ = colouredWindow(screen_.adjusted(20, 20, -20, -20), backdrop_.rgb() & 0xFFFFFF);
        ASSERT_TRUE(startProgram("xlogo", {"-geometry", "300x300+420+160"}));
        ASSERT_TRUE(waitFor([&] { return logoWindow() != 0; })) << "xlogo maps a window";

        // Settings of a user past the tours, with tiling on and the grid on Ctrl+Alt+G.
        const QByteArray shortcuts = QByteArray(R"({"layout.picker": {"keyCode": 5, "modifiers": 6144}})").toBase64();
        startApp(R"({"hasCompletedOnboarding": {"t": "bool", "v": true},
                     "tiling.enabled": {"t": "bool", "v": true},
                     "tiling.shortcuts": {"t": "data", "v": ")" + shortcuts + R"("},
                     "tiling.gridTourSeen.v1": {"t": "bool", "v": true},
                     "tiling.sideTrayIntroductionSeen.v1": {"t": "bool", "v": true}})");
        ASSERT_FALSE(HasFatalFailure());
        waitForHotkeys();
        ASSERT_FALSE(HasFatalFailure());
    }

    // xlogo's client window, by its class.
    quint32 logoWindow() {
        for (quint32 w : x().cardinals(x().root(), ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW))
            if (x().bytes(w, XCB_ATOM_WM_CLASS).startsWith(QByteArray("xlogo\0", 6))) return w;
        return 0;
    }
    // Opens the grid by its chord and the tray from the toolbar's second row. The toolbar is
    // centred at the bottom of the screen and as wide as its texts make it, so its edges are
    // found on the screen: along its first row, from the centre out to where the window behind
    // (or the grid's black) begins. Its chevron ends that row; the "Windows" pill is the second one of the second row.
    bool openTray() {
        tool("xdotool", {"key", "ctrl+alt+g"});
        waitFor([] { return false; }, 1500);
        const int bottom = screen_.bottom() + 1;
        const int row = bottom - 48;
        settle();
        const auto edge = [&](int step) {
            int x = screen_.center().x(), dark = 0;
            for (; x > screen_.left() && x < screen_.right() && dark < 12; x += step) {
                const QColor c = rootPixel(QPoint(x, row));
                const bool behind = std::max({c.red(), c.green(), c.blue()}) < 15 ||
                                    (std::abs(c.red() - backdrop_.red()) <= 3 && std::abs(c.green() - backdrop_.green()) <= 3 &&
                                     std::abs(c.blue() - backdrop_.blue()) <= 3);
                dark = behind ? dark + 1 : 0;
            }
            return x - step * (dark + 1);
        };
        const int left = edge(-1), right = edge(1);
        if (right - left < 200) return false;
        click(QPoint(right - 57, row));
        waitFor([] { return false; }, 1000);
        click(QPoint(left + 154, bottom - 47));
        return waitFor([&] { return logFile().contains("[WindowSideTray] started"); }, 8000);
    }
    void click(QPoint at) {
        tool("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    }
    double blackShare(const QRect& area) { return samples(rootArea(area), 13).blackShare(); }

    const QColor backdrop_{59, 74, 107};
    QRect screen_;
    xcb_window_t painted_ = 0;
};

// Without a compositor: the screen behind a card being dragged keeps its picture, the card's
// hover preview goes when the drag starts, and a card let go at the exact centre of an empty
// cell places its window in that cell.
TEST_F(X11SideTrayAppTest, ACardDraggedToACellsCentrePlacesItsWindowOverAScreenThatStaysVisible) {
    ASSERT_TRUE(openTray()) << "the toolbar's pills are not where this test looks for them\n"
                            << logFile().right(3000).toStdString();
    waitFor([] { return false; }, 1500);  // the backdrop's blurred picture
    const QRect grid = WindowSideTrayRules::trayGridArea(screen_).toRect();
    const double before = blackShare(grid);
    EXPECT_LT(before, 0.3) << "the tray's backdrop shows the screen";

    // The painted window's card comes first ("TestApp" before "XLogo"), below its header.
    const QPoint card(147, 262);
    const QPointF centre = gridCellFrame(QRectF(0.5, 0.5, 0.5, 0.5), grid, 2).center();
    // Resting on the card brings its hover preview, a window of its own; the drag takes it away.
    const QList<quint32> resting = unmanagedAppWindows();
    tool("xdotool", {"mousemove", QString::number(card.x()), QString::number(card.y())});
    QList<quint32> hover;
    EXPECT_TRUE(waitFor([&] {
        hover = unmanagedAppWindows();
        hover.removeIf([&](quint32 w) { return resting.contains(w); });
        return !hover.isEmpty();
    })) << "the hover preview shows";
    tool("xdotool", {"mousedown", "1"});
    for (int step = 1; step <= 12; ++step) {
        const QPointF at = QPointF(card) + (centre - QPointF(card)) * (step / 12.0) * 0.7;
        tool("xdotool", {"mousemove", QString::number(int(at.x())), QString::number(int(at.y()))});
    }
    waitFor([] { return false; }, 800);
    for (quint32 w : hover) EXPECT_FALSE(viewable(w)) << "the hover preview stays during the drag";
    // The drag picture covers a little; the rest of the grid area still shows the screen.
    EXPECT_LT(blackShare(grid), before + 0.1) << "the screen went dark during the drag";

    tool("xdotool", {"mousemove", QString::number(qRound(centre.x())), QString::number(qRound(centre.y()))});
    waitFor([] { return false; }, 300);
    tool("xdotool", {"mouseup", "1"});
    const QRectF cell = gridCellFrame(QRectF(0.5, 0.5, 0.5, 0.5), grid, 2);
    EXPECT_TRUE(waitFor([&] { return cell.adjusted(-2, -40, 2, 2).contains(QRectF(rootGeometry(painted_))); }, 10000))
        << "the window is at " << rootGeometry(painted_).x() << "," << rootGeometry(painted_).y() << "\n"
        << logFile().right(2000).toStdString();
    EXPECT_FALSE(logFile().contains("placed nothing"));
    EXPECT_FALSE(logFile().contains("not placed"));
}

}  // namespace
}  // namespace wendlow::test
