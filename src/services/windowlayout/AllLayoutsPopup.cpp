/*
 * Opens, watches and closes a single popup panel that lists the window layouts. show() gets the
 * panel from the maker function and subscribes to global button presses; a left or right press
 * goes to dismissIfOutside, which calls close() unless it hit the panel or the pointer is on the
 * anchor. choose() closes first, then hands a layout other than the current one to the chooser or
 * the drag controller. A null panel_ means closed, and opening and closing both emit openChanged.
 */
#include "services/windowlayout/AllLayoutsPopup.h"

#include "services/core/Shared.h"
#include "services/windowlayout/GridToolbarRules.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(AllLayoutsPopup)

AllLayoutsPopup::AllLayoutsPopup(platform::Platform& platform, QObject* parent) : QObject(parent), platform_(platform) {}

AllLayoutsPopup::~AllLayoutsPopup() { close(); }

QString AllLayoutsPopup::currentLayoutID() {
    const WindowTilingManager& tiling = WindowTilingManager::shared();
    if (tiling.dropLayout()) return tiling.dropLayout()->id;
    return tiling.currentLayout().id;
}

void AllLayoutsPopup::show(const std::optional<QRectF>& visibleFrame, const QRectF& anchor) {
    close();
    const QList<WindowGridLayout> layouts = allLayoutsPopupOrder(WindowTilingManager::shared().layouts());
    const QRectF frame = allLayoutsPopupFrame(anchor, int(layouts.size()), visibleFrame.value_or(QRectF()));
    anchor_ = anchor;
    if (maker_) panel_ = maker_(frame, layouts);
    // Without a maker, or if it returns none, the popup stays closed: no click watch and no
    // signal.
    if (!panel_) return;
    if (platform_.globalInput) {
        clickWatch_ = platform_.globalInput->subscribe(
            platform::InputKind::ButtonDown,
            [this](const platform::GlobalInputEvent& event) {
                if (event.button != platform::MouseButton::Left && event.button != platform::MouseButton::Right) return;
                dismissIfOutside(event.ownWindow.data());
            },
            this);
    }
    emit openChanged();
}

void AllLayoutsPopup::close() {
    if (!panel_) return;
    if (clickWatch_ && platform_.globalInput) platform_.globalInput->unsubscribe(clickWatch_);
    clickWatch_ = 0;
    // release() empties panel_ before the call, since the panel deletes itself; a close() that
    // comes back during dismiss() finds nothing open.
    panel_.release()->dismiss();
    emit openChanged();
}

void AllLayoutsPopup::dismissIfOutside(const QWindow* eventWindow) {
    if (!panel_) return;
    if (eventWindow && eventWindow == panel_->nativeWindow()) return;
    // The pointer now rather than the event's place: the "All" button answers its own click.
    const QPointF pointer = platform_.input ? platform_.input->mouseLocation() : QPointF();
    if (anchor_.contains(pointer)) return;
    close();
}

void AllLayoutsPopup::choose(const WindowGridLayout& layout) {
    close();
    if (layout.id == currentLayoutID()) return;
    if (chooser_)
        chooser_(layout);
    else
        WindowTilingDragController::shared().selectLayout(layout);
}

}  // namespace wendlow

#include "moc_AllLayoutsPopup.cpp"
