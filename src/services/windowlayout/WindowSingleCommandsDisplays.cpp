// Moving windows between displays, and putting placed windows back after the screens changed.

#include "services/layoutmodel/GridGeometry.h"
#include "services/arrangement/WindowTilingEngine.h"
#include "services/windowlayout/WindowSingleCommands.h"
#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

// Steps through `currentDisplays` in list order and wraps at both ends. Everything that can rule
// the move out (no target, one display, no partner) is settled before the first window moves. A
// swap is two placements in a row, with the old frames kept so that a refused second one can be
// undone.
Async<void> WindowSingleCommands::moveWindowToOtherDisplay(int direction, bool swap) {
    const std::optional<WindowPlacements::TargetWindow> target = co_await manager_.targetWindow();
    if (!target) co_return;
    const TileWindow window = target->window;
    const QRectF windowFrame = window.frame;
    const LayoutDisplay source = target->display;

    const QList<LayoutDisplay> displays = LayoutDisplay::currentDisplays(*platform_.screens);
    qsizetype index = -1;
    for (qsizetype i = 0; i < displays.size() && index < 0; ++i)
        if (displays[i].uuid == source.uuid) index = i;
    if (displays.size() < 2 || index < 0) {
        manager_.setMessage(needAnotherDisplayMessage);
        co_return;
    }
    const qsizetype count = displays.size();
    // The second `+ count` keeps a negative remainder out of the index: with 3 displays, index 0
    // and direction -1, -1 % 3 is -1, then -1 + 3 gives 2, the last display.
    const LayoutDisplay destination = displays[((index + direction) % count + count) % count];
    if (destination.uuid == source.uuid) co_return;
    const QRectF from = source.visibleFrame.rect(), to = destination.visibleFrame.rect();

    std::optional<TileWindow> partner;
    if (swap) {
        // Looked up before the window moves; afterwards the moved window itself could be found on
        // the destination. The first match in the engine's order is taken.
        const QList<TileWindow> visible = co_await manager_.engine().visibleWindows();
        for (const TileWindow& w : visible) {
            const std::optional<LayoutDisplay> best = LayoutDisplay::bestDisplay(w.frame, displays);
            const std::optional<QString> bestID = best ? best->uuid : std::nullopt;
            if (bestID == destination.uuid) {
                partner = w;
                break;
            }
        }
        if (!partner) {
            manager_.setMessage(noSwapPartnerMessage);
            co_return;
        }
    }

    if (!co_await manager_.place(window, mapFrame(windowFrame, from, to), destination, true, false, false)) co_return;
    if (!partner) {
        manager_.placements().clearSnapCycle();
        manager_.setMessage(QStringLiteral("Moved to ") + destination.localizedName + QStringLiteral("."));
        co_return;
    }
    const QRectF partnerFrame = partner->frame;
    if (co_await manager_.place(*partner, mapFrame(partnerFrame, to, from), source, true, false, false)) {
        manager_.placements().clearSnapCycle();
        manager_.setMessage(displaysSwappedMessage);
        co_return;
    }
    // Straight through the mover: a roll-back is not a tiling placement to remember.
    const bool windowBack = co_await manager_.engine().apply(window, windowFrame, false);
    // Tried even when the first roll-back was refused, so one stuck window does not keep the other
    // from going home. The message claims a roll-back only when both succeeded.
    const bool partnerBack = co_await manager_.engine().apply(*partner, partnerFrame, false);
    manager_.placements().removeIntent(window.id);
    manager_.placements().removeIntent(partner->id);
    manager_.setMessage(windowBack && partnerBack ? displaySwapRolledBackMessage : displaySwapRollbackRefusedMessage);
}

Async<void> WindowSingleCommands::reapplyPlacementIntents() {
    const QList<TileWindow> visible = co_await manager_.engine().visibleWindows();
    const QList<LayoutDisplay> displays = LayoutDisplay::currentDisplays(*platform_.screens);
    QHash<quint32, TileWindow> byID;
    for (const TileWindow& w : visible) byID.insert(w.id, w);
    // A copy, because `place` suspends inside the loop and the live intents may change meanwhile;
    // the iterators stay valid on the snapshot.
    const QHash<quint32, WindowPlacements::PlacementIntent> snapshot = manager_.placements().intents();
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
        const auto found = byID.constFind(it.key());
        // The id alone is not enough: the same window id with another element is not the window
        // that was placed.
        if (found == byID.cend() || found->element != it->window.element) continue;
        const LayoutDisplay* display = nullptr;
        for (const LayoutDisplay& d : displays)
            if (d.uuid && *d.uuid == it->displayUUID) {
                display = &d;
                break;
            }
        if (!display) continue;
        const QRectF work = display->visibleFrame.rect();
        // An unchanged work area leaves its windows nothing to be mapped to.
        if (work == it->visibleFrame) continue;
        const QRectF now = found->frame;
        // The clamped frame counts too, since a window pushed inside the smaller work area was not
        // moved by the user. A window matching neither frame stays where it is.
        if (frameMatches(now, it->frame) || frameMatches(now, clampFrame(it->frame, work)))
            (void)co_await manager_.place(*found, mapFrame(it->frame, it->visibleFrame, work), *display, true, false, false);
    }
    // This method does not take `busy` itself. No early return comes before this line, so the flag
    // is also released when no window qualified.
    manager_.setBusy(false);
}

}  // namespace wendlow
