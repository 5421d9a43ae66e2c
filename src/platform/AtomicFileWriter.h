#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace wendlow::platform {

// The one way the app writes a file: the bytes go to a fresh file beside the target, every
// write is checked, the data is synced to disk, and only then is the new file renamed over
// the target. On any failure the new file is removed and the target is left byte for byte
// as it was, so a reader sees the old file or the whole new one, never a part.
class AtomicFileWriter {
public:
    enum class Links {
        // A link at the target is kept and the file it points to is replaced (user files
        // that a dotfile manager links elsewhere stay linked).
        Follow,
        // A link at the target is replaced by the new file, never written through (files in
        // folders that other users can write to).
        Replace,
    };

    struct Options {
        static Options inNewFolder() {
            Options o;
            o.createFolder = true;
            return o;
        }

        Links links = Links::Follow;
        // Permission bits of the new file; none keeps those of the file it replaces, or for a
        // new file the usual ones (0666 less the umask).
        std::optional<unsigned> mode;
        // Creates the target's folder first when it is missing.
        bool createFolder = false;
        // Waits until the data is on disk before the rename. Off only for files that need not
        // outlive a crash of the machine (the rename stays atomic either way).
        bool sync = true;
    };

    // Writes `bytes` as the whole content of `path`. On failure returns false and, when
    // `error` is given, says what failed in words.
    static bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);
    static bool write(const QString& path, const QByteArray& bytes, const Options& options, QString* error = nullptr);

    // Removes what writes of `path` left behind when the process was killed between creating
    // their new file and renaming it: only files named as this writer names them, regular,
    // ours, unchanged for `olderThan` and not held by a writer still running (each holds a
    // lock on its new file until the rename). Returns how many were removed.
    static int removeStaleTemporaries(const QString& path, std::chrono::seconds olderThan = std::chrono::minutes(10));
};

}  // namespace wendlow::platform
