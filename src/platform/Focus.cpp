/*
 * Answers focus queries straight from Qt and, once followQtFocus has run, relays Qt's two change
 * signals; holdsBackLoss is asked only about losses, so a gain is passed on at once.
 */
#include "platform/Focus.h"

#include <QGuiApplication>

namespace wendlow::platform {

QWindow* Focus::keyWindow() const { return qGuiApp ? QGuiApplication::focusWindow() : nullptr; }

bool Focus::isAppActive() const {
    return qGuiApp && QGuiApplication::applicationState() == Qt::ApplicationActive;
}

// Call it once, after the application object exists: a second call would connect again and emit
// every change twice.
void Focus::followQtFocus() {
    if (!qGuiApp) return;
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        if (!window && holdsBackLoss()) return;
        emit keyWindowChanged(window);
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        const bool active = state == Qt::ApplicationActive;
        if (!active && holdsBackLoss()) return;
        emit appActiveChanged(active);
    });
}

}  // namespace wendlow::platform

#include "moc_Focus.cpp"
