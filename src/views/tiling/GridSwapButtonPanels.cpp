/*
 * Puts one swap button in a panel of its own, outside the window manager. The factory hands out a
 * surface that owns the panel, and the panel holds the button view as its child. Calls on the
 * surface split two ways: symbol, action, shown state and mouse handling go to the view, while
 * frame and ordering go to the panel. Being shown and being ordered in are therefore separate
 * states, the first an animation inside the view and the second the window itself.
 */
#include "views/tiling/GridSwapButtonPanels.h"

#include "views/common/Panel.h"
#include "views/tiling/GridSwapButtonView.h"

#include <QPointer>
#include <QRegion>
#include <QVBoxLayout>

namespace wendlow {

namespace {

class SwapButtonPanel final : public GridSwapButtonSurface {
public:
    explicit SwapButtonPanel(platform::Platform& platform) {
        PanelStyle style;
        style.kind = platform::SurfaceKind::Overlay;
        style.level = GridSwapButtonPanels::kLevel;
        style.takesFocus = false;
        style.shadow = false;
        style.outsideWindowManager = true;
        panel_ = new Panel(platform, style);
        panel_->setAttribute(Qt::WA_TranslucentBackground);
        panel_->setAccessibleName(QStringLiteral("Swap these two windows"));
        view_ = new GridSwapButtonView(panel_);
        auto* layout = new QVBoxLayout(panel_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);
        panel_->resize(GridSwapButtonView::kSize, GridSwapButtonView::kSize);
        // Read once here and kept for the panel's lifetime. Null capabilities count as no
        // compositor, so the button then gets the mask.
        composited_ = platform.capabilities && platform.capabilities->hasCompositor();
    }
    // Deleting the panel takes the view with it. The pointer is null if the panel has already
    // gone, and deleting null does nothing.
    ~SwapButtonPanel() override { delete panel_.data(); }

    QRectF frame() const override { return panel_ ? QRectF(panel_->geometry()) : QRectF(); }
    // Rounds outward to whole pixels: a frame from x 10.4 to 54.4 becomes 10 to 55.
    void setFrame(const QRectF& frame) override { panel_->setGeometry(frame.toAlignedRect()); }
    void setSymbol(const QString& symbol) override { view_->setSymbol(symbol); }
    void setAction(std::function<void()> action) override { view_->action = std::move(action); }
    bool shown() const override { return view_->shown(); }
    void setShown(bool shown) override { view_->setShown(shown); }
    void setIgnoresMouse(bool ignores) override { view_->ignoresMouse = ignores; }
    bool isOrderedIn() const override { return panel_ && panel_->isVisible(); }
    void orderFront() override {
        panel_->orderFrontRegardless();
        // Nothing is see-through without a compositor: the panel is cut to the disc once mapped.
        if (!composited_) {
            // (44 - 32) / 2 - 1 = 5, so the mask is a 34-wide circle that leaves one point around
            // the 32-wide disc.
            const int inset = int((GridSwapButtonView::kSize - GridSwapButtonView::kDisc) / 2) - 1;
            panel_->setMask(QRegion(QRect(inset, inset, GridSwapButtonView::kSize - 2 * inset,
                                          GridSwapButtonView::kSize - 2 * inset),
                                    QRegion::Ellipse));
        }
    }
    void orderOut() override {
        if (panel_) panel_->orderOut();
    }
    QWindow* window() const override { return panel_ ? panel_->windowHandle() : nullptr; }

private:
    QPointer<Panel> panel_;
    GridSwapButtonView* view_ = nullptr;
    bool composited_ = false;
};

}  // namespace

GridSwapButtonPanels::GridSwapButtonPanels(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

std::unique_ptr<GridSwapButtonSurface> GridSwapButtonPanels::makeSwapButton() {
    return std::make_unique<SwapButtonPanel>(platform_);
}

}  // namespace wendlow

#include "moc_GridSwapButtonPanels.cpp"
