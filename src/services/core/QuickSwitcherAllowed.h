#pragma once

namespace wendlow {

// Whether the quick-switcher hotkey may open the switcher: false when the process starts,
// set by the onboarding check at launch and by onboarding itself. Main thread only.
bool quickSwitcherAllowed();
void setQuickSwitcherAllowed(bool allowed);

}  // namespace wendlow
