#pragma once

#include "platform/DesktopSettings.h"

#include <QDBusConnection>
#include <QObject>

#include <memory>
#include <optional>

namespace wendlow::platform::x11 {

// The desktop settings, with notification banners also held back through the notification
// server's own inhibition (org.freedesktop.Notifications Inhibit/UnInhibit, offered by
// Plasma and others) where the command-line tools have no setting for it. The inhibition
// lasts until it is lifted or this app's bus connection ends.
class X11NotificationInhibit final : public QObject, public DesktopSettings {
public:
    // Without a bus (none given, or not yet: setBus) only the tools are offered.
    explicit X11NotificationInhibit(DesktopSettings* tools, QDBusConnection bus = QDBusConnection(QString()));
    // The bus the notification server is asked on, given before the probe.
    void setBus(QDBusConnection bus) { bus_ = std::move(bus); }

    // Asks the notification server whether it can inhibit; `done` runs once it has answered.
    void probe(std::function<void()> done = {});

    bool offers(DesktopSetting setting) const override;
    void read(DesktopSetting setting, std::function<void(std::optional<DesktopValue>)> done) override;
    void write(DesktopSetting setting, bool on, std::function<void(const QString& error)> done) override;
    void restore(DesktopSetting setting, const DesktopValue& value,
                 std::function<void(const QString& error)> done) override;

private:
    bool inhibits(DesktopSetting setting) const;

    DesktopSettings* tools_;
    QDBusConnection bus_;
    bool serverInhibits_ = false;
    std::optional<uint> cookie_;  // the inhibition this app holds
};

}  // namespace wendlow::platform::x11
