/*
 * Looks an icon up in the catalog by bundle ID; a null catalog, an empty ID or a null icon leads
 * to a drawn grey symbol instead.
 */
#include "views/common/AppIcon.h"

#include "views/common/SymbolImages.h"

#include <QPixmap>

namespace wendlow {

QIcon appIcon(platform::AppCatalog* catalog, const QString& bundleID) {
    if (catalog && !bundleID.isEmpty()) {
        const QIcon found = catalog->icon(bundleID);
        if (!found.isNull()) return found;
    }
    const QImage image = SymbolImages::image(QStringLiteral("app"), 64, 400, QColor(128, 128, 128));
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

}  // namespace wendlow
