/*
 * Records each script's source, then returns the responder's outcome or a plain success.
 */
#include "platform/sim/SimScriptHost.h"

namespace wendlow::platform::sim {

ScriptOutcome SimScriptHost::run(const QString& source) {
    sources_.append(source);
    if (responder_) return responder_(source);
    ScriptOutcome o;
    o.succeeded = true;
    return o;
}

}  // namespace wendlow::platform::sim
