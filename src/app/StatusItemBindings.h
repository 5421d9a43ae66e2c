#pragma once

#include "platform/Platform.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace wendlow {
class MenuBarController;
class SettingsManager;
}  // namespace wendlow

namespace wendlow::app {

// Keeps the menu-bar item in step with what it shows: the current Space and display, the
// settings, the pomodoro timer, the appearance, screens, the frontmost app and running
// automations. Each source is connected once, at start-up, for the life of the process.
class StatusItemBindings : public QObject {
    Q_OBJECT
public:
    using SettingsSignal = void (SettingsManager::*)();

    StatusItemBindings(platform::Platform& platform, MenuBarController& menuBar, QObject* parent = nullptr);

    // Everything but the running automations, in start-up order.
    void bindSources();
    // The icon pulse while automations run.
    void bindIconPulse();

    // The settings store's change signals that redraw the item, by name.
    static QList<SettingsSignal> settingsSignals();

private:
    void settingsWillChange();

    platform::Platform& platform_;
    MenuBarController& menuBar_;
    std::optional<int> lastSpaceIndex_;
    std::optional<QString> lastDisplayUUID_;
    platform::Scheduler::TimerId settingsDebounce_ = 0;
};

}  // namespace wendlow::app
