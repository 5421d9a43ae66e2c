/*
 * Builds the list of Spaces that a copy can go to, grouped by display, along with the popover
 * height and row titles that go with it. The grouping reads the shared tracker for displays and
 * Spaces and the shared settings for each Space's name and colour. Nothing is cached, so a call
 * returns plain values that reflect the state at that moment.
 */
#include "views/automations/DuplicateTargets.h"

#include "platform/Platform.h"
#include "platform/Screens.h"
#include "services/settings/SettingsManager.h"

#include <algorithm>

namespace wendlow {

namespace {

// A screen is matched by the tracker's UUID for it. With no screens service, no matching screen or
// a screen without a name, the display's number is used instead, so an index of 2 gives "Display
// 2".
QString displayName(const SpaceTracker& tracker, const SpaceTracker::DisplayInfo& display) {
    const platform::Platform& platform = platform::Platform::current();
    if (platform.screens) {
        for (const platform::ScreenInfo& screen : platform.screens->screens()) {
            if (tracker.displayUUID(screen) == display.id && !screen.name.isEmpty()) return screen.name;
        }
    }
    return QStringLiteral("Display %1").arg(display.displayIndex);
}

}  // namespace

QList<DuplicateDisplayGroup> duplicateTargetGroups() {
    const SpaceTracker& tracker = SpaceTracker::shared();
    SettingsManager& settings = SettingsManager::shared();
    QList<DuplicateDisplayGroup> groups;
    for (const SpaceTracker::DisplayInfo& display : tracker.allDisplays()) {
        QList<SpaceTracker::SpaceInfo> spaces;
        for (const SpaceTracker::SpaceInfo& space : tracker.allSpaces())
            if (space.displayUUID == display.id) spaces.append(space);
        if (spaces.isEmpty()) continue;
        // The stable sort leaves Spaces with equal numbers in the order the tracker listed them.
        std::stable_sort(spaces.begin(), spaces.end(),
                         [](const auto& a, const auto& b) { return a.indexOnDisplay < b.indexOnDisplay; });
        DuplicateDisplayGroup group{display.id, displayName(tracker, display), {}};
        for (const SpaceTracker::SpaceInfo& space : spaces) {
            const SpaceColor& c = settings.color(space.id, space.indexOnDisplay);
            group.spaces.append({space.id, space.indexOnDisplay, settings.name(space.id, space.indexOnDisplay),
                                 space.isFullscreen, QColor::fromRgbF(float(c.red), float(c.green), float(c.blue))});
        }
        groups.append(group);
    }
    return groups;
}

// Two displays with 3 and 2 Spaces need 96 + 72 = 168. One display with 12 Spaces would need 312
// and is held to 300, and an empty list gives 0.
double duplicatePopoverHeight(const QList<DuplicateDisplayGroup>& groups) {
    double height = 0;
    for (const DuplicateDisplayGroup& group : groups) height += 24 + 24 * double(group.spaces.size());
    return std::min(300.0, height);
}

// The name is filled in last, so a "%1" inside it is kept as text.
QString duplicateTargetTitle(const DuplicateSpaceTarget& target) {
    return QStringLiteral("(%1) %2").arg(target.indexOnDisplay).arg(target.name);
}

}  // namespace wendlow
