/*
 * Words an elapsed time in the largest unit that fits. The one-argument form passes in the
 * platform's clock, so it needs a current platform with a scheduler.
 */
#include "views/common/RelativeTimeText.h"

#include "platform/Platform.h"

namespace wendlow {

QString relativeTimeText(const QDateTime& since, const QDateTime& now) {
    // Truncated towards zero to whole seconds.
    const qint64 s = since.msecsTo(now) / 1000;
    if (s < 60) return QStringLiteral("just now");
    // Units are cut off, not rounded: 119 seconds read as 1 min.
    if (s < 3600) return QString::number(s / 60) + QStringLiteral(" min ago");
    if (s < 86400) return QString::number(s / 3600) + QStringLiteral(" h ago");
    return QString::number(s / 86400) + QStringLiteral(" d ago");
}

QString relativeTimeText(const QDateTime& since) {
    return relativeTimeText(since, platform::Platform::current().scheduler->now());
}

}  // namespace wendlow
