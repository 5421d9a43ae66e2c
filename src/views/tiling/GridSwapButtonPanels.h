#pragma once

#include "platform/Platform.h"
#include "services/windowlayout/GridSwapFactory.h"

#include <QObject>

namespace wendlow {

// The swap buttons as small round panels outside the window manager, above the grid panels
// and the toolbar (level 5), on every desktop, never focused. Without a compositor the panel
// is cut to the disc.
class GridSwapButtonPanels : public QObject, public GridSwapFactory {
    Q_OBJECT
public:
    explicit GridSwapButtonPanels(platform::Platform& platform, QObject* parent = nullptr);
    std::unique_ptr<GridSwapButtonSurface> makeSwapButton() override;

    static constexpr int kLevel = 5;

private:
    platform::Platform& platform_;
};

}  // namespace wendlow
