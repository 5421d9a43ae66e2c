#pragma once

#include "views/common/Panel.h"

#include <optional>

namespace wendlow {

class GridToolbarSource;
class WindowLayoutCarousel;

// The panel that carries one screen's grid toolbar: never takes the keyboard, acts on the
// first click, above the grid panels and below the tour and the popup. Only what the toolbar
// draws takes clicks; the rest of the panel lets them through.
class WindowLayoutCarouselPanel : public Panel {
    Q_OBJECT
public:
    static constexpr int kLevel = 4;
    static constexpr double kHeight = 360;

    WindowLayoutCarouselPanel(platform::Platform& platform, std::optional<QString> displayUUID,
                              GridToolbarSource* source = nullptr);

    // min(max(visible width − 48, 0), 1000) × 360, centred, its bottom 18 above the visible
    // frame's bottom (global top-left).
    static QRectF frameFor(const QRectF& visibleFrame);
    WindowLayoutCarousel* carousel() const { return carousel_; }
    // Covers `frame` (global top-left) and orders the panel front.
    void place(const QRectF& frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void reshape();

    WindowLayoutCarousel* carousel_ = nullptr;
};

}  // namespace wendlow
