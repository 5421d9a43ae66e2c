#pragma once

#include "platform/Platform.h"

#include <QJsonValue>

namespace wendlow::test {

// The time tracker's tables in the JSON form the settings file's key held (the day tables,
// the daily counters, the sessions), read from the record store, so that tests name them
// as before. Other keys are read from the standard defaults.
QJsonValue storedUsageJson(platform::Platform& platform, const QString& key);
// Erases that table (the Space day table, the daily counters or the sessions) from the
// record store.
void removeStoredUsage(platform::Platform& platform, const QString& key);

}  // namespace wendlow::test
