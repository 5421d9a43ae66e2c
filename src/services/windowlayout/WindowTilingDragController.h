#pragma once
// Over 300 lines: the gesture, the grid panels, the layout strip and live editing still share
// this controller's state; only the grid's keys and the toolbar's hooks are parts of their own.

#include "platform/Platform.h"
#include "services/layoutmodel/Async.h"
#include "services/windowlayout/DragOverlayFactory.h"
#include "services/windowlayout/DragTasks.h"
#include "services/windowlayout/GridPanelFactory.h"
#include "services/windowlayout/GridSwapButton.h"
#include "services/windowlayout/GridSwapFactory.h"
#include "services/windowlayout/LiveGridEditorFactory.h"
#include "services/layoutmodel/LayoutDisplay.h"
#include "services/layoutmodel/TileWindow.h"
#include "services/windowlayout/WindowTilingGridKeys.h"
#include "services/windowlayout/WindowTilingToolbarHooks.h"
#include "services/layoutmodel/WindowGridLayout.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace wendlow {

// The target under the pointer during a window drag: a zone, or a cell of the drag layout.
struct DropTarget {
    QString key;          // a zone's raw value, or the layout id, "." and the 0-based cell index
    QString title;        // the preview's caption
    QRectF frame;         // what the window will take, top-left, after the gap rule
    LayoutDisplay display;
    QRectF fraction;      // the target as a unit rectangle of the display's work area
    bool operator==(const DropTarget&) const = default;
};

// The window under the pointer when a gesture began, as the window list has it.
struct DragWindowCandidate {
    quint32 id = 0;   // the window server's number
    qint64 pid = 0;   // the owning process
    QRectF frame;     // top-left global coordinates at mouse-down
    bool operator==(const DragWindowCandidate&) const = default;
};

// Whether the grid is open (the tiling manager's drop layout is set).
bool tilingGridIsOpen();

// What one of our own overlay windows is, so that the gesture leaves the events on it to
// its owner. Each owner registers its windows (registerOverlayWindow) while they exist.
enum class DragOverlayRole { GridPanel, Toolbar, TourOverlay, CellPicker, LayoutsPopup };

// The drag-to-tile controller that owns the on-screen grid: watches pointer and keys while a
// window may be dragged, shows where the window would go (zones, the cells of a layout, or
// the open grid) and hands the drop to the tiling manager. Main thread only. Its public calls
// that the tiling manager makes are virtual so a test can record them.
class WindowTilingDragController : public QObject {
    Q_OBJECT
    friend class WindowTilingGridKeys;

public:
    static WindowTilingDragController& shared();
    explicit WindowTilingDragController(platform::Platform& platform, QObject* parent = nullptr);
    ~WindowTilingDragController() override;

    // --- Core: start, reset, generation, trace (WindowTilingDragController.cpp) ---

    // Called once by the tiling manager's start: the preview, the event watch and the Space
    // observer; the second call does nothing.
    virtual void start();
    bool isStarted() const { return started_; }
    // Ends any gesture and makes pending work (resolution, placement) stale; safe any time.
    virtual void reset();
    // The drag destination setting changed.
    virtual void destinationChanged();
    // The overlays; the app installs the views' factory. Not owned.
    void setOverlayFactory(DragOverlayFactory* factory) { overlayFactory_ = factory; }
    DragOverlayFactory* overlayFactory() const { return overlayFactory_; }
    // The preview's hint for a drag activation ("tap" or "hold"), its key named as the desktop does.
    static QString previewHint(const QString& dragActivation);
    // What shows the drop targets during a drag, to be joined into a sentence ("… and tap Super
    // once"): "tap Super once" for "tap", else "hold" and the held key ("hold Ctrl+Alt").
    static QString showTargetsPhrase(const QString& dragActivation, const QString& dragModifier);

    // One "[WindowDragTrace]" line naming the gesture, the generation and the candidate.
    void trace(const QString& message) const;
    // One "[WindowTilingDrag]" progress line.
    static void progress(const QString& message);
    // The run label and the gesture number, joined by ".": names one gesture in the log.
    QString gestureLabel() const;

    // Incremented by reset() only; asynchronous work compares it before acting.
    qint64 generation = 0;
    // Names this run in trace lines: 8 characters of a fresh UUID.
    const QString diagnosticSession;
    int gestureNumber = 0;

    // Our windows whose events belong to another owner than the gesture.
    void registerOverlayWindow(QWindow* window, DragOverlayRole role);
    void unregisterOverlayWindow(QWindow* window);
    std::optional<DragOverlayRole> overlayRole(const QWindow* window) const;

    // --- Published state (toolbar and onboarding observe it) ---
    bool liveGridEditing() const { return liveGridEditing_; }
    void setLiveGridEditing(bool value);
    bool hasGridChangesToSave() const { return hasGridChangesToSave_; }
    void setHasGridChangesToSave(bool value);
    bool helpPanelOpen() const { return helpPanelOpen_; }
    void setHelpPanelOpen(bool value);
    bool plusTileActive() const { return plusTileActive_; }
    void setPlusTileActive(bool value);

    // True while a grid is being drawn in a window of the app: every watched event is ignored.
    bool editingGrid = false;
    // Escape was used up; ignore it until it is released.
    bool ignoreEditorEscape = false;
    // The server time of the last Escape press the input monitor handed to the Escape order.
    // The grab reports the same press again with the same time; it must not run the order twice.
    quint32 lastMonitoredEscapeTime = 0;
    // A lone Command press during a drag, to be taken as a tap when released; every global
    // hotkey event clears it before it is dispatched.
    bool commandTapPending = false;
    // A key went down with Command during this Command press: no live editing until released.
    bool commandEditConsumed = false;
    // Live editing was started for a new grid.
    bool newGridSession = false;

    // --- The gesture (WindowTilingDragGesture.cpp) ---

    // One watched event (both the desktop-wide and our own windows' events come here).
    void handle(const platform::GlobalInputEvent& event);
    // A mouse button went down: starts a gesture on another app's window.
    void begin(bool right);
    // The pointer moved with a button down, the modifiers changed, or the poll ticked.
    void updateDrag();
    void confirmMovement();
    bool holdModifierDown() const;
    // Grid targets are armed for a drag with the grid closed.
    bool dropTargetsVisible() const;
    void toggleTapTargets();
    // Takes the targets away for the rest of the gesture.
    void disarmDropTargets();
    void cancel();
    // The 1/30 s poll's body.
    void pollDrag();
    std::optional<DragWindowCandidate> windowCandidate(QPointF at) const;
    // The candidate's outer frame now.
    std::optional<QRectF> currentCandidateFrame() const;
    std::optional<QString> displayUUIDUnderMouse() const;
    // The Escape order's last two steps: disarm armed targets of a tracked gesture, else close
    // the open grid or cancel the gesture.
    void escapeGesture();

    bool tracking = false;
    // The modifiers of the last watched event and when (monotonic ms).
    struct FlagsSnapshot {
        quint32 flags = 0;
        std::int64_t timeMs = 0;
    };
    std::optional<FlagsSnapshot> flagsSnapshot;
    platform::Scheduler::TimerId timer = 0;  // the gesture poll
    QPointF origin;                          // the pointer at mouse-down
    bool rightDrag = false;
    bool moved = false;
    bool cancelled = false;
    std::optional<DragWindowCandidate> candidate;
    std::optional<DragWindowCandidate> lastObserved;
    bool tapActive = false;
    bool commandDown = false;
    bool holdRearmRequired = false;
    std::int64_t gestureStartedAt = 0;  // monotonic ms
    bool pointerThresholdLogged = false;
    // A cell chosen with a number key during the drag; it overrides the pointer.
    std::optional<int> numberedSlot;
    // Frames of the other windows, for Shift-swaps over the open grid.
    std::optional<QList<QRectF>> swapOccupants;

    // --- Resolution of the dragged window (WindowTilingDragResolution.cpp) ---

    // Starts the one resolution of this gesture's window, if it is not running or done.
    void requestWindowResolution();
    std::optional<TileWindow> window;
    // The running resolution; its result is handed to every waiter, also after a reset.
    std::shared_ptr<DragResolution> resolutionTask;

    // --- Drop and placement (WindowTilingDragDrop.cpp) ---

    // The gesture's button went up ("event") or the poll found it up ("poll").
    void finish(const QString& trigger);
    // A running placement: cancelling it ends its release delay at once.
    std::shared_ptr<DragTask> placementTask;
    static constexpr int kReleaseDelayMs = 120;

    // --- Targets and preview (WindowTilingDropTargets.cpp) ---

    std::optional<DropTarget> dropTarget(QPointF at) const;
    void updatePreview();
    void showPreview(const QString& title, const QRectF& frame);
    void showGuide(const platform::ScreenInfo& screen, std::optional<WindowTile> selected);
    // Orders the preview and the guide out.
    void hidePreview();
    std::optional<QRectF> previewDestination;
    // The frame last published through previewFrameChanged (null while hidden).
    QRectF publishedPreview;
    std::optional<QString> lastTile;
    DropPreviewSurface* previewSurface() const { return preview_.get(); }
    DropGuideSurface* guideSurface() const { return guide_.get(); }

    // --- Placement indicator and arrangement mask (WindowTilingDragIndicator.cpp) ---

    // A small progress tile with `text` centred over `over` (top-left), shown until hidden.
    virtual void showPlacementIndicator(const QString& text, const QRectF& over);
    // Also removes the arrangement mask.
    virtual void hidePlacementIndicator();
    // Hides the indicator only while `generation` still equals `expected`.
    void hidePlacementIndicatorIfGeneration(qint64 expected);
    bool placementIndicatorShown() const { return placementIndicatorShown_; }
    // A dark mask over the work area being arranged, with "Arranging…" centred on it.
    virtual void showArrangementMask(const QRectF& over);
    bool arrangementMaskShown() const { return arrangementMaskShown_; }
    const QString& placementIndicatorText() const { return placementIndicatorText_; }

    // --- The open grid's layout ---

    // The layout the grid shows outside "+"-tile drafts: the open grid's, else the current
    // one while grid targets are armed, else none.
    std::optional<WindowGridLayout> overlayLayout() const;
    // The 0.1 s grid timer while the grid is open.
    platform::Scheduler::TimerId gridTimer = 0;

    // --- Built with the grid; the gesture and the tiling manager call them ---
    // The grid opened or closed: tears everything down, then shows the open grid.
    virtual void gridStateChanged();
    // The open grid shows another layout (or the same one mirrored or edited).
    virtual void layoutChanged();
    virtual void refreshGridStyle();
    // Shows, rebuilds or updates the panels for the current layout and screens, then runs the
    // hover update.
    virtual void updateGridPanels();
    // The grid was opened from the keyboard: the panel on the screen under the pointer takes
    // the keyboard, and so does the one made in its place, until the grid closes.
    void giveGridTheKeyboard();
    virtual void configureLayoutKeys();
    // Removes the drag-time grid panels unless the grid is open.
    void hideDropTargets();
    void updateSlotHotkeys();
    void updateGridHover();
    // The Escape order.
    void handleEscape();
    void beginLiveGridEditing();
    void endLiveGridEditing();
    // While editing live: the modifiers changed with the pointer at `global`.
    void liveEditorFollowPointer(QPointF global, quint32 modifiers);

    // --- Grid panels, grid view, hover, grid keys, keyboard placement ---
    // (WindowTilingGridPanels.cpp, WindowTilingGridHover.cpp, WindowTilingGridKeys.cpp,
    //  WindowTilingKeyboardPlacement.cpp)

    // The grid's panels; the app installs the views' factory. Not owned.
    void setGridPanelFactory(GridPanelFactory* factory) { gridPanelFactory_ = factory; }
    GridPanelFactory* gridPanelFactory() const { return gridPanelFactory_; }

    // One shown screen's grid panel and the screen it belongs to (global top-left frames).
    struct GridPanel {
        std::unique_ptr<GridPanelSurface> surface;  // none without a factory
        QRectF frame;                               // the panel's frame
        platform::ScreenInfo screen;
        bool trayGrid = false;                      // holds the side tray's drop grid
    };
    // The grid panels, one per shown screen in the order of the screens; the toolbar panels
    // the same.
    const std::vector<GridPanel>& gridPanels() const { return gridPanels_; }
    int carouselPanelCount() const { return int(carouselPanels_.size()); }
    // What the grid panels show; empty when none are shown.
    QString gridSignature;
    // How often the panels were rebuilt (all made anew) and updated in place.
    int gridPanelRebuilds = 0;
    int gridPanelInPlaceUpdates = 0;

    // The grid panel frame over a screen: its work area, or on the side tray's screen the part
    // the tray leaves free.
    static QRectF gridPanelFrame(const platform::ScreenInfo& screen, bool trayScreen);
    // The toolbar panel under the grid on a work area.
    static QRectF toolbarPanelFrame(const QRectF& workArea);
    // The 0.1 s grid timer's body.
    void gridTimerTick();

    // --- hover (WindowTilingGridHover.cpp) ---
    // Clicking a cell may pick a window for it.
    bool quickPickAvailable() const;
    // The pending Shift-drag swap at a pointer: the screen's index in the screen list and the
    // cell pair.
    struct ScreenSwapPair {
        int screen = 0;
        GridSwapPair pair;
        bool operator==(const ScreenSwapPair&) const = default;
    };
    std::optional<ScreenSwapPair> swapPair(QPointF at);
    // The cells of a screen's grid that a Shift-drag could swap with.
    QSet<int> swapTargets(const platform::ScreenInfo& screen);
    // The frames of the other windows on screen, read once per gesture.
    QList<QRectF> loadSwapOccupants();
    void updateSwapButtons(QPointF at);
    void updateCellPickLaunchers();

    // --- grid keys (the work is WindowTilingGridKeys') ---
    WindowTilingGridKeys& gridKeys() const { return *gridKeys_; }
    // A slot key: the cell for the dragged window, or for the side tray's card under the pointer.
    void selectSlot(int index);

    // --- keyboard and picker placement (WindowTilingKeyboardPlacement.cpp) ---
    // Given the cell frames, the front window's frame and the work area: the current cell (only
    // logged) and the target cell.
    using CellPick = std::function<std::pair<std::optional<int>, std::optional<int>>(
        const QList<QRectF>& cellFrames, const QRectF& windowFrame, const QRectF& workArea)>;
    static CellPick arrowPick(GridMergeSide side);
    static CellPick numberPick(int index);
    // Moves the front window of another app into the cell `pick` chooses on the open grid.
    void moveFrontWindow(const QString& label, CellPick pick);
    // Places a window chosen in the cell picker into a cell of the open grid on a screen.
    void placePicked(const TileWindow& window, int cell, const platform::ScreenInfo& screen);

    // --- calls into the strip, live editing, swap buttons, cell picker, toolbar, tour and side
    //     tray, whose owners build them (least forms in WindowTilingGridNeighbours.cpp) ---
    // Forgets the strip's and the live editor's state when the grid opens or closes.
    void resetGridEditingState();
    // The cell picker (CellPickController).
    struct CellPickCircle {
        QString key;  // the panel index, "-" and the cell index
        int cell = 0;
        QRectF frame;  // global top-left
        platform::ScreenInfo screen;
    };
    bool cellPickerOpen() const;
    void closeCellPicker(bool animated);
    void hideCellPickLaunchers();
    void showCellPickLaunchers(const QList<CellPickCircle>& circles);
    // Opens the picker for a launcher's cell; a chosen window goes to placePicked().
    void openCellPicker(const CellPickCircle& circle);
    // The swap buttons (GridSwapButton).
    void hideSwapButtons();
    void updateSwapButtonsFor(const WindowGridLayout& layout, const platform::ScreenInfo& screen, double gap);
    bool swapButtonsContain(QPointF at) const;
    // The all-layouts popup (AllLayoutsPopup).
    bool allLayoutsPopupOpen() const;
    void closeAllLayoutsPopup();
    // The grid tour (GridTour, GridTourOverlay).
    bool gridTourActive() const;
    // The side tray (WindowSideTray): the frame of its screen while it is open, whether it is
    // preparing or restoring, the card under the pointer, placing that card's window, and the
    // holes of its backdrop.
    std::optional<QRectF> sideTrayScreenFrame() const;
    bool sideTrayBusy() const;
    std::optional<quint32> sideTrayHoveredWindowID() const;
    void placeSideTrayHoveredWindow(int cell);
    void updateSideTrayBackdropHoles();

    // --- end of the grid panels' members ---

    // Public members of the layout strip, live editing, swaps and the cell picker follow
    // in their own section below, so each part of the grid keeps its members together.

    // --- Layout strip, live editing, swap buttons, cell picker ---
    // (WindowTilingLayoutStrip.cpp, WindowTilingLiveEditing.cpp, WindowTilingSwapPairs.cpp,
    //  WindowTilingCellPicker.cpp)

    // The layout strip: the toolbar's row of layouts and the "+" tile after them.

    // The width the toolbar's row may take; the grid panels set it for each toolbar built.
    double stripPanelWidth = 1000;
    // The row last shown on a display and the Space it was made for.
    struct StripSnapshot {
        qint64 space = 0;
        QStringList ids;
        bool operator==(const StripSnapshot&) const = default;
    };
    // By the display's UUID ("" when none is known). Emptied when the grid opens or closes.
    QHash<QString, StripSnapshot> stripSnapshots;
    // The row's layouts on a display, kept steady while its Space stays the same.
    QList<WindowGridLayout> stripLayouts(const std::optional<QString>& display);
    // The tiling manager's order for the row, when none is remembered.
    QStringList stripLayoutIDs(const std::optional<QString>& display) const;
    // The layout arrows: -1 previous, +1 next; with the grid open the "+" slot is one stop.
    void stepLayout(int step);
    // A layout tile or the all-layouts popup chose `layout`; the shown one again mirrors it.
    void selectLayout(const WindowGridLayout& layout);
    // The confirmed delete of a tile; the shown layout passes to a neighbour first.
    void deleteStripLayout(const QString& id, const std::optional<QString>& display);

    // Live grid editing: the open grid edited in place, and the new grid of the "+" tile.

    // The one-cell layout the "+" tile started.
    std::optional<WindowGridLayout> newGridDraft;
    // The layout being edited, under the id its edits are stored with.
    std::optional<WindowGridLayout> liveEditLayout;
    // The cells when the current edit gesture began.
    std::optional<QList<QRectF>> liveEditOriginalCells;
    // The stored layout as it was before the first unsaved live edit.
    std::optional<WindowGridLayout> editBaseline;
    // When attached windows last followed a moving divider (seconds of uptime).
    double lastLiveFollow = 0;
    // The "+" tile: edits a new one-cell grid in place of the shown layout.
    void startNewGrid();
    // An edit gesture of the live editor ended with `cells`.
    void liveGridEdited(const QList<QRectF>& cells);
    // The live editor's gesture began with `cells` / moves with `cells`.
    void liveGridEditBegan(const QList<QRectF>& cells);
    void liveGridEditMoved(const QList<QRectF>& cells);
    // The toolbar's save control: "Save changes", "Save as copy", and its help text.
    void saveGridChanges();
    void saveGridAsCopy();
    QString saveChangesHelp() const;
    // Lays the live editor over every screen's grid while editing, and removes it otherwise;
    // the grid panels call it with each update.
    void updateLiveGridEditors();
    // Escape: drops the editors' pending choices of where a removed cell goes; true when one
    // was pending.
    bool clearLiveEditorRemovalChoices();
    // The live editors' views; the app installs them. Not owned.
    void setLiveGridEditorFactory(LiveGridEditorFactory* factory);

    // The swap buttons between occupied neighbouring cells of the open grid.
    GridSwapButton swapButton;
    // The swap buttons' views; the app installs them. Not owned.
    void setGridSwapFactory(GridSwapFactory* factory);

    platform::Platform& platform() const { return platform_; }

signals:
    // The rows of the strip changed (a layout deleted from one): the toolbar rebuilds its row.
    void stripChanged();
    // The drop preview was shown over `frame` (global top-left), or hidden (a null frame): a
    // tip on screen moves off it.
    void previewFrameChanged(QRectF frame);

public:

    // --- end of the strip's and editor's members ---

    // --- Toolbar, all-layouts popup and grid tour hooks (the work is WindowTilingToolbarHooks') ---
    WindowTilingToolbarHooks& toolbarHooks() const { return *toolbarHooks_; }

signals:
    // Sent after every completed drop of a window into the grid or a zone; the onboarding
    // window listens for it.
    void windowDroppedIntoGrid();
    void liveGridEditingChanged();
    void hasGridChangesToSaveChanged();
    void helpPanelOpenChanged();
    void plusTileActiveChanged();

protected:
    platform::Platform& platform_;

private:
    // Listens to the input the current state needs, and to nothing more.
    void updateInputWatch();
    void startPoll();
    void stopPoll();
    bool escapeHeld() const;
    // The pointer now, global top-left coordinates.
    QPointF pointer() const;
    // The placement after a release (the release delay, the window, the tiling manager's drop).
    Async<void> runPlacement(std::shared_ptr<DragTask> task, qint64 expected, QString label,
                             std::optional<TileWindow> dragged, std::shared_ptr<DragResolution> pending,
                             DropTarget target, std::optional<WindowGridLayout> layout,
                             std::optional<QRectF> previousFrame);
    quint32 currentFlags() const;
    std::int64_t nowMs() const;
    void ensurePreview();
    // The tiling manager's screens in top-left global coordinates.
    QList<platform::ScreenInfo> screens() const;

    bool started_ = false;
    std::optional<QPointF> pressPoint_;  // where the button went down, while begin() runs
    bool liveGridEditing_ = false;
    bool hasGridChangesToSave_ = false;
    bool helpPanelOpen_ = false;
    bool plusTileActive_ = false;
    DragOverlayFactory* overlayFactory_ = nullptr;
    std::unique_ptr<DropPreviewSurface> preview_;
    std::unique_ptr<DropGuideSurface> guide_;
    std::unique_ptr<PlacementIndicatorSurface> placementIndicator_;
    std::unique_ptr<ArrangementMaskSurface> arrangementMask_;
    bool placementIndicatorShown_ = false;
    bool arrangementMaskShown_ = false;
    QString placementIndicatorText_;
    platform::GlobalInputMonitor::SubscriptionId inputWatch_ = 0;
    platform::InputKinds watchedKinds_ = 0;
    QPointer<platform::GlobalInputMonitor> watchedMonitor_;
    QHash<const QWindow*, std::pair<QPointer<QWindow>, DragOverlayRole>> overlayWindows_;

    // --- Private state of the grid panels, hover and grid keys ---
    bool reduceMotion() const;
    // The grid panels and toolbars out, the signature empty.
    void removeGridPanels();
    void startGridTimer();
    // The screens the panels go on, and whether each is the side tray's.
    QList<std::pair<platform::ScreenInfo, bool>> gridScreens() const;
    Async<void> runKeyboardMove(std::shared_ptr<DragTask> task, qint64 expected, WindowGridLayout layout,
                                QString label, CellPick pick);
    Async<void> runPickerPlacement(std::shared_ptr<DragTask> task, qint64 expected, TileWindow window,
                                   QRectF target, LayoutDisplay display, QRectF fraction);
    GridPanelFactory* gridPanelFactory_ = nullptr;
    std::unique_ptr<WindowTilingGridKeys> gridKeys_;
    std::unique_ptr<WindowTilingToolbarHooks> toolbarHooks_;
    std::vector<GridPanel> gridPanels_;
    std::vector<std::unique_ptr<GridToolbarSurface>> carouselPanels_;
    bool gridHasKeyboard_ = false;  // opened from the keyboard: its panel keeps it
    // --- end of the grid panels' private state ---

    // The strip's, the live editor's, the swap buttons' and the picker's private state
    // follows in its own section.

    // --- Private state of the strip, live editing, swaps and the cell picker ---

    // Refreshes the grid panels and the live editors together.
    void refreshEditedGrid();
    // The same on the next turn of the main queue, once for everything asked until then.
    void refreshEditedGridSoon();
    // Shows `layout` as the open grid, or, with the grid closed, makes it the chosen grid.
    void showSavedLayout(const WindowGridLayout& layout);
    // Sets the tiling manager's message for 8 seconds.
    static void announce(const QString& message);
    // The side tray's hover card shown again for the new layout (WindowTilingGridNeighbours.cpp).
    void refreshSideTrayHoverCard();

    LiveGridEditorFactory* liveEditorFactory_ = nullptr;
    // Removes the editors whenever live editing ends; made with the first factory.
    QMetaObject::Connection liveEditorsFollowEditing_;
    bool editedGridRefreshPosted_ = false;
    std::vector<std::unique_ptr<LiveGridEditorSurface>> liveEditors_;

    // --- end of the strip's and editor's private state ---
    // Started work not yet finished; declared last so it ends before the state it uses goes.
    AsyncScope work_;
};

}  // namespace wendlow
