#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace wendlow::platform {

// Facts about the system and the app's own bundle.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    // The OS's human-readable version string ("Debian GNU/Linux 12 (bookworm)").
    virtual QString osVersionString() const = 0;
    // The OS's major version number as the platform layer reports it (macOS numbering
    // where the host has it; on Linux the value the backend chooses, see the docs).
    virtual int osMajorVersion() const = 0;
    // The app's short version ("CFBundleShortVersionString") and build ("CFBundleVersion");
    // none when missing.
    virtual std::optional<QString> appVersion() const = 0;
    virtual std::optional<QString> buildVersion() const = 0;
    virtual QString hardwareModel() const = 0;
    virtual QDateTime bootTime() const = 0;
    // The preferences of the app's former sandbox container, read once by the migration;
    // none when there is no such file or it cannot be read.
    virtual std::optional<QVariantMap> legacyContainerPreferences() const = 0;
};

}  // namespace wendlow::platform
