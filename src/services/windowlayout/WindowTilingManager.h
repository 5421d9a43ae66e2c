/*
 * Declares the entry point for window tiling together with the state its parts share. Callers
 * reach a feature either through a part accessor or through a forwarding method, and both end in
 * the same part. The parts are given a reference to the manager and are its friends, so they can
 * reach its private members and, through it, one another. Apart from the toast request the signals
 * carry no value, so a listener reads the matching getter afterwards. Constructing the manager
 * loads the stored state; start() has to be called after that before app, screen and keyboard
 * changes are followed.
 */
#pragma once

#include "platform/Platform.h"
#include "services/layoutmodel/Async.h"
#include "services/core/SpaceTracker.h"
#include "services/windowlayout/WindowArrangeRequests.h"
#include "services/windowlayout/WindowCommandGate.h"
#include "services/windowlayout/WindowGridAttachments.h"
#include "services/windowlayout/WindowPlacements.h"
#include "services/layoutmodel/WindowSetup.h"
#include "services/windowlayout/WindowSingleCommands.h"
#include "services/windowlayout/WindowSpaceLayouts.h"
#include "services/windowlayout/WindowTilingHotkeys.h"
#include "services/windowlayout/WindowTilingSettings.h"
#include "services/windowlayout/WindowTilingWorkspaces.h"
#include "services/layoutmodel/WindowTrayPlacement.h"

#include <QObject>

#include <memory>

namespace wendlow {

// Declared by name only, as this header uses the three types through pointers and references. Code
// that calls into the store or the engine has to include their own headers.
class WindowLayoutStore;
class WindowTilingEngine;
struct WindowLayoutStoreError;

// The tiling manager that every window feature goes through. Main thread only. It keeps the
// layout store, the open grid and the grid commands; the rest of its work is done by the
// parts it owns (settings, hotkeys, command gate, per-Space layouts, arranging, placing one
// window, single-window commands, saved workspaces, grid attachments), reachable through it.
class WindowTilingManager : public QObject {
    Q_OBJECT
    // The parts the manager's work is split into share its private steps.
    friend class WindowArrangeRequests;
    // Friendship is not passed on: a helper class used by a part cannot reach the private members
    // unless it gets a line of its own. A new part needs an entry here as well as a field and a
    // place in the constructor.
    friend class WindowCommandGate;
    friend class WindowGridAttachments;
    friend class WindowPlacements;
    friend class WindowSingleCommands;
    friend class WindowSpaceLayouts;
    friend class WindowTilingHotkeys;
    friend class WindowTilingSettings;
    friend class WindowTilingWorkspaces;

public:
    // The public constructor below still allows separate instances with a platform of their own.
    // Their start() would nevertheless start the same shared drag controller and auto placer.
    static WindowTilingManager& shared();
    // The platform is kept by reference and has to outlive the manager. Stored state is loaded
    // before the constructor returns, so it does file work and is not a cheap call.
    explicit WindowTilingManager(platform::Platform& platform, QObject* parent = nullptr);
    ~WindowTilingManager() override;

    // const covers the pointer and not the part behind it, so even a const manager hands out parts
    // that can be changed. The references are valid no longer than the manager lives.
    WindowTilingSettings& settings() const { return *settings_; }
    WindowTilingHotkeys& hotkeys() const { return *hotkeys_; }
    WindowCommandGate& gate() const { return *gate_; }
    WindowSpaceLayouts& spaceLayouts() const { return *spaceLayouts_; }
    WindowArrangeRequests& arrangeRequests() const { return *arrangeRequests_; }
    WindowPlacements& placements() const { return *placements_; }
    WindowSingleCommands& singleCommands() const { return *singleCommands_; }
    // Gives the part itself; workspaces() further down gives the saved list that the part keeps.
    WindowTilingWorkspaces& workspaceLibrary() const { return *workspaces_; }
    WindowGridAttachments& attachments() const { return *attachments_; }
    // The stored grid layouts, their aliases and the per-Space window defaults.
    WindowLayoutStore& layoutStore() const;
    // The one window mover, through which every command moves other apps' windows.
    WindowTilingEngine& engine() const;

    // ---- Start-up (WindowTilingManager.cpp) ----
    // Runs once: follows apps, screens and keyboard layouts; starts hotkeys, drag and placer.
    void start();
    // Turns true at the very beginning of start(), before the hotkeys and the drag controller are
    // up, so it does not tell that start-up has finished.
    bool isStarted() const { return started_; }
    // The regular app last in front other than this one; never cleared.
    std::optional<qint64> lastExternalPID() const { return lastExternalPID_; }
    void rememberExternalFrontmostApp();
    // "workspaces.json" in the "WindowLayout" data folder, which holds every tiling file.
    QString libraryURL() const;
    // The current displays; refreshed on every change of the screens.
    const QList<LayoutDisplay>& displays() const { return displays_; }
    // While true the tiling hotkeys stay unregistered.
    bool suspended() const { return suspended_; }
    // Stores the flag and nothing more: hotkeys are neither registered nor unregistered by this
    // call. The flag also keeps displaysDidChange() from moving windows, and clearing it here does
    // not catch up on a screen change that came in meanwhile.
    void setSuspended(bool suspended) { suspended_ = suspended; }
    using HotkeyAction = TilingHotkeyAction;
    static QList<HotkeyAction> hotkeyActions() { return TilingHotkeyAction::catalogue(); }
    void registerHotkeys() { hotkeys_->registerHotkeys(); }

    // ---- Layout store (WindowTilingManagerLayouts.cpp) ----
    // The complete list of layouts the manager offers; empty while unread or unreadable.
    const QList<WindowGridLayout>& layoutList() const;
    // Set when the layout file exists but could not be read; the settings export then refuses.
    const std::optional<QString>& layoutStorageError() const;
    // Each list can be missing as well as empty, and the two are different inputs. The error
    // pointer has no default here, unlike in saveLayout() and deleteLayout().
    bool restoreWindowBackup(const std::optional<QList<WindowGridLayout>>& layouts,
                             const std::optional<QList<WindowSetup>>& setups, QString* error);
    // Adds or replaces the layout and refreshes an open grid showing it; false changes nothing.
    bool saveLayout(const WindowGridLayout& layout, WindowLayoutStoreError* error = nullptr);
    // Removes the layout and every reference to it; false (the reason in `*error`) changes nothing.
    bool deleteLayout(const QString& id, WindowLayoutStoreError* error = nullptr);
    void reorderLayouts(const QStringList& ids);
    void restoreDefaultLayouts();
    std::optional<WindowGridLayout> earlierLayout(const WindowGridLayout& withSameCellsAs) const;
    const QMap<QString, SpaceWindowDefaults>& spaceWindowDefaults() const;
    const std::optional<QString>& spaceDefaultsError() const;

    // ---- The open grid and the grid commands (WindowTilingManagerCommands.cpp) ----
    // The layouts on offer (the built-ins while none are stored); by id or alias; the chosen grid.
    QList<WindowGridLayout> layouts() const;
    std::optional<WindowGridLayout> layout(const QString& withID) const;
    WindowGridLayout currentLayout() const;
    // The layout of the open grid; none while no grid is open.
    const std::optional<WindowGridLayout>& dropLayout() const { return dropLayout_; }
    void openGrid(const WindowGridLayout& layout);
    void closeGrid(bool expandTray);
    // Closes the grid without telling the drag controller, whose drag goes on.
    void clearDropLayout();
    void changeOpenGridLayout(const WindowGridLayout& layout);
    void toggleGridMirrored();
    void toggleLayoutGrid();
    void openSideTray();
    std::optional<WindowGridLayout> openGridLayout() const;
    // Takes the same arguments as snapTarget() but returns nothing to wait on. A caller that must
    // know when the placement has ended needs the Async one.
    void snap(WindowTile tile, bool viaHotkey);
    static const QString openGridTilingOffMessage;
    static const QString sideTrayTilingOffMessage;
    static const QString snapTilingOffMessage;

    // ---- Requests of the grid and the side tray (WindowTilingManagerGridRequests.cpp) ----
    // Expands the side tray's placements into their full cells.
    Async<void> finishTrayPlacements(QList<WindowTrayPlacement> placements);
    void showGridFromTray();
    // The focused window of the app last in front, for the grid's keyboard moves.
    Async<std::optional<TileWindow>> frontWindowForMove();
    using GridAttachment = WindowGridAttachments::GridAttachment;
    void requestGridAttachmentUpdate(const QList<QRectF>& cells, bool follow, bool sync);
    void resetGridAttachments();
    QSet<int> attachedCells(const QRectF& onDisplayWork) const;

    // ---- The status message and the command gate (WindowCommandGate) ----
    using WindowOperation = WindowCommandGate::WindowOperation;
    // A reference to the gate's text; copy it if it has to survive the next setMessage().
    const QString& message() const { return gate_->message(); }
    void setMessage(const QString& message) { gate_->setMessage(message); }
    std::optional<double> nextMessageLifetime() const { return gate_->nextMessageLifetime(); }
    void setNextMessageLifetime(std::optional<double> seconds) { gate_->setNextMessageLifetime(seconds); }
    bool busy() const { return gate_->busy(); }
    // Not const, unlike the getters around it, so treat it as a call that may do more than read a
    // flag.
    bool canControlWindows() { return gate_->canControlWindows(); }
    // The operation is taken by value and moved into the gate, so the caller need not keep its own
    // copy.
    void runWindowCommand(WindowOperation operation) { gate_->runWindowCommand(std::move(operation)); }

    // ---- Settings (WindowTilingSettings) ----
    bool tilingEnabled() const { return settings_->tilingEnabled(); }
    // The setters in this block only pass the value on. Checks, storing and change signals belong
    // in the settings part, as a caller that goes through settings() would otherwise miss them.
    void setTilingEnabled(bool enabled) { settings_->setTilingEnabled(enabled); }
    bool shortcutsEnabled() const { return settings_->shortcutsEnabled(); }
    void setShortcutsEnabled(bool enabled) { settings_->setShortcutsEnabled(enabled); }
    bool wideColumns() const { return settings_->wideColumns(); }
    // The layout store is given this value separately: the constructor passes it on before the
    // layouts are read. The setting and the store's column width have to be kept in step.
    void setWideColumns(bool wide) { settings_->setWideColumns(wide); }
    const QString& preferredLayoutID() const { return settings_->preferredLayoutID(); }
    // Holds an id and not a layout. Look it up with layout(), whose result may be empty.
    void setPreferredLayoutID(const QString& id) { settings_->setPreferredLayoutID(id); }
    bool gridMirrored() const { return settings_->gridMirrored(); }
    void setGridMirrored(bool mirrored) { settings_->setGridMirrored(mirrored); }
    const WindowRepeatAction& repeatAction() const { return settings_->repeatAction(); }
    void setRepeatAction(const WindowRepeatAction& action) { settings_->setRepeatAction(action); }
    // A plain string, like dragActivation(), dragModifier() and dragDestination() below and the
    // mode of setSpaceWindowDefaults(), so the compiler does not catch a misspelled value.
    const QString& arrangementMode() const { return settings_->arrangementMode(); }
    void setArrangementMode(const QString& mode) { settings_->setArrangementMode(mode); }
    double gap() const { return settings_->gap(); }
    void setGap(double gap) { settings_->setGap(gap); }
    const QMap<QString, KeyboardShortcut>& shortcuts() const { return settings_->shortcuts(); }
    // Takes the whole map. To change one shortcut, copy shortcuts(), edit the copy and pass it
    // back; a map holding just the changed entry would leave out the others.
    void setShortcuts(const QMap<QString, KeyboardShortcut>& shortcuts) { settings_->setShortcuts(shortcuts); }
    bool usesSuggestedGridShortcut() const { return settings_->usesSuggestedGridShortcut(); }
    std::optional<KeyboardShortcut> suggestedGridShortcut() const { return settings_->suggestedGridShortcut(); }
    // Also run by the keyboard handler that start() connects, on a later turn after each layout
    // change, so code behind it must cope with being called repeatedly.
    void applySuggestedGridShortcut() { settings_->applySuggestedGridShortcut(); }
    // A reference to the settings' own string, so the id is written in one place and both names
    // give the same value.
    static inline const QString& gridHotkeyActionID = WindowTilingSettings::gridHotkeyActionID;
    bool dragEnabled() const { return settings_->dragEnabled(); }
    void setDragEnabled(bool on) { settings_->setDragEnabled(on); }
    bool rightClickDragEnabled() const { return settings_->rightClickDragEnabled(); }
    void setRightClickDragEnabled(bool on) { settings_->setRightClickDragEnabled(on); }
    bool dropAnywhereInCell() const { return settings_->dropAnywhereInCell(); }
    void setDropAnywhereInCell(bool on) { settings_->setDropAnywhereInCell(on); }
    bool quickPickEnabled() const { return settings_->quickPickEnabled(); }
    void setQuickPickEnabled(bool on) { settings_->setQuickPickEnabled(on); }
    const QString& dragActivation() const { return settings_->dragActivation(); }
    void setDragActivation(const QString& activation) { settings_->setDragActivation(activation); }
    const QString& dragModifier() const { return settings_->dragModifier(); }
    void setDragModifier(const QString& modifier) { settings_->setDragModifier(modifier); }
    const QString& dragDestination() const { return settings_->dragDestination(); }
    void setDragDestination(const QString& destination) { settings_->setDragDestination(destination); }
    const GridStyle& gridStyle() const { return settings_->gridStyle(); }
    void setGridStyle(const GridStyle& style) { settings_->setGridStyle(style); }
    const QString& gridStyleTemplate() const { return settings_->gridStyleTemplate(); }
    void setGridStyleTemplate(const QString& templateID) { settings_->setGridStyleTemplate(templateID); }
    bool animateArrange() const { return settings_->animateArrange(); }
    void setAnimateArrange(bool on) { settings_->setAnimateArrange(on); }
    bool hideOtherApps() const { return settings_->hideOtherApps(); }
    void setHideOtherApps(bool on) { settings_->setHideOtherApps(on); }
    bool learnsWindowPlacement() const { return settings_->learnsWindowPlacement(); }
    void setLearnsWindowPlacement(bool on) { settings_->setLearnsWindowPlacement(on); }
    bool autoPlaceEnabled() const { return settings_->autoPlaceEnabled(); }
    void setAutoPlaceEnabled(bool on) { settings_->setAutoPlaceEnabled(on); }
    bool autoPlaceEveryWindow() const { return settings_->autoPlaceEveryWindow(); }
    void setAutoPlaceEveryWindow(bool on) { settings_->setAutoPlaceEveryWindow(on); }

    // ---- Per-Space grid state and a Space's layouts (WindowSpaceLayouts) ----
    using RecentLayoutIDs = WindowSpaceLayouts::RecentLayoutIDs;
    using SpaceLayoutChoices = WindowSpaceLayouts::SpaceLayoutChoices;
    static std::optional<QString> spaceKey(const SpaceTracker::SpaceInfo& space,
                                           const QList<SpaceTracker::SpaceInfo>& in);
    // An empty displayUUID is an accepted argument here and in the other methods that take one,
    // and it is passed on unchanged. The result can be empty too, so test it before using the
    // Space.
    std::optional<SpaceTracker::SpaceInfo> currentSpace(const std::optional<QString>& displayUUID) const;
    WindowGridLayout gridLayout(const std::optional<QString>& forDisplayUUID) const;
    WindowGridLayout arrangeLayout(const std::optional<QString>& forDisplayUUID) const;
    void selectLayout(const WindowGridLayout& layout, const std::optional<QString>& forDisplayUUID);
    void applySpaceGrid(const std::optional<QString>& onDisplayUUID);
    std::pair<WindowGridLayout, bool> gridSelection(const SpaceTracker::SpaceInfo& space) const;
    void saveLastGrid(const std::optional<QString>& forDisplayUUID);
    const QMap<QString, SpaceGridSelection>& lastGridBySpace() const;
    const QMap<qint64, int>& previousGridCellCountBySpace() const;
    const QMap<QString, QStringList>& recentLayoutsBySpace() const;
    const QStringList& recentLayoutsOverall() const;
    void recordRecentLayout(const QString& layoutID, const QString& spaceKey);
    void noteRecentLayout(const QString& layoutID);
    RecentLayoutIDs recentLayoutIDs(const SpaceTracker::SpaceInfo& forSpace) const;
    // Goes from a layout to the Spaces that use it, while assignLayout() goes the other way and
    // takes a set of the same form.
    QSet<QString> spaceKeys(const QString& usingLayoutID) const;
    std::optional<WindowGridLayout> lastGridLayout(const SpaceTracker::SpaceInfo& space) const;
    bool hasEnabledArrangeAutomation(const SpaceTracker::SpaceInfo& space) const;
    // Leaving out layoutID passes an empty optional and not an empty string, so the part can tell
    // that no layout was named.
    void setArrangeOnEnter(bool on, const SpaceTracker::SpaceInfo& space,
                           const std::optional<QString>& layoutID = std::nullopt);
    bool hasSpaceWindowDefaults(const SpaceTracker::SpaceInfo& space) const;
    SpaceWindowDefaults effectiveWindowDefaults(const SpaceTracker::SpaceInfo& space) const;
    // Layout and mode are set together, as there is no call for changing one alone. To keep one of
    // them, pass its present value again.
    void setSpaceWindowDefaults(const std::optional<QString>& layoutID, const QString& mode,
                                const SpaceTracker::SpaceInfo& space);
    std::pair<WindowGridLayout, bool> spaceGrid(const SpaceTracker::SpaceInfo& space) const;
    void assignLayout(const QString& layoutID, const QSet<QString>& toSpaceKeys);
    void setSpaceGrid(const WindowGridLayout& layout, const std::optional<QString>& forDisplayUUID);
    void chooseGrid(const WindowGridLayout& layout, const std::optional<QString>& forDisplayUUID);
    SpaceLayoutChoices spaceLayoutChoices(const std::optional<QString>& forDisplayUUID) const;
    QList<WindowGridLayout> stripLayouts(const std::optional<QString>& forDisplayUUID, double panelWidth) const;
    std::optional<WindowGridLayout> layoutMatchingCells(const QList<QRectF>& cells,
                                                        const std::optional<QString>& excludingID) const;

    // ---- Arranging windows (WindowArrangeRequests) ----
    using ArrangeRequest = WindowArrangeRequests::ArrangeRequest;
    // Has three bool parameters in a row, so a swapped pair still compiles; check the order smart,
    // keepGridOpen, onlyIfNeeded at each call. It returns nothing to wait on, whereas
    // arrangeWindows() returns a task.
    void arrange(const WindowGridLayout& layout, const std::optional<QString>& displayUUID, bool smart,
                 bool keepGridOpen, bool onlyIfNeeded);
    // Tasks in this class take their arguments by value, so that they own what they need once the
    // caller has returned. Keep to this for new ones; openMissingApps() is the exception and takes
    // references.
    Async<void> arrangeWindows(ArrangeRequest request);
    const std::optional<GridArrangementCycle>& gridArrangementCycle() const;
    const std::optional<GridRotationState>& gridRotationState() const;
    void setGridRotationState(const std::optional<GridRotationState>& state);
    Async<void> waitForWindowsToSettle(double timeout);
    Async<void> rotateArrangedWindows(GridRotationState state);
    void rotateGridWindows();
    static QList<int> rotationOrder(const QList<QRectF>& cells);
    Async<bool> openMissingApps(const WindowGridLayout& layout, const QList<TileWindow>& visible);
    Async<void> waitForAppWindows(QHash<QString, int> expected);
    void arrangeCurrentSpace(const WindowGridLayout& layout, const std::optional<QString>& onDisplayUUID);
    void arrangeSpace(const WindowGridLayout& layout, bool mirrored, const SpaceTracker::SpaceInfo& space);
    void arrangeBuiltIn(WindowArrangement arrangement);
    void applySpaceWindowDefaults(const SpaceTracker::SpaceInfo& space);
    void activateSpaceWindowDefaults();

    // ---- Placing one window and learned memories (WindowPlacements) ----
    using TargetWindow = WindowPlacements::TargetWindow;
    WindowMinimumSizes& minimumSizes() const;
    const QMap<QString, AppPlacementPreference>& appPlacementPreferences() const;
    void learnPlacement(const QRectF& unitCell, const TileWindow& window);
    void forgetAppPlacementPreferences();
    Async<std::optional<TargetWindow>> targetWindow();
    Async<void> snapTarget(WindowTile tile, bool viaHotkey);
    // The order of the three flags differs from what the drop methods suggest: reportFailure comes
    // first here, and drop() has no such parameter. A call copied from one to the other needs its
    // arguments checked.
    Async<bool> place(TileWindow window, QRectF target, LayoutDisplay display, bool reportFailure,
                      bool allowConstrainedSize, bool requireCellFit);
    // Both parameters are integers, so exchanged arguments would convert without an error. The
    // start time is in milliseconds.
    void finishDrop(quint32 windowID, qint64 startedAtMs);
    void reconcileInterruptedPlacement(const TileWindow& window, const QRectF& target);

    // ---- Single-window commands (WindowSingleCommands) ----
    Async<bool> drop(TileWindow window, QRectF target, LayoutDisplay display, bool allowConstrainedSize,
                     bool requireCellFit, std::optional<QRectF> learningFraction, CancelToken cancel = {});
    // Like drop(), it takes a CancelToken and defaults to a plain one for callers with nothing to
    // cancel. The other single-window commands have no such parameter. Both optional rectangles
    // may be left empty, but have to be passed explicitly.
    Async<bool> dropSwapping(TileWindow window, QRectF target, LayoutDisplay display,
                             std::optional<QRectF> previousFrame, QList<QRectF> cellFrames,
                             std::optional<QRectF> learningFraction, CancelToken cancel = {});
    Async<bool> swapPlace(TileWindow a, QRectF aHome, QRectF aTarget, TileWindow b, QRectF bHome, QRectF bTarget,
                          LayoutDisplay display);
    void swapWindows(const QRectF& firstCell, const QRectF& secondCell, const LayoutDisplay& display);
    void sendFrontWindowToCell();
    Async<void> restoreOriginalFrame();
    Async<void> moveWindowToOtherDisplay(int direction, bool swap);

    // ---- Saved workspaces (WindowTilingWorkspaces) ----
    const QList<SavedWindowWorkspace>& workspaces() const;
    const std::optional<QString>& storageError() const;
    std::optional<WindowCommandError> saveWorkspaces(const QList<SavedWindowWorkspace>& workspaces);
    Async<WindowTilingWorkspaces::SaveWorkspaceResult> saveWorkspace(QString name, QString icon);
    Async<void> restoreWorkspace(SavedWindowWorkspace workspace);

signals:
    // The value has to be in place before its signal is sent, because listeners get no argument
    // and read the getter instead. displaysDidChange() keeps this order by replacing the list
    // first.
    void displaysChanged();
    void layoutListChanged();
    void spaceWindowDefaultsChanged();
    void messageChanged();
    void busyChanged();
    void dropLayoutChanged();
    void lastGridBySpaceChanged();
    // A status message to show as a toast.
    void messageToastRequested(const QString& message);
    void tilingEnabledChanged();
    void shortcutsEnabledChanged();
    void wideColumnsChanged();
    void preferredLayoutIDChanged();
    void gridMirroredChanged();
    void repeatActionChanged();
    void arrangementModeChanged();
    void gapChanged();
    void shortcutsChanged();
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
    // Called from a posted turn and not straight from the screen signal, so it must not count on
    // running at the moment the screens change.
    void displaysDidChange();
    void refreshAutoPlacer();
    void purgeLayoutID(const QString& id);
    // Private, while busy() is public: outside callers can ask whether a command runs, and the
    // friend parts can raise or lower the flag through this method.
    void setBusy(bool busy) { gate_->setBusy(busy); }
    void clearArrangementState();
    bool windowControlTrusted() const;

    // A reference, so it cannot be changed to another platform later. Of the services behind it,
    // keyboard and capabilities are tested for null before use; workspace, screens and scheduler
    // are not.
    platform::Platform& platform_;
    // Set by start() before it does any work, so a call that comes back in during start-up returns
    // at once.
    bool started_ = false;
    bool suspended_ = false;
    // Empty until an outside app has been seen in front. The process may have ended since, so a
    // stored pid is no proof that the app still runs.
    std::optional<qint64> lastExternalPID_;
    // Replaced as a whole on a screen change, so a reference to an element, or an index into the
    // list, must not be kept across displaysChanged().
    QList<LayoutDisplay> displays_;
    // Having a value is what marks the grid as open; there is no separate flag to keep in step.
    std::optional<WindowGridLayout> dropLayout_;
    // mutable lets a const accessor fill the pointer. The constructor makes the store itself, so
    // the pointer is set before any stored state is read.
    mutable WindowLayoutStore* layoutStore_ = nullptr;  // a child, made on first use
    mutable WindowTilingEngine* engine_ = nullptr;      // a child, made on first use
    // The parts start out null and are filled in the constructor's body, in an order that differs
    // from this one. They are destroyed in reverse of the order here, so the gate goes last and is
    // still there while the other parts are torn down.
    std::unique_ptr<WindowCommandGate> gate_;
    std::unique_ptr<WindowTilingSettings> settings_;
    std::unique_ptr<WindowPlacements> placements_;
    std::unique_ptr<WindowTilingHotkeys> hotkeys_;
    std::unique_ptr<WindowGridAttachments> attachments_;
    std::unique_ptr<WindowSpaceLayouts> spaceLayouts_;
    std::unique_ptr<WindowArrangeRequests> arrangeRequests_;
    std::unique_ptr<WindowSingleCommands> singleCommands_;
    // The last part to be made and the first to be destroyed. Put new fields above this one or
    // among the parts, never below work_, so that they outlast the tasks that may use them.
    std::unique_ptr<WindowTilingWorkspaces> workspaces_;
    // Started work not yet finished; declared last so it ends before the state it uses goes.
    AsyncScope work_;
};

}  // namespace wendlow
