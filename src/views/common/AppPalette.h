#pragma once

#include <QPalette>

namespace wendlow {

// The app-wide Qt palette, so standard buttons, fields and texts follow the app's light or
// dark appearance. Custom views keep their own colours; this covers the stock widgets.
class AppPalette {
public:
    // The palette of standard widgets in dark or light.
    static QPalette palette(bool dark);
    // Sets the application palette for the app's appearance now: the system's own when the
    // app follows the system, else the forced light or dark one.
    static void apply();
    // Applies now and again whenever the appearance setting or the effective appearance changes.
    static void follow();
};

}  // namespace wendlow
