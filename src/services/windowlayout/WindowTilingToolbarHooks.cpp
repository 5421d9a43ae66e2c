/*
 * Passes the grid's state changes and keys on to the shared all-layouts popup, grid tour and side
 * tray. It holds no state beyond the platform reference, so each call asks afresh whether the grid
 * is open or the tour active. The key methods return true once the tour has consumed the key.
 */
#include "services/windowlayout/AllLayoutsPopup.h"
#include "services/windowlayout/GridTour.h"
#include "services/windowlayout/WindowTrayPort.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/windowlayout/WindowTilingToolbarHooks.h"

namespace wendlow {

const QString WindowTilingToolbarHooks::sidebarRememberedKey = QStringLiteral("tiling.sidebarRemembered");

namespace {
constexpr quint16 kReturn = 36;
constexpr quint16 kKeypadEnter = 76;
constexpr quint32 kShift = 0x200, kControl = 0x1000, kOption = 0x800, kCommand = 0x100;
}  // namespace

WindowTilingToolbarHooks::WindowTilingToolbarHooks(platform::Platform& platform) : platform_(platform) {}

void WindowTilingToolbarHooks::toolbarGridStateChanged() {
    AllLayoutsPopup::shared().close();
    GridTour& tour = GridTour::shared();
    if (!tilingGridIsOpen()) {
        tour.forgetToolbars();
        return;
    }
    tour.startIfUnseen();
    // A missing defaults or capabilities service counts as no, and the tray then stays closed.
    const bool remembered = platform_.defaults && platform_.defaults->standard().boolValue(sidebarRememberedKey, false);
    const bool canCapture = platform_.capabilities && platform_.capabilities->canCaptureWindows();
    if (remembered && !WindowTrayPort::shared().active() && canCapture)
        platform_.scheduler->post([this] { reopenRememberedSideTray(); }, this);
}

bool WindowTilingToolbarHooks::tourTakesLayoutStep(int by) {
    GridTour& tour = GridTour::shared();
    if (!tour.active()) return false;
    // A step of 0 would page back, since the test is for positive values.
    if (by > 0)
        tour.advance();
    else
        tour.back();
    return true;
}

bool WindowTilingToolbarHooks::tourTakesReturn(quint16 keyCode, quint32 modifiers, bool keyDown, bool isRepeat) {
    if (!GridTour::shared().active()) return false;
    if (keyCode != kReturn && keyCode != kKeypadEnter) return false;
    // Bits outside these four are ignored, so a key carrying them still counts as plain.
    if (modifiers & (kShift | kControl | kOption | kCommand)) return false;
    if (keyDown && !isRepeat) platform_.scheduler->post([] { GridTour::shared().advance(); }, this);
    return true;
}

bool WindowTilingToolbarHooks::tourTakesEscape() {
    GridTour& tour = GridTour::shared();
    if (!tour.active()) return false;
    tour.finish();
    return true;
}

void WindowTilingToolbarHooks::reopenRememberedSideTray() {
    // Tested again because this runs from a posted call, before which the grid may have closed or
    // the tray opened.
    if (!tilingGridIsOpen() || WindowTrayPort::shared().active()) return;
    WindowTilingManager::shared().openSideTray();
}

}  // namespace wendlow
