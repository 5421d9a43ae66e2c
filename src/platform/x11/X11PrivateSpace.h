#pragma once

#include "platform/PrivateSpace.h"
#include "platform/SurfaceHints.h"

#include <QPointer>

namespace wendlow::platform::x11 {

// X has no Spaces of an app's own. Windows meant for one are kept outside the window manager
// (override-redirect, through their surface spec), which shows them on every desktop and
// above full-screen windows; joining the private Space raises them above the rest.
class X11PrivateSpace final : public PrivateSpace {
    Q_OBJECT
public:
    explicit X11PrivateSpace(SurfaceHints* surfaces, QObject* parent = nullptr)
        : PrivateSpace(parent), surfaces_(surfaces) {}
    quint64 create(int) override { return ++next_; }
    void show(const QList<quint64>&) override {}
    void hide(const QList<quint64>&) override {}
    void destroy(quint64) override {}
    void addWindows(const QList<QWindow*>& windows, const QList<quint64>& spaces) override;
    void removeWindows(const QList<QWindow*>&, const QList<quint64>&) override {}

private:
    QPointer<SurfaceHints> surfaces_;
    quint64 next_ = 0;
};

}  // namespace wendlow::platform::x11
