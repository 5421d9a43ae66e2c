/*
 * Finds the height about which rectangles are flipped between the two origins, and writes
 * rectangles as text for logs.
 */
#include "services/core/ScreenCoordinates.h"

#include "platform/Platform.h"
#include "platform/Screens.h"

#include <cmath>

namespace wendlow {

ScreenCoordinates ScreenCoordinates::forScreens(const QList<platform::ScreenInfo>& screens) {
    if (screens.isEmpty()) return {};
    // Normalized so that a negative height still yields the lower edge: y 900 with height −900
    // becomes y 0 with height 900, and the result is 900.
    const QRectF primary = screens.first().frame.normalized();
    return {primary.y() + primary.height()};
}

ScreenCoordinates ScreenCoordinates::current() {
    if (!platform::Platform::hasCurrent()) return {};
    const platform::Platform& p = platform::Platform::current();
    // A platform without a screens service gives the same 0 as an empty list.
    return p.screens ? forScreens(p.screens->screens()) : ScreenCoordinates{};
}

namespace {

QString number(double v) {
    if (v == 0) return QStringLiteral("0");  // also −0
    if (std::isnan(v)) return QStringLiteral("nan");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

}  // namespace

QString frameString(const QRectF& r) {
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()));
}

}  // namespace wendlow
