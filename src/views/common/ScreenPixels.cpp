#include "views/common/ScreenPixels.h"

#include <QtMath>

namespace wendlow {

QRect alignedOnScreen(const QRectF& frame, const platform::ScreenInfo& screen) {
    const QRect bounds = screen.frame.toAlignedRect();
    QRect r = frame.toAlignedRect().intersected(bounds);
    if (r.isEmpty()) return frame.toAlignedRect();
    const double k = screen.scale > 0 ? screen.scale : 1.0;
    // Device pixels as Qt has them: each corner offset from the screen's corner and the size,
    // scaled and rounded apart.
    const auto deviceEnd = [&](int origin, int start, int length) {
        return qRound((start - origin) * k) + qRound(length * k);
    };
    const int deviceWidth = qRound(screen.frame.width() * k), deviceHeight = qRound(screen.frame.height() * k);
    while (r.width() > 1 && deviceEnd(bounds.x(), r.x(), r.width()) > deviceWidth) r.setWidth(r.width() - 1);
    while (r.height() > 1 && deviceEnd(bounds.y(), r.y(), r.height()) > deviceHeight) r.setHeight(r.height() - 1);
    return r;
}

}  // namespace wendlow
