#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace wendlow::test {

// What a store's path may hold that must never be read into memory: a pipe (a read would
// wait for a writer), a link to an endless device, a folder, and a file beyond the size cap
// (sparse, so it costs no disk).
struct UnreadableStoreFile {
    const char* name;
    std::function<bool(const QString& path)> make;  // false when it could not be made
    QString why;                                    // a part of the error that names the cause
};
QList<UnreadableStoreFile> unreadableStoreFiles();

}  // namespace wendlow::test
