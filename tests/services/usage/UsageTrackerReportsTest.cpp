/*
 * Checks the reports made from stored usage: totals over a time range, CSV by day, week and
 * session, week and duration labels, and an export that is read back. The CSV tests put JSON under
 * the usage_ keys before they first ask the tracker for output, whereas the range test hands a
 * filled snapshot to a static function. Expected rows are exact text, so quoting and rounding are
 * checked along with the sums.
 */
#include "services/usage/UsageTracker.h"

#include "services/settings/SettingsManager.h"
#include "services/core/Shared.h"
#include "support/TestEnvironment.h"
#include "support/Printers.h"
#include "support/SpacesOnDesktop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

using wendlow::AppTimeEntry;
using wendlow::ExportAggregation;
using wendlow::UsageTracker;
using wendlow::test::WendlowTest;

namespace WENDLOW_UNIT {

class UsageTrackerReportsTest : public WendlowTest {
protected:
    // Looks the shared tracker up on each call and keeps no reference, so a test can go on after
    // SharedRegistry::resetAll().
    UsageTracker& usage() { return UsageTracker::shared(); }
    void store(const char* key, const char* json) { env().defaults().setValue(key, QByteArray(json)); }
    static QDateTime at(int y, int m, int d, int h = 12, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }
};

QString entry(qint64 a, qint64 i) { return QStringLiteral("{\"activeSeconds\":%1,\"inactiveSeconds\":%2}").arg(a).arg(i); }

TEST_F(UsageTrackerReportsTest, RangeTotalsCountDayAndMinuteKeysWithinTheRange) {
    // The odd entries each test one rule. 86401 s is more than a day and is left out, while 86400
    // s, exactly a day, counts. The Space key x is no number and 2024-3-1 lacks its zero padding,
    // so neither adds anything. The key 2024-03-01-09-30 holds a single minute.
    const QString spaces = QStringLiteral(
        R"({"2024-02-28":{"1":%1},"2024-03-01":{"1":%2,"2":%3},"2024-03-02":{"1":%4,"x":%2},)"
        R"("2024-03-03":{"1":%5},"2024-03-04":{"1":%1},"2024-03-01-09-30":{"2":%6},"2024-3-1":{"2":%1}})")
                               .arg(entry(1000, 0), entry(10, 1), entry(86401, 0), entry(20, 2), entry(86400, 0),
                                    entry(7, 7));
    env().defaults().setValue("usage_timeBySpaceDailyV2", spaces.toUtf8());
    store("usage_appTimeBySpaceDaily",
          R"({"2024-03-01":{"1":{"b":{"bundleID":"b","appName":"B old","activeSeconds":5},)"
          R"("a":{"bundleID":"a","appName":"A","activeSeconds":9}}},)"
          R"("2024-03-03":{"1":{"b":{"bundleID":"b","appName":"B","activeSeconds":4}},"2":{"c":{"bundleID":"c","appName":"C","activeSeconds":1}}}})");
    // As stored, before any start-up repair.
    UsageTracker::RangeSnapshot snap;
    snap.timeData = env().defaults().dataValue("usage_timeBySpaceDailyV2");
    snap.appData = env().defaults().dataValue("usage_appTimeBySpaceDaily");
    snap.now = at(2024, 3, 3, 18);
    // Live figures for today replace the stored ones Space by Space: Space 2 shows d and not the
    // stored c, while Space 1, absent here, keeps its stored 4 s for b.
    snap.todayApps = {{2, {{"d", AppTimeEntry{"d", "D", 30}}}}};
    struct Case {
        QDateTime from, to;
        QString spaces;  // id:active/inactive
        QString apps;
    };
    // In the first range Space 1 gets 10 + 20 + 86400 = 86430 active and 1 + 2 + 0 = 3 idle
    // seconds, and b adds up to 5 + 4 = 9. The second range begins after the 09:30 minute key and
    // so misses it, yet the day key of 1 March counts in full, because day keys are matched by
    // date alone. An end before the start gives nothing.
    const QList<Case> cases = {
        {at(2024, 3, 1, 0), at(2024, 3, 3, 23), "1:86430/3 2:7/7", "1:a 9,b 9 2:d 30"},
        {at(2024, 3, 1, 9, 31), at(2024, 3, 1, 10), "1:10/1", "1:a 9,b 5"},
        {at(2024, 3, 4), at(2024, 3, 1), "", ""},
    };
    for (const Case& c : cases) {
        const UsageTracker::RangeData r = UsageTracker::rangeData(snap, c.from, c.to);
        QStringList spacesOut, appsOut;
        for (auto it = r.spaces.cbegin(); it != r.spaces.cend(); ++it)
            spacesOut << QStringLiteral("%1:%2/%3").arg(it.key()).arg(it->activeSeconds).arg(it->inactiveSeconds);
        for (auto it = r.apps.cbegin(); it != r.apps.cend(); ++it) {
            QStringList list;
            for (const AppTimeEntry& e : *it) list << QStringLiteral("%1 %2").arg(e.bundleID).arg(e.activeSeconds);
            appsOut << QString::number(it.key()) + ":" + list.join(",");
        }
        EXPECT_EQ(spacesOut.join(" "), c.spaces) << c.from.toString().toStdString();
        EXPECT_EQ(appsOut.join(" "), c.apps) << c.from.toString().toStdString();
    }
    EXPECT_EQ(UsageTracker::minuteKey(at(2024, 3, 1, 9, 5)), "2024-03-01-09-05");
}

TEST_F(UsageTrackerReportsTest, TimeCSVByDayAndByWeek) {
    wendlow::SettingsManager::shared().setName(QStringLiteral("Mail, \"work\""), 10);
    // 29 December 2024 is a Sunday, so under ISO rules it closes 2024-W52 and the next two days
    // open 2025-W01. The key bad is no date: the daily export prints it as it stands, the weekly
    // one leaves it out.
    store("usage_timeBySpaceDailyV2",
          R"({"2024-12-29":{"9":{"activeSeconds":60,"inactiveSeconds":0}},)"
          R"("2024-12-30":{"9":{"activeSeconds":3600,"inactiveSeconds":90},"10":{"activeSeconds":0,"inactiveSeconds":0},"100":{"activeSeconds":30,"inactiveSeconds":0}},)"
          R"("2024-12-31":{"9":{"activeSeconds":60,"inactiveSeconds":30}},"bad":{"9":{"activeSeconds":6,"inactiveSeconds":0}}})");
    // App a changes its name between the days. Its weekly row adds 600 + 60 = 660 s, or 11.0
    // minutes, and carries the later name.
    store("usage_appTimeBySpaceDaily",
          R"({"2024-12-30":{"9":{"a":{"bundleID":"a","appName":"Old","activeSeconds":600},"b":{"bundleID":"b","appName":"Bee","activeSeconds":900}}},)"
          R"("2024-12-31":{"9":{"a":{"bundleID":"a","appName":"New","activeSeconds":60}}}})");
    // German uses a decimal comma, which would split a number into two CSV fields. The setting
    // holds for the whole process, so the test puts it back at its end.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Days run from the newest back, and days and Space IDs sort as text: bad comes before the
    // 2024 dates, and 10 and 100 come before 9.
    EXPECT_EQ(usage().generateTimeCSV(false, ExportAggregation::daily),
              "Date,Space ID,Space Name,Active (min),Idle (min),Total (min)\n"
              "bad,9,\"Space 9\",0.1,0.0,0.1\n"
              "2024-12-31,9,\"Space 9\",1.0,0.5,1.5\n"
              "2024-12-30,10,\"Mail, \"\"work\"\"\",0.0,0.0,0.0\n"
              "2024-12-30,100,\"Space 100\",0.5,0.0,0.5\n"
              "2024-12-30,9,\"Space 9\",60.0,1.5,61.5\n"
              "2024-12-29,9,\"Space 9\",1.0,0.0,1.0\n");
    // Space 9 has 3600 + 60 = 3660 s active and 90 + 30 = 120 s idle in W01, hence 61.0, 2.0 and
    // 63.0. Its own row leaves App empty and precedes its app rows, which run from most to least
    // time.
    EXPECT_EQ(usage().generateTimeCSV(true, ExportAggregation::weekly),
              "Week,Space ID,Space Name,App,Active (min),Idle (min),Total (min)\n"
              "2025-W01,10,\"Mail, \"\"work\"\"\",,0.0,0.0,0.0\n"
              "2025-W01,100,\"Space 100\",,0.5,0.0,0.5\n"
              "2025-W01,9,\"Space 9\",,61.0,2.0,63.0\n"
              "2025-W01,9,\"Space 9\",\"Bee\",15.0,0,15.0\n"
              "2025-W01,9,\"Space 9\",\"New\",11.0,0,11.0\n"
              "2024-W52,9,\"Space 9\",,1.0,0.0,1.0\n");
    // Sunday-first weeks with one day in the first week put the 29th into the new year too.
    desktop().system.setWeekRules({7, 1});
    // The 29th now joins the same week: 3660 + 60 = 3720 s is 62.0 minutes. As this is the last
    // row, no 2024-W52 row follows.
    EXPECT_TRUE(usage().generateTimeCSV(false, ExportAggregation::weekly).endsWith("2025-W01,9,\"Space 9\",62.0,2.0,64.0\n"));
    QLocale::setDefault(QLocale::c());
}

// A Space that is still there is written by the name the app shows for it; one that is gone
// by its own name, else its number.
TEST_F(UsageTrackerReportsTest, TimeCSVNamesSpacesAsTheAppShowsThem) {
    wendlow::test::publishSpaces(env());
    const QList<wendlow::SpaceTracker::SpaceInfo>& spaces = wendlow::SpaceTracker::shared().allSpaces();
    ASSERT_GE(spaces.size(), 2);
    const qint64 first = spaces[0].id, second = spaces[1].id;
    wendlow::SettingsManager::shared().setName(QStringLiteral("Mail"), second);
    wendlow::SettingsManager::shared().setName(QStringLiteral("Old"), 900);
    store("usage_timeBySpaceDailyV2", qPrintable(QStringLiteral(R"({"2024-12-30":{"%1":%3,"%2":%3,"900":%3,"901":%3}})")
                                                     .arg(first)
                                                     .arg(second)
                                                     .arg(entry(60, 0))));
    const QString csv = usage().generateTimeCSV(false, ExportAggregation::daily);
    // Rows are looked up one by one, since their order depends on the IDs read above.
    for (const QString& row :
         {QStringLiteral("2024-12-30,%1,\"Desktop %2\",1.0,0.0,1.0\n").arg(first).arg(spaces[0].indexOnDisplay),
          QStringLiteral("2024-12-30,%1,\"Mail\",1.0,0.0,1.0\n").arg(second), QStringLiteral("2024-12-30,900,\"Old\",1.0,0.0,1.0\n"),
          QStringLiteral("2024-12-30,901,\"Space 901\",1.0,0.0,1.0\n")})
        EXPECT_TRUE(csv.contains(row)) << row.toStdString() << " in\n" << csv.toStdString();
}

// A field a spreadsheet would run as a formula (a name, or a stored key that is no number)
// is written as text: an apostrophe first, inside the quotes. Plain numbers stay bare.
TEST_F(UsageTrackerReportsTest, CSVFieldsThatLookLikeFormulasAreWrittenAsText) {
    // Only the first character decides: the = inside "Mail = work" changes nothing, and a name
    // that already starts with an apostrophe gets no second one.
    const struct {
        QString name;
        QString written;
    } names[] = {
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+1", "\"'+1\""},
        {"-cmd", "\"'-cmd\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"Mail = work", "\"Mail = work\""},
        {"'quoted", "\"'quoted\""},
    };
    QStringList spaces, apps;
    for (int i = 0; const auto& c : names) {
        wendlow::SettingsManager::shared().setName(c.name, 500 + i);
        spaces << QStringLiteral(R"("%1":%2)").arg(500 + i).arg(entry(60, 0));
        // The name has to become an escaped JSON string. QJsonDocument holds an array or an
        // object, so the name goes into a one-element array whose brackets are then cut off.
        apps << QStringLiteral(R"("%1":{"a":{"bundleID":"a","appName":%2,"activeSeconds":60}})")
                    .arg(500 + i)
                    .arg(QString::fromUtf8(QJsonDocument(QJsonArray{c.name}).toJson(QJsonDocument::Compact)).mid(1).chopped(1));
        ++i;
    }
    // Stored keys are read as they are: a day and a Space ID text that are no numbers.
    spaces << QStringLiteral(R"("=1+2":%1,"-7":%1)").arg(entry(60, 0));
    // The raw string needs the j delimiter because the key "=cmd()" has a closing bracket followed
    // by a quote, which would end it early.
    store("usage_timeBySpaceDailyV2", qPrintable(QStringLiteral(R"j({"2024-12-30":{%1},"=cmd()":{"9":%2}})j")
                                                     .arg(spaces.join(u','), entry(60, 0))));
    store("usage_appTimeBySpaceDaily", qPrintable(QStringLiteral(R"({"2024-12-30":{%1}})").arg(apps.join(u','))));
    const QString csv = usage().generateTimeCSV(true, ExportAggregation::daily);
    for (int i = 0; const auto& c : names) {
        // Each name is used twice, for Space 500 + i and for the app inside it. The Space row has
        // an empty App field, hence the extra comma after lead; the app row has the written name
        // there.
        const QString lead = QStringLiteral("2024-12-30,%1,%2,").arg(500 + i++).arg(c.written);
        EXPECT_TRUE(csv.contains(lead + ",1.0,0.0,1.0\n")) << c.name.toStdString() << " in\n" << csv.toStdString();
        EXPECT_TRUE(csv.contains(lead + c.written + ",1.0,0,1.0\n")) << "app " << c.name.toStdString();
    }
    EXPECT_TRUE(csv.contains("2024-12-30,\"'=1+2\",\"Space =1+2\",,1.0,0.0,1.0\n")) << csv.toStdString();
    // A minus sign alone does not make a field text: -7 is a number and stays bare.
    EXPECT_TRUE(csv.contains("2024-12-30,-7,\"Space -7\",,1.0,0.0,1.0\n")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("\"'=cmd()\",9,\"Space 9\",,1.0,0.0,1.0\n")) << csv.toStdString();

    // The sessions CSV writes its names the same way.
    usage().initializeTracking(4);
    usage().startSession(QStringLiteral("=HYPERLINK(\"http://x\")"));
    usage().stopSession();
    EXPECT_TRUE(usage().sessionsCSV().contains("\n\"'=HYPERLINK(\"\"http://x\"\")\",")) << usage().sessionsCSV().toStdString();
}

// Minutes as "%.1f" prints the quotient: an exact half of a tenth goes to the even digit, and
// a quotient just off a half goes the way its binary value lies.
TEST_F(UsageTrackerReportsTest, CSVMinutesRoundAsPrintfDoes) {
    // 15 s is 0.25 minutes, exact in binary, and goes to the even 0.2; rounding halves up would
    // give 0.3. 9 s is 0.15, whose binary value lies just below, so it gives 0.1, while 33 s is
    // 0.55, just above, and gives 0.6.
    const std::pair<int, const char*> cases[] = {{15, "0.2"}, {45, "0.8"}, {75, "1.2"}, {135, "2.2"}, {3, "0.1"},
                                                 {9, "0.1"},  {27, "0.5"}, {33, "0.6"}, {90, "1.5"}};
    // One day a case: the stored tables are read once, when the records are first asked for.
    QStringList days;
    for (int day = 1; const auto& [seconds, text] : cases)
        days << QStringLiteral(R"("2024-12-%1":{"9":%2})").arg(day++, 2, 10, QLatin1Char('0')).arg(entry(seconds, 0));
    store("usage_timeBySpaceDailyV2", qPrintable(u'{' + days.join(u',') + u'}'));
    const QString csv = usage().generateTimeCSV(false, ExportAggregation::daily);
    for (int day = 1; const auto& [seconds, text] : cases)
        EXPECT_TRUE(csv.contains(QStringLiteral("2024-12-%1,9,\"Space 9\",%2,0.0,%2\n")
                                     .arg(day++, 2, 10, QLatin1Char('0'))
                                     .arg(text)))
            << seconds << " s: " << csv.toStdString();
}

TEST_F(UsageTrackerReportsTest, WeekLabelsFollowTheWeekRules) {
    struct Case {
        QDate date;
        wendlow::platform::WeekRules rules;
        QString label;
    };
    // The rules are the first weekday, 1 for Monday to 7 for Sunday, and the fewest days of the
    // new year that its first week must hold. With {1, 4} the week of 3 January 2021 has only
    // three days in 2021 and stays in 2020; with {7, 1} that Sunday opens the second week. With
    // {1, 7} the first week of 2022 starts on 3 January, so 31 December falls in week 52.
    for (const Case& c : {Case{{2024, 12, 30}, {1, 4}, "2025-W01"}, Case{{2021, 1, 3}, {1, 4}, "2020-W53"},
                          Case{{2026, 3, 2}, {1, 4}, "2026-W10"}, Case{{2021, 1, 3}, {7, 1}, "2021-W02"},
                          Case{{2022, 1, 1}, {7, 1}, "2022-W01"}, Case{{2022, 12, 31}, {1, 7}, "2022-W52"}})
        EXPECT_EQ(UsageTracker::weekLabel(c.date, c.rules), c.label) << c.date.toString().toStdString();
}

TEST_F(UsageTrackerReportsTest, DurationText) {
    // Leftover seconds are cut off and zero minutes are not shown after an hour: 3659 s is 1h, and
    // 7385 s, which is 2 h, 3 min and 5 s, is 2h 3m.
    for (const auto& [seconds, text] : {std::pair{-5, "<1m"}, {59, "<1m"}, {61, "1m"}, {3599, "59m"}, {3600, "1h"},
                                        {3659, "1h"}, {3660, "1h 1m"}, {7385, "2h 3m"}})
        EXPECT_EQ(UsageTracker::durationText(seconds), QString(text)) << seconds;
}

TEST_F(UsageTrackerReportsTest, ExportAndImportRoundTripTheUsageData) {
    UsageTracker::shared().initializeTracking(4);
    for (int i = 0; i < 40; ++i) {
        desktop().input.markInput();
        env().advance(1);
    }
    usage().startSession(QStringLiteral("S"));
    usage().recordSpaceSwitch();
    const UsageTracker::UsageExport exported = usage().exportUsageData();
    EXPECT_EQ(exported.timeBySpaceDaily.value("2026-03-02").value("4").activeSeconds, 40);
    const QJsonObject json = exported.toJson();
    // From here usage() is a new tracker. The usage_ defaults go too, so that settings kept there
    // have to come back through the import.
    wendlow::SharedRegistry::resetAll();
    for (const QString& key : env().defaults().keys())
        if (key.startsWith("usage_")) env().defaults().remove(key);
    const std::optional<UsageTracker::UsageExport> decoded = UsageTracker::UsageExport::fromJson(json);
    ASSERT_TRUE(decoded);
    usage().importUsageData(*decoded);
    UsageTracker::UsageExport again = usage().exportUsageData();
    EXPECT_EQ(again, exported);
    EXPECT_EQ(usage().todayTimeBySpace().value(4).activeSeconds, 40);
}

}  // namespace
