#pragma once

#include "platform/Platform.h"

#include <QIcon>
#include <QString>

namespace wendlow {

// An app's icon as the catalog has it, else the plain "app" symbol: wherever a window or an
// app is shown by its icon, something stands for it even when its desktop entry names none.
QIcon appIcon(platform::AppCatalog* catalog, const QString& bundleID);

}  // namespace wendlow
