/*
 * Gives the banner its two actions and decides when it is wanted; the second action sets the flag
 * that isWanted() reads, so a dismissal makes the answer false.
 */
#include "views/menubar/MenuBarMRUTip.h"

#include "platform/Platform.h"
#include "services/core/SpaceSwitcher.h"

namespace wendlow {

MenuBarMRUTip::MenuBarMRUTip(bool dark, QWidget* parent)
    : MRUTipBanner(
          dark, [] { SpaceSwitcher::shared().openDockSettings(); },
          [] { SpaceSwitcher::shared().setHasAcknowledgedMRUTip(true); }, parent) {}

bool MenuBarMRUTip::isWanted() {
    const platform::Platform& platform = platform::Platform::current();
    return platform.capabilities && platform.capabilities->reordersSpaces() &&
           !SpaceSwitcher::shared().hasAcknowledgedMRUTip();
}

}  // namespace wendlow

#include "moc_MenuBarMRUTip.cpp"
