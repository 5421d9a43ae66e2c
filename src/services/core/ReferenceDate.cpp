/*
 * Converts between QDateTime and seconds from a fixed epoch by shifting milliseconds since 1970.
 */
#include "services/core/ReferenceDate.h"

#include <cmath>

namespace wendlow {

namespace {
// 1 January 2001 00:00:00 UTC in milliseconds since 1970.
constexpr qint64 kReferenceDateMs = 978307200000LL;
constexpr double kLimitSeconds = 3.2e12;
}  // namespace

double secondsSinceReferenceDate(const QDateTime& date) {
    return double(date.toMSecsSinceEpoch() - kReferenceDateMs) / 1000.0;
}

std::optional<QDateTime> dateFromSecondsSinceReferenceDate(double seconds) {
    // Checked before scaling: 3.2e12 s is 3.2e15 ms, which llround and the addition hold easily in
    // 64 bits.
    if (!std::isfinite(seconds) || std::fabs(seconds) > kLimitSeconds) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000.0) + kReferenceDateMs, Qt::UTC);
}

}  // namespace wendlow
