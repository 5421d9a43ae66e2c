/*
 * Checks how the automations stored per Space are folded into one library item per id, with a
 * trigger for each Space that holds a copy. The library is built from a list of Spaces and a
 * lookup function, so plain hashes stand in for the settings store and no desktop is needed. The
 * items then feed the home Space and the placement summary. The last test covers the search that
 * narrows the Spaces offered for a placement.
 */
#include "views/automations/AutomationLibrary.h"

#include "AutomationTestData.h"

#include <gtest/gtest.h>

using namespace wendlow;
using Space = SpaceTracker::SpaceInfo;
using T = AutomationTrigger;

namespace WENDLOW_UNIT {

Space space(qint64 id, int index, const QString& display = "D1") {
    Space s;
    s.id = id;
    s.indexOnDisplay = index;
    s.displayUUID = display;
    return s;
}

TEST(AutomationLibraryTest, ListsEachAutomationOnceWithItsPlacements) {
    const QList<Space> spaces{space(10, 1), space(11, 2), space(20, 1, "D2")};
    const SpaceAutomation a = test::scriptAutomation(1, T::onEnter), b = test::scriptAutomation(2, T::manual), c = test::scriptAutomation(3, T::onExit);
    SpaceAutomation aOnExit = a;
    aOnExit.trigger = T::onExit;
    SpaceAutomation aOnClick = a;
    aOnClick.trigger = T::manual;
    const QHash<qint64, QList<SpaceAutomation>> stored{
        {10, {b, a}},
        // Two copies in one Space: the later one's trigger counts.
        {11, {aOnClick, c, aOnExit}},
        {20, {c, a}},
        // Not listed by the tracker: not in the library.
        {99, {test::scriptAutomation(9, T::onEnter)}},
    };
    // Space 10 contributes b and then a, Space 11 adds only c, and Space 20 adds nothing new,
    // which gives the order b, a, c. Space 99 is in the hash but not in `spaces`, so its
    // automation stays out.
    const QList<AutomationLibraryItem> items =
        buildAutomationLibrary(spaces, [&](qint64 id) { return stored.value(id); });

    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].id(), b.id) << "first appearance: the first Space's in stored order";
    EXPECT_EQ(items[1].id(), a.id);
    EXPECT_EQ(items[2].id(), c.id);
    EXPECT_EQ(items[1].automation, a) << "the first Space's copy";
    EXPECT_EQ(items[1].triggersBySpace, (QHash<qint64, T>{{10, T::onEnter}, {11, T::onExit}, {20, T::onEnter}}));
    // The home is the first Space of the given list that holds a placement. c sits in 11 and 20,
    // so the full list gives 11, the list with only 20 gives 20, and a list with neither gives
    // nothing.
    EXPECT_EQ(items[2].homeSpaceID(spaces), 11);
    EXPECT_EQ(items[2].homeSpaceID({space(20, 1, "D2")}), 20);
    EXPECT_EQ(items[2].homeSpaceID({space(10, 1)}), std::nullopt);

    const auto nameOf = [](const Space& s) { return QStringLiteral("Desk %1").arg(s.id); };
    EXPECT_EQ(placementSummary(items[1], spaces, nameOf),
              "Desk 10 \u00B7 On Enter, Desk 11 \u00B7 On Exit, Desk 20 \u00B7 On Enter");
    EXPECT_EQ(placementSummary(items[0], spaces, nameOf), "Desk 10 \u00B7 On Click");
    EXPECT_EQ(libraryItemFor(c, 20).triggersBySpace, (QHash<qint64, T>{{20, T::onExit}}));
}

TEST(AutomationLibraryTest, TheSpacesSearch) {
    // Spaces 2 and 4 share number 2 on different displays, and Space 5 has number 12, so number
    // matches can be told from name matches.
    const QList<Space> spaces{space(1, 1), space(2, 2), space(3, 3), space(4, 2, "D2"), space(5, 12)};
    const QHash<qint64, QString> names{{1, "Mail"}, {2, "Code"}, {3, "Room 2"}, {4, "Music"}, {5, "Films"}};
    const auto nameOf = [&](const Space& s) { return names.value(s.id); };
    // "2" keeps Code and Music by number and "Room 2" by name, while 12 is left out because a
    // number must match whole. Names match on any part without regard to case, so "M" also finds
    // "Room 2" and "Films".
    const struct {
        const char* search;
        QList<qint64> kept;
    } cases[] = {
        {"", {1, 2, 3, 4, 5}},
        {"2", {2, 3, 4}},  // a name with "2" or number 2 on any display; never 12
        {" 2", {3}},       // a leading blank matches names only
        {"M", {1, 3, 4, 5}},
        {"mail", {1}},
        {"12", {5}},
        {"x", {}},
    };
    for (const auto& c : cases) {
        QList<qint64> kept;
        for (const Space& s : filterPlacementSpaces(spaces, c.search, nameOf)) kept.append(s.id);
        EXPECT_EQ(kept, c.kept) << c.search;
    }
}

}  // namespace
