/*
 * Makes the delete symbol's picture, reading the danger colour at each call and replacing its
 * alpha, not scaling it.
 */
#include "views/automations/TrashIcon.h"

#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"

namespace wendlow {

QImage trashIconImage(double size, double scale) {
    QColor red = qColor(AppColors::danger());
    red.setAlphaF(0.7);
    return SymbolImages::image(QStringLiteral("trash"), size, 400, red, scale);
}

}  // namespace wendlow
