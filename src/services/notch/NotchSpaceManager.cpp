/*
 * Creates and shows a private Space for as long as the manager lives, and keeps the list of
 * windows in it. Adding and removing build a new list and hand it to setWindows, which works out
 * the difference and sends it to the platform. Without a private-space service the list is still
 * kept, but nothing is sent.
 */
#include "services/notch/NotchSpaceManager.h"

#include "services/core/Shared.h"

namespace wendlow {

WENDLOW_DEFINE_SHARED(NotchSpaceManager)

NotchSpaceManager::NotchSpaceManager(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {
    if (!platform_.privateSpace) return;
    identifier_ = platform_.privateSpace->create(level);
    platform_.privateSpace->show({identifier_});
}

NotchSpaceManager::~NotchSpaceManager() {
    if (!platform_.privateSpace) return;
    platform_.privateSpace->hide({identifier_});
    platform_.privateSpace->destroy(identifier_);
}

void NotchSpaceManager::setWindows(const QList<QWindow*>& windows) {
    // Duplicates are dropped here, so adding a window twice leaves the set as it was: [A, A]
    // becomes [A].
    QList<QWindow*> next;
    for (QWindow* w : windows)
        if (!next.contains(w)) next.append(w);
    QList<QWindow*> removed, added;
    for (QWindow* w : windows_)
        if (!next.contains(w)) removed.append(w);
    for (QWindow* w : next)
        if (!windows_.contains(w)) added.append(w);
    windows_ = next;
    if (!platform_.privateSpace) return;
    platform_.privateSpace->removeWindows(removed, {identifier_});
    platform_.privateSpace->addWindows(added, {identifier_});
}

void NotchSpaceManager::addWindow(QWindow* window) {
    QList<QWindow*> next = windows_;
    next.append(window);
    setWindows(next);
}

void NotchSpaceManager::removeWindow(QWindow* window) {
    QList<QWindow*> next = windows_;
    next.removeAll(window);
    setWindows(next);
}

}  // namespace wendlow

#include "moc_NotchSpaceManager.cpp"
