#pragma once

class QWidget;

namespace wendlow {

// Whether nobody can see `widget`'s window although it is shown: other windows cover it
// wholly, or nothing shows our windows at all (see `SurfaceHints::isObscured`). What animates
// on its own (clips, a running border) waits meanwhile.
bool isWindowObscured(const QWidget* widget);

}  // namespace wendlow
