#pragma once

#include <QString>

namespace wendlow {

// Why a saved-workspace command failed: a domain, a number within it and a sentence for the
// user. The command line prints it as {"domain", "code", "message"}.
struct WindowCommandError {
    QString domain;
    int code = 0;
    QString message;

    bool operator==(const WindowCommandError&) const = default;

    static const QString windowsDomain;
    static const QString captureDomain;
    static const QString fileDomain;

    static WindowCommandError needsName() { return {windowsDomain, 1, QStringLiteral("Give this workspace a name.")}; }
    static WindowCommandError stillRunning() {
        return {windowsDomain, 2, QStringLiteral("Another window action is still running.")};
    }
    // A restore that could put none of the workspace's windows back; `summary` says why.
    static WindowCommandError nothingRestored(const QString& summary) { return {windowsDomain, 3, summary}; }
    static WindowCommandError tooMany() {
        return {windowsDomain, 5, QStringLiteral("Five workspaces are already saved. Remove one before saving another.")};
    }
    // The stored workspaces could not be read at start, so the file is not written over.
    static WindowCommandError unreadableStore() {
        return {fileDomain, 259, QStringLiteral("The file couldn\u2019t be opened because it isn\u2019t in the correct format.")};
    }
    static WindowCommandError noSuchWorkspace() {
        return {fileDomain, 4, QStringLiteral("The workspace doesn\u2019t exist.")};
    }
    // Creating the folder or writing the file failed.
    static WindowCommandError writeFailed(const QString& why) { return {fileDomain, 512, why}; }
};

}  // namespace wendlow
