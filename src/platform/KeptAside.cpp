/*
 * Picks a free name beside a file by trying numbered candidates in turn; nothing is created or
 * moved here.
 */
#include "platform/KeptAside.h"

#include <QDir>
#include <QFileInfo>

namespace wendlow::platform {

QString keptAsidePathFor(const QString& path, const QDateTime& when) {
    const QFileInfo info(path);
    const QString suffix = QLatin1Char('.') + info.suffix();
    const QString stem = info.dir().filePath(info.completeBaseName() + QStringLiteral(".unreadable-") +
                                             when.toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
    QString candidate = stem + suffix;
    // exists() follows links and calls a dangling one absent, so isSymLink() is asked too and that
    // name counts as taken.
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = stem + QStringLiteral("-%1").arg(n) + suffix;
    return candidate;
}

}  // namespace wendlow::platform
