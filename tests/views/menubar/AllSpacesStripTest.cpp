/*
 * Builds strips from made-up displays and Spaces and checks which marks they hold, how wide they
 * are and what gets drawn. One helper makes the inputs, and tests then change single fields before
 * handing them to a new strip. Widths are calculated with the same simulated metrics the strip
 * receives, so the expected values do not depend on installed fonts. The last test covers a
 * limited width, where the strip shows a window of Spaces and markers for the hidden ones.
 */
#include "views/menubar/AllSpacesStrip.h"

#include "platform/sim/SimTextMetrics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace wendlow;

namespace WENDLOW_UNIT {

const platform::sim::SimTextMetrics kMetrics;

// `perDisplay[i]` Spaces on display "D<i>", IDs from 1 in order; `current` per display.
AllSpacesStrip::Inputs spaces(const QList<int>& perDisplay, const QList<qint64>& current) {
    AllSpacesStrip::Inputs in;
    // IDs run on across displays while indexOnDisplay starts again at 1: {3, 3} puts Spaces 1 to 3
    // on D0 and 4 to 6 on D1.
    qint64 id = 1;
    for (int d = 0; d < perDisplay.size(); ++d) {
        SpaceTracker::DisplayInfo display;
        display.id = QStringLiteral("D%1").arg(d);
        display.displayIndex = d + 1;
        // QList::value gives 0 past the end of the list. IDs start at 1, so a display without an
        // entry in `current` has no current Space.
        display.currentSpaceID = current.value(d);
        for (int i = 1; i <= perDisplay[d]; ++i, ++id) {
            SpaceTracker::SpaceInfo s;
            s.id = id;
            s.displayUUID = QStringLiteral("d%1").arg(d);  // compared in lower case
            s.indexOnDisplay = i;
            in.spaces << AllSpacesStrip::Source{s, QStringLiteral("space %1").arg(id), RGBColor{0.2, 0.4, 0.8, 1}};
        }
        in.displays << display;
    }
    return in;
}

QList<int> numbers(const AllSpacesStrip& strip) {
    QList<int> out;
    for (const auto& item : strip.items()) out << item.number;
    return out;
}

TEST(AllSpacesStripTest, GroupsByDisplayWithSeparators) {
    const AllSpacesStrip strip(spaces({3, 3}, {2, 6}), kMetrics);
    // Each group is three marks of 12 with two gaps of 3, which is 42; the separator between the
    // groups takes 19.
    EXPECT_DOUBLE_EQ(strip.width(), 3 * 12 + 2 * 3 + 19 + 3 * 12 + 2 * 3);  // 103
    EXPECT_DOUBLE_EQ(strip.imageHeight(), 14);
    EXPECT_EQ(numbers(strip), (QList<int>{1, 2, 3, 4, 5, 6}));
    QList<bool> current;
    for (const auto& item : strip.items()) current << item.current;
    // Each display has a current Space of its own, so two items are marked at once.
    EXPECT_EQ(current, (QList<bool>{false, true, false, false, false, true}));
    EXPECT_EQ(strip.hiddenBefore() + strip.hiddenAfter(), 0);

    const QImage image = strip.draw(1.0);
    EXPECT_EQ(image.size(), QSize(103, 14));
    EXPECT_NE(qAlpha(image.pixel(6, 7)), 0);               // first circle
    EXPECT_NE(qAlpha(image.pixel(42 + 10 + 2, 7)), 0);     // the separator's dot
    EXPECT_EQ(qAlpha(image.pixel(42 + 3, 7)), 0);          // space before it

    // A Space whose display is not listed is left out and takes no number.
    AllSpacesStrip::Inputs in = spaces({2, 2}, {1, 3});
    // D1 is removed but its two Spaces stay in the input, so they no longer match a listed
    // display.
    in.displays.removeLast();
    EXPECT_EQ(numbers(AllSpacesStrip(in, kMetrics)), (QList<int>{1, 2}));
    // No displays: one group of every Space, current by the tracker's current Space.
    in = spaces({2, 2}, {});
    in.displays.clear();
    in.currentSpaceID = 3;
    const AllSpacesStrip flat(in, kMetrics);
    EXPECT_EQ(numbers(flat), (QList<int>{1, 2, 3, 4}));
    EXPECT_TRUE(flat.items()[2].current);
    // The flat group has no separator: 48 for the marks and 9 for the gaps.
    EXPECT_DOUBLE_EQ(flat.width(), 4 * 12 + 3 * 3);
}

TEST(AllSpacesStripTest, MarkSizesSpacingAndLabels) {
    struct Case {
        int spaces;
        AllSpacesShape shape;
        bool numbers;
        qint64 letters;
        double mark, height, spacing;
    };
    // A tenth Space brings a two-digit number, which widens the circles from 12 to 16. Without
    // numbers ten rectangles stay at 12. With a shape the height is the mark plus 2; with none it
    // is 18, and the spacing grows from 5 to 12 once letters of the name are shown.
    const QList<Case> cases = {
        {9, AllSpacesShape::circles, true, 0, 12, 14, 3},     {10, AllSpacesShape::circles, true, 0, 16, 18, 3},
        {10, AllSpacesShape::rectangles, false, 0, 12, 14, 3}, {10, AllSpacesShape::none, true, 0, 12, 18, 5},
        {3, AllSpacesShape::none, false, 3, 12, 18, 12},
    };
    for (const Case& c : cases) {
        AllSpacesStrip::Inputs in = spaces({c.spaces}, {1});
        in.shape = c.shape;
        in.showNumbers = c.numbers;
        in.nameLetters = c.letters;
        const AllSpacesStrip strip(in, kMetrics);
        EXPECT_DOUBLE_EQ(strip.markSize(), c.mark) << c.spaces;
        EXPECT_DOUBLE_EQ(strip.imageHeight(), c.height) << c.spaces;
        EXPECT_DOUBLE_EQ(strip.spacing(), c.spacing) << c.spaces;
    }

    AllSpacesStrip::Inputs in = spaces({3}, {2});
    in.spaces[1].name = QStringLiteral("mail");
    in.shape = AllSpacesShape::none;
    in.nameLetters = 3;
    AllSpacesStrip strip(in, kMetrics);
    // The label is the number and the first letters of the name in capitals. Asking for 9 letters
    // of a name with 4 gives the whole name, and 0 leaves just the number.
    EXPECT_EQ(strip.items()[1].label, "2: MAI");
    EXPECT_DOUBLE_EQ(strip.items()[1].width, kMetrics.width("2: MAI", AllSpacesStrip::labelFont));
    in.nameLetters = 9;
    EXPECT_EQ(AllSpacesStrip(in, kMetrics).items()[1].label, "2: MAIL");
    in.nameLetters = 0;
    EXPECT_EQ(AllSpacesStrip(in, kMetrics).items()[1].label, "2");

    // The display is still listed, so this is the case of a display without Spaces. The image
    // keeps a size of 16 × 16 instead of shrinking to nothing.
    in.spaces.clear();
    const AllSpacesStrip empty(in, kMetrics);
    EXPECT_TRUE(empty.isEmpty());
    const QImage image = empty.draw(1.0);
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.text("template"), "true");
}

TEST(AllSpacesStripTest, TheWindowStartsOneBeforeTheCurrentSpace) {
    const double marker = kMetrics.width("+99", AllSpacesStrip::labelFont) + 8;
    // Room for a marker and its gap on both sides. The marker is sized for "+99", so its width
    // does not change with the number of hidden Spaces.
    const double reserve = 2 * (3 + marker);
    struct Case {
        qint64 maxWidth;
        qint64 current;  // ID, 1-based position among 10
        int start, end;
    };
    // `start` counts from 0 and `end` is one past the last shown. With Space 6 current and room
    // for one, 4 to 5 shows Space 5 alone. Two marks need 12 + 3 + 12 = 27 beside the reserve.
    // Rounding up adds less than 1, too little for another mark, which takes 15.
    const QList<Case> cases = {
        {0, 6, 0, 10},                              // no limit
        {qint64(std::ceil(reserve + 12)), 6, 4, 5},            // one fits: the Space before the current one
        {qint64(std::ceil(reserve + 12)), 10, 8, 9},           // also when the current one is last
        {qint64(std::ceil(reserve + 12)), 1, 0, 1},            // the first is current: itself
        {qint64(std::ceil(reserve + 27)), 6, 4, 6},            // two: the one before and the current one
        {qint64(std::ceil(reserve + 27)), 10, 8, 10},          // held to the end
        {1, 6, 4, 5},                               // nothing fits: still one
        {100000, 6, 0, 10},
    };
    for (const Case& c : cases) {
        AllSpacesStrip::Inputs in = spaces({10}, {c.current});
        in.maxWidth = c.maxWidth;
        const AllSpacesStrip strip(in, kMetrics);
        EXPECT_EQ(strip.start(), c.start) << c.maxWidth << " " << c.current;
        EXPECT_EQ(strip.end(), c.end) << c.maxWidth << " " << c.current;
        double expected = (c.end - c.start) * 12 + (c.end - c.start - 1) * 3;
        // A marker takes width just on the side where Spaces are hidden. With Space 1 current and
        // one shown, the strip is 12 + marker + 3.
        if (c.start > 0) expected += 3 + marker;
        if (c.end < 10) expected += marker + 3;
        EXPECT_DOUBLE_EQ(strip.width(), std::max(16.0, expected)) << c.maxWidth << " " << c.current;
    }
}

}  // namespace
