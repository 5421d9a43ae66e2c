/*
 * Keeps the saved workspaces in memory and in one JSON file. Loading publishes either the complete
 * list or an error, and saving is refused while that error stands, so an unreadable file is not
 * overwritten. Both record the file's state in seen_, which reloadIfChanged compares with a new
 * look at the disk.
 */
#include "services/layoutmodel/WindowWorkspaceStore.h"

#include "platform/AtomicFileWriter.h"
#include "platform/RegularFileReader.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace wendlow {

const QString WindowWorkspaceStore::unreadablePrefix =
    QStringLiteral("Saved workspaces could not be read. The original file has been preserved. ");

WindowWorkspaceStore::Seen WindowWorkspaceStore::look() const {
    Seen seen;
    seen.exists = QFileInfo::exists(path_);
    QString why;
    // The reason for a failed read is dropped here; a file that exists without bytes stands for an
    // unreadable one.
    if (seen.exists) seen.bytes = platform::RegularFileReader::read(path_, &why);
    return seen;
}

bool WindowWorkspaceStore::reloadIfChanged() {
    if (look() == seen_) return false;
    load();
    return true;
}

void WindowWorkspaceStore::load() {
    workspaces_.clear();
    storageError_.reset();
    seen_ = {};
    platform::AtomicFileWriter::removeStaleTemporaries(path_);
    // A missing file is no error: the list is empty and saving stays possible.
    if (!QFileInfo::exists(path_)) return;
    seen_.exists = true;
    QString why;
    const std::optional<QByteArray> bytes = platform::RegularFileReader::read(path_, &why);
    seen_.bytes = bytes;
    if (!bytes) {
        storageError_ = unreadablePrefix + why;
        return;
    }
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &parseError);
    const QString corrupt = WindowCommandError::unreadableStore().message;
    if (parseError.error != QJsonParseError::NoError || !doc.isArray()) {
        storageError_ = unreadablePrefix + corrupt;
        return;
    }
    // Elements gather in a separate list, so one bad element leaves workspaces_ empty instead of
    // half filled.
    QList<SavedWindowWorkspace> decoded;
    for (const QJsonValue& element : doc.array()) {
        const std::optional<SavedWindowWorkspace> workspace = SavedWindowWorkspace::fromJson(element);
        if (!workspace) {
            storageError_ = unreadablePrefix + corrupt;
            return;
        }
        decoded.append(*workspace);
    }
    workspaces_ = decoded;
}

std::optional<WindowCommandError> WindowWorkspaceStore::save(const QList<SavedWindowWorkspace>& workspaces) {
    if (storageError_) return WindowCommandError::unreadableStore();
    QJsonArray array;
    for (const SavedWindowWorkspace& w : workspaces) array.append(w.toJson());
    const QByteArray bytes = QJsonDocument(array).toJson(QJsonDocument::Indented);
    QString why;
    if (!platform::AtomicFileWriter::write(path_, bytes, platform::AtomicFileWriter::Options::inNewFolder(), &why))
        return WindowCommandError::writeFailed(why);
    workspaces_ = workspaces;
    // Remembering the written bytes keeps the next reloadIfChanged from taking this write for an
    // outside change. A failed write returns earlier and leaves both the list and seen_ as they
    // were.
    seen_ = {true, bytes};
    return std::nullopt;
}

}  // namespace wendlow
