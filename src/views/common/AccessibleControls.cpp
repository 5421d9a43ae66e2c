/*
 * Describes the app's widgets to assistive tools, tells those tools of changes, and adds keyboard
 * handling to rows, tiles and buttons. Two factories registered with Qt build the interfaces: a
 * widget that describes itself is asked directly, while any other needs a role stored on it as a
 * dynamic property. The setters write such properties and the interfaces read them back, so the
 * widget itself carries the shared state. Keyboard handling sits in event filters owned by a
 * widget they serve, and the announcements pass through one send step.
 */
#include "views/common/AccessibleControls.h"

#include "services/core/AppColors.h"
#include "services/settings/SettingsManager.h"
#include "views/common/QtColor.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QGuiApplication>
#include <QWindow>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <cmath>

namespace wendlow {

namespace {

// These dynamic properties link the free functions to the interfaces and filters below. The role
// is read when an interface is built, the checked and leaf values at each query, so those two may
// change later without a new interface.
const char* const kRoleProperty = "wendlowAccessibleRole";
const char* const kCheckedProperty = "wendlowAccessibleChecked";
const char* const kLeafProperty = "wendlowAccessibleLeaf";
const char* const kKeyboardFocusProperty = "wendlowKeyboardFocus";

// Adds the drawn states a control reports to the widget's own.
void addDrawnStates(QAccessible::State& state, const QAccessible::State& drawn) {
    // Flags are only added: a control can turn one on but cannot clear one that Qt's own state has
    // set. Flags not listed here, such as disabled, always come from the widget.
    state.checkable |= drawn.checkable;
    state.checked |= drawn.checked;
    state.selectable |= drawn.selectable;
    state.selected |= drawn.selected;
    state.pressed |= drawn.pressed;
    state.expandable |= drawn.expandable;
    state.expanded |= drawn.expanded;
    state.readOnly |= drawn.readOnly;
    state.focusable |= drawn.focusable;
    state.focused |= drawn.focused;
}

// A description that only repeats the name (a tooltip naming a swatch by its colour) would
// be read twice: it is left out.
QString descriptionBesides(const QString& description, const QString& name) {
    // With the name "Red", the description "Red" becomes empty, while "Red, used for Mail" is
    // kept.
    return description == name ? QString() : description;
}

// Answers for a widget that is also an AccessibleControl. Its texts, states and actions are asked
// of the control at each query, with Qt's own answer as the fallback or addition, so the control
// has nothing to refresh here when its value changes. The role is the exception: it is taken once,
// at construction.
class ControlInterface : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    ControlInterface(QWidget* widget, AccessibleControl* control)
        : QAccessibleWidget(widget, control->accessibleRole()), control_(control) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The text interface is offered only for an editable text role, or tools would treat a
        // drawn button as a text field. The cast is needed because the text base lies at another
        // address within this object, and a void pointer cannot be adjusted afterwards.
        if (type == QAccessible::TextInterface && role() == QAccessible::EditableText)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    // A drawn text field is read as a read-only text: its value, the caret at its end.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return characterCount(); }
    void setCursorPosition(int) override {}
    // The end is exclusive: for the value "Space", 1 to 3 gives "pa".
    QString text(int start, int end) const override { return control_->accessibleValue().mid(start, end - start); }
    int characterCount() const override { return int(control_->accessibleValue().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // The whole value is one run without attributes, so a tool asking at any offset gets the full
    // range back.
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // Its own name first, its label (a buddy) only when it has none, as Qt's controls do.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            if (QString own = control_->accessibleText(); !own.isEmpty()) return own;
        // The first action that has a key supplies the accelerator. When none has one, the query
        // falls through to Qt's answer.
        if (t == QAccessible::Accelerator)
            for (const QString& action : control_->accessibleActions())
                if (const QStringList keys = control_->accessibleKeyBindings(action); !keys.isEmpty()) return keys.first();
        if (t == QAccessible::Value) return control_->accessibleValue();
        // Compared with the name as this class reports it, which may be the control's own text and
        // not the widget's accessible name.
        if (t == QAccessible::Description)
            return descriptionBesides(QAccessibleWidget::text(t), text(QAccessible::Name));
        return QAccessibleWidget::text(t);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        // An action the control lists is answered by the control even when it has no keys. Other
        // names go to Qt.
        return control_->accessibleActions().contains(action) ? control_->accessibleKeyBindings(action)
                                                              : QAccessibleWidget::keyBindingsForAction(action);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        addDrawnStates(s, control_->accessibleState());
        return s;
    }
    QStringList actionNames() const override {
        return control_->accessibleActions() + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        // The control's actions take precedence: a name found in both lists runs the control's
        // version, and Qt's never sees it.
        if (control_->accessibleActions().contains(action)) control_->doAccessibleAction(action);
        else QAccessibleWidget::doAction(action);
    }

private:
    // The same object as the widget, reached through its other base class, so it is not owned
    // here.
    AccessibleControl* control_;
};

// One item of a strip that draws its items itself. The item has no widget or QObject of its own,
// so its window, place, visibility and focus are worked out from the strip's widget. It stands for
// a position, not for a particular content: after a reorder the same interface describes whatever
// is now at that index.
class StripItemInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    StripItemInterface(QWidget* widget, AccessibleItemStrip* strip, int index)
        : widget_(widget), strip_(strip), index_(index) {}

    // The widget is tested first because strip_ points into the same object and may be followed
    // only while that lives. An index past the end, after the strip has shrunk, makes the item
    // invalid too.
    bool isValid() const override { return widget_ && index_ < strip_->accessibleItemCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return widget_ ? widget_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(widget_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name) return strip_->accessibleItemText(index_);
        // value(0) gives an empty string for an item without keys, where first() would need a list
        // that is not empty.
        if (t == QAccessible::Accelerator) return strip_->accessibleItemKeyBindings(index_).value(0);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        // The strip gives the rectangle in its own coordinates and tools expect screen ones.
        // Moving the corner is enough, as the size stays the same.
        const QRect r = strip_->accessibleItemRect(index_);
        return QRect(widget_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return strip_->accessibleItemRole(); }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool current = strip_->accessibleCurrentItem() == index_;
        // This assignment replaces the whole state, so the other flags have to be set after it.
        s = selectableState(current);
        s.invisible = !widget_->isVisible();
        s.disabled = !widget_->isEnabled();
        // A radio button is heard by its checked state, so the current item reports that beside
        // being selected.
        if (role() == QAccessible::RadioButton) {
            s.checkable = true;
            s.checked = current;
        }
        s.focusable = widget_->focusPolicy() != Qt::NoFocus;
        // The keyboard focus belongs to the strip's widget. Only the current item passes it on as
        // its own, so at most one item is heard as focused.
        s.focused = current && widget_->hasFocus();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        // A tool can call this at any time, so the checks a mouse click would get from Qt are made
        // here: an item that is gone or a disabled strip chooses nothing.
        if (action == pressAction() && isValid() && widget_->isEnabled()) strip_->chooseAccessibleItem(index_);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        return action == pressAction() && isValid() ? strip_->accessibleItemKeyBindings(index_) : QStringList();
    }

private:
    QPointer<QWidget> widget_;
    AccessibleItemStrip* strip_;
    int index_;
};

// A strip as a parent of virtual children. An item's interface is made when it is first asked for
// and then kept by its id, so a tool that asks again for the same index meets the same object.
class StripInterface : public QAccessibleWidget {
public:
    StripInterface(QWidget* widget, AccessibleItemStrip* strip)
        : QAccessibleWidget(widget, strip->accessibleRole()), strip_(strip) {}
    ~StripInterface() override {
        // The items have no QObject whose end would make Qt drop them, so the strip has to remove
        // them itself.
        for (QAccessible::Id id : std::as_const(items_)) QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        // An unnamed strip is called by its items: "Left", "Centre" and "Right" give "Left,
        // Centre, Right".
        if (t == QAccessible::Name && s.isEmpty()) {
            QStringList items;
            for (int i = 0; i < childCount(); ++i) items.append(strip_->accessibleItemText(i));
            s = items.join(QStringLiteral(", "));
        }
        return s;
    }
    int childCount() const override { return strip_->accessibleItemCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // value() gives 0 for an index not made yet, which counts as no interface. The range check
        // above comes first, so an item kept from a longer strip is not handed out.
        if (QAccessible::Id id = items_.value(index)) return QAccessible::accessibleInterface(id);
        auto* item = new StripItemInterface(widget(), strip_, index);
        // Registering hands the object to Qt's cache, which then owns it. Only the id is kept
        // here.
        items_.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }
    // Finds items that child() has already handed out. A caller can hold no others, so the rest
    // need no search.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = items_.cbegin(); it != items_.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Item rectangles are in the strip's coordinates, so the screen point is brought there
        // once before the search.
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i)
            if (strip_->accessibleItemRect(i).contains(local)) return child(i);
        return nullptr;
    }
    // The strip takes the focus as a whole; the current item is the focused child.
    QAccessibleInterface* focusChild() const override {
        // A strip with no current item, reported as -1, gives no focus child, because child()
        // refuses an index out of range.
        return widget()->hasFocus() ? child(strip_->accessibleCurrentItem()) : nullptr;
    }

private:
    AccessibleItemStrip* strip_;
    mutable QHash<int, QAccessible::Id> items_;
};

// A standard button given another role (a page tab, a radio button) keeps its press and its
// checked state.
class RoledButtonInterface : public QAccessibleWidget {
public:
    RoledButtonInterface(QAbstractButton* button, QAccessible::Role role) : QAccessibleWidget(button, role) {}

    QString text(QAccessible::Text t) const override {
        // A name set on the widget wins, then the button's own text, then whatever Qt finds.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty() && !button()->text().isEmpty())
            return button()->text();
        if (t == QAccessible::Description)
            return descriptionBesides(QAccessibleWidget::text(t), text(QAccessible::Name));
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // A button that cannot be checked reports neither checked nor selected, so it is not read
        // as one that is off.
        if (!button()->isCheckable()) return s;
        if (role() == QAccessible::RadioButton || role() == QAccessible::CheckBox) {
            s.checkable = true;
            s.checked = button()->isChecked();
        } else if (role() == QAccessible::Button) {
            // A toggle button: heard as pressed or not.
            s.checkable = true;
            s.checked = button()->isChecked();
            s.pressed = button()->isChecked();
        } else {
            // Other roles, such as a page tab, are heard as selected and not as checked.
            s.selectable = true;
            s.selected = button()->isChecked();
        }
        return s;
    }
    // A button drawn only to show something (a mark) is not pressed.
    QStringList actionNames() const override {
        if (!presses()) return QAccessibleWidget::actionNames();
        return QStringList{QAccessibleActionInterface::pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        // click() goes the way of a real press: it toggles a checkable button, emits its signals
        // and does nothing on a disabled one.
        if (action == QAccessibleActionInterface::pressAction() && presses()) button()->click();
        else QAccessibleWidget::doAction(action);
    }

private:
    // The constructor takes only a QAbstractButton, so the widget is known to be one.
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
    bool presses() const { return role() != QAccessible::StaticText && role() != QAccessible::Graphic; }
};

// A plain widget given a role: a tick it shows as its checked state, and, standing for its
// children, none of them.
class RoledWidgetInterface : public QAccessibleWidget {
public:
    RoledWidgetInterface(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // An invalid value means setAccessibleChecked() was never called, and the widget is then
        // not checkable at all. A stored false is valid and reads as an empty tick.
        const QVariant checked = widget()->property(kCheckedProperty);
        if (checked.isValid()) {
            s.checkable = true;
            s.checked = checked.toBool();
        }
        return s;
    }
    // The four child queries test leaf() alike. If one did not, a tool could reach by position a
    // child that the count denies.
    int childCount() const override { return leaf() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override { return leaf() ? nullptr : QAccessibleWidget::child(index); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return leaf() ? -1 : QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        return leaf() ? nullptr : QAccessibleWidget::childAt(x, y);
    }

private:
    bool leaf() const { return widget()->property(kLeafProperty).toBool(); }
};

// Moves through a row with the arrow keys, choosing each item it comes to. One filter serves the
// whole row and holds its items weakly, as they may be deleted one by one.
class ArrowStepper : public QObject {
public:
    ArrowStepper(const QList<QWidget*>& items, std::function<void(int)> choose)
        : items_(items.begin(), items.end()), choose_(std::move(choose)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Left and Up step back, Right and Down step on, whichever way the row is laid out.
        const int step = key == Qt::Key_Left || key == Qt::Key_Up ? -1 : key == Qt::Key_Right || key == Qt::Key_Down ? 1 : 0;
        if (step == 0) return false;
        int index = -1;
        for (int i = 0; i < int(items_.size()); ++i)
            if (items_[i] == watched) index = i;
        const int next = index + step;
        // At the ends the key is still consumed: Left on item 0 gives -1 and nothing moves. Passed
        // on, it could reach the item's own key handling and shift the focus out of the row.
        if (index < 0 || next < 0 || next >= int(items_.size()) || !items_[next]) return true;
        // The choice may rebuild the row, deleting the target or, with the first item, this
        // filter. So the target is held weakly in a local, and no member is read after the call.
        QPointer<QWidget> target = items_[next];
        choose_(next);
        // The tab reason makes a tracked widget count this as keyboard focus, so its ring is
        // shown.
        if (target) target->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    QList<QPointer<QWidget>> items_;
    std::function<void(int)> choose_;
};

// Qt asks this for an object that has no interface yet, and null leaves the object to other
// factories. A widget that describes itself is tried first, so a role set by setAccessibleRole()
// does not override its own. A plain widget without a stored role keeps Qt's standard interface.
QAccessibleInterface* controlFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (auto* control = dynamic_cast<AccessibleControl*>(widget)) return new ControlInterface(widget, control);
    if (auto* strip = dynamic_cast<AccessibleItemStrip*>(widget)) return new StripInterface(widget, strip);
    const QVariant role = widget->property(kRoleProperty);
    if (!role.isValid()) return nullptr;
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return new RoledButtonInterface(button, QAccessible::Role(role.toInt()));
    return new RoledWidgetInterface(widget, QAccessible::Role(role.toInt()));
}

// The application at the top of the tree. Qt's own leaves popup windows out of its
// children, so a tool reading the tree from the application never reached a dropdown's
// controls; this one lists every top-level window, popups included.
class ApplicationInterface : public QAccessibleInterface {
public:
    bool isValid() const override { return qApp != nullptr; }
    QObject* object() const override { return qApp; }
    QWindow* window() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return nullptr; }
    QAccessibleInterface* child(int index) const override {
        // The list is built anew at each call, so an index holds only until a window comes or
        // goes.
        const QList<QObject*> roots = windowRoots();
        return index >= 0 && index < roots.size() ? QAccessible::queryAccessibleInterface(roots.at(index)) : nullptr;
    }
    int childCount() const override { return int(windowRoots().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Windows are matched by the object behind the interface, which is what windowRoots()
        // lists.
        return child ? int(windowRoots().indexOf(child->object())) : -1;
    }
    QAccessibleInterface* focusChild() const override {
        QWindow* window = QGuiApplication::focusWindow();
        return window ? window->accessibleRoot() : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return QGuiApplication::applicationName();
        case QAccessible::Description:
            return QGuiApplication::applicationFilePath();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Application; }
    QAccessible::State state() const override { return {}; }

private:
    // The one list behind child(), childCount() and indexOfChild(), which keeps their indices in
    // step. Windows without an accessible root, or whose root has no object, are left out because
    // they could not be queried later.
    static QList<QObject*> windowRoots() {
        QList<QObject*> roots;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->type() == Qt::Desktop) continue;
            if (QAccessibleInterface* root = window->accessibleRoot())
                if (root->object()) roots.append(root->object());
        }
        return roots;
    }
};

QAccessibleInterface* applicationFactory(const QString& className, QObject* object) {
    // Qt asks with the names of the object's class and its bases in turn. Only the application
    // under its own class name is answered.
    if (object != qApp || className != QLatin1String(object->metaObject()->className())) return nullptr;
    return new ApplicationInterface;
}

// Notes how the focus came, which a widget's hasFocus() cannot tell. It only watches: every event
// goes on to the widget.
class KeyboardFocusWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Tab, Shift+Tab and a shortcut count as the keyboard. A click does not, nor does the
            // focus that returns when the window becomes active again, so the ring stays away
            // until the next keyboard move.
            watched->setProperty(kKeyboardFocusProperty, reason == Qt::TabFocusReason ||
                                                             reason == Qt::BacktabFocusReason ||
                                                             reason == Qt::ShortcutFocusReason);
        } else if (event->type() == QEvent::FocusOut) {
            watched->setProperty(kKeyboardFocusProperty, false);
        }
        return false;
    }
};

class ReturnClicker : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries the keypad modifier, which must not make it look like a
        // combination.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || mods != Qt::NoModifier) return false;
        auto* button = static_cast<QAbstractButton*>(watched);
        if (button->isEnabled()) button->click();
        // Consumed even when the button is disabled, so that the key does not travel on to a
        // parent, such as a dialog that would press its default button.
        return true;
    }
};

}  // namespace

QAccessible::State selectableState(bool selected) {
    QAccessible::State s;
    s.selectable = true;
    s.selected = selected;
    return s;
}

void installAccessibleControls() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Both are registered before the query below. If Qt has no application interface yet, that
    // query builds one through applicationFactory, and there is nothing to delete.
    QAccessible::installFactory(controlFactory);
    QAccessible::installFactory(applicationFactory);
    // An application interface Qt made earlier would keep hiding the popups.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(qApp);
        made && !dynamic_cast<ApplicationInterface*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
    // Stored before the query below, since that may itself build the interface and reads the role
    // from here.
    widget->setProperty(kRoleProperty, int(role));
    // Qt may have made the standard interface already (a name set earlier sends an event);
    // dropping it lets the next query build the one with this role.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    if (made && made->role() != role) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void setAccessibleChecked(QWidget* widget, bool checked) {
    // The old value has to be read before it is overwritten. Unset to true is silent, true to true
    // is silent, and true to false is announced.
    const QVariant was = widget->property(kCheckedProperty);
    widget->setProperty(kCheckedProperty, checked);
    // Only a change is told; the first setting is what the widget starts as.
    if (!was.isValid() || was.toBool() == checked) return;
    QAccessible::State changed;
    // This marks which flag changed, not its new value, so it is true for a tick removed as well.
    // Tools read the new value from the interface.
    changed.checked = true;
    announceStateChange(widget, changed);
}

// Read only by RoledWidgetInterface, so the widget also needs a role from setAccessibleRole() for
// its children to be left out.
void setAccessibleLeaf(QWidget* widget) { widget->setProperty(kLeafProperty, true); }

void stepWithArrows(const QList<QWidget*>& items, std::function<void(int index)> choose) {
    if (items.isEmpty()) return;
    // Owned by the first item, so it goes with the row.
    auto* stepper = new ArrowStepper(items, std::move(choose));
    stepper->setParent(items.first());
    for (QWidget* item : items) item->installEventFilter(stepper);
}

// Reaches controls at any depth below the root, but not the root itself, nor controls added after
// the call.
void describeControls(QWidget* root, const QString& description) {
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        button->setAccessibleDescription(description);
    for (QComboBox* menu : root->findChildren<QComboBox*>()) menu->setAccessibleDescription(description);
}

namespace {
// The heading of the Space's display where there are several displays; empty with one.
QString displayHeadingOf(const SpaceTracker::SpaceInfo& space) {
    const QList<SpaceTracker::DisplayInfo>& displays = SpaceTracker::shared().allDisplays();
    // With a single display the heading would tell nothing, so callers get an empty text and leave
    // that part out.
    if (displays.size() < 2) return {};
    for (const SpaceTracker::DisplayInfo& display : displays)
        if (display.id == space.displayUUID) return QStringLiteral("Display %1").arg(display.displayIndex);
    return {};
}
}  // namespace

// With two displays, a Space named "Mail" on the second reads "Mail, Display 2". With one it is
// just "Mail".
QString spaceDescription(const SpaceTracker::SpaceInfo& space) {
    const QString name = SettingsManager::shared().name(space.id, space.indexOnDisplay);
    const QString display = displayHeadingOf(space);
    return display.isEmpty() ? name : name + QStringLiteral(", ") + display;
}

// Goes by position and not by name: "Space 3 on Display 2", or "Space 3" with one display.
QString spaceOnItsDisplay(const SpaceTracker::SpaceInfo& space) {
    const QString place = QStringLiteral("Space %1").arg(space.indexOnDisplay);
    const QString display = displayHeadingOf(space);
    return display.isEmpty() ? place : place + QStringLiteral(" on ") + display;
}

// The filter is a child of the button and ends with it.
void clickOnReturn(QAbstractButton* button) { button->installEventFilter(new ReturnClicker(button)); }

namespace {

// Makes a set of tiles, possibly spread over several grids, a single Tab stop. The arrow keys,
// Home and End move the focus and that stop together, while Return presses a tile that is a
// button.
class TileWalker : public QObject {
public:
    TileWalker(const QList<QWidget*>& tiles, std::function<void(QWidget*)> shown)
        : tiles_(tiles.begin(), tiles.end()), shown_(std::move(shown)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Combinations such as Ctrl+Home are left to others. The keypad flag is ignored, so that
        // number pad keys work too.
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        auto* from = qobject_cast<QWidget*>(watched);
        const int index = from ? indexOf(from) : -1;
        if (index < 0) return false;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (auto* button = qobject_cast<QAbstractButton*>(from)) {
                button->click();
                return true;
            }
            // A tile that is not a button has nothing to press, so the key goes on.
            return false;
        }
        int target = -1;
        switch (key->key()) {
        case Qt::Key_Left: target = index - 1; break;
        case Qt::Key_Right: target = index + 1; break;
        case Qt::Key_Home: target = 0; break;
        case Qt::Key_End: target = int(tiles_.size()) - 1; break;
        case Qt::Key_Up:
        case Qt::Key_Down: target = verticalNeighbour(index, key->key() == Qt::Key_Down); break;
        default: return false;
        }
        // Left on the first tile gives -1 and Right on the last gives the size. Both fail this
        // test, as does a deleted tile, and the focus stays while the key is still consumed.
        if (target >= 0 && target < int(tiles_.size()) && tiles_[target]) moveTo(index, target);
        return true;
    }

private:
    int indexOf(QWidget* w) const {
        for (int i = 0; i < int(tiles_.size()); ++i)
            if (tiles_[i] == w) return i;
        return -1;
    }
    QPointF centreOf(QWidget* w) const {
        // Measured in the window, because tiles of different grids have different parents and
        // their own positions could not be compared.
        QWidget* top = w->window();
        return QRectF(w->mapTo(top, QPoint(0, 0)), QSizeF(w->size())).center();
    }
    // The tile in the nearest row above or below, the one closest across in that row: in the
    // same grid first, else in the grids above or below it.
    int verticalNeighbour(int index, bool down) const {
        const int inGrid = verticalNeighbour(index, down, true);
        return inGrid >= 0 ? inGrid : verticalNeighbour(index, down, false);
    }
    int verticalNeighbour(int index, bool down, bool sameGrid) const {
        const QPointF from = centreOf(tiles_[index]);
        // Half a tile's height is the tolerance for one row. For a tile 100 high, a centre 40
        // lower is in the same row and one 60 lower is in a row below.
        const double rowGap = tiles_[index]->height() / 2.0;
        int best = -1;
        double bestRow = 0, bestAcross = 0;
        for (int i = 0; i < int(tiles_.size()); ++i) {
            if (!tiles_[i] || i == index) continue;
            // Tiles with the same parent form one grid. One pass looks at that grid alone, the
            // other at the rest alone.
            if ((tiles_[i]->parentWidget() == tiles_[index]->parentWidget()) != sameGrid) continue;
            const QPointF c = centreOf(tiles_[i]);
            // Positive in the direction asked for, whether up or down, so that one comparison
            // serves both.
            const double dy = down ? c.y() - from.y() : from.y() - c.y();
            if (dy <= rowGap) continue;
            const double across = std::abs(c.x() - from.x());
            // A clearly nearer row wins, and within a row the smaller sideways distance. With a
            // gap of 50, a tile 220 away is replaced by one 110 away, as 110 is under 170. Another
            // at 110 then wins only if it lies closer across, say 10 against 30.
            if (best < 0 || dy < bestRow - rowGap || (std::abs(dy - bestRow) <= rowGap && across < bestAcross)) {
                best = i;
                bestRow = dy;
                bestAcross = across;
            }
        }
        return best;
    }
    void moveTo(int from, int to) {
        // The old tile gives up its Tab stop as the new one takes it, which keeps one stop for the
        // whole set. Without this, each tile visited would remain a stop.
        if (tiles_[from]) tiles_[from]->setFocusPolicy(Qt::NoFocus);
        QWidget* target = tiles_[to];
        target->setFocusPolicy(Qt::TabFocus);
        target->setFocus(Qt::TabFocusReason);
        // Called after the focus has moved, and may be empty.
        if (shown_) shown_(target);
    }

    QList<QPointer<QWidget>> tiles_;
    std::function<void(QWidget*)> shown_;
};

}  // namespace

void walkTilesWithArrows(const QList<QWidget*>& tiles, int current, std::function<void(QWidget*)> shown) {
    if (tiles.isEmpty()) return;
    // An index outside the list, such as -1 for no current tile, falls back to the first, as
    // otherwise no tile could be reached with Tab.
    if (current < 0 || current >= tiles.size()) current = 0;
    auto* walker = new TileWalker(tiles, std::move(shown));
    walker->setParent(tiles.first());
    for (int i = 0; i < tiles.size(); ++i) {
        tiles[i]->setFocusPolicy(i == current ? Qt::TabFocus : Qt::NoFocus);
        tiles[i]->installEventFilter(walker);
    }
}

bool opensMenu(const QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // The Menu key counts alone and F10 only with Shift, so Ctrl+Menu or plain F10 keep their
    // other uses.
    return (mods == Qt::NoModifier && event->key() == Qt::Key_Menu) || (mods == Qt::ShiftModifier && event->key() == Qt::Key_F10);
}

namespace {
// To assistive tools through the bridge. A handler installed with
// QAccessible::installUpdateHandler hears it even while no bridge is active, as in a headless
// run, where Qt itself would drop it.
void send(QAccessibleEvent& event) {
    // While accessibility is active Qt delivers the event itself, so the direct call below is
    // skipped.
    if (QAccessible::isActive()) {
        QAccessible::updateAccessibility(&event);
        return;
    }
    // Qt has no getter for the handler. Installing null returns the current one, which is put back
    // at once, before it is called.
    const QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(handler);
    // An event whose object has no interface is dropped, as a handler could learn nothing from it.
    if (handler && event.accessibleInterface()) handler(&event);
}
}  // namespace

void announceStateChange(QObject* object, QAccessible::State changed) {
    QAccessibleStateChangeEvent event(object, changed);
    send(event);
}

void announceNameChange(QObject* object) {
    QAccessibleEvent event(object, QAccessible::NameChanged);
    send(event);
}

void announceSelection(QObject* object, int index) {
    QAccessibleEvent event(object, QAccessible::Selection);
    // The index counts accessible children, as the child() of the object's interface does.
    event.setChild(index);
    send(event);
}

void announceCurrentItem(QWidget* list, QWidget* item) {
    if (!list || !item) return;
    QAccessibleInterface* listInterface = QAccessible::queryAccessibleInterface(list);
    // An item that is not a direct accessible child of the list gives -1. The two list events are
    // then left out, and only the item's focus is announced.
    const int child = listInterface ? listInterface->indexOfChild(QAccessible::queryAccessibleInterface(item)) : -1;
    if (child >= 0) {
        announceSelection(list, child);
        QAccessibleEvent active(list, QAccessible::ActiveDescendantChanged);
        active.setChild(child);
        send(active);
    }
    // Tells tools to read the item as focused. Qt's own keyboard focus does not move.
    QAccessibleEvent focus(item, QAccessible::Focus);
    send(focus);
}

QAccessible::State currentItemState(bool selected, bool listHasKeys) {
    QAccessible::State s = selectableState(selected);
    s.focusable = true;
    // A selected item in a list without the keyboard is heard as selected but not focused, so it
    // does not compete with the widget that has the keys.
    s.focused = selected && listHasKeys;
    return s;
}

void announceAlert(QObject* object) {
    QAccessibleEvent event(object, QAccessible::Alert);
    send(event);
}

namespace {
// The object name by which announceText() finds the window's announcer again.
const char* const kAnnouncerName = "wendlowAnnouncer";
// Drawn as nothing and never in the way of the mouse; one pixel, so it counts as showing.
class Announcer : public QWidget {
public:
    explicit Announcer(QWidget* parent) : QWidget(parent) {
        setObjectName(QLatin1String(kAnnouncerName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
        // The stored role makes controlFactory build an interface with the notification role.
        // Otherwise the widget would get Qt's standard one.
        setAccessibleRole(this, QAccessible::Notification);
    }
};
}  // namespace

void announceText(QWidget* window, const QString& text) {
    if (!window || text.isEmpty()) return;
    QWidget* top = window->window();
    // One announcer serves each top-level window and is reused. Only direct children are searched,
    // as that is where it is created.
    auto* announcer = top->findChild<QWidget*>(QLatin1String(kAnnouncerName), Qt::FindDirectChildrenOnly);
    if (!announcer) announcer = new Announcer(top);
    // Hidden while the name changes and then shown again, so a text repeated word for word still
    // comes with a new appearance. The alert is sent last, when the name is set and the widget
    // shown.
    announcer->hide();
    announcer->setAccessibleName(text);
    announcer->raise();
    announcer->show();
    announceAlert(announcer);
}

// The watcher belongs to the widget. Focus the widget already has is not judged until it next
// comes in.
void trackKeyboardFocus(QWidget* widget) { widget->installEventFilter(new KeyboardFocusWatcher(widget)); }

bool hasKeyboardFocus(const QWidget* widget) {
    // Both tests count: the property tells how the focus came, hasFocus() that it is still there.
    // A widget never tracked has no such property and gives false.
    return widget->hasFocus() && widget->property(kKeyboardFocusProperty).toBool();
}

void drawKeyboardFocusRing(QPainter& painter, const QRectF& rect, double radius) {
    QColor ring = qColor(AppColors::accent());
    ring.setAlphaF(0.5f);
    drawKeyboardFocusRing(painter, rect, radius, ring);
}

void drawKeyboardFocusRing(QPainter& painter, const QRectF& rect, double radius, const QColor& colour) {
    painter.save();
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    // A pen 2 wide reaches 1 to each side of its line. Moved in by 1, the ring covers 0 to 2 from
    // the edge and stays inside the rectangle, where a widget's clipping would otherwise cut it in
    // half.
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

}  // namespace wendlow
