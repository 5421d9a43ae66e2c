#pragma once

#include <QObject>

namespace wendlow::platform {

enum class AppAppearance { System, Light, Dark };

// Light and dark appearance of the system and of this app.
class Appearance : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // True when the app's effective appearance is dark: the forced one when the app forces
    // light or dark, else the system's.
    bool effectiveAppearanceIsDark() const {
        switch (appAppearance()) {
        case AppAppearance::Light:
            return false;
        case AppAppearance::Dark:
            return true;
        case AppAppearance::System:
            break;
        }
        return systemIsDark();
    }
    virtual bool systemIsDark() const = 0;
    // The app's own appearance (its windows follow it).
    virtual void setAppAppearance(AppAppearance appearance) = 0;
    virtual AppAppearance appAppearance() const = 0;
    virtual bool reduceMotion() const = 0;
signals:
    // The system theme changed (the system-wide theme notification).
    void themeChanged();
};

}  // namespace wendlow::platform
