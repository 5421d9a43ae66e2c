#pragma once

#include <QString>

namespace wendlow::platform {

// The user's folders. The app's Library folders map onto the XDG base directories:
// Application Support → $XDG_DATA_HOME, Logs → $XDG_STATE_HOME, Preferences → $XDG_CONFIG_HOME.
struct UserFolders {
    QString home;
    QString applicationSupport;  // the app's own data folder ("…/Wendlow")
    QString logs;                // the app's log folder ("…/Wendlow")
    QString preferences;         // the defaults database's folder ("…/Wendlow")
    QString documents;           // where exports are proposed
    QString temporary;           // the temporary folder ("/tmp")
    QString runtime;             // per-user runtime folder (sockets), private to the user
    QString autostart;           // login items ("$XDG_CONFIG_HOME/autostart")

    // Resolves the folders from the environment (HOME and the XDG variables with their
    // standard fallbacks). Never fails: a missing HOME falls back to the working folder.
    static UserFolders fromEnvironment();
};

}  // namespace wendlow::platform
