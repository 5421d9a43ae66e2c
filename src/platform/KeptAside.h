#pragma once

#include <QDateTime>
#include <QString>

namespace wendlow::platform {

// Where a stored file that cannot be read is kept: "<folder>/<name>.unreadable-<date>.<suffix>"
// beside `path`, with "-2", "-3", … before the suffix when that is taken.
QString keptAsidePathFor(const QString& path, const QDateTime& when);

}  // namespace wendlow::platform
