#include "views/usage/UsageViewParts.h"

#include "views/common/QtColor.h"

#include <QLabel>
#include <QLayout>

namespace wendlow {

QLabel* usageLabel(const QString& text, int points, const DynamicColor& color, QWidget* parent, bool bold) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(points);
    f.setBold(bold);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, qColor(color));
    l->setPalette(p);
    return l;
}

void clearLayoutLater(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (item->layout()) clearLayoutLater(item->layout());
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}

}  // namespace wendlow
