#pragma once

#include <QDateTime>

#include <optional>

namespace wendlow {

// Stored dates are seconds (fractions allowed) since 1 January 2001 00:00:00 UTC.
double secondsSinceReferenceDate(const QDateTime& date);
// The date those seconds stand for, in UTC, to the millisecond; none for a number that is not
// finite or lies beyond any date a record could hold (year ±100000).
std::optional<QDateTime> dateFromSecondsSinceReferenceDate(double seconds);

}  // namespace wendlow
