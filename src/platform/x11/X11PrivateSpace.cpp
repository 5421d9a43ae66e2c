/*
 * Raises the windows that join a private Space: the surface hints restack first, then each visible
 * window is raised in turn.
 */
#include "platform/x11/X11PrivateSpace.h"

namespace wendlow::platform::x11 {

void X11PrivateSpace::addWindows(const QList<QWindow*>& windows, const QList<quint64>&) {
    if (windows.isEmpty()) return;
    if (surfaces_) surfaces_->restack();
    for (QWindow* w : windows)
        if (w && w->isVisible()) w->raise();
}

}  // namespace wendlow::platform::x11

#include "moc_X11PrivateSpace.cpp"
