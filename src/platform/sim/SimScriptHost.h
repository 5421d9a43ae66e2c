#pragma once

#include "platform/MediaKeys.h"
#include "platform/ScriptHost.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace wendlow::platform::sim {

// Scripts answered from a script of outcomes: without a responder every script succeeds
// with no result. Every source run is kept.
class SimScriptHost final : public ScriptHost {
public:
    using Responder = std::function<ScriptOutcome(const QString& source)>;
    ScriptOutcome run(const QString& source) override;
    // --- driving API ---
    void setResponder(Responder r) { responder_ = std::move(r); }
    QStringList sources() const { return sources_; }

private:
    Responder responder_;
    QStringList sources_;
};

// Media keys that are only recorded; `setAvailable(false)` plays a desktop without them.
class SimMediaKeys final : public MediaKeys {
public:
    bool press(MediaKey key) override {
        if (!available_) return false;
        pressed_.append(key);
        return true;
    }
    // --- driving API ---
    void setAvailable(bool available) { available_ = available; }
    QList<MediaKey> pressed() const { return pressed_; }

private:
    bool available_ = true;
    QList<MediaKey> pressed_;
};

}  // namespace wendlow::platform::sim
