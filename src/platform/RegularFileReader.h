#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace wendlow::platform {

// Reads a whole file only when it is a regular file (links followed) of a sane size: a link
// to a device, a pipe or an endless file must neither hang the app nor exhaust its memory.
// Every store of our own and every file the user picks to import are read this way.
class RegularFileReader {
public:
    // Far beyond any store or backup of ours; a larger file is not one of them.
    static constexpr qint64 defaultMaxBytes = 64LL * 1024 * 1024;

    // The file's bytes, or none with `error` (when given) saying why in words: it cannot be
    // opened or read, is not a regular file, or is larger than `maxBytes`.
    static std::optional<QByteArray> read(const QString& path, QString* error = nullptr,
                                          qint64 maxBytes = defaultMaxBytes);
};

}  // namespace wendlow::platform
