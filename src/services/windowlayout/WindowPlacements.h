#pragma once

#include "platform/Platform.h"
#include "services/layoutmodel/AppPlacementPreference.h"
#include "services/layoutmodel/Async.h"
#include "services/layoutmodel/LayoutDisplay.h"
#include "services/layoutmodel/TileWindow.h"
#include "services/layoutmodel/WindowTile.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace wendlow {

class WindowMinimumSizes;
class WindowTilingManager;

// Placing one window for the tiling manager, and what placing learns: the sizes windows
// refused to go below, where each app's windows are usually put, each window's frame before
// its first tiling move and where tiling put it. Main thread only.
class WindowPlacements {
public:
    WindowPlacements(WindowTilingManager& manager, platform::Platform& platform);
    ~WindowPlacements();

    // Reads the learned positions; once, at the manager's start-up.
    void load();

    // Sizes windows and apps refused to go below.
    WindowMinimumSizes& minimumSizes() const { return *minimumSizes_; }
    // Where each app's windows are usually put, by bundle ID.
    const QMap<QString, AppPlacementPreference>& appPlacementPreferences() const { return appPlacementPreferences_; }
    // Averages the centre of `unitCell` into the app's learned position (while learning is on).
    void learnPlacement(const QRectF& unitCell, const TileWindow& window);
    // Empties the learned positions and removes their stored value.
    void forgetAppPlacementPreferences();

    // The window single-window commands act on: the focused window of the app last in front,
    // with the display it is on. None after saying why in `message`.
    struct TargetWindow {
        TileWindow window;
        LayoutDisplay display;
    };
    Async<std::optional<TargetWindow>> targetWindow();
    static const QString noAppWindowMessage;
    static const QString noVisibleWindowMessage;

    // Snaps the target window to `tile`; from a hotkey the halves and the centre cycle their
    // width on repeated presses. Runs inside the command gate (see `snap`).
    Async<void> snapTarget(WindowTile tile, bool viaHotkey);
    struct SnapCycle {
        quint32 windowID = 0;
        WindowTile tile = WindowTile::left;
        int index = 0;
        QRectF frame;
    };
    const std::optional<SnapCycle>& snapCycle() const { return cycle_; }
    void clearSnapCycle() { cycle_.reset(); }

    // Moves one window into `target` on `display`, remembering its frame before its first
    // tiling move and where it landed. With `requireCellFit` a window that ends outside the
    // target is asked once for a smaller size, else put back; with `allowConstrainedSize` a
    // window that keeps its own size is only kept on the display. True when placed.
    Async<bool> place(TileWindow window, QRectF target, LayoutDisplay display, bool reportFailure,
                      bool allowConstrainedSize, bool requireCellFit);
    static const QString cellTooSmallMessage;
    static const QString placementFailedMessage;
    struct OriginalFrame {
        TileWindow window;
        QRectF frame;
    };
    struct PlacementIntent {
        TileWindow window;
        QString displayUUID;
        QRectF visibleFrame;
        QRectF frame;
    };
    const QHash<quint32, OriginalFrame>& originals() const { return originals_; }
    const QHash<quint32, PlacementIntent>& intents() const { return intents_; }
    void removeOriginal(quint32 windowID) { originals_.remove(windowID); }
    void removeIntent(quint32 windowID) { intents_.remove(windowID); }

    // The end of a drop: clears busy and traces the time since `startedAtMs` (monotonic ms).
    void finishDrop(quint32 windowID, qint64 startedAtMs);
    // After an interrupted drop: lets the mover finish or record the placement.
    void reconcileInterruptedPlacement(const TileWindow& window, const QRectF& target);

private:
    WindowTilingManager& manager_;
    platform::Platform& platform_;
    bool mouseButtonDown() const;

    std::unique_ptr<WindowMinimumSizes> minimumSizes_;
    QMap<QString, AppPlacementPreference> appPlacementPreferences_;
    QHash<quint32, OriginalFrame> originals_;
    QHash<quint32, PlacementIntent> intents_;
    std::optional<SnapCycle> cycle_;
    // Started work not yet finished; declared last so it ends before the state it uses goes.
    AsyncScope work_;
};

}  // namespace wendlow
