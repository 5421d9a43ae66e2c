#pragma once

#include "services/core/SpaceTracker.h"
#include "views/common/AccessibleControls.h"
#include "views/menubar/MenuBarColors.h"

#include <QWidget>

class QMenu;

namespace wendlow {

// One Space's row in the dropdown: badge, name, note and checklist marks, the hint of the
// Space's shortcut or (hovered, custom name) the reset button, and the dot of the current
// Space. A
// click switches to the Space and asks for the dropdown to close. The keyboard reaches it
// with Tab or the arrows and switches with Space or Return; assistive tools see a list item
// named for its Space, selected while it is the current one.
class CompactSpaceRow : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    struct Values {
        SpaceTracker::SpaceInfo space;
        bool isCurrent = false;
        QString name;
        bool isInactive = false;
        bool hasNote = false;
        int openTodos = 0;
    };

    CompactSpaceRow(const Values& values, const MenuBarColors& colors, bool fullSpaceNames, QWidget* parent = nullptr);

    const Values& values() const { return values_; }
    bool isHovered() const { return hovered_; }
    void setHovered(bool hovered);
    bool hasCustomName() const;
    bool showsHint() const { return !hint_.isEmpty(); }
    // The key hint drawn at the right edge: the chord that switches to the Space here, its
    // own shortcut ("Ctrl+Alt+2", as the desktop names keys); empty when it has none.
    QString hintText() const { return hint_; }
    bool showsResetButton() const { return hovered_ && hasCustomName(); }
    // The reset button's rectangle; empty while it is not shown.
    QRect resetRect() const;
    double rowOpacity() const { return values_.isInactive ? 0.45 : 1.0; }

    // The row's click: analytics, the close request, the switch.
    void activate();
    // The reset button's action.
    void resetToDefaultName();
    // The context menu: "Mark Inactive (dim)" or "Mark Active", and "Reset Name to Default"
    // for a custom name.
    QMenu* buildContextMenu(QWidget* parent);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::ListItem; }
    QAccessible::State accessibleState() const override { return selectableState(values_.isCurrent); }
    QString accessibleText() const override { return values_.name; }
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString&) override { activate(); }
    // The Space's own chord, as its hint shows it.
    QStringList accessibleKeyBindings(const QString&) const override;

signals:
    void hoverChanged(qint64 spaceID, bool hovered);
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QRectF contentRect() const;
    double nameWidth(int width) const;
    static QFont hintFont();
    double slotWidth() const;

    Values values_;
    MenuBarColors colors_;
    bool fullSpaceNames_;
    QString hint_;
    bool hovered_ = false;
};

}  // namespace wendlow
