/*
 * Keeps the latest capability values, storing them before the signal so slots read the new ones.
 */
#include "platform/Capabilities.h"

namespace wendlow::platform {

void Capabilities::setValues(const CapabilityValues& values) {
    if (values == values_) return;
    values_ = values;
    emit changed();
}

}  // namespace wendlow::platform

#include "moc_Capabilities.cpp"
