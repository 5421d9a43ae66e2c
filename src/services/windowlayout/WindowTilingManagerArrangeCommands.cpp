// The arrange commands: a chosen layout, a built-in arrangement, a Space's window defaults.

#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

namespace {

// Every message of these commands stays for 8 s.
constexpr double kLifetime = 8;
// Stored as the arrangement mode by startArrange, while openGrid stores "drag" instead.
const QString kArrange = QStringLiteral("arrange");
const QString kArrangeDragSource = QStringLiteral("drag");

// The lifetime goes in before the text because it is meant for the message that follows it.
void say(WindowTilingManager& manager, const QString& text) {
    manager.setNextMessageLifetime(kLifetime);
    manager.setMessage(text);
}

// Records the choice, then arranges through the gate.
void startArrange(WindowTilingManager& manager, const WindowGridLayout& layout,
                  const std::optional<QString>& displayUUID, bool smart) {
    // With tiling off nothing is recorded: the repeat action, mode and selected layout stay as
    // they were, and only the message appears.
    if (!manager.tilingEnabled()) {
        say(manager, WindowTilingManager::arrangeTilingOffMessage);
        return;
    }
    // All the bookkeeping comes before arrange, so the repeat action, mode and selection already
    // describe this command when the windows start to move.
    manager.setRepeatAction({WindowRepeatAction::Kind::arrange, layout.id});
    manager.setGridRotationState(std::nullopt);
    manager.setArrangementMode(kArrange);
    manager.selectLayout(layout, displayUUID);
    manager.noteRecentLayoutOnDisplay(displayUUID);
    manager.arrange(layout, displayUUID, smart, false, false);
}

}  // namespace

void WindowTilingManager::arrangeSpace(const WindowGridLayout& layout, bool mirrored, const SpaceTracker::SpaceInfo& space) {
    // The grid choice is kept even while tiling is off.
    selectLayout(layout, space.displayUUID);
    // A mirror request for a layout that cannot be mirrored is stored as false, so the flag tested
    // below never asks for an impossible mirroring.
    setGridMirrored(mirrored && layout.canMirror());
    // Only the display is passed here, so the layout and the mirror flag have to be set before
    // this call.
    saveLastGrid(space.displayUUID);
    startArrange(*this, gridMirrored_ ? layout.mirrored() : layout, space.displayUUID, true);
}

void WindowTilingManager::arrangeCurrentSpace(const WindowGridLayout& layout, const std::optional<QString>& onDisplayUUID) {
    const QList<WindowGridLayout> offered = layouts();
    // A layout that is no longer on offer, such as one deleted while a menu was open, is ignored
    // without a message.
    if (std::none_of(offered.cbegin(), offered.cend(), [&](const WindowGridLayout& l) { return l.id == layout.id; }))
        return;
    const std::optional<SpaceTracker::SpaceInfo> space = currentSpace(onDisplayUUID);
    if (!space || space->isFullscreen) {
        say(*this, QStringLiteral("Switch to a desktop Space to arrange its windows."));
        return;
    }
    // Mirroring carries over only if this Space's last grid used the same layout. With a last grid
    // of layout A, mirrored, arranging A mirrors it again, while arranging B starts unmirrored, as
    // does a Space without a key.
    bool mirrored = false;
    if (const std::optional<QString> key = spaceKey(*space, SpaceTracker::shared().allSpaces())) {
        const auto last = lastGridBySpace_.constFind(*key);
        mirrored = last != lastGridBySpace_.cend() && last->layoutID == layout.id && last->mirrored;
    }
    arrangeSpace(layout, mirrored, *space);
}

void WindowTilingManager::arrangeBuiltIn(WindowArrangement arrangement) {
    const QString id = QStringLiteral("builtin.") + rawValue(arrangement);
    // The store's layout under this id wins; the one generated from wideColumns_ is the fallback.
    const WindowGridLayout layout = this->layout(id).value_or(WindowGridLayout::builtin(arrangement, wideColumns_));
    startArrange(*this, layout, std::nullopt, false);
}

void WindowTilingManager::applySpaceWindowDefaults(const SpaceTracker::SpaceInfo& space) {
    // Only the Space now showing on its own display qualifies, and fullscreen Spaces are refused
    // even then.
    if (space.isFullscreen || SpaceTracker::shared().currentSpaceID(space.displayUUID) != space.id) {
        say(*this, QStringLiteral("Switch to this desktop Space before activating its window defaults."));
        return;
    }
    if (const std::optional<QString>& error = spaceDefaultsError()) {
        say(*this, *error);
        return;
    }
    const SpaceWindowDefaults defaults = effectiveWindowDefaults(space);
    const std::optional<WindowGridLayout> found = layout(defaults.layoutID);
    if (!found) {
        say(*this, QStringLiteral("This Space’s saved layout is no longer available. Choose another layout in its "
                                  "Windows tab."));
        return;
    }
    // Any mode other than "drag" arranges at once, after closing an open grid.
    if (defaults.mode != kArrangeDragSource) {
        closeGrid(true);
        startArrange(*this, *found, space.displayUUID, false);
        return;
    }
    // In drag mode this acts as a toggle: the same layout already open closes the grid, while a
    // different one replaces it without closing first.
    if (dropLayout_ && dropLayout_->id == found->id)
        closeGrid(true);
    else
        openGrid(*found);
}

void WindowTilingManager::activateSpaceWindowDefaults() {
    const SpaceTracker& tracker = SpaceTracker::shared();
    // The current id is matched against the full list because applySpaceWindowDefaults also needs
    // the Space's display and fullscreen flag.
    const qint64 id = tracker.currentSpaceID(std::nullopt);
    for (const SpaceTracker::SpaceInfo& space : tracker.allSpaces()) {
        if (space.id != id) continue;
        applySpaceWindowDefaults(space);
        return;
    }
    say(*this, QStringLiteral("The current Space is not available yet."));
}

}  // namespace wendlow
