#pragma once

#include "platform/Platform.h"
#include "services/core/SpaceTracker.h"
#include "services/arrangement/ArrangementCheck.h"
#include "services/layoutmodel/Async.h"
#include "services/arrangement/GridArrangementCycle.h"
#include "services/layoutmodel/TileWindow.h"
#include "services/layoutmodel/WindowGridLayout.h"
#include "services/layoutmodel/WindowRepeatAction.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace wendlow {

class WindowTilingManager;

// The arrange requests of the tiling manager: the arrange commands of the settings, the
// hotkeys and a Space's window defaults, the arrange operation they run through the command
// gate, the repeat press of a smart arrange, rotating an arranged grid and opening the apps a
// layout names. Main thread only.
class WindowArrangeRequests {
public:
    WindowArrangeRequests(WindowTilingManager& manager, platform::Platform& platform);

    // Arranges the windows of a display's current Space (none: the display the command picks)
    // into `layout`, through the gate: `arrangeWindows`, unless a test stands in an operation.
    void arrange(const WindowGridLayout& layout, const std::optional<QString>& displayUUID, bool smart,
                 bool keepGridOpen, bool onlyIfNeeded);
    struct ArrangeRequest {
        WindowGridLayout layout;
        std::optional<QString> displayUUID;
        bool smart = false;
        bool keepGridOpen = false;
        bool onlyIfNeeded = false;
    };
    // Stands in for `arrangeWindows` inside the gate (tests record the requests); it calls
    // `done` when it ends. Empty: the real arrange runs.
    using ArrangeOperation = std::function<void(const ArrangeRequest& request, std::function<void()> done)>;
    void setArrangeOperation(ArrangeOperation operation) { arrangeOperation_ = std::move(operation); }

    // The arrange operation `arrange` runs inside the gate: puts the windows of the display's
    // current Space into the layout's cells, plainly or smartly, and reports in `message`.
    Async<void> arrangeWindows(ArrangeRequest request);
    // The rotation cycle of the arranged grid; none restarts it.
    const std::optional<GridRotationState>& gridRotationState() const { return gridRotationState_; }
    void setGridRotationState(const std::optional<GridRotationState>& state) { gridRotationState_ = state; }
    // The alternatives of the last smart arrange, for repeated presses; none restarts them.
    const std::optional<GridArrangementCycle>& gridArrangementCycle() const { return gridArrangementCycle_; }
    void setGridArrangementCycle(const std::optional<GridArrangementCycle>& cycle) { gridArrangementCycle_ = cycle; }
    // Repeated presses: steps the stored cycle on from its next index; none when it does not
    // match the arrangement at hand.
    struct RepeatPress {
        ArrangementCheck::VariantChoice choice;
        int nextIndex = 0;
    };
    std::optional<RepeatPress> repeatPress(qint64 spaceID, const QString& displayID, const QList<QRectF>& cells,
                                           const QList<TileWindow>& displayWindows,
                                           const QList<QRectF>& cellFrames, const QSet<int>& fixedCells);
    // Returns once two reads in a row of the visible windows show the same windows, or the
    // time is up.
    Async<void> waitForWindowsToSettle(double timeout);

    // Rotates the windows of the arranged open grid one cell onward, through the gate; says
    // why not when the grid was not arranged.
    Async<void> rotateArrangedWindows(GridRotationState state);
    // The path through the cells: a row left to right, a column top down, else clockwise
    // around the mean centre.
    static QList<int> rotationOrder(const QList<QRectF>& cells);
    // The grid's rotate button: rotates the windows of the grid just arranged among its cells.
    void rotateGridWindows();

    // Launches the layout's apps that are not running and asks running ones for another
    // window where their desktop entry offers one; true when any app was asked.
    Async<bool> openMissingApps(const WindowGridLayout& layout, const QList<TileWindow>& visible);
    // Returns when every app shows at least its expected number of windows, or after 10 s.
    Async<void> waitForAppWindows(QHash<QString, int> expected);

    // The arrange commands of the settings, the hotkeys and a Space's window defaults.
    void arrangeCurrentSpace(const WindowGridLayout& layout, const std::optional<QString>& onDisplayUUID);
    void arrangeSpace(const WindowGridLayout& layout, bool mirrored, const SpaceTracker::SpaceInfo& space);
    void arrangeBuiltIn(WindowArrangement arrangement);
    void applySpaceWindowDefaults(const SpaceTracker::SpaceInfo& space);
    void activateSpaceWindowDefaults();
    static const QString displayUnavailableMessage;
    static const QString noDisplayMessage;
    static const QString noWindowsToArrangeMessage;
    static const QString arrangeTilingOffMessage;
    static const QString rotateFirstMessage;
    static const QString gridChangedMessage;
    static const QString windowMovedMessage;
    static const QString rotationRestoredMessage;


private:
    WindowTilingManager& manager_;
    platform::Platform& platform_;
    ArrangeOperation arrangeOperation_;
    std::optional<GridArrangementCycle> gridArrangementCycle_;
    std::optional<GridRotationState> gridRotationState_;
    // Started work not yet finished; declared last so it ends before the state it uses goes.
    AsyncScope work_;
};

}  // namespace wendlow
