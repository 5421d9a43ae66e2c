#include "platform/GlobalInputMonitor.h"

#include <QGuiApplication>

#include <algorithm>

namespace wendlow::platform {

GlobalInputMonitor::~GlobalInputMonitor() = default;

GlobalInputMonitor::SubscriptionId GlobalInputMonitor::subscribe(InputKinds kinds, Handler handler,
                                                                 QObject* context) {
    kinds &= InputKind::All;
    if (!kinds || !handler) return 0;
    const SubscriptionId id = nextId_++;
    subs_.push_back({id, kinds, std::move(handler), context, context != nullptr});
    if (context) connect(context, &QObject::destroyed, this, [this, id] { unsubscribe(id); });
    update();
    return id;
}

void GlobalInputMonitor::unsubscribe(SubscriptionId id) {
    const auto it = std::find_if(subs_.begin(), subs_.end(), [id](const Subscription& s) { return s.id == id; });
    if (it == subs_.end()) return;
    subs_.erase(it);
    update();
}

void GlobalInputMonitor::update() {
    InputKinds kinds = 0;
    for (const Subscription& s : subs_)
        if (!s.hasContext || s.context) kinds |= s.kinds;
    if (kinds == active_) return;
    active_ = kinds;
    // A handler that swaps its subscription for another reaches the backend once, after the
    // delivery: the backend never stops listening, for a moment, to kinds wanted before and
    // after (it would lose the events of that moment).
    if (!delivering_) applyListening();
}

void GlobalInputMonitor::applyListening() {
    if (active_ == listened_) return;
    listened_ = active_;
    listenTo(active_);
}

void GlobalInputMonitor::deliver(GlobalInputEvent& event) {
    if (!(active_ & event.kind)) return;
    constexpr quint32 pointerKinds =
        InputKind::ButtonDown | InputKind::ButtonUp | InputKind::Motion | InputKind::DragMotion;
    if ((event.kind & pointerKinds) && !event.ownWindow && qGuiApp)
        event.ownWindow = QGuiApplication::topLevelAt(event.location.toPoint());
    // A handler may subscribe or unsubscribe others: walk the ids of this moment.
    std::vector<SubscriptionId> ids;
    ids.reserve(subs_.size());
    for (const Subscription& s : subs_)
        if (s.kinds & event.kind) ids.push_back(s.id);
    ++delivering_;
    for (SubscriptionId id : ids) {
        const auto it = std::find_if(subs_.begin(), subs_.end(), [id](const Subscription& s) { return s.id == id; });
        if (it == subs_.end() || (it->hasContext && !it->context)) continue;
        const Handler handler = it->handler;  // the handler may unsubscribe itself
        handler(event);
    }
    if (--delivering_ == 0) applyListening();
}

}  // namespace wendlow::platform

#include "moc_GlobalInputMonitor.cpp"
