/*
 * Checks how layouts are grouped by grid, reordered, described in one line and recognised as new.
 * The functions under test take plain lists and return values, so the tests build their input by
 * hand and need no fixture. Grouping comes first: the move functions work on its groups and return
 * the flat order of ids that results.
 */
#include "views/windowsettings/WindowLayoutGroups.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace wendlow;

namespace WENDLOW_UNIT {

const QList<QRectF> kHalves = {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 1)};
const QList<QRectF> kRows = {QRectF(0, 0, 1, 0.5), QRectF(0, 0.5, 1, 0.5)};
const QList<QRectF> kFull = {QRectF(0, 0, 1, 1)};

// The id is chosen by the caller and doubles as the title, so expected results can be written as
// short strings. Ids must differ within one list, or the result would not show which layout stands
// where.
WindowGridLayout layout(const QString& id, const QList<QRectF>& cells, QMap<int, QStringList> apps = {}) {
    WindowGridLayout l;
    l.id = id;
    l.title = id;
    l.cells = cells;
    l.apps = std::move(apps);
    return l;
}

// "A(B,C) D" for groups: parent, children in brackets.
QString shape(const QList<LayoutGroup>& groups) {
    QStringList parts;
    for (const LayoutGroup& group : groups) {
        QStringList children;
        for (const WindowGridLayout& child : group.children) children << child.id;
        // Brackets appear only when there are children, so a lone layout reads as its bare id.
        parts << (children.isEmpty() ? group.parent.id : group.parent.id + "(" + children.join(",") + ")");
    }
    return parts.join(" ");
}

// A Space may come without a uuid; the detail line test includes one like that.
SpaceTracker::SpaceInfo space(qint64 id, int index, std::optional<QString> uuid) {
    SpaceTracker::SpaceInfo s;
    s.id = id;
    s.displayUUID = "D1";
    s.indexOnDisplay = index;
    s.uuid = std::move(uuid);
    return s;
}

TEST(WindowLayoutGroupsTest, GroupsLayoutsWithAppsUnderTheirGrid) {
    const QMap<int, QStringList> mail{{0, {"org.mail"}}};
    const QMap<int, QStringList> code{{1, {"org.code"}}};
    // An app cell index beyond the cells is not an app of the layout.
    const QMap<int, QStringList> outside{{5, {"org.mail"}}};
    struct Case {
        const char* name;
        QList<WindowGridLayout> layouts;
        QString expected;
    } cases[] = {
        {"plain layouts head their own groups", {layout("A", kHalves), layout("B", kRows)}, "A B"},
        {"apps without a plain grid stand alone", {layout("M", kHalves, mail), layout("R", kRows)}, "M R"},
        {"the group stands where its first member stands",
         {layout("M", kHalves, mail), layout("C", kHalves, code), layout("R", kRows), layout("H", kHalves)},
         "H(M,C) R"},
        {"cells in another order are the same grid", {layout("H", kHalves), layout("X", {kHalves[1], kHalves[0]}, mail)},
         "H(X)"},
        {"apps outside the cells do not count", {layout("H", kHalves), layout("O", kHalves, outside)}, "H O"},
        {"a second plain layout of a grid heads its own group",
         {layout("H", kHalves), layout("H2", kHalves), layout("M", kHalves, mail)}, "H(M) H2"},
    };
    // In the third case M and C come before H, but H is the one without apps, so it becomes the
    // parent. The group takes the place of M, ahead of R, and the children keep their order:
    // "H(M,C) R". With two plain layouts of one grid, the children go to the first.
    for (const Case& c : cases) EXPECT_EQ(shape(layoutGroups(c.layouts)), c.expected) << c.name;
}

TEST(WindowLayoutGroupsTest, MovesSwapGroupsOrChildrenWithinTheirBounds) {
    const QMap<int, QStringList> mail{{0, {"org.mail"}}};
    const QMap<int, QStringList> code{{1, {"org.code"}}};
    // Gives two groups: H with the children M and C at index 0, and R alone at index 1.
    const QList<LayoutGroup> groups = layoutGroups(
        {layout("H", kHalves), layout("M", kHalves, mail), layout("C", kHalves, code), layout("R", kRows)});
    ASSERT_EQ(flattenedLayoutIDs(groups), QStringList({"H", "M", "C", "R"}));
    // The arguments are the group, the child or std::nullopt for the whole group, and the step.
    // Moving group 0 down takes its children along, so R passes all three. Moving group 1 up is
    // the same swap seen from the other side.
    EXPECT_EQ(movedLayoutIDs(groups, 0, std::nullopt, 1), QStringList({"R", "H", "M", "C"}));
    EXPECT_EQ(movedLayoutIDs(groups, 1, std::nullopt, -1), QStringList({"R", "H", "M", "C"}));
    // With a child index the swap stays inside the group: M and C change places, while H and R
    // stay.
    EXPECT_EQ(movedLayoutIDs(groups, 0, 0, 1), QStringList({"H", "C", "M", "R"}));
    EXPECT_FALSE(movedLayoutIDs(groups, 0, std::nullopt, -1)) << "the first group cannot move up";
    EXPECT_FALSE(movedLayoutIDs(groups, 1, std::nullopt, 1)) << "the last group cannot move down";
    EXPECT_FALSE(movedLayoutIDs(groups, 0, 1, 1)) << "the last child cannot move down";
}

TEST(WindowLayoutGroupsTest, DetailLineCountsCellsAppsAndSpaces) {
    const QList<SpaceTracker::SpaceInfo> spaces = {space(1, 1, "A"), space(2, 2, "B"), space(3, 3, "C"),
                                                   space(4, 4, std::nullopt)};
    const auto name = [](const SpaceTracker::SpaceInfo& s) { return QStringLiteral("Desk %1").arg(s.indexOnDisplay); };
    // org.mail is in both cells but counts once, so the line says 2 apps and not 3.
    const QMap<int, QStringList> apps{{0, {"org.mail", "org.code"}}, {1, {"org.mail"}}};
    struct Case {
        WindowGridLayout layout;
        QSet<QString> keys;
        QString expected;
    } cases[] = {
        {layout("F", kFull), {}, "1 cell"},
        {layout("H", kHalves, apps), {}, "2 cells · 2 apps"},
        {layout("H", kHalves, {{0, {"org.mail"}}}), {"uuid:A"}, "2 cells · 1 app · used on Desk 1"},
        {layout("H", kHalves), {"uuid:A", "uuid:B"}, "2 cells · used on Desk 1, Desk 2"},
        {layout("H", kHalves), {"uuid:A", "uuid:B", "uuid:C"}, "2 cells · used on 3 Spaces"},
        {layout("H", kHalves), {"uuid:gone"}, "2 cells · used on 1 Space"},
        {layout("H", kHalves), {"uuid:gone", "uuid:away"}, "2 cells · used on 2 Spaces"},
    };
    // One or two Spaces are named, three are only counted. A key that matches no listed Space has
    // no name to show but still counts, so "uuid:gone" alone gives "1 Space".
    for (const Case& c : cases) EXPECT_EQ(layoutDetailLine(c.layout, c.keys, spaces, name), c.expected);
}

TEST(WindowLayoutGroupsTest, OnlyAnAddedIdIsNew) {
    // The current ids come first and the earlier ones second. Only membership matters, not
    // position, so a reorder or a removal yields nothing.
    EXPECT_EQ(firstNewLayoutID({"A", "B", "C"}, {"A", "C"}), "B");
    EXPECT_FALSE(firstNewLayoutID({"C", "A"}, {"A", "C"})) << "a reorder";
    EXPECT_FALSE(firstNewLayoutID({"A"}, {"A", "C"})) << "a removal";
}

}  // namespace
