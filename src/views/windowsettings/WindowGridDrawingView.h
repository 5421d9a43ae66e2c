#pragma once

#include "platform/Scheduler.h"
#include "services/layoutmodel/WindowGridLayout.h"
#include "views/common/AccessibleControls.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <optional>

namespace wendlow {

// The grid drawing editor: click a cell to split it, drag the lines between cells, remove a
// cell through its close button. Cells are unit rectangles, origin top left, y downward, like
// the widget's own coordinates. Three configurations: plain (the custom grid builder), editor
// (`hoverClose` and `verticalByDefault`: the layout editor) and live (`liveMode`: over the
// on-screen grid panels).
// From the keyboard one cell has the focus: the arrows move it, S splits it (Shift+S the other
// way), Delete removes it (an arrow then picks the side it merges into), and Alt+arrow moves
// its edge on that side outward, Alt+Shift+arrow inward. Assistive tools get the same as
// actions on the focused cell, which names the control.
class WindowGridDrawingView : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    static constexpr double epsilon = 0.00001;
    static constexpr double cellInset = 4;
    static constexpr double snapDistance = 16;

    // A movable line between cells (unit coordinates).
    struct Divider {
        bool vertical = false;  // separates left from right
        double position = 0;    // x of a vertical line, y of a horizontal one
        double start = 0;       // the stretch along the line it covers
        double end = 0;
        bool fullSpan = false;  // runs from 0 to 1 and moves as a whole
        bool operator==(const Divider&) const = default;
    };
    struct SplitProposal {
        int cell = 0;
        QRectF first;   // the left or top part
        QRectF second;
    };
    struct MergeHandle {
        GridMergeSide side;
        QPointF center;  // widget coordinates
    };
    // What the three owners differ in.
    struct Configuration {
        bool liveMode = false;
        bool hoverClose = false;
        bool verticalByDefault = false;
    };
    using CellsAction = std::function<void(const QList<QRectF>&)>;
    // How far one key press moves an edge, as a share of the grid.
    static constexpr double keyboardStep = 0.05;

    explicit WindowGridDrawingView(QWidget* parent = nullptr);
    ~WindowGridDrawingView() override;

    QList<QRectF> cells;
    QSizeF minimum{0.1, 0.2};
    CellsAction change;
    CellsAction beforeEdit;
    CellsAction finishedEdit;
    bool liveMode = false;
    bool hoverClose = false;
    bool verticalByDefault = false;
    bool vertical = false;

    Configuration configuration() const { return {liveMode, hoverClose, verticalByDefault}; }
    std::optional<QPointF> pointer() const { return pointer_; }
    std::optional<int> hoveredCell() const { return hoveredCell_; }
    std::optional<int> hoveredClose() const { return hoveredClose_; }
    std::optional<int> choosingRemoval() const { return choosingRemoval_; }
    std::optional<GridMergeSide> hoveredSide() const { return hoveredSide_; }
    const std::optional<Divider>& resizing() const { return resizing_; }
    const QHash<int, double>& cellFill() const { return cellFill_; }
    const QHash<int, double>& closeFill() const { return closeFill_; }
    const QHash<int, double>& splitFlash() const { return splitFlash_; }
    bool hoverAnimationRunning() const { return animation_ != 0; }
    Qt::CursorShape cursorShape() const { return cursorShape_; }

    // Re-evaluates pointer, split orientation, hover state and cursor for a point in widget
    // coordinates and the modifier flags (platform::KeyFlag).
    void updatePointer(const QPointF& point, quint64 modifiers);

    // The gestures as the mouse events run them (widget coordinates, platform::KeyFlag).
    void pointerDown(const QPointF& point, quint64 modifiers);
    void pointerDragged(const QPointF& point, quint64 modifiers);
    void pointerUp(const QPointF& point, quint64 modifiers);
    void pointerExited();
    // Drops a pending choice of where a removed cell goes (Escape); true when one was pending.
    bool clearRemovalChoice();

    // The edits of the keyboard and of assistive tools, on the focused cell. Each is one
    // finished edit; false when the grid refuses it (too small, nothing to merge into).
    int focusedCell() const;
    void setFocusedCell(int cell);
    bool moveFocus(GridMergeSide side);
    bool splitFocusedCell(bool vertical);
    // Merges at once when only one side can take the cell; otherwise waits for removeToward().
    bool removeFocusedCell();
    bool removeToward(GridMergeSide side);
    // Moves the focused cell's edge on `side` outward (grow) or inward.
    bool moveFocusedEdge(GridMergeSide side, bool grow);

    QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }
    QString accessibleText() const override;
    QStringList accessibleActions() const override;
    void doAccessibleAction(const QString& action) override;

    // ---- Geometry: pure functions of cells, size and configuration ----
    // The cell's rectangle in a widget of `size`, inset 4 pt.
    static QRectF viewRect(const QRectF& cell, const QSizeF& size);
    static std::optional<int> cellIndex(const QList<QRectF>& cells, const QSizeF& size, const QPointF& point);
    static std::optional<int> closeButtonHit(const QList<QRectF>& cells, const QSizeF& size,
                                             const Configuration& configuration, const QPointF& point);
    static QPointF closeButtonCenter(const QRectF& cell, const QSizeF& size, bool liveMode);
    static QList<Divider> dividers(const QList<QRectF>& cells);
    static bool isDraggable(const Divider& segment, const QList<QRectF>& cells);
    static QList<Divider> fullSpanDividers(const QList<QRectF>& cells);
    static std::optional<QPointF> fullSpanHandlePoint(const Divider& divider, const QList<QRectF>& cells,
                                                      const QSizeF& size);
    static std::optional<Divider> divider(const QList<QRectF>& cells, const QSizeF& size,
                                          const Configuration& configuration, const QPointF& point);
    static QList<MergeHandle> mergeHandles(const QList<QRectF>& cells, const QSizeF& size, bool liveMode,
                                           std::optional<int> choosingRemoval);
    static std::optional<SplitProposal> splitProposal(const QList<QRectF>& cells, const QSizeF& size,
                                                      const QSizeF& minimum, bool vertical, const QPointF& point);
    static double snappedSplitPosition(const QList<QRectF>& cells, const QSizeF& size, const QSizeF& minimum,
                                       bool vertical, double proposed, const QRectF& cell);
    // The cells after dragging `divider` of `original` to `point`; none when the step is
    // refused (no cells on one side, no room, or an invalid result).
    static std::optional<QList<QRectF>> draggedCells(const QList<QRectF>& original, const Divider& divider,
                                                     const QSizeF& size, const QSizeF& minimum, const QPointF& point,
                                                     bool snap = true);
    // The cells that grow when `cell` merges toward `side`.
    static QList<int> adjacentCells(const QList<QRectF>& cells, int cell, GridMergeSide side);
    // The transient layout the grid model rules are asked on.
    static WindowGridLayout transientLayout(const QList<QRectF>& cells);
    // Whether `cell` can be merged toward any side.
    static bool isRemovable(const QList<QRectF>& cells, int cell);

    // The hint of the hover preview.
    static QString splitHint(bool vertical, bool verticalByDefault);
    // The pill's origin for a hint `textWidth` wide (6 pt margins).
    static QPointF pillOrigin(const QPointF& pointer, const QSizeF& size, double textWidth);
    // The percentage of a ratio, halves away from zero.
    static int percentage(double ratio);

signals:
    void cursorChanged(Qt::CursorShape shape);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSizeF boundsSize() const { return QSizeF(width(), height()); }
    void setHover(std::optional<int> close, std::optional<int> cell);
    void startHoverAnimation();
    void hoverTick();
    void mergeToward(int cell, GridMergeSide side, const QPointF& point, quint64 modifiers);
    void finishRemoval(const QPointF& point, quint64 modifiers);
    void setCursorShape(Qt::CursorShape shape);
    void paintHoverPreview(QPainter& painter, const QColor& accent);
    void paintRemovalChoice(QPainter& painter, const QColor& accent);
    // A whole edit made at once (keyboard, assistive tool): before, change, finished.
    void applyEdit(const QList<QRectF>& next);
    void focusedCellChanged();
    bool showsKeyboardFocus() const;

    std::optional<QPointF> pointer_;
    std::optional<int> hoveredCell_;
    std::optional<int> hoveredClose_;
    std::optional<int> choosingRemoval_;
    int focusedCell_ = 0;
    bool keyboardInUse_ = false;
    std::optional<GridMergeSide> hoveredSide_;
    std::optional<Divider> resizing_;
    QList<QRectF> original_;
    bool recordedResize_ = false;
    bool pendingEdit_ = false;
    QHash<int, double> cellFill_;
    QHash<int, double> splitFlash_;
    QHash<int, double> closeFill_;
    platform::Scheduler::TimerId animation_ = 0;
    double animationStep_ = 0.27;
    Qt::CursorShape cursorShape_ = Qt::ArrowCursor;
};

// Qt's modifiers as the flags of platform::KeyFlag (Super is Command).
quint64 modifierFlags(Qt::KeyboardModifiers modifiers);

}  // namespace wendlow
