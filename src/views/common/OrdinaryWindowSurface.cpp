#include "views/common/OrdinaryWindowSurface.h"

#include "platform/FreedMemory.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace wendlow {

namespace {

// Ordinary windows keep the app regular; popups, tool windows, tooltips and our panels and
// bars (anything whose surface is not a normal window at the normal level) do not.
bool isOrdinaryWindow(const QWidget* widget, const platform::Platform& platform) {
    if (!widget->isWindow() || !widget->isVisible()) return false;
    const Qt::WindowType type = widget->windowType();
    if (type != Qt::Window && type != Qt::Dialog) return false;
    if (widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return false;
    if (platform.surfaces && widget->windowHandle()) {
        if (const std::optional<platform::SurfaceSpec> spec = platform.surfaces->specOf(widget->windowHandle()))
            return spec->kind == platform::SurfaceKind::Normal && spec->level == platform::WindowLevel::Normal;
    }
    return true;
}

}  // namespace

void restoreAccessoryPolicyIfNoWindows(platform::Platform& platform) {
    if (!platform.workspace) return;
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    if (std::any_of(windows.cbegin(), windows.cend(), [&](const QWidget* w) { return isOrdinaryWindow(w, platform); }))
        return;
    platform.workspace->setActivationPolicy(platform::ActivationPolicy::Accessory);
}

void letGoOfClosedWindow(QWidget* window) {
    if (!window) return;
    // Once, however many windows go in the same turn.
    static bool trimQueued = false;
    QObject::connect(window, &QObject::destroyed, [] {
        if (trimQueued) return;
        trimQueued = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                trimQueued = false;
                platform::returnFreedMemory();
            },
            Qt::QueuedConnection);
    });
    window->deleteLater();
}

}  // namespace wendlow
