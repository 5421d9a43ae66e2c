/*
 * Checks the text and list rules behind layouts: titles built from app names, unique and copied
 * titles, the order of recent layouts, and what becomes current after a step, a removal or a lost
 * id. Apart from the display name test, which registers an app on the test desktop, the calls work
 * on plain values passed in. Where there is nothing to choose, the answer is an empty optional.
 */
#include "services/layoutmodel/LayoutTitles.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace wendlow;

namespace WENDLOW_UNIT {
QString nameOf(const QString& id) { return id.toUpper(); }
const QString kE = QString::fromUtf8("Caf\u00E9");       // é as one code point
const QString kE2 = QString::fromUtf8("Cafe\u0301");     // e and a combining accent

TEST(LayoutTitles, SummariesAndTitles) {
    // The app in two cells is named once and the empty id is left out.
    EXPECT_EQ(layoutAppsSummary(3, {{0, {"a"}}, {1, {"a"}}, {2, {"", "b"}}}, nameOf), "A + B");
    EXPECT_EQ(layoutAppsSummary(5, {{0, {"a", "b"}}, {1, {"c"}}, {2, {"d"}}, {9, {"e"}}}, nameOf),
              "A + B + C + 2 more");
    EXPECT_EQ(layoutAppsSummary(4, {{0, {"a"}}, {1, {"b"}}, {2, {"c"}}, {3, {"d"}}}, nameOf), "A + B + C + 1 more");
    EXPECT_EQ(layoutAppsSummary(6, {{0, {""}}}, nameOf), QString("Custom \u00B7 6 cells"));

    EXPECT_EQ(uniqueLayoutTitle("Grid", {"Grid", "Grid 2"}), "Grid 3");
    EXPECT_EQ(uniqueLayoutTitle("Grid", {}), "Grid");
    EXPECT_EQ(uniqueLayoutTitle(kE, {kE2}), kE + " 2");  // canonically equal titles are the same
    EXPECT_EQ(layoutCopyTitle("Grid (edited)", {}), "Grid copy");
    // A title that already ends in copy gets a number, not a second copy.
    EXPECT_EQ(layoutCopyTitle("Grid copy", {"Grid copy"}), "Grid copy 2");
    EXPECT_EQ(layoutCopyTitle("Grid", {"Grid"}), "Grid copy");

    const QString four = QString("Custom \u00B7 4 cells");
    // A number after the cell count, as a repeated title gets, still leaves it an automatic title;
    // a letter or a trailing space makes it one to keep. The count in the last row exceeds 64 bits
    // and must still read as different from 4.
    const struct {
        QString title;
        int cells;
        bool outdated;
    } cases[] = {
        {four, 6, true},          {four, 4, false},          {four + " 2", 6, true}, {four + " 2", 4, false},
        {four + " a", 6, false},  {"Custom \u00B7 four cells", 6, false},          {four + " ", 6, false},
        {"Custom \u00B7  cells", 6, false}, {"Custom \u00B7 004 cells", 4, false},  {"My grid", 6, false},
        {"Custom \u00B7 99999999999999999999 cells", 4, true},
    };
    for (const auto& c : cases) EXPECT_EQ(isOutdatedAutoTitle(c.title, c.cells), c.outdated) << c.title.toStdString();

    EXPECT_FALSE(cellsDiffer({{0, 0, 0.5, 1}}, {{0.0005, 0, 0.5, 1}}));
    EXPECT_TRUE(cellsDiffer({{0, 0, 0.5, 1}}, {{0.0006, 0, 0.5, 1}}));
    EXPECT_TRUE(cellsDiffer({{0, 0, 0.5, 1}}, {}));
}

TEST(LayoutTitles, RecentsAndResolving) {
    const QSet<QString> all{"a", "b", "c", "d", "e", "f"};
    // The first list is kept whole; the limit of 2 applies to what is added from the other two.
    // Here b is there already, so c and d use it up.
    EXPECT_EQ(orderedRecentLayoutIDs({"a", "b"}, {"b", "c", "d", "e"}, {"f"}, all, 2),
              (QStringList{"a", "b", "c", "d"}));
    // x is not in the valid set and the second f is a repeat, so f and e fill the two places.
    EXPECT_EQ(orderedRecentLayoutIDs({"a", "b"}, {"b", "x"}, {"f", "f", "e", "c"}, all, 2),
              (QStringList{"a", "b", "f", "e"}));
    EXPECT_EQ(orderedRecentLayoutIDs({"a", "a", "b", "c"}, {}, {}, all, 0), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(orderedRecentLayoutIDs({"a"}, {"b"}, {"c"}, {}, 4).isEmpty());
    EXPECT_EQ(movedToFront("c", {"a", "b", "c", "d", "e", "f"}, 5), (QStringList{"c", "a", "b", "d", "e"}));
    EXPECT_EQ(movedToFront("c", {"c", "c"}, 0), QStringList{});
    EXPECT_EQ(removingLayoutID("a", {"a", "b", "a"}), QStringList{"b"});

    const QList<QPair<QString, QString>> layouts{{"u1", "Mine"}, {"u2", "Four quarters"}, {"u3", "Four quarters"}};
    EXPECT_EQ(resolvedLayoutID("u1", layouts, "u2"), (ResolvedLayoutID{"u1", false}));
    EXPECT_EQ(resolvedLayoutID("gone", layouts, "u2"), (ResolvedLayoutID{"u2", true}));
    // The fallback is unknown too, so the built-in id is matched by its title, and the first of
    // the two equal titles wins. The flag says that the id was replaced.
    EXPECT_EQ(resolvedLayoutID("builtin.quarters", layouts, "gone"), (ResolvedLayoutID{"u2", true}));
    EXPECT_FALSE(resolvedLayoutID("builtin.sideways", layouts, std::nullopt));
    EXPECT_FALSE(resolvedLayoutID("builtin.quarters", {}, std::nullopt));
    EXPECT_EQ(resolvedLayoutID(kE, {{kE2, "x"}}, std::nullopt), (ResolvedLayoutID{kE, false}));
}

TEST(LayoutTitles, StripAndSnapCycle) {
    // One tile per 56 pt beyond 700, never fewer than 2.
    const std::pair<double, int> widths[] = {{1000, 5}, {923, 3}, {924, 4}, {868, 3}, {867, 2}, {700, 2}, {0, 2}, {-50, 2}};
    for (const auto& [width, tiles] : widths) EXPECT_EQ(stripSlotCount(width), tiles) << width;

    const QSet<QString> valid{"a", "b", "c", "d"};
    // The current id must stay in view: x drops out, and d takes the last of three places from c.
    EXPECT_EQ(fittedStripLayoutIDs({"a", "x", "b", "c"}, valid, "d", 3), (QStringList{"a", "b", "d"}));
    EXPECT_EQ(fittedStripLayoutIDs({"a", "b", "c"}, valid, "a", 0), (QStringList{"a"}));
    EXPECT_EQ(fittedStripLayoutIDs({"a", "b"}, valid, "x", 5), (QStringList{"a", "b"}));

    using Slot = LayoutStripSlot;
    // The slots form a ring of the layouts and then plus. A current id that is not in the list, or
    // none while not on plus, gives no slot.
    const struct {
        QStringList ids;
        std::optional<QString> current;
        bool onPlus;
        int step;
        std::optional<Slot> slot;
    } steps[] = {
        {{"a", "b"}, "b", false, 1, Slot::plus()},        {{"a", "b"}, {}, true, 1, Slot::layout("a")},
        {{"a", "b"}, "a", false, -1, Slot::plus()},       {{"a", "b"}, "a", false, 7, Slot::layout("b")},
        {{"a"}, "a", false, 1, Slot::plus()},             {{"a"}, {}, true, 1, Slot::layout("a")},
        {{}, {}, true, 1, std::nullopt},                  {{"a", "b"}, "x", false, 1, std::nullopt},
        {{"a", "b"}, {}, false, 1, std::nullopt},
    };
    for (const auto& s : steps) EXPECT_EQ(steppedStripSlot(s.ids, s.current, s.onPlus, s.step), s.slot);
    EXPECT_NE(Slot::layout("a"), Slot::plus());
    EXPECT_EQ(cycledLayoutID({"a", "b", "c"}, "a", -1), "c");
    EXPECT_FALSE(cycledLayoutID({"a"}, "a", 1));

    using R = std::pair<QStringList, std::optional<QString>>;
    // When the current layout goes, the one that moves into its place becomes current, or the one
    // before it at the end of the list.
    EXPECT_EQ(removingStripLayout("a", {"a", "b", "c"}, "a"), (R{{"b", "c"}, "b"}));
    EXPECT_EQ(removingStripLayout("c", {"a", "b", "c"}, "c"), (R{{"a", "b"}, "b"}));
    EXPECT_EQ(removingStripLayout("b", {"a", "b", "c"}, "c"), (R{{"a", "c"}, "c"}));
    EXPECT_EQ(removingStripLayout("a", {"a"}, "a"), (R{{}, std::nullopt}));
    EXPECT_EQ(removingStripLayout("x", {"a"}, "a"), (R{{"a"}, "a"}));

    using Step = std::optional<std::pair<int, double>>;
    // The pair is the step reached and its fraction. Left and right go 1/2, 2/3, 1/3 and start
    // again; center has a step more, with 0.75 at step 2.
    EXPECT_EQ(snapSizeStep(WindowTile::left, 2, true, false), (Step{{0, 0.5}}));
    EXPECT_EQ(snapSizeStep(WindowTile::left, 0, true, true), (Step{{1, 2.0 / 3.0}}));
    EXPECT_EQ(snapSizeStep(WindowTile::right, 1, false, false), (Step{{2, 1.0 / 3.0}}));
    EXPECT_EQ(snapSizeStep(WindowTile::left, 2, false, false), (Step{{0, 0.5}}));
    EXPECT_EQ(snapSizeStep(WindowTile::center, 3, false, false), (Step{{0, 0.5}}));
    EXPECT_EQ(snapSizeStep(WindowTile::center, 1, false, false), (Step{{2, 0.75}}));
    EXPECT_EQ(snapSizeStep(WindowTile::top, 0, true, false), Step{});
}

class AppDisplayNameTest : public test::WendlowTest {};

TEST_F(AppDisplayNameTest, InstalledNameElseTheLastPartOfTheID) {
    desktop().workspace.setInstalledApp("com.example.editor", "Editor.app");
    EXPECT_EQ(appDisplayName("com.example.editor"), "Editor");
    EXPECT_EQ(appDisplayName("org.nowhere.Tool"), "Tool");
    // Empty parts are passed over, so a trailing dot does not give an empty name; with nothing but
    // dots the id itself is shown.
    EXPECT_EQ(appDisplayName("org.nowhere."), "nowhere");
    EXPECT_EQ(appDisplayName("plain"), "plain");
    EXPECT_EQ(appDisplayName("..."), "...");
    EXPECT_EQ(appDisplayName(""), "");
    EXPECT_EQ(layoutAppsSummary(2, {{0, {"com.example.editor"}}, {1, {"org.x.Viewer"}}}), "Editor + Viewer");
}

}  // namespace
