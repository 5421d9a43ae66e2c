#include "platform/Focus.h"

#include <QGuiApplication>

namespace wendlow::platform {

QWindow* Focus::keyWindow() const { return qGuiApp ? QGuiApplication::focusWindow() : nullptr; }

bool Focus::isAppActive() const {
    return qGuiApp && QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void Focus::followQtFocus() {
    if (!qGuiApp) return;
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &Focus::keyWindowChanged);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { emit appActiveChanged(state == Qt::ApplicationActive); });
}

}  // namespace wendlow::platform

#include "moc_Focus.cpp"
