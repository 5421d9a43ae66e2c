#pragma once

#include <QDateTime>
#include <QString>

namespace wendlow {

// The time from `since` to `now` in words: "just now" below a minute (and for a time in the
// future), then whole minutes (" min ago"), hours (" h ago") or days (" d ago").
QString relativeTimeText(const QDateTime& since, const QDateTime& now);
// The same up to the platform clock's now.
QString relativeTimeText(const QDateTime& since);

}  // namespace wendlow
