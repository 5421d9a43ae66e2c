/*
 * Keeps one process-wide number behind a mutex; a value outside 1 to 4294967295 is stored as 0
 * instead of being truncated.
 */
#include "services/layoutmodel/OnboardingWindowNumber.h"

#include <QMutex>
#include <QMutexLocker>

namespace wendlow {

namespace {
QMutex g_mutex;
quint32 g_number = 0;
}  // namespace

quint32 onboardingWindowNumber() {
    QMutexLocker lock(&g_mutex);
    return g_number;
}

void setOnboardingWindowNumber(qint64 number) {
    QMutexLocker lock(&g_mutex);
    g_number = number > 0 && number <= 0xFFFFFFFFLL ? quint32(number) : 0;
}

}  // namespace wendlow
