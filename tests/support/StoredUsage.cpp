/*
 * Translates settings keys to the usage tables in the record store: storedUsageJson loads the
 * named table and turns it into JSON, removeStoredUsage replaces it with an empty one.
 */
#include "support/StoredUsage.h"

#include "services/usage/UsageRecords.h"
#include "services/usage/UsageTrackerInternal.h"

namespace wendlow::test {

using namespace usage_detail;

QJsonValue storedUsageJson(platform::Platform& platform, const QString& key) {
    const UsageRecords records(*platform.records);
    if (key == kTimeBySpaceDaily) return spaceTimeTableToJson(records.spaceTimes());
    if (key == kAppTimeBySpaceDaily) return appTimeTableToJson(records.appTimes());
    if (key == kDailyUsage) return dailyCounterTableToJson(records.dailyCounters());
    if (key == kSessions) return sessionsToJson(records.sessions(), JsonDateForm::ReferenceSeconds);
    // Keys outside the four tables are parsed from the bytes in the defaults.
    return parseJson(platform.defaults->standard().dataValue(key));
}

// Acts on three keys only; another one, kAppTimeBySpaceDaily included, changes nothing.
void removeStoredUsage(platform::Platform& platform, const QString& key) {
    UsageRecords records(*platform.records);
    if (key == kTimeBySpaceDaily) records.replaceSpaceTimes({});
    else if (key == kDailyUsage) records.replaceDailyCounters({});
    else if (key == kSessions) records.replaceSessions({});
}

}  // namespace wendlow::test
