/*
 * Finds the first screen with a top inset and derives the closed notch's size from it. The
 * constructor fills in the size and hasNotch_, but the display UUID stays empty until refresh()
 * runs. Nothing here watches the screens, so the values are as old as the last refresh.
 */
#include "services/notch/NotchSpaceViewModel.h"

#include "services/core/Shared.h"
#include "services/core/SpaceTracker.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(NotchSpaceViewModel)

std::optional<platform::ScreenInfo> notchScreen(const platform::Platform& platform) {
    if (!platform.screens) return std::nullopt;
    for (const platform::ScreenInfo& s : platform.screens->screens())
        if (s.topSafeAreaInset > 0) return s;
    return std::nullopt;
}

QSizeF NotchSpaceViewModel::notchSize(const std::optional<platform::ScreenInfo>& screen) {
    if (!screen) return defaultNotchSize;
    double width = defaultNotchSize.width();
    // With both side widths known, the notch is what they leave of the frame, plus 4: 1512 - 660 -
    // 660 + 4 = 196. If either is missing, the default width stays, but the height is still the
    // inset.
    if (screen->auxiliaryTopLeftWidth && screen->auxiliaryTopRightWidth)
        width = screen->frame.width() - *screen->auxiliaryTopLeftWidth - *screen->auxiliaryTopRightWidth + 4;
    return {width, screen->topSafeAreaInset};
}

NotchSpaceViewModel::NotchSpaceViewModel(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    const auto screen = notchScreen(platform_);
    closedNotchSize_ = notchSize(screen);
    hasNotch_ = screen.has_value();
}

void NotchSpaceViewModel::setExpanded(bool value) {
    if (isExpanded_ == value) return;
    isExpanded_ = value;
    emit isExpandedChanged();
}

void NotchSpaceViewModel::refresh() {
    const auto screen = notchScreen(platform_);
    closedNotchSize_ = notchSize(screen);
    emit closedNotchSizeChanged();
    hasNotch_ = screen.has_value();
    emit hasNotchChanged();
    notchDisplayUUID_ = screen ? SpaceTracker::shared().displayUUID(*screen) : std::nullopt;
    emit notchDisplayUUIDChanged();
}

}  // namespace wendlow

#include "moc_NotchSpaceViewModel.cpp"
