#pragma once

#include <QString>

namespace wendlow {

// Shows a file the time page has just exported selected in the file manager. When neither the
// file manager nor the folder's handler opens, the log and a toast say so and where the file
// is, since the user would otherwise not know the export worked.
class ExportedFileReveal {
public:
    static void reveal(const QString& path);
    static QString failureMessage(const QString& path, const QString& error);
};

}  // namespace wendlow
