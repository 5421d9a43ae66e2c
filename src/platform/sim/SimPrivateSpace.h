/*
 * Turns each request into an entry in a public list and does nothing else with it; only create
 * returns a result, an id from a counter.
 */
#pragma once

#include "platform/PrivateSpace.h"

#include <QPointer>
#include <QString>

namespace wendlow::platform::sim {

// Records every call, in order, so tests can check what reached the desktop.
class SimPrivateSpace final : public PrivateSpace {
    Q_OBJECT
public:
    using PrivateSpace::PrivateSpace;

    struct Call {
        QString name;  // "create", "show", "hide", "destroy", "add", "remove"
        // Filled only by "add" and "remove". These are plain pointers, so once a window is
        // destroyed its entry must not be dereferenced.
        QList<QWindow*> windows;
        // For "create" this holds the id just handed out.
        QList<quint64> spaces;
        // Set by "create" alone; 0 in other entries says nothing.
        int level = 0;
    };

    quint64 create(int level) override;
    void show(const QList<quint64>& spaces) override { calls.append({QStringLiteral("show"), {}, spaces}); }
    void hide(const QList<quint64>& spaces) override { calls.append({QStringLiteral("hide"), {}, spaces}); }
    void destroy(quint64 space) override { calls.append({QStringLiteral("destroy"), {}, {space}}); }
    void addWindows(const QList<QWindow*>& windows, const QList<quint64>& spaces) override {
        calls.append({QStringLiteral("add"), windows, spaces});
    }
    void removeWindows(const QList<QWindow*>& windows, const QList<quint64>& spaces) override {
        calls.append({QStringLiteral("remove"), windows, spaces});
    }

    QList<Call> calls;

private:
    quint64 next_ = 1000;
};

}  // namespace wendlow::platform::sim
