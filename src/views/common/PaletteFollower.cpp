/*
 * Runs a restyling callback at once, then from an event filter at each palette change of the
 * widget that owns the filter.
 */
#include "views/common/PaletteFollower.h"

#include <QEvent>
#include <QWidget>

namespace wendlow {

PaletteFollower::PaletteFollower(QWidget* widget, std::function<void()> restyle)
    : QObject(widget), restyle_(std::move(restyle)) {
    widget->installEventFilter(this);
}

void PaletteFollower::follow(QWidget* widget, std::function<void()> restyle) {
    if (!widget || !restyle) return;
    restyle();
    new PaletteFollower(widget, std::move(restyle));
}

bool PaletteFollower::eventFilter(QObject* watched, QEvent* event) {
    // A `restyle_` that changes this widget's own palette re-enters here, so it must settle on a
    // stable one.
    if (event->type() == QEvent::PaletteChange && watched == parent()) restyle_();
    return false;
}

}  // namespace wendlow
