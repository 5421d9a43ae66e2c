#pragma once

#include "platform/Platform.h"

#include <QList>
#include <QObject>
#include <QWindow>

namespace wendlow {

// The private Space that holds the notch and top-bar panels above every other Space.
// `windows` is the set of our windows in it; every change of the set reaches the desktop
// as the windows that left, then the windows that joined (each list sent, empty or not).
class NotchSpaceManager : public QObject {
    Q_OBJECT
public:
    static NotchSpaceManager& shared();
    explicit NotchSpaceManager(platform::Platform& platform, QObject* parent = nullptr);
    ~NotchSpaceManager() override;

    static constexpr int level = 2147483647;

    quint64 identifier() const { return identifier_; }
    const QList<QWindow*>& windows() const { return windows_; }
    void setWindows(const QList<QWindow*>& windows);
    virtual void addWindow(QWindow* window);
    void removeWindow(QWindow* window);

private:
    platform::Platform& platform_;
    quint64 identifier_ = 0;
    QList<QWindow*> windows_;
};

}  // namespace wendlow
