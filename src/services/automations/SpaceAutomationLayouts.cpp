/*
 * Moves layouts whose id lacks the "builtin." prefix ahead of the rest, working on a copy.
 */
#include "services/automations/SpaceAutomationLayouts.h"

#include "services/windowlayout/WindowTilingManager.h"

#include <algorithm>

namespace wendlow {

QList<WindowGridLayout> layoutsUserFirst(const QList<WindowGridLayout>& layouts) {
    QList<WindowGridLayout> ordered = layouts;
    // Stable, so ids builtin.a, x, builtin.b, y become x, y, builtin.a, builtin.b.
    std::stable_partition(ordered.begin(), ordered.end(), [](const WindowGridLayout& l) {
        return !l.id.startsWith(QStringLiteral("builtin."));
    });
    return ordered;
}

QList<WindowGridLayout> layoutsUserFirst(const WindowTilingManager& from) { return layoutsUserFirst(from.layouts()); }

}  // namespace wendlow
