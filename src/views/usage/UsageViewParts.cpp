/*
 * Small helpers that build the labels and symbol buttons of the usage views and empty their
 * layouts. Each builder resolves its DynamicColor once and puts it in the widget's own palette, so
 * nothing here recolours a widget later.
 */
#include "views/usage/UsageViewParts.h"

#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"

#include <QLabel>
#include <QLayout>
#include <QToolButton>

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

QToolButton* usageSymbolButton(const QString& symbol, int symbolPoints, const QString& text, int textPoints,
                               const DynamicColor& color, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    const QColor tint = qColor(color);
    // The symbol is drawn at the parent's pixel ratio to stay sharp; without a parent 1.0 is
    // assumed.
    const double scale = parent ? parent->devicePixelRatioF() : 1.0;
    button->setIcon(QIcon(QPixmap::fromImage(SymbolImages::image(symbol, symbolPoints, 400, tint, scale))));
    button->setIconSize(QSize(symbolPoints + 2, symbolPoints + 2));
    if (!text.isEmpty()) {
        button->setText(text);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        QFont f = button->font();
        f.setPixelSize(textPoints);
        button->setFont(f);
        QPalette p = button->palette();
        p.setColor(QPalette::ButtonText, tint);
        button->setPalette(p);
    }
    return button;
}

// takeAt(0) returns null once the layout is empty, which ends the loop. Nested layouts are emptied
// first, because deleting the item then deletes the layout itself; a widget's item does not own
// its widget.
void clearLayoutLater(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (item->layout()) clearLayoutLater(item->layout());
        if (QWidget* w = item->widget()) {
            // Hidden first, since a widget without a parent would be a window of its own.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}

}  // namespace wendlow
