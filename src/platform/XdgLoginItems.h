#pragma once

#include "platform/LoginItems.h"

#include <QString>

namespace wendlow::platform {

// Launch at login on a freedesktop desktop: an autostart entry "wendlow.desktop" in the
// user's autostart folder that starts the running executable. The entry is written
// atomically; its presence is the status.
class XdgLoginItems final : public LoginItems {
public:
    XdgLoginItems(QString autostartFolder, QString executablePath);

    // Enabled while our entry exists, starts this executable and is not switched off
    // ("Hidden" or "X-GNOME-Autostart-enabled=false", as session settings do); NotFound
    // when the running executable is unknown; NotRegistered otherwise.
    Status status() const override;
    bool registerApp(QString* error) override;
    // Removes the entry; succeeds when there is none.
    bool unregisterApp(QString* error) override;

    QString entryPath() const;
    // The entry's text for this executable.
    QByteArray entryContents() const;
    // The "Exec" value that starts `executable` (quoted and escaped for the entry format).
    static QString execValue(const QString& executable);

private:
    QString folder_;
    QString executable_;
};

}  // namespace wendlow::platform
