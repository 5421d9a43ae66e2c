#include "views/usage/AppIconView.h"

#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"

#include <QPainter>

namespace wendlow {

AppIconView::AppIconView(QString bundleID, QWidget* parent) : QWidget(parent), bundleID_(std::move(bundleID)) {
    setFixedSize(14, 14);
    if (platform::Platform::hasCurrent())
        if (platform::AppCatalog* catalog = platform::Platform::current().appCatalog) icon_ = catalog->icon(bundleID_);
}

void AppIconView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!icon_.isNull()) {
        icon_.paint(&p, rect());
        return;
    }
    SymbolImages::draw(p, rect(), QStringLiteral("app.fill"), 10, 400, qColor(AppColors::textTertiary()));
}

}  // namespace wendlow

#include "moc_AppIconView.cpp"
