#include "platform/sim/SimSurfaceHints.h"

namespace wendlow::platform::sim {

void SimSurfaceHints::apply(QWindow* window, const SurfaceSpec& spec) {
    if (!remember(window, spec)) return;
    applyQtFlags(window, spec);
    if (window->isVisible()) restack();
}

void SimSurfaceHints::restack() {
    stacking_.clear();
    for (QWindow* w : levelOrder()) stacking_.append(w);
}

QList<QWindow*> SimSurfaceHints::stackingOrder() const {
    QList<QWindow*> order;
    for (const QPointer<QWindow>& w : stacking_)
        if (w && w->isVisible()) order.append(w);
    return order;
}

}  // namespace wendlow::platform::sim
