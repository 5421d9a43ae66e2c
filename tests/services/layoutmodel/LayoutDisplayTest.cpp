/*
 * Checks how a saved layout finds its way back onto the screens that are present now. Raw screen
 * frames are turned to a top-left origin; saved displays are paired with current ones, and that
 * pairing goes into the placement step, which picks a display and a frame for a window. The tests
 * build displays by hand through one helper, except the last, which seeds the test desktop and
 * reads the screens from it.
 */
#include "services/layoutmodel/LayoutDisplay.h"

#include "services/layoutmodel/WindowLayout.h"
#include "support/TestEnvironment.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace wendlow;

namespace WENDLOW_UNIT {

// A zero for vendor, model or serial means the number is unknown and is stored as absent.
LayoutDisplay display(const QString& name, QRectF frame, std::optional<QString> uuid = {}, bool main = false,
                      quint32 vendor = 0, quint32 model = 0, quint32 serial = 0) {
    const auto number = [](quint32 v) { return v ? std::optional<quint32>(v) : std::nullopt; };
    return {uuid, number(vendor), number(model), number(serial), name, LayoutWindowFrame::from(frame), main};
}

const QRectF kLeft(0, 25, 1440, 875), kRight(1440, 0, 1920, 1080);

TEST(LayoutDisplay, ConvertsClampsAndNormalizes) {
    // The main screen (0, 0, 1440, 900) with a 70-point dock and a 25-point menu bar, a second one above it.
    const QRectF reference(0, 0, 1440, 900);
    // The vertical flip needs the main screen's height: 900 - 70 - 805 = 25. A screen above the
    // main one gets a negative y, 900 - 900 - 1055 = -1055.
    EXPECT_EQ(LayoutDisplay::topLeftFrame(QRectF(0, 70, 1440, 805), reference), QRectF(0, 25, 1440, 805));
    EXPECT_EQ(LayoutDisplay::topLeftFrame(QRectF(0, 900, 1920, 1055), reference), QRectF(0, -1055, 1920, 1055));

    // Size is limited as well as position: the width is cut to 1440, the height raised to 1, and
    // the corner moves inside.
    EXPECT_EQ(clampFrame(QRectF(-50, 10, 3000, 0.5), kLeft), QRectF(0, 25, 1440, 1));
    EXPECT_EQ(clampFrame(QRectF(100, 100, 200, 200), kLeft), QRectF(100, 100, 200, 200));
    EXPECT_EQ(clampFrame(QRectF(1400, 880, 200, 200), kLeft), QRectF(1240, 700, 200, 200));
    // An area without width cannot hold a frame, so the frame comes back unchanged.
    EXPECT_EQ(clampFrame(QRectF(-5, 5, 20, 20), QRectF(0, 0, 0, 100)), QRectF(-5, 5, 20, 20));
    EXPECT_EQ(normalizeFrame(QRectF(720, 25, 720, 437.5), kLeft), (LayoutWindowFrame{0.5, 0, 0.5, 0.5}));
    // Fractions are not clamped: -144 of 1440 stays -0.1, which keeps a window partly off screen
    // where it was.
    EXPECT_EQ(normalizeFrame(QRectF(-144, 25, 1440, 875), kLeft), (LayoutWindowFrame{-0.1, 0, 1, 1}));
    EXPECT_FALSE(normalizeFrame(QRectF(0, 0, 10, 10), QRectF(0, 0, 100, 0)));

    const QList<LayoutDisplay> two{display("A", kLeft), display("B", kRight)};
    EXPECT_EQ(LayoutDisplay::bestDisplay(QRectF(1340, 100, 200, 200), two), two[0]);  // equal halves: the first
    EXPECT_EQ(LayoutDisplay::bestDisplay(QRectF(1400, 100, 200, 200), two), two[1]);
    EXPECT_FALSE(LayoutDisplay::bestDisplay(QRectF(-200, 100, 200, 200), two));  // only touching
}

// The passes go by uuid, then hardware numbers, then name, and a display paired in an earlier pass
// is out of the later ones. That is why the second Dell can be matched by name once its twin has
// gone by uuid, whereas two unpaired ones are ambiguous and stay unmatched.
TEST(LayoutDisplay, MatchesSavedDisplaysInThreePasses) {
    const LayoutDisplay a = display("Studio", kLeft, "ab-cd", true), b = display("Wide", kRight, "EF-01");
    const LayoutDisplay hw = display("Panel", kRight, {}, false, 7, 8, 9);
    const struct {
        const char* name;
        QList<LayoutDisplay> saved, current;
        QList<QPair<int, int>> pairs;  // saved index to current index
    } cases[] = {
        {"uuid ignoring case", {a}, {display("Other", kRight, "AB-CD")}, {{0, 0}}},
        {"duplicates dropped", {a, a, b}, {b, a}, {{0, 1}, {2, 0}}},
        {"hardware numbers", {hw}, {display("X", kLeft, {}, false, 7, 8, 9)}, {{0, 0}}},
        {"a zero number never matches by hardware", {display("P", kLeft, {}, false, 7, 0, 9)},
         {display("Q", kLeft, {}, false, 7, 0, 9)}, {}},
        {"by name", {display("studio", kLeft)}, {display("Other", kRight), display("STUDIO", kRight)}, {{0, 1}}},
        {"two saved named alike are not matched by name", {display("Dell", kLeft), display("dell", kRight)},
         {display("Dell", kLeft)}, {}},
        {"unless one matched by uuid before", {display("Dell", kLeft, "u1"), display("dell", kRight)},
         {display("Dell", kLeft, "U1"), display("Dell", kRight)}, {{0, 0}, {1, 1}}},
        {"size narrows names", {display("Dell", QRectF(0, 0, 1920, 1080))},
         {display("Dell", QRectF(0, 0, 2560, 1440)), display("Dell", QRectF(9, 9, 1921, 1082))}, {{0, 1}}},
        {"both sizes close: none", {display("Dell", QRectF(0, 0, 1920, 1080))},
         {display("Dell", QRectF(0, 0, 1921, 1080)), display("Dell", QRectF(0, 0, 1919, 1080))}, {}},
        {"a current display serves one saved display", {display("S", kLeft, "u1"), display("T", kLeft, "U1")},
         {display("R", kLeft, "u1")}, {{0, 0}}},
    };
    for (const auto& c : cases) {
        QHash<LayoutDisplay, LayoutDisplay> expected;
        // The result is keyed by the saved display's value, so equal saved displays share one
        // entry and the indices here just pick the values.
        for (const auto& [s, k] : c.pairs) expected.insert(c.saved[s], c.current[k]);
        EXPECT_EQ(LayoutDisplay::matchSaved(c.saved, c.current), expected) << c.name;
    }
}

TEST(LayoutDisplay, ResolvesCapturedWindows) {
    const LayoutDisplay main = display("Main", kLeft, "m", true), side = display("Side", kRight, "s");
    const LayoutDisplay gone = display("Gone", QRectF(0, 0, 800, 600), "g");
    LayoutWindow w{"t", LayoutWindowFrame::from(QRectF(5000, 5000, 300, 200)), {}, false, true, 0, 0, {}};
    // The main display is listed second, so its choice below cannot come from list order.
    const QList<LayoutDisplay> displays{side, main};
    EXPECT_FALSE(WindowPlacement::resolve(w, {}, {}));
    // On no display: the main display, clamped.
    auto p = WindowPlacement::resolve(w, displays, {});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->display, main);
    EXPECT_EQ(p->frame, QRectF(1140, 700, 300, 200));
    w.frame = LayoutWindowFrame::from(QRectF(1500, 10, 300, 200));
    EXPECT_EQ(WindowPlacement::resolve(w, displays, {})->display, side);
    // Normalized: the saved display's match, else the main display at the same fractions.
    w.normalizedFrame = LayoutWindowFrame{0.5, 0, 0.5, 1};
    w.display = gone;
    p = WindowPlacement::resolve(w, displays, {});
    EXPECT_EQ(p->display, main);
    EXPECT_EQ(p->frame, QRectF(720, 25, 720, 875));
    p = WindowPlacement::resolve(w, displays, {{gone, side}});
    EXPECT_EQ(p->display, side);
    // The right half of the side display: 1440 + 0.5 * 1920 = 2400, with width 960.
    EXPECT_EQ(p->frame, QRectF(2400, 0, 960, 1080));
    EXPECT_EQ(WindowPlacement::resolve(w, {side}, {})->display, side);  // no main: the first
}

class CurrentDisplaysTest : public test::WendlowTest {};

// An entry without a displayID is skipped, and a screen without a visibleFrame uses its full
// frame.
TEST_F(CurrentDisplaysTest, ReadsTheSeededScreens) {
    QString error;
    ASSERT_TRUE(desktop().loadSeed(R"({"screens": [
        {"displayID": 4, "uuid": "1E2D-AA", "name": "DP-1", "frame": [0, 0, 1920, 1080],
         "visibleFrame": [0, 30, 1920, 1050], "vendorID": 4268, "modelID": 41136, "serialNumber": 808},
        {"name": "no number", "frame": [0, 0, 10, 10]},
        {"displayID": 9, "name": "HDMI-1", "frame": [1920, 0, 1280, 1024], "main": true}]})",
                                   &error))
        << error.toStdString();
    const QList<LayoutDisplay> displays = LayoutDisplay::currentDisplays();
    ASSERT_EQ(displays.size(), 2);
    EXPECT_EQ(displays[0], (LayoutDisplay{"1E2D-AA", 4268u, 41136u, 808u, "DP-1",
                                          LayoutWindowFrame{0, 30, 1920, 1050}, false}));
    EXPECT_EQ(displays[1], (LayoutDisplay{{}, {}, {}, {}, "HDMI-1", LayoutWindowFrame{1920, 0, 1280, 1024}, true}));
}

}  // namespace
