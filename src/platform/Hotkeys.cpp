#include "platform/Hotkeys.h"

namespace wendlow::platform {

int Hotkeys::installHandler(quint32 signature, Handler handler, bool releases) {
    if (!handler) return HotkeyStatus::ParamError;
    owners_.insert(signature, {std::move(handler), releases});
    return HotkeyStatus::NoError;
}

void Hotkeys::removeHandler(quint32 signature) { owners_.remove(signature); }

int Hotkeys::dispatch(const HotkeyEvent& event) const {
    const auto it = owners_.constFind(event.signature);
    if (it == owners_.cend() || (!event.pressed && !it->releases)) return HotkeyStatus::EventNotHandled;
    // A copy: the handler may replace or remove itself while it runs.
    const Handler handler = it->handler;
    return handler(event);
}

}  // namespace wendlow::platform

#include "moc_Hotkeys.cpp"
