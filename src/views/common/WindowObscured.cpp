/*
 * Asks the platform's surface hints about the widget's top-level window, and answers false when
 * the widget, platform, hints or window handle is absent.
 */
#include "views/common/WindowObscured.h"

#include "platform/Platform.h"
#include "platform/SurfaceHints.h"

#include <QWidget>

namespace wendlow {

bool isWindowObscured(const QWidget* widget) {
    if (!widget || !platform::Platform::hasCurrent()) return false;
    const platform::SurfaceHints* surfaces = platform::Platform::current().surfaces;
    const QWidget* top = widget->window();
    return surfaces && top->windowHandle() && surfaces->isObscured(top->windowHandle());
}

}  // namespace wendlow
