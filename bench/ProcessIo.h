#pragma once

#include <QByteArray>
#include <QFile>

namespace wendlow::bench {

// Bytes this process has handed to write() so far (a store's file and its log included).
inline qint64 bytesWritten() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:")) return line.mid(6).trimmed().toLongLong();
    return 0;
}

}  // namespace wendlow::bench
