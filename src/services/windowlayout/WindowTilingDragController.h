#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QRectF>
#include <QString>

namespace wendlow {

// The drag-to-tile controller that owns the on-screen grid. The tiling manager tells it what
// changed; the drag detection, the grid panels and the grid hotkeys come with their own
// feature, so until then these calls only keep the state others read. They are virtual so a
// test can record them.
class WindowTilingDragController : public QObject {
    Q_OBJECT
public:
    static WindowTilingDragController& shared();
    explicit WindowTilingDragController(platform::Platform& platform, QObject* parent = nullptr);
    ~WindowTilingDragController() override = default;

    // Called once by the tiling manager's start: prepares the preview and the event monitors.
    virtual void start();
    bool isStarted() const { return started_; }
    // The grid was opened or closed (the manager's drop layout set or cleared).
    virtual void gridStateChanged();
    // The stored layouts, the shown or chosen layout, or its mirroring changed.
    virtual void layoutChanged();
    // The drag destination setting changed.
    virtual void destinationChanged();
    // The grid style changed: redraw lines, badges and highlights.
    virtual void refreshGridStyle();
    // Ends any drag gesture in progress and hides its feedback.
    virtual void reset();
    // Rebuilds the grid panels and toolbar; called only while a grid is open.
    virtual void updateGridPanels();
    // A small progress panel with `text` centred over `over`, shown until hidden.
    virtual void showPlacementIndicator(const QString& text, const QRectF& over);
    // Also removes the arrangement mask.
    virtual void hidePlacementIndicator();
    bool placementIndicatorShown() const { return placementIndicatorShown_; }
    // A dark mask over the work area being arranged, with the placement indicator saying
    // "Arranging…" centred on it; removed by hidePlacementIndicator.
    virtual void showArrangementMask(const QRectF& over);
    bool arrangementMaskShown() const { return arrangementMaskShown_; }
    // Registers or unregisters the grid hotkeys (Escape, layout stepping, window moves) to
    // match the current state.
    virtual void configureLayoutKeys();

    // True while a grid is being drawn in a window of the app.
    bool editingGrid = false;
    // While true, Escape is not acted on (the grid editor that had it closes first).
    bool ignoreEditorEscape = false;
    // A lone Command tap waiting to be taken as a grid gesture; every global hotkey event
    // clears it before it is dispatched.
    bool commandTapPending = false;

protected:
    platform::Platform& platform_;

private:
    bool started_ = false;
    bool placementIndicatorShown_ = false;
    bool arrangementMaskShown_ = false;
};

}  // namespace wendlow
