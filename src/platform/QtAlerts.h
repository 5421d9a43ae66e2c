#pragma once

#include "platform/Alerts.h"

namespace wendlow::platform {

// Alerts as Qt message boxes, with a line edit below the text when the alert asks for one.
class QtAlerts final : public Alerts {
public:
    AlertAnswer run(const Alert& alert) override;
};

}  // namespace wendlow::platform
