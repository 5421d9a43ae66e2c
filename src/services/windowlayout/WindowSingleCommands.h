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

class WindowTilingManager;

// The single-window commands of the tiling manager: drops into a cell, swaps, sending the
// front window to a cell, restoring a window's original frame and moving windows between
// displays. Main thread only.
class WindowSingleCommands {
public:
    WindowSingleCommands(WindowTilingManager& manager, platform::Platform& platform);

    // Moves the window into `target` (a cell frame on `display`), learns the app's place from
    // `learningFraction` (the unit cell) and brings the window forward. Refused, false, while
    // tiling is off, a command runs, `cancel` is set or windows cannot be controlled; holds
    // `busy` from then on. True when placed.
    Async<bool> drop(TileWindow window, QRectF target, LayoutDisplay display, bool allowConstrainedSize,
                     bool requireCellFit, std::optional<QRectF> learningFraction, CancelToken cancel = {});
    // A drop that exchanges places with the window already in the target cell when the window
    // came from another cell of the same grid (`previousFrame`, among `cellFrames`).
    Async<bool> dropSwapping(TileWindow window, QRectF target, LayoutDisplay display,
                             std::optional<QRectF> previousFrame, QList<QRectF> cellFrames,
                             std::optional<QRectF> learningFraction, CancelToken cancel = {});
    static const QString overlapsNearbyCellsMessage;

    // Puts `a` at `aTarget` and `b` at `bTarget`, each required to fit; when either does not,
    // both go back home and `message` says so. Leaves `busy` to the caller.
    Async<bool> swapPlace(TileWindow a, QRectF aHome, QRectF aTarget, TileWindow b, QRectF bHome, QRectF bTarget,
                          LayoutDisplay display);
    // The grid's swap button: exchanges the windows of two cells on `display` (checks, holds
    // `busy` and shows "Swapping…" while the windows do not glide).
    void swapWindows(const QRectF& firstCell, const QRectF& secondCell, const LayoutDisplay& display);
    static const QString cannotSwapMessage;
    static const QString swapWindowsMissingMessage;

    // Sends the target window to the next suitable cell of its display's grid: a cell of its
    // app, else a free one; repeated, it walks on. An occupied cell swaps.
    void sendFrontWindowToCell();
    struct CellChoice {
        int index = 0;
        bool swap = false;
        bool operator==(const CellChoice&) const = default;
    };
    // Which cell a send goes to (see sendFrontWindowToCell); none when there is no other cell.
    static std::optional<CellChoice> sendToCellTargetIndex(int cellCount, const QList<QStringList>& cellApps,
                                                           const QSet<int>& occupied, const QString& bundleID,
                                                           int currentCell, bool currentUnknown, bool isRepeat);
    struct LastSend {
        quint32 window = 0;
        int cell = 0;
    };
    const std::optional<LastSend>& lastSend() const { return lastSend_; }

    // Moves the target window back to its frame before its first tiling move (run through the
    // command gate by the hotkey).
    Async<void> restoreOriginalFrame();
    static const QString noOriginalPositionMessage;
    static const QString originalDisplayGoneMessage;
    static const QString originalRestoreFailedMessage;
    static const QString originalRestoredMessage;

    // Moves the target window to the next (+1) or previous (-1) display at the same place in
    // its work area, or exchanges it with the front window there (run through the gate).
    Async<void> moveWindowToOtherDisplay(int direction, bool swap);
    // After the screens changed: puts windows that tiling placed, and that still sit where it
    // put them, at the same place in their display's new work area. Clears `busy` at its end.
    Async<void> reapplyPlacementIntents();
    static const QString needAnotherDisplayMessage;
    static const QString noSwapPartnerMessage;
    static const QString displaysSwappedMessage;
    static const QString displaySwapRolledBackMessage;
    static const QString displaySwapRollbackRefusedMessage;

private:
    WindowTilingManager& manager_;
    platform::Platform& platform_;
    std::optional<LastSend> lastSend_;
    Async<void> runSendToCell();
    Async<void> swapCellWindows(QRectF firstCell, QRectF secondCell, LayoutDisplay display);
    void hidePlacementIndicator();
    void activateApp(qint64 pid, quint32 windowID);
    // The visible windows whose best display has exactly `display`'s work area.
    static QList<TileWindow> windowsOnDisplay(const QList<TileWindow>& windows, const LayoutDisplay& display,
                                              const QList<LayoutDisplay>& displays);
    // Started work not yet finished; declared last so it ends before the state it uses goes.
    AsyncScope work_;
};

}  // namespace wendlow
