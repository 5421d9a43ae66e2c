#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace wendlow {

// Colours worked out from a widget's palette (a tinted symbol, a faded text) go stale when
// the palette changes: when the widget is placed into a window with a palette of its own, or
// when the app turns light or dark. The follower runs `restyle` at once and again after every
// palette change of `widget`; it lives as long as the widget.
class PaletteFollower : public QObject {
public:
    static void follow(QWidget* widget, std::function<void()> restyle);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PaletteFollower(QWidget* widget, std::function<void()> restyle);
    std::function<void()> restyle_;
};

}  // namespace wendlow
