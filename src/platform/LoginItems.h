#pragma once

#include <QString>

namespace wendlow::platform {

// Launch at login of the app itself.
class LoginItems {
public:
    enum class Status { NotRegistered, Enabled, RequiresApproval, NotFound };
    virtual ~LoginItems() = default;
    virtual Status status() const = 0;
    // Registers the app to start at login. False with `*error` set on failure.
    virtual bool registerApp(QString* error) = 0;
    virtual bool unregisterApp(QString* error) = 0;
};

}  // namespace wendlow::platform
