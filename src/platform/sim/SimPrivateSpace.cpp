/*
 * Hands out increasing space ids, the first being 1001, and records each creation.
 */
#include "platform/sim/SimPrivateSpace.h"

namespace wendlow::platform::sim {

quint64 SimPrivateSpace::create(int level) {
    const quint64 id = ++next_;
    calls.append({QStringLiteral("create"), {}, {id}, level});
    return id;
}

}  // namespace wendlow::platform::sim

#include "moc_SimPrivateSpace.cpp"
