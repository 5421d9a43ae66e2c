#pragma once

#include <QAccessible>
#include <QList>
#include <QString>
#include <QStringList>

#include <string>

class QWidget;

namespace wendlow::test {

// One showing node of a window's accessibility tree, as the AT-SPI bridge reads it.
struct AccessibleNode {
    QAccessibleInterface* interface = nullptr;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QAccessible::State state;
    QStringList actions;
    // The widget behind the node; none for an item a control draws itself.
    QWidget* widget = nullptr;
    // Roles and names from the window down, for failure messages.
    QString path;

    // A control acts when the keyboard can reach it or it offers an action beyond taking the
    // focus. Scroll areas take the focus to scroll; they hold controls and are not one.
    bool acts() const;
};

// Every showing node under the window's interface, depth first in tree order; a hidden node
// is left out with everything under it.
QList<AccessibleNode> accessibleTree(QWidget* window);

// The showing controls that act but have no role of their own (client, which AT-SPI calls a
// filler, or none) or no name, one line each; empty when the window is fully exposed.
std::string muteControls(QWidget* window);

// The showing controls that take the keyboard and look like they do something (a button, a
// check box, an item, a tab) but offer no action an assistive tool can run, one line each.
std::string actionlessControls(QWidget* window);

// Whether the control looks different with the keyboard's focus (given by Tab) than without
// it: the visible focus indication, compared pixel for pixel.
bool showsKeyboardFocus(QWidget* control);

// The first showing node with the role and name, else nullptr.
const AccessibleNode* findNode(const QList<AccessibleNode>& tree, QAccessible::Role role, const QString& name);

// Whether the application's node lists the window among its children, as a tool that reads
// the tree from the application top down finds it.
bool listedUnderApplication(QWidget* window);

// Presses Tab (or Shift+Tab) from the focus until it comes back round, at most `limit` times,
// and returns the widgets the focus visited in that order.
QList<QWidget*> focusChain(QWidget* window, bool backwards = false, int limit = 400);

// The stops of a Tab chain a screen reader cannot say: a container (a scroll area, read as a
// nameless filler, though not a text editor) or a control without a name, one line each;
// empty when all can be said.
std::string silentStops(const QList<QWidget*>& chain);

// The widgets of the Tab chain whose keyboard focus changes no pixel of the window, one line
// each; empty when every one shows where the keyboard is. The focus is moved to each with Tab
// focus, as a keyboard user moves it, and compared with the window drawn while a widget
// outside the chain holds it.
std::string unseenFocus(QWidget* window);

// Records the accessibility events sent while it lives, as if an assistive tool listened: the
// app's own announcements always, Qt's own (focus moves) only where the platform has an
// accessibility bridge (not on the offscreen platform, where Qt drops them).
class AccessibleEventLog {
public:
    struct Entry {
        QObject* object = nullptr;
        QAccessible::Event type = QAccessible::InvalidEvent;
        int child = -1;
        QAccessible::State changed;  // of a state change
    };
    AccessibleEventLog();
    ~AccessibleEventLog();
    AccessibleEventLog(const AccessibleEventLog&) = delete;
    AccessibleEventLog& operator=(const AccessibleEventLog&) = delete;

    const QList<Entry>& entries() const { return entries_; }
    QList<Entry> of(const QObject* object, QAccessible::Event type) const;
    void clear() { entries_.clear(); }

private:
    static void record(QAccessibleEvent* event);
    QList<Entry> entries_;
    bool wasActive_;
};

// Activates the window and waits (bounded) for the window system to say so.
bool activate(QWidget* window);

}  // namespace wendlow::test
