/*
 * Checks how desktop names kept under older keys, a position or a numeric Space ID, are offered
 * for review and moved to UUID keys. Tests first let SpaceTracker load the simulated Spaces, then
 * write names and the two review defaults, and ask SettingsManager for the items. Applying or
 * dismissing the review goes through the same shared manager, so later queries see the stored
 * answer. A simulated layout has to be set before the tracker is first used.
 */
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "support/TestEnvironment.h"
#include "support/fakes/FakeMissionControlLabelsManager.h"

using namespace wendlow;
using Item = SettingsManager::LegacyDesktopNameRecoveryItem;
using Source = Item::Source;

namespace WENDLOW_UNIT {

// The default simulated desktop: display 1 holds Spaces 4, 5, 6, display 2 holds 8, 9.
QString uuidOf(qint64 id) { return QStringLiteral("B1F3C2D4-0001-4A5B-9C7D-00000000000%1").arg(id); }
// The key form under which names are stored after recovery; the reset list holds the same form,
// prefix included.
QString stable(qint64 id) { return QStringLiteral("uuid:") + uuidOf(id); }
const QString kDisplay1 = QStringLiteral("37D8832A-2D66-02CA-B9F7-8F30A301B230");

class LegacyDesktopNameRecoveryTest : public test::WendlowTest {
protected:
    SettingsManager& store() { return SettingsManager::shared(); }
    // The first access creates the tracker and the pending work is then run, so its Spaces are
    // loaded before any query.
    void track() {
        SpaceTracker::shared();
        env().runPending();
    }
    void setNames(const SpaceNameMap& names) { store().setSpaceNames(names); }
    // Keeps the order of the items, so comparing with a list checks the sorting as well as the
    // contents.
    QList<qint64> ids(const QList<Item>& items) {
        QList<qint64> out;
        for (const Item& i : items) out << i.spaceID;
        return out;
    }
};

// A numeric key must fit a signed 64-bit integer: 9223372036854775807 is accepted and the next
// number is not. A sign needs digits after it, and blanks or trailing letters disqualify the key.
TEST_F(LegacyDesktopNameRecoveryTest, LegacyKeyForms) {
    const struct {
        const char* key;
        bool legacy;
    } cases[] = {
        {"pos:ABC:1", true},     {"4", true},       {"-12", true},  {"+7", true},
        {"9223372036854775807", true},              {"9223372036854775808", false},
        {"-", false},            {"+", false},      {"", false},    {"12a", false},
        {" 12", false},          {"uuid:12", false}, {"fullscreen-uuid:X", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SettingsManager::isLegacyNameKey(c.key), c.legacy) << c.key;
}

// When the start-up check offers the review, and what it lists.
TEST_F(LegacyDesktopNameRecoveryTest, WhenTheReviewIsOffered) {
    // Unforced, the review needs a legacy key, no earlier answer, and a Space with neither a
    // stable entry nor a reset. Once offered, it also lists Spaces already named, such as 4 in the
    // second case. Forcing drops those conditions but still leaves out reset Spaces.
    const struct {
        const char* name;
        SpaceNameMap names;
        QStringList reset;
        bool reviewed;
        bool force;
        QList<qint64> expected;
    } cases[] = {
        {"only stable keys", {{stable(4), "Mail"}}, {}, false, false, {}},
        {"legacy key, one Space lacks a stable name",
         {{"5", "Old"}, {stable(4), "Mail"}},
         {},
         false,
         false,
         {4, 5, 6, 8, 9}},
        {"every Space has a stable entry, even an empty one",
         {{"5", "Old"}, {stable(4), ""}, {stable(5), "B"}, {stable(6), "C"}, {stable(8), "D"}, {stable(9), "E"}},
         {},
         false,
         false,
         {}},
        {"the missing stable names were reset",
         {{"pos:X:1", "Old"}, {stable(4), "A"}, {stable(5), "B"}, {stable(6), "C"}},
         {stable(8), stable(9)},
         false,
         false,
         {}},
        {"reset Spaces are left out of the list",
         {{"5", "Old"}},
         {stable(6)},
         false,
         false,
         {4, 5, 8, 9}},
        {"answered before", {{"5", "Old"}}, {}, true, false, {}},
        {"forced after an answer without legacy keys", {}, {stable(9)}, true, true, {4, 5, 6, 8}},
    };
    track();
    for (const auto& c : cases) {
        // Names, resets and the answer are all rewritten for each case, so nothing carries over
        // from the one before.
        setNames(c.names);
        env().defaults().setValue("explicitlyResetSpaceUUIDs", c.reset);
        env().defaults().setValue("didReviewLegacyDesktopNameRecovery", c.reviewed);
        EXPECT_EQ(ids(store().legacyDesktopNameRecoveryItems(c.force)), c.expected) << c.name;
    }
}

TEST_F(LegacyDesktopNameRecoveryTest, SuggestionTakesTheFirstNonEmptyEntry) {
    // Positions count from 1 within a display, so position 2 among Spaces 4, 5, 6 is Space 5.
    const QString pos = QStringLiteral("pos:%1:2").arg(kDisplay1);  // Space 5
    const struct {
        const char* name;
        SpaceNameMap names;
        QString suggestion;
        Source source;
    } cases[] = {
        {"stable key first", {{stable(5), "Stable"}, {pos, "Pos"}, {"5", "Id"}}, "Stable", Source::stableUUID},
        {"then the position", {{pos, "Pos"}, {"5", "Id"}}, "Pos", Source::position},
        {"an empty position name is passed over", {{pos, ""}, {"5", "Id"}}, "Id", Source::managedSpaceID},
        {"an empty stable name is passed over", {{stable(5), ""}, {pos, "Pos"}}, "Pos", Source::position},
        {"nothing", {{"4", "Other"}}, "", Source::none},
    };
    track();
    // The list counts from 0, hence index 1; the assertion below stops the test if the simulated
    // order changes.
    const SpaceTracker::SpaceInfo space = SpaceTracker::shared().allSpaces().at(1);
    ASSERT_EQ(space.id, 5);
    for (const auto& c : cases) {
        setNames(c.names);
        const std::optional<Item> item = store().legacyDesktopNameRecoveryItem(space);
        ASSERT_TRUE(item) << c.name;
        EXPECT_EQ(*item, (Item{5, uuidOf(5), 1, 2, c.suggestion, c.source})) << c.name;
    }
    // A reset Space yields no item at all, which differs from an item with an empty suggestion.
    env().defaults().setValue("explicitlyResetSpaceUUIDs", QStringList{stable(5)});
    EXPECT_FALSE(store().legacyDesktopNameRecoveryItem(space));
}

TEST_F(LegacyDesktopNameRecoveryTest, FullScreenAndUUIDLessSpacesNeverTakePart) {
    // Space 4 is the only ordinary one with a UUID: 5 has an empty UUID and 6 has type 4.
    const QVariantList layout{QVariantMap{
        {"Display Identifier", kDisplay1},
        {"Current Space", QVariantMap{{"ManagedSpaceID", 4}, {"id64", 4}, {"type", 0}, {"uuid", uuidOf(4)}}},
        {"Spaces", QVariantList{QVariantMap{{"ManagedSpaceID", 4}, {"id64", 4}, {"type", 0}, {"uuid", uuidOf(4)}},
                                QVariantMap{{"ManagedSpaceID", 5}, {"id64", 5}, {"type", 0}, {"uuid", ""}},
                                QVariantMap{{"ManagedSpaceID", 6}, {"id64", 6}, {"type", 4}, {"uuid", uuidOf(6)}}}},
    }};
    desktop().windowServer.setManagedDisplaySpaces(layout);
    track();
    // All three Spaces are tracked, so the single item below results from the recovery's own
    // filtering.
    ASSERT_EQ(SpaceTracker::shared().allSpaces().size(), 3);
    // The legacy keys belong to the excluded Spaces, yet they still cause the review to be offered
    // for Space 4.
    setNames({{"5", "Old"}, {"6", "Old"}});
    EXPECT_EQ(ids(store().legacyDesktopNameRecoveryItems(false)), QList<qint64>{4});
}

TEST_F(LegacyDesktopNameRecoveryTest, ItemsAreOrderedByDisplayThenPosition) {
    track();
    setNames({{"9", "Nine"}});
    const QList<Item> items = store().legacyDesktopNameRecoveryItems(false);
    ASSERT_EQ(items.size(), 5);
    // Items 0 to 2 are Spaces 4, 5, 6 and items 3 and 4 are Spaces 8, 9, so the position starts
    // again at 1 on the second display.
    EXPECT_EQ(items[2].displayIndex, 1);
    EXPECT_EQ(items[2].indexOnDisplay, 3);
    EXPECT_EQ(items[3].displayIndex, 2);
    EXPECT_EQ(items[3].indexOnDisplay, 1);
    EXPECT_EQ(items[4].suggestedName, "Nine");
    EXPECT_EQ(items[4].source, Source::managedSpaceID);
}

TEST_F(LegacyDesktopNameRecoveryTest, SavingStoresUnderStableKeysAndKeepsLegacyEntries) {
    track();
    setNames({{"5", "Old"}, {stable(6), "Six"}, {stable(8), "Eight"}});
    // Installed before the names are applied, so that the rebuild they cause is recorded.
    const auto& labels = test::FakeMissionControlLabelsManager::install();
    // Names are trimmed before they are stored, and one that becomes empty removes the stable
    // entry instead of saving a blank.
    store().applyLegacyDesktopNameRecovery({
        {uuidOf(4), "  Mail \n"},
        {uuidOf(5), "Mail"},              // the same name twice is fine
        {uuidOf(6), "Six"},               // unchanged, still counted
        {uuidOf(8), "   "},               // emptied: the stable name goes
        {uuidOf(9), "Desktop 2"},         // stored as given
        {"GONE-UUID", "Lost"},            // the Space has gone
    });
    const SpaceNameMap expected{{"5", "Old"},         {stable(4), "Mail"}, {stable(5), "Mail"},
                                {stable(6), "Six"},   {stable(9), "Desktop 2"}};
    EXPECT_EQ(store().spaceNames(), expected);
    EXPECT_TRUE(env().defaults().boolValue("didReviewLegacyDesktopNameRecovery"));
    // The four are Spaces 4, 5, 6 and 9; the emptied name and the vanished Space do not count.
    EXPECT_TRUE(env().logContains("[Settings] user confirmed 4 legacy desktop name mappings to UUID keys"));
    // The rebuild is queued, not run inside the call, so it appears only once pending work has
    // been processed.
    EXPECT_FALSE(labels.calls.contains("rebuildLabels"));
    env().runPending();
    EXPECT_TRUE(labels.calls.contains("rebuildLabels"));
    // The legacy key is still stored and Space 8 has no stable name, so it is the recorded answer
    // that ends the offer.
    EXPECT_TRUE(store().legacyDesktopNameRecoveryItems(false).isEmpty());
}

TEST_F(LegacyDesktopNameRecoveryTest, DismissingOnlyMarksTheReview) {
    track();
    setNames({{"5", "Old"}});
    store().markLegacyDesktopNameRecoveryReviewed();
    EXPECT_EQ(store().spaceNames(), (SpaceNameMap{{"5", "Old"}}));
    EXPECT_TRUE(env().defaults().boolValue("didReviewLegacyDesktopNameRecovery"));
    EXPECT_TRUE(env().logContains("[Settings] user dismissed legacy desktop name recovery (no mappings saved)"));
    EXPECT_TRUE(store().legacyDesktopNameRecoveryItems(false).isEmpty());
    // Dismissing does not block a forced review, which still lists all five Spaces.
    EXPECT_EQ(store().legacyDesktopNameRecoveryItems(true).size(), 5);
}

}  // namespace
