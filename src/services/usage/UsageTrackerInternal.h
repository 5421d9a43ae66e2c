#pragma once

// What the parts of the usage tracker share: its stored keys and small helpers.

#include "platform/Defaults.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace wendlow::usage_detail {

inline const QString kShortcutOpened = QStringLiteral("usage_shortcutOpened");
inline const QString kSpacesSwitched = QStringLiteral("usage_spacesSwitched");
inline const QString kMonthSwitchCount = QStringLiteral("usage_monthSwitchCount");
inline const QString kCurrentMonth = QStringLiteral("usage_currentMonth");
inline const QString kFirstLaunchDate = QStringLiteral("usage_firstLaunchDate");
inline const QString kTimeTrackingEnabled = QStringLiteral("usage_timeTrackingEnabled");
inline const QString kIdleThreshold = QStringLiteral("usage_idleThreshold");
inline const QString kShowInactiveTime = QStringLiteral("usage_showInactiveTime");
inline const QString kRecentSpaces = QStringLiteral("usage_recentSpaces");
inline const QString kLastLeftBySpace = QStringLiteral("usage_lastLeftBySpace");
inline const QString kTimeBySpaceDaily = QStringLiteral("usage_timeBySpaceDailyV2");
inline const QString kAppTimeBySpaceDaily = QStringLiteral("usage_appTimeBySpaceDaily");
inline const QString kDailyUsage = QStringLiteral("usage_daily");
inline const QString kSessions = QStringLiteral("usage_manualSessions");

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
// A CSV name field: in double quotes, a double quote inside written twice.
QString csvQuoted(const QString& text);
// The threshold rule: finite and above 0, else the default.
double usableIdleThreshold(double seconds);

}  // namespace wendlow::usage_detail
