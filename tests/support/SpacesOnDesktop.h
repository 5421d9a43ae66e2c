#pragma once

// Helpers for tests and benchmarks that need the simulated desktop's Spaces known.

#include "services/core/SpaceSwitcher.h"
#include "services/core/SpaceTracker.h"
#include "support/TestEnvironment.h"

#include <QRect>

namespace wendlow::test {

// The tracker publishes the desktop's Spaces and every Space gets its anchor window, as
// start-up does.
inline void publishSpaces(TestEnvironment& env) {
    SpaceTracker::shared().updateCurrentSpace();
    env.runPending();
    SpaceSwitcher::shared().setup(SpaceTracker::shared().allSpaces());
}

// A desktop of one display "A" on one screen with Spaces 101 … 100 + `spaces`, 101 current.
inline QByteArray oneDisplaySeed(int spaces, QRect frame, QRect workArea) {
    QString list;
    for (int i = 1; i <= spaces; ++i)
        list += QStringLiteral("%1{\"ManagedSpaceID\": %2, \"type\": 0}").arg(i > 1 ? "," : "").arg(100 + i);
    auto rect = [](QRect r) { return QStringLiteral("[%1, %2, %3, %4]").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
    return QStringLiteral("{\"managedDisplaySpaces\": [{\"Display Identifier\": \"A\", \"Current Space\": "
                          "{\"ManagedSpaceID\": 101}, \"Spaces\": [%1]}], \"screens\": [{\"displayID\": 1, \"uuid\": "
                          "\"A\", \"frame\": %2, \"visibleFrame\": %3, \"main\": true}], \"mouse\": [10, 10]}")
        .arg(list, rect(frame), rect(workArea))
        .toUtf8();
}

}  // namespace wendlow::test
