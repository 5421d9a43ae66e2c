#pragma once

#include "platform/Platform.h"
#include "services/windowlayout/GridPanelFactory.h"

#include <QObject>
#include <QPointer>

namespace wendlow {

class Panel;

class WindowTilingDragController;

// The open grid's panels as panels outside the window manager (override-redirect on X11),
// above every window on every desktop and never focused: one grid panel per screen at level 3,
// click-through unless the grid is edited, and a toolbar panel at level 4. Without a
// compositor translucency cannot show, so a grid panel is cut to its cell borders, badges,
// spots and hints, which then sit on dark fills.
class GridPanels : public QObject, public GridPanelFactory {
    Q_OBJECT
public:
    // `controller` (may be null) learns which windows are grid panels, so that the gesture
    // leaves their events alone.
    GridPanels(platform::Platform& platform, WindowTilingDragController* controller, QObject* parent = nullptr);

    std::unique_ptr<GridPanelSurface> makeGridPanel(const WindowGridLayout& layout, bool editing, double gap) override;
    std::unique_ptr<GridPanelSurface> makeTrayGridPanel(const QRectF& screenFrame) override;
    std::unique_ptr<GridToolbarSurface> makeToolbar(const std::optional<QString>& displayUUID) override;

    static constexpr int kGridLevel = 3;
    static constexpr int kToolbarLevel = 4;

private:
    platform::Platform& platform_;
    WindowTilingDragController* controller_;
    QPointer<Panel> lastGridPanel_;  // the grid panel the next toolbar goes with
};

}  // namespace wendlow
