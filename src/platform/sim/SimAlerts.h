#pragma once

#include "platform/Alerts.h"

#include <QList>

namespace wendlow::platform::sim {

// Alerts answered from a script: each alert takes the next scripted answer, or the first
// button (with the field's text unchanged) when none is left. Every alert shown is kept.
class SimAlerts final : public Alerts {
public:
    AlertAnswer run(const Alert& alert) override;
    // --- driving API ---
    void scriptAnswers(const QList<AlertAnswer>& answers) { answers_ = answers; }
    QList<Alert> shown() const { return shown_; }
    void clearShown() { shown_.clear(); }

private:
    QList<AlertAnswer> answers_;
    QList<Alert> shown_;
};

}  // namespace wendlow::platform::sim
