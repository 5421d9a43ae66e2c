// Least forms of live editing's operations that the drag gesture calls; the live editor's own
// file replaces each.

#include "services/windowlayout/WindowTilingDragController.h"

namespace wendlow {

void WindowTilingDragController::beginLiveGridEditing() {}

void WindowTilingDragController::endLiveGridEditing() {}

void WindowTilingDragController::liveEditorFollowPointer(QPointF, quint32) {}

}  // namespace wendlow
