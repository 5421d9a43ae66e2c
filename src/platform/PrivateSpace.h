#pragma once

#include <QList>
#include <QObject>
#include <QWindow>

namespace wendlow::platform {

// A Space of this app's own that holds some of our windows above every other Space, full-
// screen ones included, and is shown on all of them. Windows join and leave it by list; the
// calls' results are not reported, as the desktop gives none worth acting on.
class PrivateSpace : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // A new private Space at `level` (higher stacks higher); its identifier.
    virtual quint64 create(int level) = 0;
    virtual void show(const QList<quint64>& spaces) = 0;
    virtual void hide(const QList<quint64>& spaces) = 0;
    virtual void destroy(quint64 space) = 0;
    virtual void addWindows(const QList<QWindow*>& windows, const QList<quint64>& spaces) = 0;
    virtual void removeWindows(const QList<QWindow*>& windows, const QList<quint64>& spaces) = 0;
};

}  // namespace wendlow::platform
