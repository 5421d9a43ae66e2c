#pragma once

#include "platform/Platform.h"
#include "services/settings/KeyboardShortcut.h"
#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/AppPlacementPreference.h"
#include "services/arrangement/GridArrangementCycle.h"
#include "services/windowlayout/GridStyle.h"
#include "services/layoutmodel/Async.h"
#include "services/layoutmodel/LayoutDisplay.h"
#include "services/layoutmodel/SpaceWindowDefaults.h"
#include "services/layoutmodel/TileWindow.h"
#include "services/windowlayout/TilingHotkeyAction.h"
#include "services/layoutmodel/WindowGridLayout.h"
#include "services/layoutmodel/WindowRepeatAction.h"
#include "services/layoutmodel/WindowSetup.h"
#include "services/layoutmodel/WindowTile.h"
#include "services/layoutmodel/SavedWindowWorkspace.h"
#include "services/layoutmodel/WindowCommandError.h"
#include "services/layoutmodel/WindowTrayPlacement.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace wendlow {

class WindowLayoutStore;
class WindowWorkspaceStore;
class WindowMinimumSizes;
class WindowTilingEngine;
struct WindowLayoutStoreError;

// The tiling manager that every window feature goes through. Main thread only.
class WindowTilingManager : public QObject {
    Q_OBJECT
public:
    static WindowTilingManager& shared();
    explicit WindowTilingManager(platform::Platform& platform, QObject* parent = nullptr);
    ~WindowTilingManager() override;

    // ---- Start-up and tiling hotkeys ----

    // The signature of every tiling hotkey.
    static constexpr quint32 tilingHotkeySignature = platform::fourCharCode("WLTL");

    // One tiling command that can carry a global shortcut (its id and title).
    using HotkeyAction = TilingHotkeyAction;

    // Runs once: follows app activations, screen and keyboard-layout changes, registers the
    // tiling hotkeys, starts the drag controller and the automatic placer, and lets the side
    // tray recover the windows it hid.
    void start();
    bool isStarted() const { return started_; }

    // The app most recently in front other than this one, regular apps only; never cleared,
    // so commands from this app's own windows act on the app used before.
    std::optional<qint64> lastExternalPID() const { return lastExternalPID_; }
    void rememberExternalFrontmostApp();
    // "workspaces.json" in the "WindowLayout" folder of the app's data folder; that folder
    // holds every tiling file.
    QString libraryURL() const;
    // The current displays; refreshed on every change of the screens.
    const QList<LayoutDisplay>& displays() const { return displays_; }

    // While true the tiling hotkeys stay unregistered.
    bool suspended() const { return suspended_; }
    void setSuspended(bool suspended) { suspended_ = suspended; }

    // Whether the tiling commands take global shortcuts at all ("tiling.shortcutsEnabled").
    bool shortcutsEnabled() const { return shortcutsEnabled_; }
    void setShortcutsEnabled(bool enabled);

    // Unregisters every tiling hotkey; then, when started, enabled and not suspended,
    // registers one per action whose shortcut holds Command or Control (with tiling off only
    // the actions available without it). The first registration that gets this far makes
    // the manager the owner of its signature. (WindowTilingManagerHotkeys.cpp)
    void registerHotkeys();
    // The actions of the registered hotkeys: a hotkey's number is its position here.
    const QStringList& registeredActions() const { return registeredActions_; }
    // Runs a tiling hotkey's action; unknown ids do nothing.
    void performHotkeyAction(const QString& actionID);
    // The 41 tiling commands that can carry a shortcut, in registration order.
    static QList<HotkeyAction> hotkeyActions() { return TilingHotkeyAction::catalogue(); }
    // A problem with the tiling shortcuts, in words; none when the last registration had none.
    const std::optional<QString>& hotkeyMessage() const { return hotkeyMessage_; }

    static inline const QString duplicateShortcutMessage =
        QStringLiteral("A window shortcut is assigned twice. Choose a different shortcut.");
    static QString refusedShortcutMessage(const QString& shortcut);

signals:
    void hotkeyMessageChanged();
    void displaysChanged();

private:
    void displaysDidChange();
    void setHotkeyMessage(const std::optional<QString>& message);
    int handleHotkeyEvent(const platform::HotkeyEvent& event);

    platform::Platform& platform_;
    bool started_ = false;
    bool suspended_ = false;
    bool shortcutsEnabled_ = true;
    std::optional<qint64> lastExternalPID_;
    QList<LayoutDisplay> displays_;
    QList<platform::Hotkeys::Ref> hotkeyRefs_;
    QStringList registeredActions_;
    bool handlerInstalled_ = false;
    std::optional<QString> hotkeyMessage_;
    // The chords the last registration found refused or doubled: registering again (at start
    // and on every suspension change) announces only what is new.
    QSet<QString> announcedChordProblems_;
    // ---- end of start-up and tiling hotkeys ----

public:
    // ---- Layout store (WindowTilingManagerLayouts.cpp) ----
    // The stored grid layouts, their aliases and the per-Space window defaults.
    WindowLayoutStore& layoutStore() const;
    // The complete list of layouts the manager offers; empty while unread or unreadable.
    const QList<WindowGridLayout>& layoutList() const;
    // Set when the layout file exists but could not be read; the settings export then refuses.
    const std::optional<QString>& layoutStorageError() const;
    // A settings import's layouts and setups, all or nothing (see WindowLayoutStore).
    bool restoreWindowBackup(const std::optional<QList<WindowGridLayout>>& layouts,
                             const std::optional<QList<WindowSetup>>& setups, QString* error);

    // Adds the layout, or replaces the stored one with its id (apps restricted to its cells),
    // and refreshes an open grid that shows it. False with `*error` when the store is
    // unreadable, the layout is invalid or the file could not be written; nothing changes then.
    bool saveLayout(const WindowGridLayout& layout, WindowLayoutStoreError* error = nullptr);
    // Removes the layout and every reference to it (recent lists, last grids, Space defaults,
    // aliases, the repeat action); closes the grid showing it; repairs the preferred layout.
    // False with `*error` when the store is unreadable, one layout is left or the write failed.
    bool deleteLayout(const QString& id, WindowLayoutStoreError* error = nullptr);
    // Puts the stored layouts in the order of `ids` (unknown ids skipped, the rest after).
    void reorderLayouts(const QStringList& ids);
    // Appends the built-ins whose grid is missing; says how many in `message`.
    void restoreDefaultLayouts();
    // The first layout before this one (or any, for one not stored) with the same grid.
    std::optional<WindowGridLayout> earlierLayout(const WindowGridLayout& withSameCellsAs) const;
    // The per-Space window defaults, and why they could not be read at start.
    const QMap<QString, SpaceWindowDefaults>& spaceWindowDefaults() const;
    const std::optional<QString>& spaceDefaultsError() const;

private:
    mutable WindowLayoutStore* layoutStore_ = nullptr;  // a child, made on first use
    // ---- end of layout store ----

public:
    // ---- Status message, command gate, grid choice and per-Space state
    //      (WindowTilingManagerCommands.cpp) ----

    // An asynchronous window operation: it calls `done` once on the main queue when it ends.
    using WindowOperation = std::function<void(std::function<void()> done)>;

    // The status message; empty when there is none. Every assignment, also of the same or
    // the empty text, restarts its lifetime; a non-empty one is also shown as a toast (on a
    // later turn of the main queue, through `messageToastRequested`).
    const QString& message() const { return message_; }
    void setMessage(const QString& message);
    // The lifetime of the next message only (5 s when none); the next assignment uses it up.
    std::optional<double> nextMessageLifetime() const { return nextMessageLifetime_; }
    void setNextMessageLifetime(std::optional<double> seconds) { nextMessageLifetime_ = seconds; }
    static constexpr double defaultMessageLifetime = 5;
    static inline const QString messageToastIcon = QStringLiteral("rectangle.split.2x2");
    static constexpr double messageToastWidth = 400;
    static constexpr double messageToastDuration = 3;

    // A window operation is running.
    bool busy() const { return busy_; }
    // Whether window commands may run now; says why not in `message`.
    bool canControlWindows();
    // Runs `operation` unless another window command runs (dropped silently) or window
    // control is not allowed (the reason in `message`): marks busy, clears the message, runs
    // it and clears busy when it calls its `done`.
    void runWindowCommand(WindowOperation operation);
    static inline const QString remoteControlMessage =
        QStringLiteral("Window controls are unavailable while a remote-control app is active.");
    // Shown when the desktop gives no reason of its own why windows cannot be controlled.
    static inline const QString noWindowControlMessage =
        QStringLiteral("Wendlow cannot move windows on this desktop.");

    // Three-column positions and the built-in three columns use 0.25 side columns
    // ("tiling.wideColumns").
    bool wideColumns() const { return wideColumns_; }

    // Window tiling switched on in the window settings ("tiling.enabled").
    bool tilingEnabled() const { return tilingEnabled_; }
    void setTilingEnabled(bool enabled);

    // The layouts on offer: the stored list, or the built-ins while it is empty.
    QList<WindowGridLayout> layouts() const;
    // By id, else the one the id is an alias of; none otherwise.
    std::optional<WindowGridLayout> layout(const QString& withID) const;
    // The chosen grid: the preferred layout (else the first on offer), mirrored when chosen so.
    WindowGridLayout currentLayout() const;
    // The chosen grid's id ("tiling.preferredLayoutID") and mirroring ("tiling.gridMirrored").
    const QString& preferredLayoutID() const { return preferredLayoutID_; }
    void setPreferredLayoutID(const QString& id);
    bool gridMirrored() const { return gridMirrored_; }
    void setGridMirrored(bool mirrored);

    // The last tiling command ("tiling.repeatAction").
    const WindowRepeatAction& repeatAction() const { return repeatAction_; }
    void setRepeatAction(const WindowRepeatAction& action);
    // "arrange" or "drag" ("tiling.arrangementMode"); becoming "arrange" once started closes
    // an open grid.
    const QString& arrangementMode() const { return arrangementMode_; }
    void setArrangementMode(const QString& mode);
    // The rotation cycle of the arranged grid; none restarts it.
    const std::optional<GridRotationState>& gridRotationState() const { return gridRotationState_; }
    void setGridRotationState(const std::optional<GridRotationState>& state) { gridRotationState_ = state; }

    // The layout of the open grid; none while no grid is open.
    const std::optional<WindowGridLayout>& dropLayout() const { return dropLayout_; }
    // Opens the grid with `layout` (says so when tiling is off).
    void openGrid(const WindowGridLayout& layout);
    // Finishes the side tray and closes an open grid.
    void closeGrid(bool expandTray);
    // Closes the grid without telling the drag controller: a drag that closes the grid (a
    // Command tap, a disarm) goes on with its own targets.
    void clearDropLayout();
    // While a grid is open, shows a stored layout instead and makes it the chosen grid.
    void changeOpenGridLayout(const WindowGridLayout& layout);
    // Flips the mirroring of the chosen grid when mirroring changes it.
    void toggleGridMirrored();
    // Closes an open grid, else opens the current Space's grid.
    void toggleLayoutGrid();
    // Opens the side tray of window thumbnails (says so when tiling is off).
    void openSideTray();
    // The open grid's layout, freshly looked up and mirrored when chosen so; none while closed.
    std::optional<WindowGridLayout> openGridLayout() const;
    // Records the repeat action and snaps the target window to `tile` through the gate (says
    // so when tiling is off).
    void snap(WindowTile tile, bool viaHotkey);
    static inline const QString openGridTilingOffMessage =
        QStringLiteral("Enable window tiling in Windows to open the grid.");
    static inline const QString sideTrayTilingOffMessage =
        QStringLiteral("Enable window tiling in Windows to browse windows.");
    static inline const QString snapTilingOffMessage =
        QStringLiteral("Enable window tiling in Windows to use snapping.");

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

    // ---- Per-Space grid state ----
    // The key per-Space tiling data is stored under; none for a full-screen Space or one
    // that cannot be told apart on its display.
    static std::optional<QString> spaceKey(const SpaceTracker::SpaceInfo& space,
                                           const QList<SpaceTracker::SpaceInfo>& in);
    // The current Space of a display (none: the display the tracker picks).
    std::optional<SpaceTracker::SpaceInfo> currentSpace(const std::optional<QString>& displayUUID) const;
    // A Space's grid: last grid, else window defaults, else the preferred layout; the layout
    // unmirrored and whether it is shown mirrored.
    std::pair<WindowGridLayout, bool> gridSelection(const SpaceTracker::SpaceInfo& space) const;
    // The grid a display's current Space opens with, mirrored when selected so.
    WindowGridLayout gridLayout(const std::optional<QString>& forDisplayUUID) const;
    // The layout an arrange without a named layout uses on a display.
    WindowGridLayout arrangeLayout(const std::optional<QString>& forDisplayUUID) const;
    // Makes a known layout the chosen grid and the last grid of the display's current Space.
    void selectLayout(const WindowGridLayout& layout, const std::optional<QString>& forDisplayUUID);
    // Makes the chosen grid follow the current Space of a display.
    void applySpaceGrid(const std::optional<QString>& onDisplayUUID);
    // Stores the chosen grid as the last grid of the display's current Space.
    void saveLastGrid(const std::optional<QString>& forDisplayUUID);
    const QMap<QString, SpaceGridSelection>& lastGridBySpace() const { return lastGridBySpace_; }
    // Space id to the cell count of the grid it used before its grid last changed.
    const QMap<qint64, int>& previousGridCellCountBySpace() const { return previousGridCellCountBySpace_; }

    // Recent layouts, most recent first, five per Space and five overall.
    void recordRecentLayout(const QString& layoutID, const QString& spaceKey);
    // Records a layout for the active Space (under the mouse with several displays).
    void noteRecentLayout(const QString& layoutID);
    // Records the preferred layout for the current Space of a display.
    void noteRecentLayoutOnDisplay(const std::optional<QString>& onDisplayUUID);
    struct RecentLayoutIDs {
        QStringList space;
        QStringList overall;
        bool operator==(const RecentLayoutIDs&) const = default;
    };
    RecentLayoutIDs recentLayoutIDs(const SpaceTracker::SpaceInfo& forSpace) const;
    const QMap<QString, QStringList>& recentLayoutsBySpace() const { return recentLayoutsBySpace_; }
    const QStringList& recentLayoutsOverall() const { return recentLayoutsOverall_; }
    // The Space keys whose window defaults name the layout (aliases resolved).
    QSet<QString> spaceKeys(const QString& usingLayoutID) const;

    // ---- A Space's last grid and arranging on entry, as the settings pages use them
    //      (WindowTilingManagerSpaceDefaults.cpp; the window defaults themselves are with the
    //      Space's layouts below) ----

    // The layout last used as the Space's grid, resolved through aliases; none without one.
    std::optional<WindowGridLayout> lastGridLayout(const SpaceTracker::SpaceInfo& space) const;
    // True when one of the Space's arrange-on-entry automations is enabled.
    bool hasEnabledArrangeAutomation(const SpaceTracker::SpaceInfo& space) const;
    // On: enables the first arrange-on-entry automation (or adds one) with the layout to use
    // ("" for the Space's own default). Off: removes every arrange-on-entry automation.
    void setArrangeOnEnter(bool on, const SpaceTracker::SpaceInfo& space,
                           const std::optional<QString>& layoutID = std::nullopt);

signals:
    // The stored layouts changed (saved, deleted, reordered, restored, migrated).
    void layoutListChanged();
    void spaceWindowDefaultsChanged();
    void messageChanged();
    void busyChanged();
    void tilingEnabledChanged();
    void preferredLayoutIDChanged();
    void gridMirroredChanged();
    void repeatActionChanged();
    void arrangementModeChanged();
    void dropLayoutChanged();
    void lastGridBySpaceChanged();
    // A status message to show as a toast; the app passes it on to the toast manager.
    void messageToastRequested(const QString& message);

private:
    void purgeLayoutID(const QString& id);
    void writeLastGrids();
    void loadSpaceState();
    void setBusy(bool busy);
    void clearArrangementState();
    void writeRecentLayouts();

    QString message_;
    std::optional<double> nextMessageLifetime_;
    platform::Scheduler::TimerId messageClearItem_ = 0;
    bool busy_ = false;
    bool tilingEnabled_ = true;
    bool wideColumns_ = false;
    QString preferredLayoutID_;
    bool gridMirrored_ = false;
    WindowRepeatAction repeatAction_;
    QString arrangementMode_;
    std::optional<GridRotationState> gridRotationState_;
    std::optional<WindowGridLayout> dropLayout_;
    ArrangeOperation arrangeOperation_;
    QMap<QString, SpaceGridSelection> lastGridBySpace_;
    QMap<QString, QStringList> recentLayoutsBySpace_;
    QStringList recentLayoutsOverall_;
    QMap<qint64, int> previousGridCellCountBySpace_;
    // ---- end of status message, command gate, grid choice and per-Space state ----

public:
    // ---- Settings (WindowTilingManagerSettings.cpp) ----
    // Each is read once at construction with its fallback and written through on every
    // assignment, with the side effects named here.

    // Gap between cells in points ("tiling.gap"; 0…32 at load, stored as given).
    double gap() const { return gap_; }
    void setGap(double gap);
    // Rewrites the unedited built-ins for the new column width when it changes.
    void setWideColumns(bool wide);
    // The hotkey of each tiling action ("tiling.shortcuts"); re-registers the hotkeys.
    const QMap<QString, KeyboardShortcut>& shortcuts() const { return shortcuts_; }
    void setShortcuts(const QMap<QString, KeyboardShortcut>& shortcuts);
    // Whether the grid hotkey follows the keyboard layout's suggestion.
    bool usesSuggestedGridShortcut() const { return usesSuggestedGridShortcut_; }
    // The grid hotkey suggested for the current keyboard layout: Command + the key left of
    // the Return key's row on German layouts; none elsewhere.
    std::optional<KeyboardShortcut> suggestedGridShortcut() const;
    // Follows a keyboard-layout change while the suggestion is in use.
    void applySuggestedGridShortcut();
    static inline const QString gridHotkeyActionID = QStringLiteral("layout.picker");

    // Drag-to-tile settings; once started each resets the drag and refreshes an open grid.
    bool dragEnabled() const { return dragEnabled_; }
    void setDragEnabled(bool on);
    bool rightClickDragEnabled() const { return rightClickDragEnabled_; }
    void setRightClickDragEnabled(bool on);
    bool dropAnywhereInCell() const { return dropAnywhereInCell_; }
    void setDropAnywhereInCell(bool on);
    bool quickPickEnabled() const { return quickPickEnabled_; }
    void setQuickPickEnabled(bool on);
    // "tap" or "hold" (a foreign stored text is kept).
    const QString& dragActivation() const { return dragActivation_; }
    void setDragActivation(const QString& activation);
    // "command" or "controlOption" (a foreign stored text is kept).
    const QString& dragModifier() const { return dragModifier_; }
    void setDragModifier(const QString& modifier);
    // "zones" or "grid"; once started the drag controller follows it.
    const QString& dragDestination() const { return dragDestination_; }
    void setDragDestination(const QString& destination);
    // The look of the on-screen grid ("tiling.gridStyle", stored clamped); the drag
    // controller redraws with it.
    const GridStyle& gridStyle() const { return gridStyle_; }
    void setGridStyle(const GridStyle& style);
    // The built-in look the grid style came from, or "custom".
    const QString& gridStyleTemplate() const { return gridStyleTemplate_; }
    void setGridStyleTemplate(const QString& templateID);

    bool animateArrange() const { return animateArrange_; }
    void setAnimateArrange(bool on);
    bool hideOtherApps() const { return hideOtherApps_; }
    void setHideOtherApps(bool on);
    bool learnsWindowPlacement() const { return learnsWindowPlacement_; }
    void setLearnsWindowPlacement(bool on);
    // Once started, the automatic placer follows it.
    bool autoPlaceEnabled() const { return autoPlaceEnabled_; }
    void setAutoPlaceEnabled(bool on);
    bool autoPlaceEveryWindow() const { return autoPlaceEveryWindow_; }
    void setAutoPlaceEveryWindow(bool on);

signals:
    void gapChanged();
    void wideColumnsChanged();
    void shortcutsChanged();
    void shortcutsEnabledChanged();
    void dragEnabledChanged();
    void rightClickDragEnabledChanged();
    void dropAnywhereInCellChanged();
    void quickPickEnabledChanged();
    void dragActivationChanged();
    void dragModifierChanged();
    void dragDestinationChanged();
    void gridStyleChanged();
    void gridStyleTemplateChanged();
    void animateArrangeChanged();
    void hideOtherAppsChanged();
    void learnsWindowPlacementChanged();
    void autoPlaceEnabledChanged();
    void autoPlaceEveryWindowChanged();

private:
    void loadSettings();
    void loadGridStyle();
    void loadShortcuts();
    void refreshAutoPlacer();
    void storeShortcuts();
    void dragSettingChanged();
    void refreshBuiltInColumns(bool previousWideColumns);
    template <typename T>
    void assign(T& field, const T& value, void (WindowTilingManager::*changed)(), const QString& key,
                const QVariant& stored);

    double gap_ = 2;
    QMap<QString, KeyboardShortcut> shortcuts_;
    bool usesSuggestedGridShortcut_ = true;
    bool updatingSuggestedGridShortcut_ = false;
    bool dragEnabled_ = true;
    bool rightClickDragEnabled_ = false;
    bool dropAnywhereInCell_ = false;
    bool quickPickEnabled_ = true;
    QString dragActivation_;
    QString dragModifier_;
    QString dragDestination_;
    GridStyle gridStyle_;
    QString gridStyleTemplate_;
    bool animateArrange_ = true;
    bool hideOtherApps_ = false;
    bool learnsWindowPlacement_ = true;
    bool autoPlaceEnabled_ = true;
    bool autoPlaceEveryWindow_ = true;
    // ---- end of settings ----

public:
    // ---- Learned memories and placing one window (WindowTilingManagerPlace.cpp) ----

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
    static inline const QString noAppWindowMessage = QStringLiteral("Select an app window first.");
    static inline const QString noVisibleWindowMessage =
        QStringLiteral("This app has no visible, resizable window on the current Space.");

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
    static inline const QString cellTooSmallMessage = QStringLiteral("This window needs a larger cell.");
    static inline const QString placementFailedMessage =
        QStringLiteral("This window couldn’t be placed. It may have a minimum size or not allow resizing.");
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
    void loadAppPlacementPreferences();
    bool mouseButtonDown() const;

    std::unique_ptr<WindowMinimumSizes> minimumSizes_;
    QMap<QString, AppPlacementPreference> appPlacementPreferences_;
    QHash<quint32, OriginalFrame> originals_;
    QHash<quint32, PlacementIntent> intents_;
    std::optional<SnapCycle> cycle_;
    // ---- end of learned memories and placing ----

public:
    // ---- Window mover (WindowTilingManagerEngine.cpp) ----
    // The one window mover, through which every command moves other apps' windows.
    WindowTilingEngine& engine() const;

private:
    mutable WindowTilingEngine* engine_ = nullptr;  // a child, made on first use
    // ---- end of window mover ----

public:
    // ---- Arranging windows (WindowTilingManagerArrange.cpp, WindowTilingManagerRotation.cpp,
    //      WindowTilingManagerMissingApps.cpp, WindowTilingManagerArrangeCommands.cpp) ----

    // The arrange operation `arrange` runs inside the gate: puts the windows of the display's
    // current Space into the layout's cells, plainly or smartly, and reports in `message`.
    Async<void> arrangeWindows(ArrangeRequest request);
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
    static inline const QString displayUnavailableMessage = QStringLiteral("This Space’s display is unavailable.");
    static inline const QString noDisplayMessage = QStringLiteral("No display is available.");
    static inline const QString noWindowsToArrangeMessage =
        QStringLiteral("No windows are available to arrange on this display.");
    static inline const QString arrangeTilingOffMessage =
        QStringLiteral("Enable window tiling in Windows to arrange windows.");
    static inline const QString rotateFirstMessage =
        QStringLiteral("Arrange this grid first, then rotate its windows.");
    static inline const QString gridChangedMessage =
        QStringLiteral("The grid changed. Arrange it again before rotating.");
    static inline const QString windowMovedMessage =
        QStringLiteral("A window moved since arranging. Arrange again before rotating.");
    static inline const QString rotationRestoredMessage =
        QStringLiteral("A window needs a larger cell. The previous arrangement was restored.");

private:
    std::optional<GridArrangementCycle> gridArrangementCycle_;
    // ---- end of arranging windows ----

public:
    // ---- A Space's layouts: window defaults, grid choice and the layout lists
    //      (WindowTilingManagerSpaceLayouts.cpp) ----

    // The Space has a key and window defaults of its own.
    bool hasSpaceWindowDefaults(const SpaceTracker::SpaceInfo& space) const;
    // The Space's window defaults; without any, the chosen grid with the arrangement mode.
    SpaceWindowDefaults effectiveWindowDefaults(const SpaceTracker::SpaceInfo& space) const;
    // Sets (a layout id with the mode "arrange" or "drag") or removes (none) the Space's window
    // defaults and stores them; nothing while they are unreadable or the Space has no key.
    void setSpaceWindowDefaults(const std::optional<QString>& layoutID, const QString& mode,
                                const SpaceTracker::SpaceInfo& space);
    // The grid the settings pages show for a Space: window defaults, else last grid, else the
    // chosen grid; the layout unmirrored and whether it is mirrored.
    std::pair<WindowGridLayout, bool> spaceGrid(const SpaceTracker::SpaceInfo& space) const;

    // Afterwards exactly the Spaces of `toSpaceKeys` use the layout as their window default
    // (aliases resolved); their last grid becomes it. Nothing while the window defaults are
    // unreadable; a store failure is shown in `message`.
    void assignLayout(const QString& layoutID, const QSet<QString>& toSpaceKeys);
    // Chooses the layout as the grid of the display's current Space and stores it as that
    // Space's window default; choosing the shown layout again flips its mirroring.
    void setSpaceGrid(const WindowGridLayout& layout, const std::optional<QString>& forDisplayUUID);
    // The same choice without touching the window defaults; a layout not on offer does nothing.
    void chooseGrid(const WindowGridLayout& layout, const std::optional<QString>& forDisplayUUID);
    static inline const QString chooseGridNeedsDesktopMessage =
        QStringLiteral("Switch to a desktop Space to choose its grid.");

    // The Space's window-default layout and up to two recent layouts of its own (else overall).
    struct SpaceLayoutChoices {
        std::optional<WindowGridLayout> spaceLayout;
        QList<WindowGridLayout> recent;
    };
    SpaceLayoutChoices spaceLayoutChoices(const std::optional<QString>& forDisplayUUID) const;
    // The layouts the grid toolbar's strip shows on a display for a panel this wide: the
    // Space's default, recent ones and the current one, trimmed to what fits (never the
    // default or the current one).
    QList<WindowGridLayout> stripLayouts(const std::optional<QString>& forDisplayUUID, double panelWidth) const;
    // The first stored layout (other than `excludingID`) with the same cells in any order,
    // each edge and size within 0.005.
    std::optional<WindowGridLayout> layoutMatchingCells(const QList<QRectF>& cells,
                                                        const std::optional<QString>& excludingID) const;
    // ---- end of a Space's layouts ----

public:
    // ---- Single-window commands: drops, swaps, send to cell, restore and display moves
    //      (WindowTilingManagerDrops.cpp, WindowTilingManagerSendToCell.cpp,
    //      WindowTilingManagerDisplays.cpp) ----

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
    static inline const QString overlapsNearbyCellsMessage =
        QStringLiteral("This window cannot shrink to fit the cell, so it overlaps nearby cells.");

    // Puts `a` at `aTarget` and `b` at `bTarget`, each required to fit; when either does not,
    // both go back home and `message` says so. Leaves `busy` to the caller.
    Async<bool> swapPlace(TileWindow a, QRectF aHome, QRectF aTarget, TileWindow b, QRectF bHome, QRectF bTarget,
                          LayoutDisplay display);
    // The grid's swap button: exchanges the windows of two cells on `display` (checks, holds
    // `busy` and shows "Swapping…" while the windows do not glide).
    void swapWindows(const QRectF& firstCell, const QRectF& secondCell, const LayoutDisplay& display);
    static inline const QString cannotSwapMessage =
        QStringLiteral("These two windows can't swap: one doesn't fit the other cell.");
    static inline const QString swapWindowsMissingMessage = QStringLiteral("Couldn't find both windows to swap.");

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
    static inline const QString noOriginalPositionMessage =
        QStringLiteral("There is no original position for this window.");
    static inline const QString originalDisplayGoneMessage =
        QStringLiteral("The original display is no longer available.");
    static inline const QString originalRestoreFailedMessage =
        QStringLiteral("The app could not restore this window\u2019s original position.");
    static inline const QString originalRestoredMessage = QStringLiteral("Original position restored.");

    // Moves the target window to the next (+1) or previous (-1) display at the same place in
    // its work area, or exchanges it with the front window there (run through the gate).
    Async<void> moveWindowToOtherDisplay(int direction, bool swap);
    // After the screens changed: puts windows that tiling placed, and that still sit where it
    // put them, at the same place in their display's new work area. Clears `busy` at its end.
    Async<void> reapplyPlacementIntents();
    static inline const QString needAnotherDisplayMessage =
        QStringLiteral("Connect another display to move windows between screens.");
    static inline const QString noSwapPartnerMessage =
        QStringLiteral("There is no window on the other display to swap with.");
    static inline const QString displaysSwappedMessage = QStringLiteral("Windows swapped between displays.");
    static inline const QString displaySwapRolledBackMessage =
        QStringLiteral("Swap failed; both windows were returned to their previous positions.");
    static inline const QString displaySwapRollbackRefusedMessage = QStringLiteral(
        "Swap failed and an app refused the rollback. Use Restore original size & position for the affected window.");

private:
    std::optional<LastSend> lastSend_;
    Async<void> runSendToCell();
    Async<void> swapCellWindows(QRectF firstCell, QRectF secondCell, LayoutDisplay display);
    void hidePlacementIndicator();
    void activateApp(qint64 pid, quint32 windowID);
    // The visible windows whose best display has exactly `display`'s work area.
    static QList<TileWindow> windowsOnDisplay(const QList<TileWindow>& windows, const LayoutDisplay& display,
                                              const QList<LayoutDisplay>& displays);
    // ---- end of single-window commands ----

public:
    // ---- Saved workspaces (WindowTilingManagerWorkspaces.cpp) ----

    // The saved workspaces, oldest first; read once at construction.
    const QList<SavedWindowWorkspace>& workspaces() const;
    // Why "workspaces.json" could not be read at start; while set, saving is refused.
    const std::optional<QString>& storageError() const;
    // Writes the whole list and publishes it; the reason when nothing was written.
    std::optional<WindowCommandError> saveWorkspaces(const QList<SavedWindowWorkspace>& workspaces);

    using SaveWorkspaceResult = std::variant<SavedWindowWorkspace, WindowCommandError>;
    // Captures the visible windows and saves them as a new workspace (at most five).
    Async<SaveWorkspaceResult> saveWorkspace(QString name, QString icon);
    // Moves the workspace's windows that are still open back to where they were saved; the
    // outcome is left in `message`. Does nothing while another window command runs.
    Async<void> restoreWorkspace(SavedWindowWorkspace workspace);
    // The restore of a workspace command: code 2 while a command runs, the capture error when
    // windows cannot be controlled, "no such file" for an unknown id, the summary as an error
    // (code 3) when no window could be moved back; else the summary.
    Async<std::variant<QString, WindowCommandError>> restoreWorkspaceCommand(QString id);
    static QString savedWorkspaceMessage(int windowCount, const QString& name);
    static QString restoredWorkspaceMessage(int restored, int skipped);

signals:
    void workspacesChanged();

private:
    void loadWorkspaces();
    std::unique_ptr<WindowWorkspaceStore> workspaceStore_;
    // What the last restore did: windows moved back, windows it could not.
    std::pair<int, int> lastRestore_{0, 0};
    // ---- end of saved workspaces ----

public:
    // ---- Grid attachments, tray placements and grid requests
    //      (WindowTilingManagerAttachments.cpp, WindowTilingManagerGridRequests.cpp) ----

    // A window that sits in a cell of the shown grid and follows it.
    struct GridAttachment {
        TileWindow window;
        QRectF displayWork;   // the work area it was attached on
        int cell = 0;
        QRectF cellFraction;  // the cell as a unit rectangle when the window was last put there
        QRectF frame;         // the window's frame then
    };
    struct GridUpdateRequest {
        QList<QRectF> cells;
        bool follow = false;
        bool sync = false;
    };
    // Asks that the attached windows follow `cells` (follow) and/or that the windows now in
    // a cell be attached (sync). One update runs at a time; requests meanwhile merge into one
    // waiting request. Ignored without window control or with tiling off.
    void requestGridAttachmentUpdate(const QList<QRectF>& cells, bool follow, bool sync);
    // Forgets every attachment and makes updates under way stop without effect.
    void resetGridAttachments();
    // The cells with an attached window on the display with this work area.
    QSet<int> attachedCells(const QRectF& onDisplayWork) const;
    const QHash<quint32, GridAttachment>& gridAttachments() const { return gridAttachments_; }
    int gridAttachmentCellCount() const { return gridAttachmentCellCount_; }
    std::optional<double> gridAttachmentGap() const { return gridAttachmentGap_; }
    qint64 gridAttachmentEpoch() const { return gridAttachmentEpoch_; }
    bool gridUpdateRunning() const { return gridUpdateRunning_; }
    const std::optional<GridUpdateRequest>& gridUpdatePending() const { return gridUpdatePending_; }

    // When the side tray closes with expansion: moves each window placed from it into its
    // full-size cell, while its display and Space are still the ones it was placed on.
    Async<void> finishTrayPlacements(QList<WindowTrayPlacement> placements);
    // Back from the side tray to the plain grid.
    void showGridFromTray();
    // Rotates the windows of the grid just arranged among its cells.
    void rotateGridWindows();
    // The focused window of the app last in front, without any message; for the grid's
    // keyboard moves.
    Async<std::optional<TileWindow>> frontWindowForMove();

private:
    Async<void> runGridAttachmentUpdates(QList<QRectF> cells, bool follow, bool sync, qint64 epoch);
    Async<void> followGridAttachments(QList<QRectF> cells, QList<LayoutDisplay> displays, qint64 epoch);
    Async<void> syncGridAttachments(QList<QRectF> cells, QList<LayoutDisplay> displays, qint64 epoch);
    bool windowControlTrusted() const;

    QHash<quint32, GridAttachment> gridAttachments_;
    int gridAttachmentCellCount_ = 0;
    std::optional<double> gridAttachmentGap_;
    qint64 gridAttachmentEpoch_ = 0;
    bool gridUpdateRunning_ = false;
    std::optional<GridUpdateRequest> gridUpdatePending_;
    // ---- end of grid attachments, tray placements and grid requests ----
};

}  // namespace wendlow
