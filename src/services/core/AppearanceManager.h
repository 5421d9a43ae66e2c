#pragma once

#include "platform/Platform.h"

#include <QObject>

namespace wendlow {

// True when the app's effective appearance is dark (the app's forced appearance, else the
// system's); false when it is light or unknown.
bool isDarkAppearance(const platform::Platform& platform = platform::Platform::current());

// The dark-mode state, following the system theme. A theme notification is re-checked
// 0.1 s later on the main queue; only a real change is published.
class AppearanceManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isDarkMode READ isDarkMode NOTIFY isDarkModeChanged)
public:
    // The name under which the change is announced to the rest of the app; listeners
    // connect to appearanceChanged().
    static constexpr const char* appearanceChangedNotification = "WendlowAppearanceChanged";

    static AppearanceManager& shared();
    explicit AppearanceManager(platform::Platform& platform, QObject* parent = nullptr);

    bool isDarkMode() const { return isDarkMode_; }
    // Re-reads the effective appearance; publishes and announces it when it changed.
    virtual void updateAppearance();

signals:
    void isDarkModeChanged(bool isDarkMode);
    // "WendlowAppearanceChanged": posted after every change of isDarkMode.
    void appearanceChanged();

private:
    platform::Platform& platform_;
    bool isDarkMode_ = false;
};

}  // namespace wendlow
