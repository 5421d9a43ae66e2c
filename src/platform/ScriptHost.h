#pragma once

#include <QString>

#include <optional>

namespace wendlow::platform {

// What running a script of the desktop's own scripting language gave.
struct ScriptOutcome {
    // False when no script could be made from the source at all (nothing else is set).
    bool created = true;
    bool succeeded = false;
    // On success: whether the script returned a value, and its text when it has one.
    bool hasResult = false;
    std::optional<QString> resultText;
    // On failure (compile errors included): the error's number and brief message, each
    // none when the host gives none.
    std::optional<qint64> errorNumber;
    std::optional<QString> errorMessage;
};

// Runs scripts that control other apps. `run` blocks until the script has finished; call it
// on the main queue only.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual ScriptOutcome run(const QString& source) = 0;
};

// Where no such language exists: every script fails with this message and no number.
class UnavailableScriptHost final : public ScriptHost {
public:
    static QString message() { return QStringLiteral("not available on this system"); }
    ScriptOutcome run(const QString&) override {
        ScriptOutcome o;
        o.errorMessage = message();
        return o;
    }
};

}  // namespace wendlow::platform
