/*
 * Covers how the tracker books time and counts, what it keeps in its records, and how an export is
 * encoded, decoded and imported. Many tests act on the shared tracker and then read the stored
 * JSON, or build a second tracker on the same platform, which sees only what was stored. Values at
 * the 64-bit limits run through the export and import tests, because a detour through floating
 * point or an unchecked addition would change them.
 */
#include "services/usage/UsageTracker.h"

#include "support/StoredUsage.h"
#include "support/TestEnvironment.h"
#include "support/Printers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <limits>

using wendlow::JsonDateForm;
using wendlow::SpaceTimeEntry;
using wendlow::TrackingSession;
using wendlow::UsageTracker;
using wendlow::test::WendlowTest;

namespace WENDLOW_UNIT {

// Both limits serve as Space IDs and counts. A double cannot hold kMax exactly, so a number that
// passed through one on its way to or from JSON would come back different.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
const QString kToday = QStringLiteral("2026-03-02");  // the virtual clock's first day

class UsageTrackerTest : public WendlowTest {
protected:
    // These tests advance time without input; idle detection has tests of its own.
    void SetUp() override {
        WendlowTest::SetUp();
        // Far above the longest single advance in these tests, 45, so time without input still
        // counts as active.
        env().defaults().setValue("usage_idleThreshold", 1e6);
    }
    UsageTracker& usage() { return UsageTracker::shared(); }
    QJsonValue storedJson(const QString& key) { return wendlow::test::storedUsageJson(env().platform(), key); }
    QByteArray storedValue(const QString& key) {
        return wendlow::UsageRecords(*env().platform().records).storedValue(key).value_or("<none>");
    }
    // Today's stored seconds per Space, as "id:active/inactive".
    QStringList storedToday() {
        QStringList out;
        const QJsonObject day = storedJson("usage_timeBySpaceDailyV2").toObject().value(kToday).toObject();
        for (auto it = day.begin(); it != day.end(); ++it)
            out << QStringLiteral("%1:%2/%3")
                       .arg(it.key())
                       .arg(it.value().toObject().value("activeSeconds").toInteger())
                       .arg(it.value().toObject().value("inactiveSeconds").toInteger());
        return out;
    }
    // One record with the awkward values together: limits as IDs and counts, a day without Spaces,
    // an open session, and a closed one with an empty name and no times. Other tests lean on its
    // details: the empty 2026-03-02 leaves today without totals after an import, and the month
    // 2026-03 matches the virtual clock, so its count is not restarted.
    static UsageTracker::UsageExport sample() {
        UsageTracker::UsageExport e;
        e.timeTrackingEnabled = false;
        e.idleThreshold = 42.5;
        e.showInactiveTime = true;
        e.shortcutOpenedCount = 3;
        e.spacesSwitchedCount = kMax;
        e.firstLaunchDate = QDateTime(QDate(2025, 12, 24), QTime(18, 30, 5), Qt::UTC);
        e.monthSwitchCount = 7;
        e.currentMonth = "2026-03";
        e.recentSpaceIDs = {kMax, kMin, kMax - 1, 0, -1};
        e.timeBySpaceDaily = {{"2026-03-01", {{QString::number(kMax), {120, 7}}, {"4", {1, 0}}}}, {"2026-03-02", {}}};
        e.dailyUsage = {{"2026-03-01", {{"shortcut", 2}, {"switch", 9}}}};
        TrackingSession open;
        open.id = QUuid::fromString(QStringLiteral("6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
        open.name = "Deep work";
        open.startTime = QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0), Qt::UTC);
        open.spaceTimeData = {{kMax, {60, 5}}, {kMin, {1, 2}}};
        // Copied from the open session, so the two differ just in the fields set below.
        TrackingSession closed = open;
        closed.id = QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-000000000001"));
        closed.name = "";
        closed.endTime = QDateTime(QDate(2026, 3, 1), QTime(9, 15, 0), Qt::UTC);
        closed.spaceTimeData = {};
        e.sessions = {open, closed};
        return e;
    }
};

TEST_F(UsageTrackerTest, RepeatsOfTheSameChangeWithinATenthOfASecondAreIgnored) {
    // Ignored changes are counted through their log line, so verbose logging is switched on before
    // the trackers run.
    env().defaults().setValue("debug.verboseLogging", true);
    struct Step {
        double at;  // seconds after the first change
        qint64 to;
    };
    struct Case {
        const char* name;
        QList<Step> steps;
        int ignored;
    };
    // The window is open at its end: a repeat after exactly 0.1 s counts. Only the latest target
    // is compared, so going from 7 to 8 and back to 7 within 0.06 s is three real changes.
    const Case cases[] = {
        {"the same Space within 0.05 s", {{0, 7}, {0.05, 7}}, 1},
        {"another Space within 0.05 s", {{0, 7}, {0.05, 8}}, 0},
        {"the same Space after 0.1 s", {{0, 7}, {0.1, 7}}, 0},
        {"back to the first Space right after another", {{0, 7}, {0.05, 8}, {0.06, 7}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A tracker of its own for each case, so that no earlier change is remembered. The log is
        // cleared after it is built, which leaves only lines from the steps to count.
        UsageTracker tracker(env().platform());
        env().clearCaptured();
        double now = 0;
        std::optional<qint64> from;
        for (const Step& s : c.steps) {
            // Step times are measured from the first change, so the clock moves by the difference:
            // 0.05 and then 0.01 s in the last case.
            env().advance(s.at - now);
            now = s.at;
            tracker.onSpaceChanged(from, s.to);
            from = s.to;
        }
        EXPECT_EQ(env().logLines().filter("[UsageTracker] Ignoring duplicate space change (debounced)").size(),
                  c.ignored);
        EXPECT_EQ(tracker.currentTrackingSpaceID(), c.steps.last().to);
        env().advance(1);
    }
}

TEST_F(UsageTrackerTest, SpaceTimeIsBookedAtEachChangeAndFlush) {
    usage().initializeTracking(4);
    EXPECT_TRUE(env().logContains("[UsageTracker] Initialized time tracking for initial space 4"));
    env().advance(45);
    usage().onSpaceChanged(4, 5);
    EXPECT_EQ(usage().todayTimeBySpace().value(4), (SpaceTimeEntry{45, 0}));
    // Only whole seconds are booked: 10.7 s on Space 5 becomes 10.
    env().advance(10.7);
    usage().flushCurrentTimeTracking();
    EXPECT_EQ(storedToday(), (QStringList{"4:45/0", "5:10/0"}));

    // After a flush nothing runs until the next change; a second initialisation changes nothing.
    env().clearCaptured();
    // The flush above ended the running period, so these 20 s belong to no Space and the second
    // flush has nothing to add.
    env().advance(20);
    usage().flushCurrentTimeTracking();
    usage().initializeTracking(9);
    EXPECT_EQ(storedToday(), (QStringList{"4:45/0", "5:10/0"}));
    EXPECT_TRUE(env().logLines().isEmpty());

    // Off: a change only remembers the Space; on again, that Space is timed; off saves it.
    usage().setTimeTrackingEnabled(false);
    usage().onSpaceChanged(5, 9);
    env().advance(30);
    usage().flushCurrentTimeTracking();
    EXPECT_EQ(storedToday(), (QStringList{"4:45/0", "5:10/0"}));
    // Space 9 was remembered while tracking was off, but its 30 s from then are lost. Timing
    // starts at this call, hence 9:5 below.
    usage().setTimeTrackingEnabled(true);
    env().advance(5);
    usage().setTimeTrackingEnabled(false);
    EXPECT_EQ(storedToday(), (QStringList{"4:45/0", "5:10/0", "9:5/0"}));
    EXPECT_EQ(usage().currentTrackingSpaceID(), 9);
    EXPECT_EQ(env().defaults().value("usage_timeTrackingEnabled"), QVariant(false));

    // A fresh start reloads today's totals; with tracking off, initialisation only remembers.
    UsageTracker again(env().platform());
    EXPECT_EQ(again.todayTimeBySpace().value(5), (SpaceTimeEntry{10, 0}));
    EXPECT_FALSE(again.timeTrackingEnabled());
    again.initializeTracking(6);
    EXPECT_EQ(again.currentTrackingSpaceID(), 6);
    EXPECT_FALSE(env().logContains("initial space 6"));
}

TEST_F(UsageTrackerTest, CountersAreStoredWithTodaysAndThisMonthsCounts) {
    // Called just to create the tracker, which stores the first launch date while the clock is
    // still at its start.
    usage();
    EXPECT_EQ(env().defaults().value("usage_firstLaunchDate").toDateTime(), env().clock().now());
    usage().recordSpaceSwitch();
    usage().recordSpaceSwitch();
    usage().recordShortcutOpened();
    EXPECT_EQ(storedValue("usage_spacesSwitched"), "2");
    EXPECT_EQ(storedValue("usage_shortcutOpened"), "1");
    EXPECT_EQ(storedValue("usage_monthSwitchCount"), "2");
    EXPECT_EQ(storedValue("usage_currentMonth"), "2026-03");
    EXPECT_EQ(storedJson("usage_daily").toObject(),
              (QJsonObject{{kToday, QJsonObject{{"shortcut", 1}, {"switch", 2}}}}));

    // A new month restarts the month's count; a new day gets its own counters.
    env().clock().setWallClock(QDateTime(QDate(2026, 4, 1), QTime(9, 0)));
    usage().recordSpaceSwitch();
    EXPECT_EQ(usage().monthSwitchCount(), 1);
    EXPECT_EQ(usage().currentMonth(), "2026-04");
    // A new day is stored with both counters at once, the unused one as 0.
    EXPECT_EQ(storedJson("usage_daily").toObject().value("2026-04-01").toObject(),
              (QJsonObject{{"shortcut", 0}, {"switch", 1}}));

    UsageTracker again(env().platform());
    EXPECT_EQ(again.spacesSwitchedCount(), 3);
    EXPECT_EQ(again.shortcutOpenedCount(), 1);
    EXPECT_EQ(again.monthSwitchCount(), 1);
}

TEST_F(UsageTrackerTest, RecentSpacesKeepTheTenNewestWithoutRepeats) {
    for (qint64 id = 1; id <= 11; ++id) usage().recordRecentSpace(id);
    // Eleven IDs went in, newest at the front, so the oldest, 1, has dropped out.
    EXPECT_EQ(usage().recentSpaceIDs(), (QList<qint64>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    env().advance(3);
    usage().recordRecentSpace(5);
    // 5 moves from its place to the front and is not added twice. The Space that was in front, 11,
    // is the one left, and gets the current time.
    EXPECT_EQ(usage().recentSpaceIDs(), (QList<qint64>{5, 11, 10, 9, 8, 7, 6, 4, 3, 2}));
    const QByteArray lastLeft = storedValue("usage_lastLeftBySpace");
    EXPECT_EQ(usage().lastLeftDates().value(11), env().clock().now());

    // The front Space again: nothing changes.
    env().advance(3);
    usage().recordRecentSpace(5);
    EXPECT_EQ(usage().recentSpaceIDs(), (QList<qint64>{5, 11, 10, 9, 8, 7, 6, 4, 3, 2}));
    EXPECT_EQ(storedValue("usage_lastLeftBySpace"), lastLeft);
    // 0, what the tracker publishes while it cannot read the desktop, is no Space.
    usage().recordRecentSpace(0);
    EXPECT_EQ(usage().recentSpaceIDs(), (QList<qint64>{5, 11, 10, 9, 8, 7, 6, 4, 3, 2}));
    EXPECT_EQ(storedValue("usage_lastLeftBySpace"), lastLeft);

    // Stored as a JSON array of integers, read back exactly; unreadable data reads as empty.
    usage().recordRecentSpace(kMax);
    EXPECT_EQ(UsageTracker(env().platform()).recentSpaceIDs().first(), kMax);
    // One fractional number spoils the whole list: the valid 1 is not kept either.
    wendlow::UsageRecords(*env().platform().records).putValue("usage_recentSpaces", "[1, 2.5]");
    EXPECT_TRUE(UsageTracker(env().platform()).recentSpaceIDs().isEmpty());

    // A last-left time that is not a number makes the record read as empty; the next one
    // recorded replaces it.
    wendlow::UsageRecords(*env().platform().records).putValue("usage_lastLeftBySpace", R"({"3": 5.5, "4": "x"})");
    // usage() is the same tracker as before, so this shows that last-left times are read from the
    // record on request.
    EXPECT_TRUE(usage().lastLeftDates().isEmpty());
    usage().recordRecentSpace(7);
    // Only kMax is left, the Space in front until 7 was recorded. The valid time of Space 3 is not
    // carried over from the unreadable record. That kMax was still in front also shows that this
    // tracker keeps its recent list in memory, untouched by the bad text stored above.
    EXPECT_EQ(usage().lastLeftDates().keys(), QList<qint64>{kMax});
}

TEST_F(UsageTrackerTest, ExportRecordRoundTripsExactlyInBothDateForms) {
    const UsageTracker::UsageExport e = sample();
    for (JsonDateForm form : {JsonDateForm::Iso8601, JsonDateForm::ReferenceSeconds}) {
        // Goes through bytes and not just a QJsonObject, so the 64-bit IDs must also survive being
        // written as text and parsed again.
        const QByteArray bytes = QJsonDocument(e.toJson(form)).toJson(QJsonDocument::Compact);
        QString error;
        const std::optional<UsageTracker::UsageExport> back =
            UsageTracker::UsageExport::fromJson(QJsonDocument::fromJson(bytes).object(), form, &error);
        ASSERT_TRUE(back) << qPrintable(error);
        EXPECT_EQ(*back, e);
    }
    const QJsonObject json = e.toJson();
    EXPECT_EQ(json.value("firstLaunchDate"), QJsonValue("2025-12-24T18:30:05Z"));
    const QJsonObject session = json.value("sessions").toArray()[0].toObject();
    EXPECT_EQ(session.value("id"), QJsonValue("6F1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
    EXPECT_FALSE(session.contains("endTime"));
    // Space times form a flat list of ID, entry, ID, entry, so two Spaces make four elements. The
    // IDs can stay integers this way, which JSON object keys could not.
    EXPECT_EQ(session.value("spaceTimeData").toArray().size(), 4);
    // Reference seconds count from 2001-01-01 UTC: 9123 days of 86400 s are 788227200, and
    // 18:30:05 adds 66605.
    EXPECT_EQ(e.toJson(JsonDateForm::ReferenceSeconds).value("firstLaunchDate"), QJsonValue(788293805.0));
}

TEST_F(UsageTrackerTest, ExportRecordDecodingIsStrict) {
    struct Case {
        const char* name;
        std::function<void(QJsonObject&)> edit;
        const char* errorMentions;
    };
    // Changes one field of the first session. QJson values are copies, so the edited session and
    // the array both have to be written back. An undefined value removes the key, which differs
    // from setting it to null.
    auto setSession = [](QJsonObject& o, const QString& key, const QJsonValue& v) {
        QJsonArray sessions = o["sessions"].toArray();
        QJsonObject s = sessions[0].toObject();
        if (v.isUndefined()) s.remove(key);
        else s[key] = v;
        sessions[0] = s;
        o["sessions"] = sessions;
    };
    // Each case spoils one spot of a valid record, and the error must name the key concerned. The
    // ID beyond 64 bits is parsed from text because 9223372036854775808, one more than kMax, does
    // not fit a qint64.
    const Case cases[] = {
        {"a missing key", [](QJsonObject& o) { o.remove("sessions"); }, "sessions"},
        {"null for a required value", [](QJsonObject& o) { o["idleThreshold"] = QJsonValue::Null; }, "idleThreshold"},
        {"a Boolean as a number", [](QJsonObject& o) { o["timeTrackingEnabled"] = 1; }, "timeTrackingEnabled"},
        {"a count as text", [](QJsonObject& o) { o["shortcutOpenedCount"] = "3"; }, "shortcutOpenedCount"},
        {"a fractional Space ID", [](QJsonObject& o) { o["recentSpaceIDs"] = QJsonArray{1, 1.5}; }, "recentSpaceIDs"},
        {"a Space ID beyond 64 bits",
         [](QJsonObject& o) { o["recentSpaceIDs"] = QJsonDocument::fromJson("[9223372036854775808]").array(); },
         "recentSpaceIDs"},
        {"a date that is not one", [](QJsonObject& o) { o["firstLaunchDate"] = "yesterday"; }, "firstLaunchDate"},
        {"an entry without idle seconds",
         [](QJsonObject& o) {
             // A missing inactiveSeconds is refused and not read as 0.
             o["timeBySpaceDaily"] = QJsonObject{{"2026-03-01", QJsonObject{{"4", QJsonObject{{"activeSeconds", 1}}}}}};
         },
         "inactiveSeconds"},
        {"a day counter as text",
         [](QJsonObject& o) { o["dailyUsage"] = QJsonObject{{"2026-03-01", QJsonObject{{"switch", "2"}}}}; },
         "switch"},
        {"a session id that is no UUID", [&](QJsonObject& o) { setSession(o, "id", "6F1B2C3D"); }, "id"},
        {"a session without a name", [&](QJsonObject& o) { setSession(o, "name", QJsonValue::Undefined); }, "name"},
        {"an unpaired Space time", [&](QJsonObject& o) { setSession(o, "spaceTimeData", QJsonArray{4}); },
         "spaceTimeData"},
        {"a Space time keyed by text",
         [&](QJsonObject& o) {
             // The entry itself is complete here; it is the object in place of the flat list that
             // is refused.
             setSession(o, "spaceTimeData", QJsonObject{{"4", QJsonObject{{"activeSeconds", 1}, {"inactiveSeconds", 0}}}});
         },
         "spaceTimeData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject o = sample().toJson();
        c.edit(o);
        QString error;
        EXPECT_FALSE(UsageTracker::UsageExport::fromJson(o, JsonDateForm::Iso8601, &error));
        EXPECT_TRUE(error.contains(c.errorMentions)) << qPrintable(error);
    }
    // An open session may also say so with null.
    QJsonObject o = sample().toJson();
    // The export leaves endTime out for an open session, so decoding has to accept both the
    // missing key and null.
    setSession(o, "endTime", QJsonValue::Null);
    EXPECT_TRUE(UsageTracker::UsageExport::fromJson(o));
}

TEST_F(UsageTrackerTest, ImportReplacesWhatExportTook) {
    usage().initializeTracking(4);
    usage().recordSpaceSwitch();
    usage().recordRecentSpace(4);
    env().advance(30);
    // The running period is part of the export.
    const UsageTracker::UsageExport exported = usage().exportUsageData();
    EXPECT_EQ(exported.timeBySpaceDaily.value(kToday).value("4"), (SpaceTimeEntry{30, 0}));
    EXPECT_EQ(exported.spacesSwitchedCount, 1);

    // Later activity, then the import of a different snapshot, then of the first one.
    usage().onSpaceChanged(4, 5);
    env().advance(10);
    // Leaves Space 6 as the remembered one. Neither import changes that, and the last check of
    // this test depends on it.
    usage().onSpaceChanged(5, 6);
    usage().importUsageData(sample());
    // The list is taken over as it is, 0 included, although recordRecentSpace() ignores a 0.
    EXPECT_EQ(usage().recentSpaceIDs(), sample().recentSpaceIDs);
    EXPECT_FALSE(usage().timeTrackingEnabled());
    EXPECT_TRUE(usage().todayTimeBySpace().isEmpty());
    EXPECT_EQ(env().defaults().value("usage_idleThreshold"), QVariant(42.5));
    // Equality shows that none of the earlier activity leaks into the imported record, including
    // the period that was running on Space 6.
    EXPECT_EQ(usage().exportUsageData(), sample());

    int announced = 0;
    // Connected after the first import, so just the second one is counted: a whole import
    // announces itself once.
    QObject::connect(&usage(), &UsageTracker::changed, [&announced] { ++announced; });
    usage().importUsageData(exported);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(usage().todayTimeBySpace().value(4), (SpaceTimeEntry{30, 0}));
    EXPECT_FALSE(usage().todayTimeBySpace().contains(5)) << "days are replaced, not merged";
    // A second tracker sees what was stored, so this checks that the import also reached the
    // records. The sessions from sample() are gone because the first export had none.
    const UsageTracker fresh(env().platform());
    EXPECT_EQ(fresh.spacesSwitchedCount(), 1);
    EXPECT_EQ(fresh.sessions(), QList<TrackingSession>());
    EXPECT_EQ(fresh.recentSpaceIDs(), QList<qint64>{4});
    // Tracking is on again after importing a snapshot that has it on: the remembered Space is timed.
    env().advance(8);
    usage().flushCurrentTimeTracking();
    EXPECT_EQ(usage().todayTimeBySpace().value(6), (SpaceTimeEntry{8, 0}));
}

TEST_F(UsageTrackerTest, ImportedCountersAtTheLimitStayThere) {
    UsageTracker::UsageExport e = sample();
    e.timeTrackingEnabled = true;
    e.shortcutOpenedCount = kMax;
    // The count can only stay at the limit because the sample's month is the current one; another
    // month would restart it.
    e.monthSwitchCount = kMax;
    e.dailyUsage = {{kToday, {{"shortcut", kMax}, {"switch", kMax}}}};
    e.timeBySpaceDaily = {{kToday, {{"4", {kMax, 0}}}}};
    usage().importUsageData(e);
    usage().initializeTracking(4);
    env().advance(5);
    usage().recordSpaceSwitch();
    usage().recordShortcutOpened();
    usage().onSpaceChanged(4, 5);

    // Each counter was raised once more after the import. Adding 1 to kMax would overflow a signed
    // 64-bit number, so the counters have to stop there.
    EXPECT_EQ(usage().spacesSwitchedCount(), kMax);
    EXPECT_EQ(usage().shortcutOpenedCount(), kMax);
    EXPECT_EQ(usage().monthSwitchCount(), kMax);
    EXPECT_EQ(storedJson("usage_daily").toObject().value(kToday).toObject().value("switch").toInteger(), kMax);
    EXPECT_EQ(storedJson("usage_daily").toObject().value(kToday).toObject().value("shortcut").toInteger(), kMax);
    // A day entry beyond a whole day is repaired to zero when the table is next read.
    EXPECT_EQ(storedToday(), QStringList{"4:5/0"});
    EXPECT_TRUE(env().logContains(QStringLiteral("Sanitized corrupted entry: %1/4 had active=%2").arg(kToday).arg(kMax)));
}

// Both date forms accept only dates that can be written back (years 1 to 9999 in UTC).
TEST_F(UsageTrackerTest, DatesBeyondTheWritableYearsAreRefused) {
    // The offset is applied before the year is checked: 23:59:59-14:00 on the last day of 9999 is
    // already 13:59:59 UTC in the year 10000, and 00:00:00+00:01 on the first day of year 1 is a
    // minute too early. In reference seconds the limits lie one second apart, accepted on one side
    // and refused on the other.
    const struct {
        QJsonValue value;
        JsonDateForm form;
        bool accepted;
    } cases[] = {
        {"9999-12-31T23:59:59Z", JsonDateForm::Iso8601, true},
        {"9999-12-31T23:59:59-14:00", JsonDateForm::Iso8601, false},
        {"0001-01-01T00:00:00Z", JsonDateForm::Iso8601, true},
        {"0001-01-01T00:00:00+00:01", JsonDateForm::Iso8601, false},
        {252423993599.0, JsonDateForm::ReferenceSeconds, true},   // 9999-12-31T23:59:59Z
        {252423993600.0, JsonDateForm::ReferenceSeconds, false},  // the year 10000
        {-63113904000.0, JsonDateForm::ReferenceSeconds, true},   // 0001-01-01T00:00:00Z
        {-63113904001.0, JsonDateForm::ReferenceSeconds, false},
    };
    for (const auto& c : cases) {
        // The value is wrapped in an array because a QJsonDocument cannot hold a bare string or
        // number.
        SCOPED_TRACE(QJsonDocument(QJsonArray{c.value}).toJson(QJsonDocument::Compact).toStdString());
        const std::optional<QDateTime> date = wendlow::UsageJson::decodeDate(c.value, c.form);
        EXPECT_EQ(date.has_value(), c.accepted);
        if (date) {
            // An accepted date must survive being written in the same form and read again, at the
            // outermost years too.
            EXPECT_EQ(wendlow::UsageJson::decodeDate(wendlow::UsageJson::encodeDate(*date, c.form), c.form), date);
        }
    }
}

}  // namespace
