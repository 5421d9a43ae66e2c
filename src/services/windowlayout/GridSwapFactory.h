#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

class QWindow;

namespace wendlow {

// One swap button: a small round panel on the boundary between two occupied cells of the
// open grid. Frames are global top-left coordinates. The view decides how showing and hiding
// look (springs, fades, the reduced-motion forms); the swap buttons decide what shows where.
class GridSwapButtonSurface {
public:
    virtual ~GridSwapButtonSurface() = default;
    virtual QRectF frame() const = 0;
    // Moves the panel without redrawing it.
    virtual void setFrame(const QRectF& frame) = 0;
    // The symbol name: "arrow.left.arrow.right" or "arrow.up.arrow.down".
    virtual void setSymbol(const QString& symbol) = 0;
    // Run when the button is pressed.
    virtual void setAction(std::function<void()> action) = 0;
    // Whether the button is meant to be seen; the view animates the change.
    virtual bool shown() const = 0;
    virtual void setShown(bool shown) = 0;
    virtual void setIgnoresMouse(bool ignores) = 0;
    // Ordered in and out without taking the keyboard.
    virtual bool isOrderedIn() const = 0;
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual QWindow* window() const = 0;
};

// Makes the swap buttons' panels; the app installs the views' implementation. Without one
// the swap buttons keep their state and draw nothing.
class GridSwapFactory {
public:
    virtual ~GridSwapFactory() = default;
    virtual std::unique_ptr<GridSwapButtonSurface> makeSwapButton() = 0;
};

}  // namespace wendlow
