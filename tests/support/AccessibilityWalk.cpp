/*
 * Reads a window the way assistive tools and keyboard users meet it, so tests can check names,
 * roles, actions and focus. One recursive walk turns Qt's accessibility tree into a flat list,
 * which the control checks filter; the focus checks press real Tab keys or compare rendered
 * pixels. Checks that return a string give one line per offending control, so an empty string
 * means success. The event log relies on a global handler, so only one log may live at a time.
 */
#include "support/AccessibilityWalk.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QGraphicsEffect>
#include <QScrollArea>
#include <QTest>
#include <QWidget>

namespace wendlow::test {

namespace {
// Appends a node before its children, which gives depth-first order. Returning at an invisible
// node also skips everything below it. The interfaces stay Qt's property, so nodes are usable only
// while their widgets live.
void walk(QAccessibleInterface* iface, const QString& parentPath, QList<AccessibleNode>& out) {
    if (!iface || !iface->isValid() || iface->state().invisible) return;
    AccessibleNode node;
    node.interface = iface;
    node.role = iface->role();
    node.name = iface->text(QAccessible::Name);
    node.state = iface->state();
    if (QAccessibleActionInterface* actions = iface->actionInterface()) node.actions = actions->actionNames();
    node.widget = qobject_cast<QWidget*>(iface->object());
    const QString className = node.widget ? QString::fromLatin1(node.widget->metaObject()->className()) : QString();
    // The role is in hexadecimal: a button named Save adds / 2b "Save" QPushButton. Name and class
    // go in through one arg call, so a name containing %3 is not expanded.
    node.path = parentPath + QStringLiteral(" / %1 \"%2\" %3").arg(int(node.role), 0, 16).arg(node.name, className);
    const QString path = node.path;
    out.append(node);
    for (int i = 0; i < iface->childCount(); ++i) walk(iface->child(i), path, out);
}
}  // namespace

// The scroll area test comes first because those widgets are focusable and would otherwise pass on
// the last line. It also excludes text editors derived from QAbstractScrollArea, which silentStops
// tells apart by role.
bool AccessibleNode::acts() const {
    if (qobject_cast<QAbstractScrollArea*>(widget)) return false;
    if (state.disabled) return false;
    for (const QString& action : actions)
        if (action != QAccessibleActionInterface::setFocusAction()) return true;
    return state.focusable;
}

QList<AccessibleNode> accessibleTree(QWidget* window) {
    QList<AccessibleNode> nodes;
    walk(QAccessible::queryAccessibleInterface(window), QString(), nodes);
    return nodes;
}

std::string muteControls(QWidget* window) {
    QStringList mute;
    for (const AccessibleNode& node : accessibleTree(window)) {
        if (!node.acts()) continue;
        const bool noRole = node.role == QAccessible::Client ||
                            node.role == QAccessible::NoRole;
        // A name made only of spaces counts as missing.
        if (noRole || node.name.trimmed().isEmpty()) mute.append(node.path);
    }
    return mute.join(QLatin1Char('\n')).toStdString();
}

std::string actionlessControls(QWidget* window) {
    static const QList<QAccessible::Role> pressable = {
        QAccessible::Button,   QAccessible::CheckBox, QAccessible::RadioButton, QAccessible::ListItem,
        QAccessible::PageTab,  QAccessible::MenuItem, QAccessible::Link,        QAccessible::ButtonMenu,
        QAccessible::ButtonDropDown,
    };
    QStringList idle;
    for (const AccessibleNode& node : accessibleTree(window)) {
        // Stricter than acts(): for these roles being focusable is not enough, so a button whose
        // only action is taking the focus is listed.
        if (!node.state.focusable || node.state.disabled || !pressable.contains(node.role)) continue;
        bool acts = false;
        for (const QString& action : node.actions)
            acts = acts || action != QAccessibleActionInterface::setFocusAction();
        if (!acts) idle.append(node.path);
    }
    return idle.join(QLatin1Char('\n')).toStdString();
}

// The window must be active, or setFocus does not take effect yet and both pictures match. The
// control is left without focus, whatever it had before.
bool showsKeyboardFocus(QWidget* control) {
    if (control->hasFocus()) control->clearFocus();
    const QImage plain = control->grab().toImage();
    control->setFocus(Qt::TabFocusReason);
    const bool differs = control->grab().toImage() != plain;
    control->clearFocus();
    return differs;
}

// The result points into the caller's list, so the list must outlive it and stay unchanged; a
// temporary from accessibleTree will not do.
const AccessibleNode* findNode(const QList<AccessibleNode>& tree, QAccessible::Role role, const QString& name) {
    for (const AccessibleNode& node : tree)
        if (node.role == role && node.name == name) return &node;
    return nullptr;
}

bool listedUnderApplication(QWidget* window) {
    QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(window);
    if (!app || !node) return false;
    // Checks both directions: the application must list the window as a child, and indexOfChild
    // must give that same position for its node.
    for (int i = 0; i < app->childCount(); ++i)
        if (app->child(i) && app->child(i)->object() == window) return app->indexOfChild(node) == i;
    return false;
}

// The starting widget is recorded only when Tab comes back to it. With A, B and C and the focus on
// A, the result is B, C, A, and the next B ends the loop. The limit ends chains that never return
// to their first stop, such as one where a later control keeps Tab for itself.
QList<QWidget*> focusChain(QWidget* window, bool backwards, int limit) {
    QList<QWidget*> visited;
    for (int i = 0; i < limit; ++i) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* now = QApplication::focusWidget();
        if (!now || (!visited.isEmpty() && now == visited.first())) break;
        visited.append(now);
    }
    return visited;
}

std::string silentStops(const QList<QWidget*>& chain) {
    QStringList silent;
    for (QWidget* stop : chain) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(stop);
        const QString name = iface ? iface->text(QAccessible::Name) : QString();
        // A text editor is a scroll area too, but a control of its own.
        const bool container = qobject_cast<QAbstractScrollArea*>(stop) && (!iface || iface->role() != QAccessible::EditableText);
        // A stop without an interface is reported too, with an empty name.
        if (container || !iface || iface->role() == QAccessible::Client || name.trimmed().isEmpty())
            silent.append(QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(stop->metaObject()->className()), name));
    }
    return silent.join(QLatin1Char('\n')).toStdString();
}

namespace {
QImage drawn(QWidget* window) {
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialized memory; without the fill, two drawings of the same window
    // could differ.
    image.fill(Qt::transparent);
    window->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}
}  // namespace

std::string unseenFocus(QWidget* window) {
    const QList<QWidget*> chain = focusChain(window);
    QStringList unseen;
    // Scrolling has to happen before the first picture is taken, or the moved content would count
    // as a visible focus change. The loop climbs all parents, so nested scroll areas are handled
    // too.
    for (QWidget* widget : chain) {
        // Scrolled into sight first, as Tab scrolls the control it reaches.
        for (QWidget* w = widget->parentWidget(); w && w != window; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(widget);
        window->setFocus(Qt::OtherFocusReason);
        // If a widget other than the window still holds the focus, it is cleared so that its
        // indication is not part of the picture.
        if (QWidget* held = QApplication::focusWidget(); held && held != window) held->clearFocus();
        QApplication::processEvents();
        const QImage before = drawn(window);
        widget->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // The whole window is compared, so an indication drawn outside the widget, by a parent for
        // instance, counts as well.
        if (drawn(window) == before) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
            const QString name = iface ? iface->text(QAccessible::Name) : widget->objectName();
            const QString className = QString::fromLatin1(widget->metaObject()->className());
            unseen.append(QStringLiteral("%1 \"%2\"").arg(className, name));
        }
    }
    return unseen.join(QLatin1Char('\n')).toStdString();
}

namespace {
// Qt's update handler is a plain function without context, so record() finds the living log
// through this pointer.
AccessibleEventLog* currentLog = nullptr;
}

// The earlier active state is read before setActive(true) changes it, so the destructor can
// restore it. A second log would take over the events, and its end would remove the handler for
// both.
AccessibleEventLog::AccessibleEventLog() : wasActive_(QAccessible::isActive()) {
    currentLog = this;
    QAccessible::installUpdateHandler(&AccessibleEventLog::record);
    QAccessible::setActive(true);
}

AccessibleEventLog::~AccessibleEventLog() {
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::setActive(wasActive_);
    currentLog = nullptr;
}

void AccessibleEventLog::record(QAccessibleEvent* event) {
    if (!currentLog) return;
    Entry entry;
    // Only the address is kept. The object may be gone by the time entries are read, so compare
    // it, as of() does, and do not dereference it.
    entry.object = event->object();
    entry.type = event->type();
    entry.child = event->child();
    // Qt sends this type as a QAccessibleStateChangeEvent, which makes the cast valid; for other
    // types changed stays empty.
    if (event->type() == QAccessible::StateChanged)
        entry.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    currentLog->entries_.append(entry);
}

QList<AccessibleEventLog::Entry> AccessibleEventLog::of(const QObject* object, QAccessible::Event type) const {
    QList<Entry> found;
    for (const Entry& entry : entries_)
        if (entry.object == object && entry.type == type) found.append(entry);
    return found;
}

// Returns false if the window is not active in time. Focus checks need this first, since widgets
// get the keyboard focus only in an active window.
bool activate(QWidget* window) {
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

}  // namespace wendlow::test
