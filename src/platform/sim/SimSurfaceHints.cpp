/*
 * Plays a window manager for the application's own windows. Applying a spec, mapping or restacking
 * rebuilds stacking_ from the level order, and publish() then hands the visible windows to the
 * simulated window server. Show, move, resize and hide events publish again without touching
 * stacking_.
 */
#include "platform/sim/SimSurfaceHints.h"

#include "platform/WindowServer.h"
#include "platform/sim/SimWindowServer.h"

#include <QCoreApplication>
#include <QEvent>

namespace wendlow::platform::sim {

void SimSurfaceHints::apply(QWindow* window, const SurfaceSpec& spec) {
    if (!remember(window, spec)) return;
    applyQtFlags(window, spec);
    if (window->isVisible()) restack();
}

bool SimSurfaceHints::putPixels(QWindow* window, const QImage& pixels, QPoint at, const QRegion& region) {
    if (!takesPuts_ || !window) return false;
    // The deep copy keeps the record unchanged when the caller goes on painting into its own
    // buffer.
    puts_.append({window, pixels.copy(), at, region});
    return true;
}

void SimSurfaceHints::restack() {
    stacking_.clear();
    for (QWindow* w : levelOrder()) stacking_.append(w);
    publish();
}

bool SimSurfaceHints::eventFilter(QObject* watched, QEvent* event) {
    const bool handled = SurfaceHints::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        publish();
        break;
    case QEvent::Hide:
        // The hidden window is named explicitly so that it is left out whatever isVisible() says
        // at this moment.
        publish(qobject_cast<QWindow*>(watched));
        break;
    default:
        break;
    }
    return handled;
}

void SimSurfaceHints::publish(const QWindow* leaving) {
    if (!windowServer_) return;
    QList<SimWindow> own;
    const QList<QWindow*> order = levelOrder();
    // Walked backwards because the level order runs bottom to top and the server's list front to
    // back.
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        QWindow* w = *it;
        if (w == leaving || !w->isVisible()) continue;
        SimWindow s;
        s.number = qint64(w->winId());
        s.pid = QCoreApplication::applicationPid();
        s.layer = specOf(w) ? specOf(w)->level : 0;
        s.bounds = w->frameGeometry();
        s.title = w->title();
        s.ownerName = QStringLiteral("Wendlow");
        own.append(s);
    }
    windowServer_->setOwnWindows(own);
}

QList<QWindow*> SimSurfaceHints::stackingOrder() const {
    QList<QWindow*> order;
    // The QPointer reads as null once its window is destroyed, so stale entries drop out here.
    for (const QPointer<QWindow>& w : stacking_)
        if (w && w->isVisible()) order.append(w);
    return order;
}

}  // namespace wendlow::platform::sim

#include "moc_SimSurfaceHints.cpp"
