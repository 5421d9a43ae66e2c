// The arrange commands: a chosen layout, a built-in arrangement, a Space's window defaults.

#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowArrangeRequests.h"
#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

namespace {

// Every message of these commands stays for 8 s.
constexpr double kLifetime = 8;
// Mode recorded for a window command that arranges at once; startArrange sets it on the manager.
const QString kArrangeMode = QStringLiteral("arrange");
// The one stored defaults mode that shows the drop grid instead of arranging.
// applySpaceWindowDefaults treats every other value as a request to arrange.
const QString kArrangeDragSource = QStringLiteral("drag");

// The lifetime applies to the next message, so it has to be set before the text.
void say(WindowTilingManager& manager, const QString& text) {
    manager.setNextMessageLifetime(kLifetime);
    manager.setMessage(text);
}

// Records the choice, then arranges through the gate.
void startArrange(WindowTilingManager& manager, const WindowGridLayout& layout,
                  const std::optional<QString>& displayUUID, bool smart) {
    // Checked before anything is recorded, so a command refused here leaves the repeat action,
    // rotation state and arrangement mode as they were.
    if (!manager.tilingEnabled()) {
        say(manager, WindowArrangeRequests::arrangeTilingOffMessage);
        return;
    }
    // The repeat action keeps the layout's id, not its cells. The rotation state goes because it
    // describes windows in the cells of the previous arrangement.
    manager.setRepeatAction({WindowRepeatAction::Kind::arrange, layout.id});
    manager.setGridRotationState(std::nullopt);
    manager.setArrangementMode(kArrangeMode);
    manager.selectLayout(layout, displayUUID);
    manager.spaceLayouts().noteRecentLayoutOnDisplay(displayUUID);
    manager.arrange(layout, displayUUID, smart, false, false);
}

}  // namespace

WindowArrangeRequests::WindowArrangeRequests(WindowTilingManager& manager, platform::Platform& platform)
    : manager_(manager), platform_(platform) {}

// Packs the arguments into one request that the gate's callback holds by value, so it does not
// depend on the caller's layout reference when it runs. Whichever operation runs receives `done`,
// which tells the gate that the command has ended.
void WindowArrangeRequests::arrange(const WindowGridLayout& layout, const std::optional<QString>& displayUUID,
                                  bool smart, bool keepGridOpen, bool onlyIfNeeded) {
    ArrangeRequest request{layout, displayUUID, smart, keepGridOpen, onlyIfNeeded};
    manager_.runWindowCommand([this, request](std::function<void()> done) {
        if (arrangeOperation_) {
            arrangeOperation_(request, std::move(done));
            return;
        }
        // Starting in work_ ties the coroutine to this object, whose state it uses.
        arrangeWindows(request).start(work_, std::move(done));
    });
}

// Selects and saves the grid for the Space's display, then starts a smart arrange with the
// mirrored or the plain cells.
void WindowArrangeRequests::arrangeSpace(const WindowGridLayout& layout, bool mirrored, const SpaceTracker::SpaceInfo& space) {
    // The grid choice is kept even while tiling is off.
    manager_.selectLayout(layout, space.displayUUID);
    // A mirror request holds only for a layout that can be mirrored. Selection and flag are both
    // set before saveLastGrid, which is given nothing but the display and so depends on what the
    // manager already holds.
    manager_.setGridMirrored(mirrored && layout.canMirror());
    manager_.saveLastGrid(space.displayUUID);
    startArrange(manager_, manager_.gridMirrored() ? layout.mirrored() : layout, space.displayUUID, true);
}

// Arranges the Space now showing on the given display. A layout whose id is no longer among the
// offered ones is ignored without a message.
void WindowArrangeRequests::arrangeCurrentSpace(const WindowGridLayout& layout, const std::optional<QString>& onDisplayUUID) {
    const QList<WindowGridLayout> offered = manager_.layouts();
    if (std::none_of(offered.cbegin(), offered.cend(), [&](const WindowGridLayout& l) { return l.id == layout.id; }))
        return;
    const std::optional<SpaceTracker::SpaceInfo> space = manager_.currentSpace(onDisplayUUID);
    if (!space || space->isFullscreen) {
        say(manager_, QStringLiteral("Switch to a desktop Space to arrange its windows."));
        return;
    }
    bool mirrored = false;
    // Mirroring carries over only when this Space's last grid was the same layout. If layout A was
    // last used mirrored, choosing A again mirrors it, while choosing B starts unmirrored.
    if (const std::optional<QString> key = manager_.spaceKey(*space, SpaceTracker::shared().allSpaces())) {
        const auto last = manager_.lastGridBySpace().constFind(*key);
        mirrored = last != manager_.lastGridBySpace().cend() && last->layoutID == layout.id && last->mirrored;
    }
    arrangeSpace(layout, mirrored, *space);
}

// The manager's layout under the "builtin." id takes precedence; one is generated with the current
// wide-column setting only when none is found. No display is named, and the arrange is plain
// rather than smart.
void WindowArrangeRequests::arrangeBuiltIn(WindowArrangement arrangement) {
    const QString id = QStringLiteral("builtin.") + rawValue(arrangement);
    const WindowGridLayout layout = manager_.layout(id).value_or(WindowGridLayout::builtin(arrangement, manager_.wideColumns()));
    startArrange(manager_, layout, std::nullopt, false);
}

// Arranging works on the Space a display is showing, so a Space that is not current there is
// refused first, then a defaults error is reported, then a layout that no longer exists. Nothing
// changes until all three checks pass.
void WindowArrangeRequests::applySpaceWindowDefaults(const SpaceTracker::SpaceInfo& space) {
    if (space.isFullscreen || SpaceTracker::shared().currentSpaceID(space.displayUUID) != space.id) {
        say(manager_, QStringLiteral("Switch to this desktop Space before activating its window defaults."));
        return;
    }
    if (const std::optional<QString>& error = manager_.spaceDefaultsError()) {
        say(manager_, *error);
        return;
    }
    const SpaceWindowDefaults defaults = manager_.effectiveWindowDefaults(space);
    const std::optional<WindowGridLayout> found = manager_.layout(defaults.layoutID);
    if (!found) {
        say(manager_, QStringLiteral("This Space’s saved layout is no longer available. Choose another layout in its "
                                  "Windows tab."));
        return;
    }
    if (defaults.mode != kArrangeDragSource) {
        manager_.closeGrid(true);
        startArrange(manager_, *found, space.displayUUID, false);
        return;
    }
    // In drag mode the command toggles: if the drop grid already shows this layout it closes,
    // otherwise the grid opens with it.
    if (manager_.dropLayout() && manager_.dropLayout()->id == found->id)
        manager_.closeGrid(true);
    else
        manager_.openGrid(*found);
}

// Looks up the current Space's id in the tracker's list to get its full record. The closing
// message covers an id that the list does not contain.
void WindowArrangeRequests::activateSpaceWindowDefaults() {
    const SpaceTracker& tracker = SpaceTracker::shared();
    const qint64 id = tracker.currentSpaceID(std::nullopt);
    for (const SpaceTracker::SpaceInfo& space : tracker.allSpaces()) {
        if (space.id != id) continue;
        applySpaceWindowDefaults(space);
        return;
    }
    say(manager_, QStringLiteral("The current Space is not available yet."));
}

}  // namespace wendlow
