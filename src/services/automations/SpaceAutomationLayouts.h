#pragma once

#include "services/layoutmodel/WindowGridLayout.h"

#include <QList>

namespace wendlow {

class WindowTilingManager;

// The layouts on offer with the user's own first and the built-in ones ("builtin." ids)
// after them, each group in its order: the order of the automation editor's layout picker
// and the per-Space layout lists.
QList<WindowGridLayout> layoutsUserFirst(const QList<WindowGridLayout>& layouts);
QList<WindowGridLayout> layoutsUserFirst(const WindowTilingManager& from);

}  // namespace wendlow
