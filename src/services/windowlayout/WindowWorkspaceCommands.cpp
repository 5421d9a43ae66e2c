/*
 * Runs one workspace command and turns its outcome into a JSON answer. perform() checks the shape
 * and lengths of the arguments, rereads the stored workspaces if they changed, and then lists,
 * saves or restores. Saving and restoring are awaited, and their results hold either a value or an
 * error, which entity() and errorAnswer() put into JSON.
 */
#include "services/windowlayout/WindowWorkspaceCommands.h"

#include "services/core/TextCharacters.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/windowlayout/WindowTilingWorkspaces.h"

#include <QJsonArray>

namespace wendlow {

const QString WindowWorkspaceCommands::defaultIcon = QStringLiteral("\U0001F5A5\uFE0F");

namespace {

QJsonObject ok(const QJsonValue& value) { return {{QStringLiteral("ok"), value}}; }

}  // namespace

QString WindowWorkspaceCommands::nameTooLongMessage() {
    return QStringLiteral("The workspace name is longer than %1 characters.").arg(SavedWindowWorkspace::maxNameLength);
}

QString WindowWorkspaceCommands::iconTooLongMessage() {
    return QStringLiteral("The workspace icon is longer than %1 characters.").arg(SavedWindowWorkspace::maxIconLength);
}

QJsonObject WindowWorkspaceCommands::entity(const SavedWindowWorkspace& workspace) {
    return {{QStringLiteral("id"), workspace.id},
            {QStringLiteral("name"), workspace.name},
            {QStringLiteral("icon"), workspace.icon}};
}

QJsonObject WindowWorkspaceCommands::errorAnswer(const WindowCommandError& error) {
    return {{QStringLiteral("error"), QJsonObject{{QStringLiteral("domain"), error.domain},
                                                  {QStringLiteral("code"), error.code},
                                                  {QStringLiteral("message"), error.message}}}};
}

// The arguments are taken by value so that the coroutine owns them across its suspensions; the
// manager is a reference and has to outlive the call.
Async<QJsonObject> WindowWorkspaceCommands::perform(WindowTilingManager& tiling, QStringList arguments) {
    // Comes first because the lines below index arguments without checking the size; a valid save
    // or restore has at least two.
    if (!isValid(arguments))
        co_return errorAnswer({QStringLiteral("Wendlow.CommandLine"), 2, QStringLiteral("Unknown workspace command.")});
    // The name is measured trimmed but handed on as typed, so surrounding blanks do not count
    // towards the limit.
    if (arguments[0] == save && characterCount(arguments[1].trimmed()) > SavedWindowWorkspace::maxNameLength)
        co_return errorAnswer({QStringLiteral("Wendlow.CommandLine"), 1, nameTooLongMessage()});
    if (arguments[0] == save && arguments.size() == 3 && characterCount(arguments[2]) > SavedWindowWorkspace::maxIconLength)
        co_return errorAnswer({QStringLiteral("Wendlow.CommandLine"), 1, iconTooLongMessage()});
    // The file as it is now, also when another program changed it since it was read. A file
    // that cannot be read is no empty list and no missing workspace: every command says so
    // (and saving is refused, as the file is kept).
    tiling.workspaceLibrary().reloadIfChanged();
    if (const std::optional<QString>& unreadable = tiling.storageError())
        co_return errorAnswer({WindowCommandError::fileDomain, WindowCommandError::unreadableStore().code, *unreadable});
    const QString command = arguments[0];
    if (command == list) {
        // isValid() lets a second argument through here only if it is the compatible flag, so the
        // count is enough.
        const bool compatibleOnly = arguments.size() == 2;
        QJsonArray list;
        for (const SavedWindowWorkspace& w : tiling.workspaces())
            if (!compatibleOnly || w.isCompatibleWithCurrentDisplays()) list.append(entity(w));
        co_return ok(list);
    }
    if (command == save) {
        // The default applies when the argument is absent; an empty icon is passed on as given.
        const QString icon = arguments.size() == 3 ? arguments[2] : defaultIcon;
        const WindowTilingWorkspaces::SaveWorkspaceResult saved = co_await tiling.saveWorkspace(arguments[1], icon);
        if (const WindowCommandError* error = std::get_if<WindowCommandError>(&saved)) co_return errorAnswer(*error);
        co_return ok(entity(std::get<SavedWindowWorkspace>(saved)));
    }
    // Only restore is left, as isValid() refused every other word.
    const std::variant<QString, WindowCommandError> restored = co_await tiling.workspaceLibrary().restoreWorkspaceCommand(arguments[1]);
    if (const WindowCommandError* error = std::get_if<WindowCommandError>(&restored)) co_return errorAnswer(*error);
    co_return ok(std::get<QString>(restored));
}

}  // namespace wendlow
