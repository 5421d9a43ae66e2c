#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>

class QWindow;

namespace wendlow {

// The live grid editor laid over one screen's grid panel while the open grid is edited in
// place: dividers drag, cells split and merge. Frames are global top-left coordinates; cells
// are unit rectangles of the work area.
class LiveGridEditorSurface {
public:
    using CellsAction = std::function<void(const QList<QRectF>&)>;
    struct Callbacks {
        CellsAction beforeEdit;    // an edit gesture begins, with the cells before it
        CellsAction change;        // the cells while it moves
        CellsAction finishedEdit;  // the cells when it ends
    };

    virtual ~LiveGridEditorSurface() = default;
    // Covers `workArea` and edits `cells`, no cell smaller than `minimum` (unit fractions);
    // shows the editor when hidden. The cells are taken only when they differ from the shown
    // ones, so an edit under way is not disturbed by its own echo.
    virtual void show(const QRectF& workArea, const QList<QRectF>& cells, const QSizeF& minimum,
                      Callbacks callbacks) = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    // The pointer (global) and the modifier mask changed: cursor and split direction follow.
    virtual void followPointer(QPointF global, quint32 modifiers) = 0;
    // Drops a pending choice of where a removed cell goes; true when one was pending.
    virtual bool clearRemovalChoice() = 0;
    virtual QWindow* window() const = 0;
};

// Makes the live editors; the app installs the views' implementation.
class LiveGridEditorFactory {
public:
    virtual ~LiveGridEditorFactory() = default;
    virtual std::unique_ptr<LiveGridEditorSurface> makeLiveEditor() = 0;
};

}  // namespace wendlow
