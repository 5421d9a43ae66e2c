#pragma once

#include "views/common/AccessibleControls.h"

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace wendlow {

// One tab of a note window's tab bar: the tab's title and, while hovered, a close button.
// It reports clicks, double-clicks, closes and horizontal drags; it decides nothing itself.
// To assistive tools it is a page tab; Space or Return on it selects it like a click.
class NoteTabPill : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    static constexpr double height = 22;
    static constexpr double dragThreshold = 6;

    NoteTabPill(const QString& title, const QColor& accent, bool isActive, QWidget* parent = nullptr);

    std::function<void()> onSelect;
    std::function<void()> onClose;
    std::function<void()> onDoubleClick;
    // Pointer positions in the pill's window coordinates.
    std::function<void(QPointF)> onDragBegan;
    std::function<void(QPointF)> onDragMoved;
    std::function<void(QPointF)> onDragEnded;

    bool isActiveTab() const { return active_; }
    void setActiveTab(bool active);
    bool isHovering() const { return hovering_; }
    bool isDragging() const { return didDrag_; }
    QString title() const;
    // The background the pill paints now.
    QColor backgroundColor() const;

    // The gestures, in window coordinates (the mouse handlers call these).
    void press(QPointF windowPos, int clickCount);
    void drag(QPointF windowPos);
    void release(QPointF windowPos);
    void setHovering(bool hovering);

    QAccessible::Role accessibleRole() const override { return QAccessible::PageTab; }
    QAccessible::State accessibleState() const override { return selectableState(active_); }
    QString accessibleText() const override { return title(); }
    QStringList accessibleActions() const override;
    void doAccessibleAction(const QString& action) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyStyle();

    QColor accent_;
    bool active_ = false;
    bool hovering_ = false;
    std::optional<double> dragStartX_;
    bool didDrag_ = false;
    QLabel* label_ = nullptr;
    QToolButton* closeButton_ = nullptr;
};

}  // namespace wendlow
