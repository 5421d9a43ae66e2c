/*
 * Connects the services that ask for a panel with the view classes that implement it, by handing
 * each a maker function.
 */
#include "views/tiling/GridToolbarViews.h"

#include "services/windowlayout/AllLayoutsPopup.h"
#include "services/windowlayout/GridTour.h"
#include "views/tiling/AllLayoutsPanel.h"
#include "views/tiling/GridTourOverlay.h"

namespace wendlow {

// Both makers capture the platform by reference, so it has to stay alive for as long as either
// maker can be called.
void GridToolbarViews::install(platform::Platform& platform) {
    GridTour::shared().setOverlayMaker([&platform](const QRectF& screenFrame) -> std::unique_ptr<GridTourOverlaySurface> {
        return std::make_unique<GridTourPanel>(platform, GridTour::shared(), screenFrame);
    });
    AllLayoutsPopup::shared().setMaker(
        [&platform](const QRectF& frame, const QList<WindowGridLayout>& layouts) -> std::unique_ptr<AllLayoutsPopupSurface> {
            return std::make_unique<AllLayoutsPanel>(platform, frame, layouts);
        });
}

}  // namespace wendlow
