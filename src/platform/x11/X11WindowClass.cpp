/*
 * Splits raw WM_CLASS bytes at their zeros into instance and class names.
 */
#include "platform/x11/X11WindowClass.h"

#include <QList>

namespace wendlow::platform::x11 {

X11WindowClass X11WindowClass::parse(const QByteArray& wmClass) {
    const QList<QByteArray> parts = wmClass.split('\0');
    X11WindowClass c;
    c.instance = QString::fromUtf8(parts.value(0));
    // For "xterm" alone the list has one part, and value(1) gives empty rather than asserting.
    c.windowClass = QString::fromUtf8(parts.value(1));
    if (c.windowClass.isEmpty()) c.windowClass = c.instance;
    return c;
}

}  // namespace wendlow::platform::x11
