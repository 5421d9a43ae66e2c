#pragma once

#include "views/switcher/MRUTipBanner.h"

namespace wendlow {

// The dropdown's tip about a desktop that reorders Spaces by recent use: the switcher's tip,
// opening the desktop's settings and dismissed for good through the space switcher.
class MenuBarMRUTip : public MRUTipBanner {
    Q_OBJECT
public:
    explicit MenuBarMRUTip(bool dark, QWidget* parent = nullptr);

    // Shown while the desktop reorders Spaces and the tip has not been dismissed.
    static bool isWanted();
};

}  // namespace wendlow
