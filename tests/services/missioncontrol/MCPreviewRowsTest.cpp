/*
 * Checks how thumbnails, known only by position and at times by a display id, are assigned to
 * Space ids. Each screen brings a key, a display id and its previews; each row brings a display
 * id, the current Space and the Spaces in order. match() pairs them by display id and returns
 * frames per screen key, with a summary when the counts did not simply agree.
 */
#include "services/missioncontrol/MCPreviewRows.h"

#include <gtest/gtest.h>

namespace wendlow {
namespace WENDLOW_UNIT {

using MCPreviewRows::Display;
using MCPreviewRows::Preview;
using MCPreviewRows::Row;

// Only x varies, since the order from left to right is what decides. native is the display a
// thumbnail says it belongs to, if known.
Preview at(double x, std::optional<QString> native = std::nullopt) { return {QRectF(x, 0, 100, 60), native}; }

// The Space each preview's x went to, for one screen key.
QMap<qint64, double> xs(const ThumbnailFrames& frames, const QString& key) {
    // An unknown key gives an empty map, so a screen that was not placed reads as empty.
    QMap<qint64, double> out;
    const QMap<qint64, QRectF> row = frames.value(key);
    for (auto it = row.begin(); it != row.end(); ++it) out.insert(it.key(), it->x());
    return out;
}

TEST(MCPreviewRowsTest, MatchingRowsGoLeftToRightWhateverTheirOrder) {
    const auto m = MCPreviewRows::match({{"1", "aaaa-1", {at(300), at(100), at(200)}}},
                                        {{"AAAA-1", 5, {5, 6, 7}}});  // case differs: still matched
    EXPECT_FALSE(m.summary);
    // Sorted by x, the previews at 100, 200 and 300 pair with 5, 6 and 7.
    EXPECT_EQ(xs(m.frames, "1"), (QMap<qint64, double>{{5, 100}, {6, 200}, {7, 300}}));
}

TEST(MCPreviewRowsTest, LongAndShortRows) {
    struct Case {
        const char* name;
        QList<Preview> longPreviews;
        QList<qint64> longSpaces;
        QMap<qint64, double> expectedA;  // empty: A not placed
        const char* summaryPart;
    };
    const QString a = "AAAAAAAA-1", b = "BBBBBBBB-2";
    // In each case B has Spaces 3 and 4 but shows one preview, so the thumbnail of 3 is sought in
    // A's longer row. The preview marked b at 200 is Space 3; without marks, ascending ids give 3,
    // 5, 6, 7 from the left. With 7, 5, 6 the ids are out of order and cannot guide this, and five
    // previews are more than A's three Spaces plus one.
    const QList<Case> cases{
        {"by preview display", {at(0, a), at(100, a), at(200, b), at(300, a)}, {5, 6, 7},
         {{5, 0}, {6, 100}, {3, 200}, {7, 300}}, "screen 1 placed by preview display"},
        {"by space id order", {at(0), at(100), at(200), at(300)}, {5, 6, 7},
         {{3, 0}, {5, 100}, {6, 200}, {7, 300}}, "screen 1 placed by space id order"},
        {"reordered", {at(0), at(100), at(200), at(300)}, {7, 5, 6}, {}, "screen 1 skipped (the row was reordered)"},
        {"do not add up", {at(0), at(100), at(200), at(300), at(400)}, {5, 6, 7}, {},
         "screen 1 skipped (previews and spaces do not add up)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = MCPreviewRows::match({{"1", a, c.longPreviews}, {"2", b, {at(2000)}}},
                                            {{a, 6, c.longSpaces}, {b, 4, {3, 4}}});
        // B is placed even in the cases where A is skipped.
        EXPECT_EQ(xs(m.frames, "2"), (QMap<qint64, double>{{4, 2000}}));  // B's current Space
        EXPECT_EQ(xs(m.frames, "1"), c.expectedA);
        ASSERT_TRUE(m.summary);
        EXPECT_TRUE(m.summary->contains(c.summaryPart)) << m.summary->toStdString();
        EXPECT_TRUE(m.note->startsWith(*m.summary));
    }
}

TEST(MCPreviewRowsTest, SingleLongRowAndBlockedRows) {
    const QString a = "AAAAAAAA-1", b = "BBBBBBBB-2";
    // Foreign thumbnails are left out, the rest must match.
    auto m = MCPreviewRows::match({{"1", a, {at(0, a), at(100, b), at(200, a)}}}, {{a, 1, {1, 2}}});
    // The preview at 100 names display b, so the two left over match A's two Spaces.
    EXPECT_EQ(xs(m.frames, "1"), (QMap<qint64, double>{{1, 0}, {2, 200}}));
    // Without any, the leftmost ones.
    m = MCPreviewRows::match({{"1", a, {at(200), at(0), at(100)}}}, {{a, 1, {1, 2}}});
    // Three previews for two Spaces: after sorting, 0 and 100 are used and 200 is left over.
    EXPECT_EQ(xs(m.frames, "1"), (QMap<qint64, double>{{1, 0}, {2, 100}}));
    EXPECT_TRUE(m.summary->contains("own spaces first"));
    // Two long rows: nothing mismatched is placed; a matching row still is.
    const QString c = "CCCCCCCC-3";
    m = MCPreviewRows::match({{"1", a, {at(0), at(100)}}, {"2", b, {at(0), at(100)}}, {"3", c, {at(5)}}},
                             {{a, 1, {1}}, {b, 2, {2}}, {c, 3, {3}}});
    // Screens 1 and 2 each show two previews for one Space, so neither can be singled out as the
    // row with the extras.
    EXPECT_TRUE(m.frames.value("1").isEmpty());
    EXPECT_EQ(xs(m.frames, "3"), (QMap<qint64, double>{{3, 5}}));
    EXPECT_TRUE(m.summary->contains("skipped (no single row with extra previews)"));
    // A short row showing two thumbnails blocks every placement among the mismatched rows.
    m = MCPreviewRows::match({{"1", a, {at(0), at(100), at(200), at(300)}}, {"2", b, {at(0), at(50)}}},
                             {{a, 1, {1, 2}}, {b, 3, {3, 4, 5}}});
    // B shows two of its three Spaces, so it cannot be read as showing just the current one.
    EXPECT_TRUE(m.frames.isEmpty());
    EXPECT_TRUE(m.summary->contains("a short row shows more than its current space"));
    // Rows without a display are dropped silently.
    m = MCPreviewRows::match({{"9", "nobody", {at(0)}}}, {{a, 1, {1}}});
    EXPECT_TRUE(m.frames.isEmpty());
    EXPECT_FALSE(m.summary);
}

}  // namespace
}  // namespace wendlow
