/*
 * Each alert is kept before its answer is chosen, so shown() lists scripted and default-answered
 * alerts alike, in order.
 */
#include "platform/sim/SimAlerts.h"

namespace wendlow::platform::sim {

AlertAnswer SimAlerts::run(const Alert& alert) {
    shown_.append(alert);
    if (!answers_.isEmpty()) return answers_.takeFirst();
    return AlertAnswer{0, alert.textField.value_or(QString()), alert.secondTextField.value_or(QString())};
}

}  // namespace wendlow::platform::sim
