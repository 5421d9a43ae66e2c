#pragma once

#include "platform/Capabilities.h"

namespace wendlow::platform::sim {

// The simulated desktop offers what the desktop the services were written for offers:
// window control once permission is granted, an overview of Spaces, Spaces reordered by
// use as the Dock setting says, animated switches.
class SimCapabilities final : public Capabilities {
    Q_OBJECT
public:
    explicit SimCapabilities(QObject* parent = nullptr);
    // --- driving API --- Changes any value; raises `changed` when it differs.
    void set(const CapabilityValues& values) { setValues(values); }
    template <typename Edit>
    void edit(Edit&& change) {
        CapabilityValues v = values();
        change(v);
        setValues(v);
    }
};

}  // namespace wendlow::platform::sim
