/*
 * Answers update checks, once started, with a queued "nothing found" signal.
 */
#include "platform/LocalUpdater.h"

namespace wendlow::platform {

bool LocalUpdater::start(QString*) {
    if (started_) return true;
    // Set before emitting, so a directly connected slot already reads true.
    started_ = true;
    emit canCheckForUpdatesChanged(true);
    return true;
}

void LocalUpdater::finishCheckLater() {
    if (!started_) return;
    QMetaObject::invokeMethod(this, [this] { emit didNotFindUpdate(); }, Qt::QueuedConnection);
}

}  // namespace wendlow::platform

#include "moc_LocalUpdater.cpp"
