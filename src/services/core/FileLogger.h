#pragma once

#include <QString>

namespace wendlow {

// The log file writer. (Placeholder: the full writer with its own serial thread, collapse,
// rotation, trim and banner replaces this.)
class FileLogger {
public:
    static void log(const QString& message, const char* file, const char* function, int line);
    // Waits until every queued line is written.
    static void drain();
};

}  // namespace wendlow
