#pragma once

#include <QProxyStyle>

class QMenu;

namespace wendlow {

// The application's style for a menu that may hold more entries than a screen has room for
// (a Space's notes): it stays inside the screen and scrolls, by the arrows at its ends, the
// wheel or the keys, instead of running off the screen in columns.
class ScrollableMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Gives the menu this style; the style goes with the menu.
    static void apply(QMenu* menu);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

private:
    ScrollableMenuStyle();
};

}  // namespace wendlow
