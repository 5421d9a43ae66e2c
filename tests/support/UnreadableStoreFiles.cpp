/*
 * Builds a table of path contents that a store must refuse, each with a maker that returns whether
 * it worked and a piece of the expected error.
 */
#include "support/UnreadableStoreFiles.h"

#include "platform/RegularFileReader.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace wendlow::test {

QList<UnreadableStoreFile> unreadableStoreFiles() {
    const QString notRegular = QStringLiteral("Not a regular file");
    return {
        {"a pipe", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }, notRegular},
        {"a link to an endless device", [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); },
         notRegular},
        {"a folder", [](const QString& p) { return QDir().mkpath(p); }, notRegular},
        {"a file beyond the size cap",
         [](const QString& p) {
             QFile f(p);
             // One byte over the reader's limit is the smallest size above it, and resize() gets
             // there without writing data.
             return f.open(QIODevice::WriteOnly) && f.resize(platform::RegularFileReader::defaultMaxBytes + 1);
         },
         QStringLiteral("Larger than 64 MB")},
    };
}

}  // namespace wendlow::test
