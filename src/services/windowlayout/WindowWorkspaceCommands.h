#pragma once

#include "services/layoutmodel/Async.h"

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>

namespace wendlow {

class WindowTilingManager;
struct SavedWindowWorkspace;
struct WindowCommandError;

// The workspace commands of the `wendlow workspace …` command line, run in the app:
//   save NAME [ICON]          saves the visible windows; answers the new workspace
//   list [--compatible]       answers every saved workspace (or those the displays fit)
//   restore ID                restores one; answers the summary
// A workspace is answered as {"id", "name", "icon"}. The answer is {"ok": value} or
// {"error": {"domain", "code", "message"}}. The arguments come already checked by the
// command line; anything else is answered as a usage error.
class WindowWorkspaceCommands {
public:
    static Async<QJsonObject> perform(WindowTilingManager& tiling, QStringList arguments);

    static QJsonObject entity(const SavedWindowWorkspace& workspace);
    static QJsonObject errorAnswer(const WindowCommandError& error);
    // `save` refuses a name (trimmed) or an icon longer than a saved workspace keeps, counted in
    // characters as the user sees them, rather than cutting it without a word.
    static QString nameTooLongMessage();
    static QString iconTooLongMessage();
    // The default icon of a saved workspace: a desktop computer.
    static const QString defaultIcon;
    // Inline: isValid below is read by the hand-over start, which links no services.
    static inline const QString save = QStringLiteral("save"), list = QStringLiteral("list"),
                                restore = QStringLiteral("restore"), compatible = QStringLiteral("--compatible");
    // Whether the arguments (after "workspace") form a command; the command line shows its
    // usage otherwise. Inline: the start that only hands a command over links no services.
    static bool isValid(const QStringList& a) {
        if (a.isEmpty()) return false;
        if (a[0] == save) return a.size() == 2 || a.size() == 3;
        if (a[0] == list) return a.size() == 1 || (a.size() == 2 && a[1] == compatible);
        if (a[0] == restore) return a.size() == 2;
        return false;
    }
};

}  // namespace wendlow
