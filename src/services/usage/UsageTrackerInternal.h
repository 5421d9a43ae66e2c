#pragma once

// What the parts of the usage tracker share: its stored keys and small helpers.

#include "platform/Defaults.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace wendlow::usage_detail {

extern const QString kShortcutOpened;
extern const QString kSpacesSwitched;
extern const QString kMonthSwitchCount;
extern const QString kCurrentMonth;
extern const QString kFirstLaunchDate;
extern const QString kTimeTrackingEnabled;
extern const QString kIdleThreshold;
extern const QString kShowInactiveTime;
extern const QString kRecentSpaces;
extern const QString kLastLeftBySpace;
extern const QString kTimeBySpaceDaily;
extern const QString kAppTimeBySpaceDaily;
extern const QString kDailyUsage;
extern const QString kSessions;

constexpr double kDefaultIdleThreshold = 30;
constexpr qint64 kMaxSecondsPerClose = 120;
constexpr qint64 kClockJumpLimitSeconds = 360;
constexpr qint64 kMaxSecondsPerDayEntry = 86400;

// Writes the line only while "debug.verboseLogging" is on.
void verbose(const QString& line);
// A double as the log writes it: the shortest text that reads back the same, with ".0" on
// whole numbers ("30.0", "-3.5").
QString doubleText(double value);
// A signed 64-bit decimal: an optional sign, then digits only, no overflow.
std::optional<qint64> parseSpaceID(const QString& text);
// The JSON stored as data under `key`; undefined when there is none or it is not JSON.
QJsonValue parseJson(const QByteArray& data);
QByteArray compact(const QJsonValue& value);
// A CSV name field: in double quotes, a double quote inside written twice, and an apostrophe
// before a text that begins with "=", "+", "-", "@", a tab or a carriage return, so that a
// spreadsheet shows it rather than running it as a formula.
QString csvQuoted(const QString& text);
// A field that is bare in the format (a day, an ID): as it is, unless it is not a plain number
// and would break the row or be run as a formula; then as a name field.
QString csvField(const QString& text);
// The threshold rule: finite and above 0, else the default.
double usableIdleThreshold(double seconds);

}  // namespace wendlow::usage_detail
