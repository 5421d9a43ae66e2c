/*
 * Supplies live grid editors, each a panel filled by one grid drawing view. The factory keeps only
 * the platform and passes it to the editors it makes. An editor takes its area, cells and
 * callbacks through show(), which may be called again while it is visible to bring it up to date;
 * edits go back out through those callbacks.
 */
#include "views/tiling/LiveGridEditorPanels.h"

#include "platform/KeyEvents.h"
#include "services/layoutmodel/LayoutTitles.h"
#include "views/common/Panel.h"
#include "views/windowsettings/WindowGridDrawingView.h"

#include <QPointer>
#include <QVBoxLayout>

namespace wendlow {

namespace {

// Owns the panel, which in turn owns the view as its child. The QPointer turns null if the panel
// is destroyed elsewhere, which hide(), isVisible() and window() check for.
class LiveEditorPanel final : public LiveGridEditorSurface {
public:
    explicit LiveEditorPanel(platform::Platform& platform) {
        PanelStyle style;
        style.kind = platform::SurfaceKind::Overlay;
        style.level = LiveGridEditorPanels::kLevel;
        style.takesFocus = false;
        style.shadow = false;
        style.outsideWindowManager = true;
        panel_ = new Panel(platform, style);
        panel_->setAttribute(Qt::WA_TranslucentBackground);
        panel_->setAccessibleName(QStringLiteral("Grid editor"));
        view_ = new WindowGridDrawingView(panel_);
        view_->liveMode = true;
        view_->setAccessibleName(QStringLiteral("Grid editor"));
        auto* layout = new QVBoxLayout(panel_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);
        // The panel is the connection's context, so the connection ends with it.
        QObject::connect(view_, &WindowGridDrawingView::cursorChanged, panel_,
                         [p = panel_](Qt::CursorShape shape) { p->setCursor(shape); });
    }
    ~LiveEditorPanel() override { delete panel_.data(); }

    void show(const QRectF& workArea, const QList<QRectF>& cells, const QSizeF& minimum, Callbacks callbacks) override {
        // Compares whole-pixel rectangles rounded outwards, so a repeated call with the same area
        // does not set the geometry again.
        if (panel_->geometry() != workArea.toAlignedRect()) panel_->setGeometry(workArea.toAlignedRect());
        view_->minimum = minimum;
        // The callbacks are replaced on every call, even during a resize, when the cells below are
        // left alone.
        view_->beforeEdit = std::move(callbacks.beforeEdit);
        view_->change = std::move(callbacks.change);
        view_->finishedEdit = std::move(callbacks.finishedEdit);
        // An edit under way keeps its own cells.
        if (!view_->resizing() && cellsDiffer(view_->cells, cells)) {
            // Reached only when the cells really differ, which saves a repaint on repeated calls.
            view_->cells = cells;
            view_->update();
        }
        if (!panel_->isVisible()) panel_->orderFrontRegardless();
    }
    void hide() override {
        if (panel_) panel_->orderOut();
    }
    bool isVisible() const override { return panel_ && panel_->isVisible(); }
    void followPointer(QPointF global, quint32 modifiers) override {
        // The pointer arrives in global coordinates and the view expects its own; the raw
        // modifiers are converted too.
        view_->updatePointer(view_->mapFromGlobal(global), platform::keyFlags(modifiers));
    }
    bool clearRemovalChoice() override { return view_->clearRemovalChoice(); }
    QWindow* window() const override { return panel_ ? panel_->windowHandle() : nullptr; }

private:
    QPointer<Panel> panel_;
    WindowGridDrawingView* view_ = nullptr;
};

}  // namespace

LiveGridEditorPanels::LiveGridEditorPanels(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

std::unique_ptr<LiveGridEditorSurface> LiveGridEditorPanels::makeLiveEditor() {
    return std::make_unique<LiveEditorPanel>(platform_);
}

}  // namespace wendlow

#include "moc_LiveGridEditorPanels.cpp"
