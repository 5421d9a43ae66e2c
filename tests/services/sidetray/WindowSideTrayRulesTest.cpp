/*
 * Checks the arithmetic and ordering rules behind the side tray without opening a tray: which
 * screens and windows qualify, picture and panel sizes, the holes in the backdrop, grouping and
 * sorting, drag payloads and drop cells. Most tests run a table of inputs through one static
 * function of WindowSideTrayRules. The last one blurs small images with
 * WindowSideTray::blurredBackdropImage() and reads single pixels. No test shares state with
 * another.
 */
#include "services/sidetray/WindowSideTray.h"
#include "services/sidetray/WindowSideTrayRules.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace wendlow;
using Rules = WindowSideTrayRules;

namespace WENDLOW_UNIT {

// Both limits are exclusive: the work area must be wider than 800 and higher than 550 points.
TEST(WindowSideTrayRulesTest, ScreensLargeEnoughForTheTray) {
    struct Case {
        QSizeF visible;
        bool usable;
    };
    for (const Case& c : {Case{{800, 1000}, false}, Case{{801, 551}, true}, Case{{1600, 550}, false},
                          Case{{1440, 875}, true}})
        EXPECT_EQ(Rules::usableScreen(c.visible), c.usable) << c.visible.width() << "x" << c.visible.height();
}

// More than half of the window's area must lie inside. At x = 899 it is 101 of 200 points, at 900
// just 100, which is not enough.
TEST(WindowSideTrayRulesTest, WindowsMostlyOnTheScreen) {
    const QRectF area(0, 0, 1000, 800);
    EXPECT_FALSE(Rules::mostlyInside(QRectF(900, 0, 200, 100), area)) << "exactly half";
    EXPECT_TRUE(Rules::mostlyInside(QRectF(899, 0, 200, 100), area));
    EXPECT_FALSE(Rules::mostlyInside(QRectF(2000, 0, 200, 100), area));
}

// A window picture is scaled, up or down, to fit 1024 by 768 with its proportions kept. For 100 by
// 700 the height decides: 768 / 700 = 1.097, so the width becomes 109.7 and rounds to 110. An
// empty frame still gives one pixel, as an image of no size could not be drawn.
TEST(WindowSideTrayRulesTest, PictureSizes) {
    struct Case {
        QSizeF frame;
        QSize picture;
    };
    for (const Case& c : {Case{{400, 300}, {1024, 768}}, Case{{2000, 500}, {1024, 256}}, Case{{100, 700}, {110, 768}},
                          Case{{0, 0}, {1, 1}}})
        EXPECT_EQ(Rules::windowPictureSize(c.frame), c.picture) << c.frame.width() << "x" << c.frame.height();

    struct Screen {
        QSizeF visible;
        QSize picture;
        double radius;
    };
    // Screen pictures are never enlarged and are at most 2560 wide here. The blur radius shrinks
    // with them, so the blur looks equally strong on screen: 3200 points scale by 0.8, and 6 · 0.8
    // = 4.8.
    for (const Screen& s : {Screen{{1440, 875}, {1440, 875}, 6}, Screen{{3200, 1800}, {2560, 1440}, 4.8},
                            Screen{{5120, 2880}, {2560, 1440}, 3}}) {
        EXPECT_EQ(Rules::screenPictureSize(s.visible), s.picture);
        EXPECT_DOUBLE_EQ(Rules::blurRadius(Rules::screenPictureScale(s.visible.width())), s.radius);
    }
    // The picture the backdrop is blurred from: a quarter each way, never empty.
    EXPECT_EQ(Rules::reducedBackdropSize(QSize(2560, 1440)), QSize(640, 360));
    // Quarters round to the nearest pixel: 1441 / 4 = 360.25 gives 360 and 875 / 4 = 218.75 gives
    // 219.
    EXPECT_EQ(Rules::reducedBackdropSize(QSize(1441, 875)), QSize(360, 219));
    EXPECT_EQ(Rules::reducedBackdropSize(QSize(2, 1)), QSize(1, 1));
}

TEST(WindowSideTrayRulesTest, TheTrayGridAreaLeavesRoomForTrayAndToolbar) {
    // The tray ends at 12 + 228 = 240, and 16 points of margin put the left edge at 256. Top and
    // right keep 16 points as well (25 + 16 = 41, 1600 − 16 = 1584). The area ends at 41 + 793 =
    // 834, which leaves 166 points below it for the toolbar.
    EXPECT_EQ(Rules::trayGridArea(QRectF(0, 25, 1600, 975)), QRectF(256, 41, 1328, 793));
}

TEST(WindowSideTrayRulesTest, BackdropHolesAndTheirSignature) {
    const QRectF backdrop(0, 25, 1600, 975);
    auto entry = [](quint32 n, qint64 pid, std::optional<QRectF> b) { return platform::WindowListEntry{n, pid, b, {}, 0}; };
    const QList<platform::WindowListEntry> list = {
        entry(1, 10, QRectF(100.5, 125, 400, 300)),  // a placed window, rounded outward
        entry(2, 20, QRectF(1500, 500, 400, 300)),   // hangs off the right edge: clipped
        entry(3, 99, QRectF(0, 25, 100, 100)),       // its number now belongs to another app
        entry(4, 40, std::nullopt),                  // unreadable bounds
        entry(5, 50, QRectF(0, 25, 50, 50)),         // not sharp
        entry(6, 60, QRectF(0, 25, 60, 60)),         // sharp, but no record
    };
    // A hole needs all three: the window is marked sharp, a process is on record for it, and the
    // listed process is that same one. Windows 3, 5 and 6 each miss one of these.
    const QSet<quint32> sharp{1, 2, 3, 4, 6};
    const QHash<quint32, qint64> pids{{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}};
    const QList<QRect> holes = Rules::backdropHoles(list, sharp, pids, backdrop);
    // Holes are relative to the backdrop, so 25 comes off each y. The first window spans 100.5 to
    // 500.5, which rounds outward to 100 and 501, hence a width of 401.
    EXPECT_EQ(holes, (QList<QRect>{QRect(100, 100, 401, 300), QRect(1500, 475, 100, 300)}));
    // The text holds the position and size of each hole in order, so comparing two signatures
    // shows whether the mask changed.
    EXPECT_EQ(Rules::holeSignature(holes), "{{100, 100}, {401, 300}}|{{1500, 475}, {100, 300}}");
    EXPECT_EQ(Rules::holeSignature({}), QString());
    EXPECT_TRUE(Rules::backdropHoles(list, {}, pids, backdrop).isEmpty());
}

TEST(WindowSideTrayRulesTest, HoverPreviewSizes) {
    struct Case {
        const char* name;
        bool reduceMotion;
        int cells;
        QSizeF card;
        QRectF panel;
        int slotCount;
    };
    // The grid area of this screen ends at 1080 − 166 = 914. Centred on the card at y = 540, each
    // of these panels would reach below that, so each is moved up until its bottom is at 914: with
    // reduced motion 914 − 865 = 49, without a grid 914 − 789 = 125.
    const QRectF visible(0, 0, 1920, 1080), tray(12, 18, 228, 1044);
    const QRectF cardAt540(56, 500, 160, 80);
    // The row of slots adds 76 points to the height (865 − 789). The tilted card needs 128 more
    // each way for its turn, so 996.8 becomes 1124.8 and 682 + 76 + 128 = 886. No more than ten
    // slots are shown, even for twelve cells.
    for (const Case& c : {
             Case{"tilted", false, 4, {996.8, 682}, {256, 28, 1124.8, 886}, 4},
             Case{"reduced motion", true, 4, {1168, 789}, {256, 49, 1168, 865}, 4},
             Case{"no grid", true, 0, {1168, 789}, {256, 125, 1168, 789}, 0},
             Case{"twelve cells", false, 12, {996.8, 682}, {256, 28, 1124.8, 886}, 10},
         }) {
        SCOPED_TRACE(c.name);
        const auto h = Rules::hoverPreview(visible, tray, QSizeF(1600, 1000), 3200, 2, c.reduceMotion, c.cells, cardAt540);
        EXPECT_NEAR(h.cardSize.width(), c.card.width(), 1e-6);
        EXPECT_NEAR(h.cardSize.height(), c.card.height(), 1e-6);
        EXPECT_NEAR(h.panel.x(), c.panel.x(), 1e-6);
        EXPECT_NEAR(h.panel.y(), c.panel.y(), 1e-6);
        EXPECT_NEAR(h.panel.width(), c.panel.width(), 1e-6);
        EXPECT_NEAR(h.panel.height(), c.panel.height(), 1e-6);
        EXPECT_EQ(h.slotCount, c.slotCount);
        EXPECT_LE(h.panel.bottom(), Rules::trayGridArea(visible).bottom()) << "clear of the toolbar";
    }
}

TEST(WindowSideTrayRulesTest, TrayHeights) {
    struct Case {
        QSizeF picture;
        double height;
    };
    // Heights stay between 60 and 150 whatever the proportions, and a picture without height takes
    // the lower bound.
    for (const Case& c : {Case{{400, 100}, 60}, Case{{100, 100}, 146}, Case{{100, 300}, 150}, Case{{5, 100}, 150},
                          Case{{300, 0}, 60}})
        EXPECT_DOUBLE_EQ(Rules::cardPictureHeight(c.picture), c.height) << c.picture.width() << "x" << c.picture.height();

    EXPECT_EQ(Rules::trayPanelFrame(QRectF(0, 0, 1600, 1000)), QRectF(12, 18, 228, 964));
    // With tracking off the list begins 64 points higher; the introduction takes 190.
    EXPECT_DOUBLE_EQ(Rules::listTop(true, false) - Rules::listTop(false, false), 64);
    EXPECT_DOUBLE_EQ(Rules::listHeight(964, true, true) + 190, Rules::listHeight(964, true, false));
    // Header and introduction need more than 100 points, and the rest stops at zero instead of
    // going negative.
    EXPECT_DOUBLE_EQ(Rules::listHeight(100, true, true), 0);
    // Each group takes 62 points, each card its height plus 12 (214 + 12 = 226, 128 + 12 = 140),
    // and 8 are added once. In the next line that sum is only 182, so the visible height of 900 is
    // used instead.
    EXPECT_DOUBLE_EQ(Rules::documentHeight(2, {214, 128}, 100), 2 * 62 + 226 + 140 + 8);
    EXPECT_DOUBLE_EQ(Rules::documentHeight(1, {100}, 900), 900);
}

// All these functions return indexes into their input, not copies. Groups appear in the order of
// their first window, and windows without a bundle ID form a group of their own.
TEST(WindowSideTrayRulesTest, GroupingAndOrder) {
    auto window = [](quint32 id, const char* bundle) { return TileWindow{id, 1, {}, {}, {}, QString::fromLatin1(bundle)}; };
    const QList<TileWindow> windows = {window(5, "b"), window(3, "a"), window(9, "b"), window(1, "")};
    const auto groups = Rules::groupByApp(windows);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0], (QPair<QString, QList<int>>{"b", {0, 2}}));
    EXPECT_EQ(groups[1], (QPair<QString, QList<int>>{"a", {1}}));
    EXPECT_EQ(groups[2], (QPair<QString, QList<int>>{"", {3}}));

    const QDateTime t0(QDate(2026, 3, 2), QTime(9, 0));
    const QList<Rules::GroupInput> inputs = {{"z", "Zed", t0}, {"a", "alpha", t0.addSecs(60)}, {"m", "Mail", t0}};
    // Titles compare without regard to case. By character code the lower-case "alpha" would come
    // after "Zed".
    EXPECT_EQ(Rules::sortedGroups(inputs, false), (QList<int>{1, 2, 0})) << "by title";
    EXPECT_EQ(Rules::sortedGroups(inputs, true), (QList<int>{1, 2, 0})) << "newest, then title on ties";

    const QHash<quint32, QDateTime> used{{5, t0}, {9, t0.addSecs(5)}};
    const auto lastUsed = [&](const TileWindow& w) -> std::optional<QDateTime> {
        return used.contains(w.id) ? std::optional(used.value(w.id)) : std::nullopt;
    };
    EXPECT_EQ(Rules::sortedByRecentUse(windows, lastUsed), (QList<int>{2, 0, 3, 1})) << "unused last, by window ID";
}

// The text must be a whole number that fits 32 unsigned bits, with an optional sign and nothing
// around it. 4294967295 is the largest that does, and "-0" passes because its value is zero.
TEST(WindowSideTrayRulesTest, DragPayloads) {
    struct Case {
        const char* text;
        std::optional<quint32> id;
    };
    for (const Case& c : {Case{"9001", 9001u}, Case{"+42", 42u}, Case{"4294967295", 4294967295u},
                          Case{"4294967296", std::nullopt}, Case{"", std::nullopt}, Case{"12a", std::nullopt},
                          Case{"+", std::nullopt}, Case{" 1", std::nullopt}, Case{"-0", 0u}, Case{"-1", std::nullopt}})
        EXPECT_EQ(Rules::parsePayload(QString::fromLatin1(c.text)), c.id) << c.text;
}

// The halves meet at x = 500, inside the 12-point gap, so a drop there hits no cell. 480 and 520
// are 20 points away and clear of it.
TEST(WindowSideTrayRulesTest, DropCellsExcludeTheGaps) {
    const QList<QRectF> halves = {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 1)};
    const QRectF bounds(0, 0, 1000, 600);
    struct Case {
        QPointF at;
        std::optional<int> cell;
    };
    for (const Case& c : {Case{{100, 300}, 0}, Case{{900, 300}, 1}, Case{{500, 300}, std::nullopt},
                          Case{{480, 300}, 0}, Case{{520, 300}, 1}, Case{{1200, 300}, std::nullopt}})
        EXPECT_EQ(Rules::dropCell(halves, bounds, 12, c.at), c.cell) << c.at.x();
}

TEST(WindowSideTrayRulesTest, TheBlurKeepsSizeAndEdgesAndSpreadsDetail) {
    EXPECT_TRUE(WindowSideTray::blurredBackdropImage(QImage(), 1).isNull());
    QImage flat(64, 40, QImage::Format_ARGB32_Premultiplied);
    flat.fill(QColor(40, 120, 200));
    const QImage flatBlur = WindowSideTray::blurredBackdropImage(flat, 1);
    EXPECT_EQ(flatBlur.size(), flat.size());
    EXPECT_EQ(flatBlur.pixelColor(0, 0), QColor(40, 120, 200)) << "clamped edges do not fade";
    EXPECT_EQ(flatBlur.pixelColor(63, 39), QColor(40, 120, 200));

    QImage halves(64, 40, QImage::Format_ARGB32_Premultiplied);
    halves.fill(Qt::black);
    // The painter is a temporary that ends with this statement, so the drawing is complete before
    // the image is read.
    QPainter(&halves).fillRect(32, 0, 32, 40, Qt::white);
    const QImage blurred = WindowSideTray::blurredBackdropImage(halves, 1);
    EXPECT_GT(blurred.pixelColor(30, 20).red(), 40) << "light spreads across the edge";
    EXPECT_LT(blurred.pixelColor(33, 20).red(), 215);
    // The spread is short: 32 pixels from the edge, both sides keep their exact value.
    EXPECT_EQ(blurred.pixelColor(0, 20).red(), 0);
    EXPECT_EQ(blurred.pixelColor(63, 20).red(), 255);
}

}  // namespace
