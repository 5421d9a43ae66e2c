#include "views/tiling/GridPanels.h"

#include "services/windowlayout/GridBadgeRules.h"
#include "services/sidetray/WindowSideTray.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Panel.h"
#include "views/tiling/DragOverlayPanels.h"
#include "views/tiling/WindowLayoutCarouselPanel.h"
#include "views/tiling/WindowLayoutGridView.h"
#include "views/tiling/WindowSideTrayGrid.h"
#include "views/tiling/WindowSlotArtwork.h"

#include <QPointer>
#include <QRegion>
#include <QVBoxLayout>

namespace wendlow {

namespace {

PanelStyle gridStyle(int level, bool shadow) { return DragOverlayPanels::overlayStyle(level, shadow); }

// The open grid's panel takes the keyboard when the grid was opened from it. A window made
// click-through hears no keys at all (Qt leaves key events out of its event mask): the panel
// is made taking input, then lets clicks through by its input shape.
PanelStyle keyboardGridStyle(int level) {
    PanelStyle style = gridStyle(level, false);
    style.takesFocus = true;
    style.clickThrough = false;
    return style;
}

// Hides a panel that may hold the keyboard, and gives it back to the window it came from.
void orderOutGivingBack(Panel* panel) {
    const bool had = panel->hasKeyboard();
    panel->orderOut();
    if (had) panel->handBack();
}

// A panel registered with the controller while it exists.
struct OwnedPanel {
    OwnedPanel(platform::Platform& platform, WindowTilingDragController* controller, const PanelStyle& style,
               DragOverlayRole role)
        : panel(new Panel(platform, style)), controller(controller), role(role) {
        panel->setAttribute(Qt::WA_TranslucentBackground);
    }
    ~OwnedPanel() {
        if (controller && panel && panel->windowHandle()) controller->unregisterOverlayWindow(panel->windowHandle());
        delete panel.data();
    }
    void show(const QRectF& frame) {
        panel->setGeometry(frame.toAlignedRect());
        panel->orderFrontRegardless();
        if (controller && panel->windowHandle()) controller->registerOverlayWindow(panel->windowHandle(), role);
    }
    void hide() {
        if (panel) orderOutGivingBack(panel);
    }
    QPointer<Panel> panel;
    WindowTilingDragController* controller;
    DragOverlayRole role;
};

class GridPanelView final : public GridPanelSurface {
public:
    GridPanelView(platform::Platform& platform, WindowTilingDragController* controller)
        : platform_(platform), owned_(platform, controller, keyboardGridStyle(GridPanels::kGridLevel),
                                     DragOverlayRole::GridPanel) {
        view_ = new WindowLayoutGridView(
            *this, [] { return WindowTilingManager::shared().gridStyle(); },
            [] { return WindowTilingManager::shared().dropAnywhereInCell(); }, owned_.panel);
        // A cell pressed from the keyboard takes the front window of the app the user was in,
        // as Option and the cell's digit do.
        QPointer<WindowTilingDragController> weak(controller);
        view_->onPressCell = [weak](int index) {
            if (weak)
                weak->moveFrontWindow(QStringLiteral("number=%1").arg(index + 1), WindowTilingDragController::numberPick(index));
        };
        setAccessibleRole(owned_.panel, QAccessible::Window);
        auto* box = new QVBoxLayout(owned_.panel);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(view_);
        owned_.panel->setAccessibleName(QStringLiteral("Window grid"));
        seeThrough_ = composited();
        if (!seeThrough_) {
            // Nothing composites the panel's window, so it has no alpha and Qt would paint each
            // redraw over the last one, thickening the translucent fills: it is painted on
            // black instead, which is what the cut-out shows anyway.
            owned_.panel->setAttribute(Qt::WA_TranslucentBackground, false);
            owned_.panel->setAttribute(Qt::WA_NoSystemBackground, false);
            QPalette black = owned_.panel->palette();
            black.setColor(QPalette::Window, Qt::black);
            owned_.panel->setPalette(black);
            owned_.panel->setAutoFillBackground(true);
        }
        owned_.panel->createAhead();
        owned_.panel->setClickThrough(true);
    }

    void place(const QRectF& frame) override {
        owned_.panel->resize(frame.size().toSize());
        view_->resize(frame.size().toSize());
        shape();
        owned_.show(frame);
    }
    void hide() override { owned_.hide(); }
    void setAcceptsMouse(bool accepts) override {
        if (owned_.panel) owned_.panel->setClickThrough(!accepts);
    }
    bool takeKeyboard() override { return owned_.panel && owned_.panel->focusEdge(true); }
    Panel* panel() const { return owned_.panel; }
    void refreshStyle() override {
        view_->refreshBadges();
        shape();
    }
    WindowLayoutGridView* view() const { return view_; }

protected:
    void layoutChanged() override {
        view_->refreshBadges();
        shape();
        sayLayout();
    }
    void fadeTargets(bool visible, bool reduceMotion) override {
        view_->fadeTargets(visible, reduceMotion || !composited());
        shape();
    }
    void redrawInk() override { view_->redrawInk(); }
    void redrawTargets() override {
        view_->redrawTargets();
        // The idle-pick hint is taller than the drop hint, and a swap's shorter: the cut-out
        // follows the hints shown.
        if (!seeThrough_ || !composited()) shape();
    }
    void pointerMoved(std::optional<QPointF> pointer, bool hoveredChanged, bool reduceMotion) override {
        view_->pointerMoved(pointer, hoveredChanged, reduceMotion || !composited());
        // Without a compositor the badges keep still, so the cut-out stays right.
    }

private:
    bool composited() const { return platform_.capabilities && platform_.capabilities->hasCompositor(); }

    // Without a compositor the panel keeps only what it draws on: the cell borders, and with
    // drop targets the spots, hints and badges. A panel painted on black (made while nothing
    // composited) keeps its cut-out even once a compositor runs: uncut it would cover the
    // screen.
    void shape() {
        if (!owned_.panel) return;
        if (seeThrough_ && composited()) {
            owned_.panel->clearMask();
            return;
        }
        const GridStyle style = WindowTilingManager::shared().gridStyle();
        const double band = style.thickness + style.highlightStrength + (style.halo ? 3.5 * style.haloStrength : 0) + 6;
        QRegion region;
        for (int i = 0; i < layout().cells.size(); ++i) {
            const QRectF inner = view_->innerRect(i);
            const QRect outer = inner.adjusted(-band / 2, -band / 2, band / 2, band / 2).toAlignedRect();
            region += QRegion(outer) - QRegion(inner.adjusted(band / 2, band / 2, -band / 2, -band / 2).toRect());
            if (dropTargetsVisible()) region += view_->targetsShape(i);
        }
        if (region.isEmpty()) region = QRegion(0, 0, 1, 1);
        if (region != owned_.panel->mask()) owned_.panel->setMask(region);
    }

    // With the keyboard here, a step to another layout (the arrows) is said, and so is the step
    // into the editor of a new grid, where the keyboard's cells give way to the mouse's.
    void sayLayout() {
        const QString shown = layout().id + (editing() ? QStringLiteral("/editing") : QString());
        if (shown == saidLayout_) return;
        const bool first = saidLayout_.isEmpty();
        saidLayout_ = shown;
        if (first || !owned_.panel || !owned_.panel->hasKeyboard()) return;
        announceText(owned_.panel, editing() ? QStringLiteral("Editing the grid: click a cell to split it, drag a divider "
                                                              "to resize. Escape stops editing.")
                                             : QStringLiteral("Layout %1").arg(layout().title));
    }

    platform::Platform& platform_;
    OwnedPanel owned_;
    WindowLayoutGridView* view_ = nullptr;
    QString saidLayout_;           // the layout last said, with whether it was being edited
    bool seeThrough_ = false;      // made with an alpha channel (a compositor ran), else on black
};

// Holds the side tray's drop grid on the tray's screen, over the blurred backdrop. Where
// nothing composites it cannot be see-through: it paints the backdrop's picture itself and
// leaves the backdrop's holes out of its shape, so the placed windows still show.
class TrayGridPanel final : public GridPanelSurface {
public:
    TrayGridPanel(platform::Platform& platform, WindowTilingDragController* controller,
                  const platform::ScreenInfo& screen)
        : platform_(platform),
          owned_(platform, controller, gridStyle(GridPanels::kGridLevel, false), DragOverlayRole::GridPanel) {
        owned_.panel->setAccessibleName(QStringLiteral("Window tray drop grid"));
        grid_ = new WindowSideTrayGrid(screen, owned_.panel);
        auto* box = new QVBoxLayout(owned_.panel);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(grid_);
        QObject::connect(&WindowSideTray::shared(), &WindowSideTray::backdropHolesChanged, owned_.panel,
                         [this] { followBackdrop(); });
    }
    bool isTrayGrid() const override { return true; }
    void place(const QRectF& frame) override {
        frame_ = frame.toAlignedRect();
        owned_.panel->resize(frame_.size());
        grid_->resize(frame_.size());
        followBackdrop();
        owned_.show(frame);
    }
    void hide() override {
        if (owned_.panel) owned_.panel->orderOut();
    }
    void setAcceptsMouse(bool accepts) override {
        if (owned_.panel) owned_.panel->setClickThrough(!accepts);
    }
    // The tray's cells keep their own look whatever the grid style.
    void refreshStyle() override {}
    WindowSideTrayGrid* grid() const { return grid_; }

protected:
    void layoutChanged() override { grid_->artwork()->update(); }
    void fadeTargets(bool, bool) override {}
    void redrawInk() override {}
    void redrawTargets() override {}
    void pointerMoved(std::optional<QPointF>, bool, bool) override {}

private:
    bool composited() const { return platform_.capabilities && platform_.capabilities->hasCompositor(); }

    void followBackdrop() {
        if (!owned_.panel || frame_.isEmpty()) return;
        const WindowSideTray& tray = WindowSideTray::shared();
        if (composited() || tray.backdropImage().isNull() || tray.backdropFrame().isEmpty()) {
            grid_->setUnderlay(QImage(), QRectF());
            owned_.panel->clearMask();
            return;
        }
        const QRectF backdrop = tray.backdropFrame();
        const QImage& picture = tray.backdropImage();
        const double sx = picture.width() / backdrop.width(), sy = picture.height() / backdrop.height();
        const QRectF own = QRectF(frame_).translated(-backdrop.topLeft());
        grid_->setUnderlay(picture, QRectF(own.x() * sx, own.y() * sy, own.width() * sx, own.height() * sy));
        QRegion shape(QRect(QPoint(0, 0), frame_.size()));
        const QPoint offset = (backdrop.topLeft() - QPointF(frame_.topLeft())).toPoint();
        for (const QRect& hole : tray.backdropHoles()) shape -= hole.translated(offset);
        if (shape == QRegion(QRect(QPoint(0, 0), frame_.size())))
            owned_.panel->clearMask();
        else
            owned_.panel->setMask(shape.isEmpty() ? QRegion(0, 0, 1, 1) : shape);
    }

    platform::Platform& platform_;
    OwnedPanel owned_;
    WindowSideTrayGrid* grid_ = nullptr;
    QRect frame_;
};

// The toolbar's panel under the grid; it shows once the toolbar gives it content.
// One screen's toolbar: the carousel panel, known to the controller as a toolbar while shown.
class ToolbarPanel final : public GridToolbarSurface {
public:
    // With the grid panel of its screen, the toolbar reads as one surface to the keyboard: Tab
    // past the last cell goes on to the toolbar, past the toolbar's last control back to the
    // cells, and Shift+Tab the other way.
    ToolbarPanel(platform::Platform& platform, WindowTilingDragController* controller,
                 const std::optional<QString>& displayUUID, Panel* grid)
        : panel_(new WindowLayoutCarouselPanel(platform, displayUUID)), controller_(controller) {
        if (!grid) return;
        QPointer<Panel> toolbar(panel_.data());
        QPointer<Panel> cells(grid);
        grid->setTabOut([toolbar](bool forward) { return toolbar && toolbar->isVisible() && toolbar->focusEdge(forward); });
        panel_->setTabOut([cells](bool forward) { return cells && cells->isVisible() && cells->focusEdge(forward); });
    }
    ~ToolbarPanel() override {
        if (controller_ && panel_ && panel_->windowHandle()) controller_->unregisterOverlayWindow(panel_->windowHandle());
        delete panel_.data();
    }
    void place(const QRectF& frame) override {
        panel_->place(frame);
        if (controller_ && panel_->windowHandle())
            controller_->registerOverlayWindow(panel_->windowHandle(), DragOverlayRole::Toolbar);
    }
    void hide() override {
        if (panel_) orderOutGivingBack(panel_);
    }

private:
    QPointer<WindowLayoutCarouselPanel> panel_;
    WindowTilingDragController* controller_;
};

}  // namespace

GridPanels::GridPanels(platform::Platform& platform, WindowTilingDragController* controller, QObject* parent)
    : QObject(parent), platform_(platform), controller_(controller) {}

std::unique_ptr<GridPanelSurface> GridPanels::makeGridPanel(const WindowGridLayout& layout, bool editing, double gap) {
    auto panel = std::make_unique<GridPanelView>(platform_, controller_);
    panel->update(layout, editing, gap);
    lastGridPanel_ = panel->panel();
    return panel;
}

std::unique_ptr<GridPanelSurface> GridPanels::makeTrayGridPanel(const QRectF& screenFrame) {
    platform::ScreenInfo screen;
    screen.frame = screenFrame;
    if (platform_.screens)
        for (const platform::ScreenInfo& s : platform_.screens->screens())
            if (s.frame == screenFrame) screen = s;
    lastGridPanel_ = nullptr;
    return std::make_unique<TrayGridPanel>(platform_, controller_, screen);
}

std::unique_ptr<GridToolbarSurface> GridPanels::makeToolbar(const std::optional<QString>& displayUUID) {
    // The controller makes each screen's toolbar right after its grid panel.
    auto toolbar = std::make_unique<ToolbarPanel>(platform_, controller_, displayUUID, lastGridPanel_);
    lastGridPanel_ = nullptr;
    return toolbar;
}

}  // namespace wendlow

#include "moc_GridPanels.cpp"
