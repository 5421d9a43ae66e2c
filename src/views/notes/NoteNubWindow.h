#pragma once

#include "platform/Platform.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Panel.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>

namespace wendlow {

// One row of a nub: a tab's title and its symbol.
struct NubRow {
    QString title;
    QString symbol;
};

// The only view of a nub's panel: a thin bar at rest, a pill listing the note's tabs while
// hovered. It reports hover, clicks (by row) and drags; the nub moves the panel.
// To assistive tools each row is a button that opens the note at that tab, as a click does.
class NubView : public QWidget, public AccessibleItemStrip {
    Q_OBJECT
public:
    static constexpr double rowHeight = 26;
    static constexpr double dragThreshold = 3;

    NubView(const QColor& accent, QList<NubRow> rows, QWidget* parent = nullptr);

    std::function<void(int)> onClickRow;
    std::function<void(bool)> onHoverChanged;
    std::function<void(QPointF)> onDragBegan;  // global positions
    std::function<void(QPointF)> onDragMoved;
    std::function<void()> onDragEnded;

    bool expanded = false;
    bool emphasized = false;
    bool hovered = false;
    int hoverRow = -1;
    bool dragging = false;
    QPointF pressOrigin;

    const QList<NubRow>& rows() const { return rows_; }
    const QColor& accent() const { return accent_; }
    // The row under a point in view coordinates (origin top left); -1 for none.
    int rowAt(QPointF point) const;
    // Black on a light accent, white on a dark one.
    QColor contrastingTextColor() const;

    // The gestures in global coordinates (the mouse handlers call these).
    void press(QPointF global);
    void dragTo(QPointF global);
    void release(QPointF local);
    void setHovered(bool on);
    // Cuts the panel to what is drawn: nothing composites its transparent parts on a plain
    // X desktop.
    void updateShape();

    QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }
    QAccessible::Role accessibleItemRole() const override { return QAccessible::Button; }
    int accessibleItemCount() const override { return int(rows_.size()); }
    QString accessibleItemText(int index) const override;
    QRect accessibleItemRect(int index) const override;
    int accessibleCurrentItem() const override { return hoverRow; }
    void chooseAccessibleItem(int index) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor accent_;
    QList<NubRow> rows_;
};

// The handle of a docked note at the right edge of a screen.
class NoteNubWindow : public QObject {
    Q_OBJECT
public:
    static constexpr double collapsedWidth = 16;
    static constexpr double collapsedHeight = 54;
    static constexpr double margin = 4;

    NoteNubWindow(const QUuid& docID, qint64 spaceID, const QColor& accent, const QList<NubRow>& rows,
                  platform::Platform& platform);
    ~NoteNubWindow() override;

    Panel* panel() const { return panel_; }
    NubView* view() const { return view_; }
    QUuid docID;
    qint64 spaceID = 0;
    double peekWidth = 86;
    double peekHeight = collapsedHeight;
    std::function<void(int)> onClickTab;
    std::function<void(NoteNubWindow*)> onMoved;

    QRectF frame() const;
    void setExpanded(bool expanded);
    void hoverChanged(bool inside);
    void pulse();
    // Moves the panel's top-left corner to (x, y), animated unless motion is reduced.
    void animateMove(double x, double y);
    // The display number that a nub's position is stored with; 0 when unknown.
    static quint32 screenNumber(const platform::ScreenInfo& screen);

private:
    void dragBegan(QPointF global);
    void dragMoved(QPointF global);
    void setFrame(const QRectF& frame, bool animated, double duration, const CubicBezier& curve);

    platform::Platform& platform_;
    Panel* panel_ = nullptr;
    NubView* view_ = nullptr;
    QPointF grabOffset_;
    platform::Scheduler::TimerId collapseWork_ = 0;
    platform::Scheduler::TimerId emphasisEnd_ = 0;
};

}  // namespace wendlow
