/*
 * Lets tests run grid code without real panels. The factory counts what it makes in a
 * GridPanelLog, while each panel keeps its latest frame, visibility and pointer in public fields.
 * Style refreshes and fades go into one list in the log, so their order holds across panels. The
 * log is held by reference and must outlive the factory and its panels.
 */
#pragma once

#include "services/windowlayout/GridPanelFactory.h"

#include <QStringList>

#include <memory>

namespace wendlow::test {

// Grid panels that draw nothing and record what the controller asked of them.
struct GridPanelLog {
    int gridPanelsMade = 0;
    int trayPanelsMade = 0;
    int toolbarsMade = 0;
    QStringList calls;
    // One entry per toolbar made, including an empty one when no display was given, so entries
    // line up with the count.
    QList<std::optional<QString>> toolbarDisplays;
};

class RecordingGridPanel final : public GridPanelSurface {
public:
    RecordingGridPanel(GridPanelLog& log, bool tray) : log_(log), tray_(tray) {}
    void place(const QRectF& frame) override {
        placed = frame;
        shown = true;
    }
    void hide() override { shown = false; }
    void setAcceptsMouse(bool on) override { acceptsMouse = on; }
    bool isTrayGrid() const override { return tray_; }
    void refreshStyle() override { log_.calls << QStringLiteral("refreshStyle"); }
    // Returns the old flag and resets it in one step: a second call gives false until a test sets
    // it again.
    bool clearPendingRemoval() override { return std::exchange(pendingRemoval, false); }

    QRectF placed;
    bool shown = false;
    bool acceptsMouse = false;
    bool pendingRemoval = false;
    int layoutUpdates = 0;
    std::optional<QPointF> pointer;

protected:
    void layoutChanged() override { ++layoutUpdates; }
    void fadeTargets(bool visible, bool) override { log_.calls << (visible ? QStringLiteral("fadeIn") : QStringLiteral("fadeOut")); }
    void redrawInk() override {}
    void redrawTargets() override {}
    void pointerMoved(std::optional<QPointF> p, bool, bool) override { pointer = p; }

private:
    GridPanelLog& log_;
    bool tray_;
};

class RecordingToolbar final : public GridToolbarSurface {
public:
    void place(const QRectF& frame) override { placed = frame; }
    void hide() override {}
    QRectF placed;
};

class RecordingGridPanels final : public GridPanelFactory {
public:
    explicit RecordingGridPanels(GridPanelLog& log) : log_(log) {}
    std::unique_ptr<GridPanelSurface> makeGridPanel(const WindowGridLayout& layout, bool editing, double gap) override {
        ++log_.gridPanelsMade;
        auto panel = std::make_unique<RecordingGridPanel>(log_, false);
        panel->update(layout, editing, gap);
        // The first update above fills the panel and may raise the count. Resetting it leaves only
        // the changes made after creation.
        panel->layoutUpdates = 0;
        return panel;
    }
    // Unlike a normal grid panel, this one gets no layout here, and the given rectangle is not
    // recorded.
    std::unique_ptr<GridPanelSurface> makeTrayGridPanel(const QRectF&) override {
        ++log_.trayPanelsMade;
        return std::make_unique<RecordingGridPanel>(log_, true);
    }
    std::unique_ptr<GridToolbarSurface> makeToolbar(const std::optional<QString>& uuid) override {
        ++log_.toolbarsMade;
        log_.toolbarDisplays << uuid;
        return std::make_unique<RecordingToolbar>();
    }

private:
    GridPanelLog& log_;
};

}  // namespace wendlow::test
