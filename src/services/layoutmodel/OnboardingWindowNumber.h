#pragma once

#include <QtGlobal>

namespace wendlow {

// The window number of the open onboarding window, 0 when none is open. Window discovery lets
// that one window of this app count as another app's window, so the grid can be tried on it.
// Read and written under a lock of its own, from any thread.
quint32 onboardingWindowNumber();
// The onboarding window sets its number when shown (a negative number counts as 0) and 0 when
// it closes.
void setOnboardingWindowNumber(qint64 number);

}  // namespace wendlow
