#pragma once

class QRegion;
class QWidget;

namespace wendlow {

// Draws `region` of `widget` (in its own coordinates) on screen at once, as a repaint would
// draw it there (what lies under and over the widget included), past Qt's painting of the
// window: on X11 Qt waits for the display before it paints again what it last showed through
// shared memory, two more wakeups for every frame of an animation. Qt's own copy of that part
// of the window is painted anew when the window is exposed. False where it cannot be done (a
// fractional screen scale, a widget drawn through an effect, a desktop that takes no pixels):
// the caller updates the widget as usual.
bool repaintDirectly(QWidget* widget, const QRegion& region);

}  // namespace wendlow
