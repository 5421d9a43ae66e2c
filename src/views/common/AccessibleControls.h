#pragma once

#include "services/core/SpaceTracker.h"

#include <QAccessible>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QColor;
class QKeyEvent;
class QPainter;
class QRectF;
class QWidget;

namespace wendlow {

// A custom-painted control that tells assistive tools which standard control it behaves
// like: its role, the states it draws (checked, selected…) and the actions it offers.
class AccessibleControl {
public:
    virtual ~AccessibleControl() = default;
    virtual QAccessible::Role accessibleRole() const = 0;
    // Drawn states; focus, visibility and focusability come from the widget itself.
    virtual QAccessible::State accessibleState() const { return {}; }
    // The name when the widget has no accessible name set.
    virtual QString accessibleText() const { return {}; }
    // Action names as QAccessibleActionInterface spells them (pressAction(), toggleAction()).
    virtual QStringList accessibleActions() const { return {}; }
    virtual void doAccessibleAction(const QString& action) { (void)action; }
    // The keys that do what `action` does, as the control shows them ("Ctrl+1"); the first is
    // also its accelerator.
    virtual QStringList accessibleKeyBindings(const QString& action) const {
        (void)action;
        return {};
    }
    // What the control holds: the text of a drawn text field (role EditableText, read as a
    // read-only text), the value of a value.
    virtual QString accessibleValue() const { return {}; }
};

// A control that draws several choosable items itself (page tabs, segments): each item is
// its own child in the accessibility tree.
class AccessibleItemStrip {
public:
    virtual ~AccessibleItemStrip() = default;
    virtual QAccessible::Role accessibleRole() const = 0;
    virtual QAccessible::Role accessibleItemRole() const = 0;
    virtual int accessibleItemCount() const = 0;
    virtual QString accessibleItemText(int index) const = 0;
    // In the widget's coordinates.
    virtual QRect accessibleItemRect(int index) const = 0;
    virtual int accessibleCurrentItem() const = 0;
    virtual void chooseAccessibleItem(int index) = 0;
    // The keys that choose the item, as its badge shows them ("Super+1").
    virtual QStringList accessibleItemKeyBindings(int index) const {
        (void)index;
        return {};
    }
};

// The drawn state of an item that can be chosen (a list item, a tab).
QAccessible::State selectableState(bool selected);

// Registers the interfaces of the controls above, and of widgets given a role below, with
// QAccessible. Once per process, before windows are shown; later calls do nothing.
void installAccessibleControls();

// Gives a plain custom widget (a container, a picture) a role; its name is its accessible name.
// A button keeps its press action, and a checkable one reports its checked state as selected
// (a page tab, a list item), checked (a radio button, a check box) or pressed (a button).
void setAccessibleRole(QWidget* widget, QAccessible::Role role);
// A plain widget given a role (a row of a checklist, a step) that shows a tick: checkable,
// checked while `checked`; a change is announced.
void setAccessibleChecked(QWidget* widget, bool checked);
// A plain widget given a role that stands for what it holds, as one element (a heading drawn
// as a label and a tone word, named with its whole text): its children are left out.
void setAccessibleLeaf(QWidget* widget);

// Left and Right (Up and Down too) on one of `items` choose its neighbour and give it the
// keyboard's focus: how a row of tab buttons or segments is walked from the keyboard.
void stepWithArrows(const QList<QWidget*>& items, std::function<void(int index)> choose);

// Return and Enter press the button while it has the focus, as Space does: a focused default
// button answers the key a keyboard user tries first.
void clickOnReturn(QAbstractButton* button);

// Gives every button and menu under `root` the description: what they belong to, so that the
// same buttons repeated for each Space or layout ("Edit", "Change color") are told apart.
void describeControls(QWidget* root, const QString& description);
// What a Space's controls belong to: its name, and its display where there are several.
QString spaceDescription(const SpaceTracker::SpaceInfo& space);
// A Space as its controls' names call it: "Space n" by its place on its display, with the
// display as the lists head it where there are several ("Space 2 on Display 1"), so that the
// same place on two displays is told apart.
QString spaceOnItsDisplay(const SpaceTracker::SpaceInfo& space);

// Makes `tiles` (laid out in rows, in reading order) one stop of the Tab chain: only the
// `current` tile takes Tab; the arrows move the keyboard to the neighbour on screen (Left and
// Right in reading order, Up and Down to the nearest tile in the row above or below), Home
// and End to the ends, and the tile reached becomes the Tab stop. Return clicks a button tile.
// `shown` is told the tile reached, to scroll it into view.
void walkTilesWithArrows(const QList<QWidget*>& tiles, int current, std::function<void(QWidget*)> shown = {});

// Whether the key asks for the focused control's menu: the menu key or Shift+F10.
bool opensMenu(const QKeyEvent* event);

// Announces a change of drawn state (checked, selected…) or of a name to assistive tools.
void announceStateChange(QObject* object, QAccessible::State changed);
void announceNameChange(QObject* object);
// Announces that an item strip's current item is now `index`.
void announceSelection(QObject* object, int index);
// A list whose keys go to an invisible key view draws its chosen item itself: this tells
// assistive tools that `item` is now the list's chosen, focused item (selection, active
// descendant and focus), so the item's name is read as the keys move.
void announceCurrentItem(QWidget* list, QWidget* item);
// The drawn state of such an item: selectable, and focused while chosen and the keys are on
// its list.
QAccessible::State currentItemState(bool selected, bool listHasKeys);
// Announces a passing message (a toast) by its text.
// While no assistive tool is active Qt drops these; an update handler installed with
// QAccessible::installUpdateHandler (the tests' event log) still hears them.
void announceAlert(QObject* object);
// Says `text` for a change that moves no focus (the grid entering its editor): a one-line
// notification of `window` that shows with the text, which a screen reader speaks as it shows
// (the desktop's bridge tells of it showing, not of the alert event), and the alert event.
void announceText(QWidget* window, const QString& text);

// Whether the widget has the keyboard focus that came from the keyboard (Tab, Shift+Tab or
// a shortcut), as opposed to a click. Only widgets given to trackKeyboardFocus() know.
void trackKeyboardFocus(QWidget* widget);
bool hasKeyboardFocus(const QWidget* widget);
// The ring drawn round a control that has the keyboard's focus and no look of its own for it.
void drawKeyboardFocusRing(QPainter& painter, const QRectF& rect, double radius);
// The same ring in `colour`, for a control filled with the accent, where the accent's ring
// would not show.
void drawKeyboardFocusRing(QPainter& painter, const QRectF& rect, double radius, const QColor& colour);

}  // namespace wendlow
