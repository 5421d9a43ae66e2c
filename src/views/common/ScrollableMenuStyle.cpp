/*
 * Changes one style hint so that a menu scrolls, and leaves the others to the proxied style. The
 * constructor is private, so apply is the way in.
 */
#include "views/common/ScrollableMenuStyle.h"

#include <QMenu>

namespace wendlow {

ScrollableMenuStyle::ScrollableMenuStyle() = default;

void ScrollableMenuStyle::apply(QMenu* menu) {
    // A menu that already has this style keeps it.
    if (!menu || qobject_cast<const ScrollableMenuStyle*>(menu->style())) return;
    auto* style = new ScrollableMenuStyle;
    // QWidget::setStyle takes no ownership, so the menu becomes the parent.
    style->setParent(menu);
    menu->setStyle(style);
}

int ScrollableMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                   QStyleHintReturn* returnData) const {
    if (hint == SH_Menu_Scrollable) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace wendlow

#include "moc_ScrollableMenuStyle.cpp"
