#include "platform/sim/SimFocus.h"

#include "platform/sim/SimWindowServer.h"

namespace wendlow::platform::sim {

SimFocus::SimFocus(SimWindowServer* windowServer, QObject* parent) : Focus(parent), windowServer_(windowServer) {}

void SimFocus::userFocuses(qint64 windowNumber, quint32 time) {
    ours_ = nullptr;
    other_ = windowNumber;
    userTime_ = std::max(userTime_, time);
    serverTime_ = std::max(serverTime_, time);
}

bool SimFocus::accept(quint32* timestamp) {
    if (*timestamp == 0) *timestamp = serverTime_;
    serverTime_ = std::max(serverTime_, *timestamp);
    times_.append(*timestamp);
    if (*timestamp < userTime_) return false;
    userTime_ = *timestamp;
    return true;
}

bool SimFocus::makeKey(QWindow* window, quint32 timestamp) {
    if (!window || !window->isVisible() || (window->flags() & Qt::WindowDoesNotAcceptFocus)) return false;
    if (!accept(&timestamp)) return false;
    if (!ours_ && other_ && windowServer_->window(other_)) remembered_ = other_;
    ours_ = window;
    return true;
}

bool SimFocus::handBack(quint32 timestamp) {
    const qint64 target = remembered_;
    remembered_ = 0;
    if (!target || !windowServer_->window(target)) return false;
    if (!accept(&timestamp)) return false;
    ours_ = nullptr;
    other_ = target;
    return true;
}

}  // namespace wendlow::platform::sim
