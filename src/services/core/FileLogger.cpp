#include "services/core/FileLogger.h"

namespace wendlow {

void FileLogger::log(const QString&, const char*, const char*, int) {}

void FileLogger::drain() {}

}  // namespace wendlow
