#pragma once

#include <QByteArray>
#include <QString>

namespace wendlow::platform::x11 {

// A client window's WM_CLASS, "instance\0class\0", as every reader takes it. Some older
// toolkits and scripts set one part only: that part then names the class too.
struct X11WindowClass {
    QString instance;
    QString windowClass;

    static X11WindowClass parse(const QByteArray& wmClass);
};

}  // namespace wendlow::platform::x11
