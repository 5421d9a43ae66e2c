#pragma once

#include "platform/Platform.h"
#include "services/windowlayout/DragOverlayFactory.h"
#include "views/common/Panel.h"

#include <QObject>

namespace wendlow {

// The drag overlays as panels outside the window manager (override-redirect on X11), above
// every window on every desktop, never focused and click-through: the preview at level 3, the
// zone guide at 4, the arrangement mask at 6 and the placement indicator at 7. Without a
// compositor translucency cannot show: the preview keeps only its frame line and badge, the
// guide stays hidden, and the indicator and mask are opaque dark fills.
class DragOverlayPanels : public QObject, public DragOverlayFactory {
    Q_OBJECT
public:
    explicit DragOverlayPanels(platform::Platform& platform, QObject* parent = nullptr);

    std::unique_ptr<DropPreviewSurface> makePreview(const QString& hint) override;
    std::unique_ptr<DropGuideSurface> makeGuide() override;
    std::unique_ptr<PlacementIndicatorSurface> makePlacementIndicator() override;
    std::unique_ptr<ArrangementMaskSurface> makeArrangementMask() override;

    static constexpr int kPreviewLevel = 3;
    static constexpr int kGuideLevel = 4;
    static constexpr int kMaskLevel = 6;
    static constexpr int kIndicatorLevel = 7;
    // A never-focused, click-through panel outside the window manager on every desktop.
    static PanelStyle overlayStyle(int level, bool shadow = false);

private:
    platform::Platform& platform_;
};

}  // namespace wendlow
