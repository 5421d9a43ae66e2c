#pragma once

#include <QRectF>

#include <functional>
#include <memory>

class QWindow;

namespace wendlow {

class CellPickModel;

// The cell picker's floating panel: a search field over the list of the screen's windows. It
// takes the keyboard while open. Frames are global top-left coordinates.
class CellPickPanelSurface {
public:
    virtual ~CellPickPanelSurface() = default;
    // Shows `model` (not owned; it outlives the panel's use of it) in `frame`, in front, with
    // the keyboard for the user's action at `timestamp` (0: now).
    virtual void open(const QRectF& frame, CellPickModel* model, quint32 timestamp) = 0;
    // Ordered out at once.
    virtual void orderOut() = 0;
    virtual QWindow* window() const = 0;
};

// An invisible launcher over one cell badge of the open grid; a click runs its action.
class CellPickLauncherSurface {
public:
    virtual ~CellPickLauncherSurface() = default;
    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF& frame) = 0;
    // Replaces the action without rebuilding the view.
    virtual void setAction(std::function<void()> action) = 0;
    virtual bool isOrderedIn() const = 0;
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual QWindow* window() const = 0;
};

// Makes the picker's panels; the app installs the views' implementation. Without one the
// picker keeps its state and draws nothing.
class CellPickFactory {
public:
    virtual ~CellPickFactory() = default;
    virtual std::unique_ptr<CellPickPanelSurface> makePanel() = 0;
    virtual std::unique_ptr<CellPickLauncherSurface> makeLauncher() = 0;
};

}  // namespace wendlow
