#include "support/TestEnvironment.h"
#include "views/notes/TodoListView.h"

#include <QLabel>
#include <QLineEdit>

namespace wendlow::test {
namespace WENDLOW_UNIT {

using platform::KeyEventInfo;
namespace Flag = platform::KeyFlag;

KeyEventInfo keyOf(quint16 code, quint64 flags = 0, const QString& chars = {}) {
    KeyEventInfo k;
    k.keyCode = code;
    k.flags = flags;
    k.charactersIgnoringModifiers = chars;
    return k;
}

// Each item gets a fresh id, so tests read it back from view->items() before they toggle, edit or
// delete.
TodoItem item(const QString& text, bool done = false) {
    TodoItem t;
    t.id = QUuid::createUuid();
    t.text = text;
    t.done = done;
    return t;
}

QStringList texts(const QList<TodoItem>& items) {
    QStringList list;
    for (const TodoItem& t : items) list << t.text;
    return list;
}

class TodoListViewTest : public WendlowTest {
protected:
    // A second call in the same test replaces the view but leaves reports as it was, so counts run
    // on across both views.
    void make(const QList<TodoItem>& items) {
        view = std::make_unique<TodoListView>(items, Qt::blue, [this](const QList<TodoItem>& list) { reports << list; });
    }
    std::unique_ptr<TodoListView> view;
    // One entry for each callback call, oldest first: size() counts the reports and last() is the
    // latest full list.
    QList<QList<TodoItem>> reports;
};

TEST_F(TodoListViewTest, AddingTrimsAndIgnoresBlankInput) {
    make({});
    view->setNewText("  milk \n");
    view->addItem();
    view->setNewText("   ");
    view->addItem();
    // Two addItem() calls give one report, since blank text adds nothing. The assertion stops the
    // test here because last() must not be called on an empty list.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(texts(reports.last()), QStringList{"milk"});
    // Refused input stays in the field as typed; it is neither trimmed nor cleared.
    EXPECT_EQ(view->newText(), "   ");
}

TEST_F(TodoListViewTest, TickedItemsShowLastButKeepTheirStoredPlace) {
    make({item("a"), item("b"), item("c")});
    view->toggleItem(view->items()[0].id);
    // With a done, the open items b and c come first and a follows, while the reported list below
    // still has a at index 0.
    EXPECT_EQ(texts(view->displayedOrder()), (QStringList{"b", "c", "a"}));
    EXPECT_EQ(texts(reports.last()), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(reports.last()[0].done);
}

TEST_F(TodoListViewTest, DeletingMovesTheSelectionAndUndoPutsBatchesBack) {
    make({item("a"), item("b", true), item("c"), item("d", true)});
    // Displayed: a c b d. Deleting c selects b, which took its place.
    view->deleteItem(view->items()[2].id);
    // The stored list is now a b d, so index 1 is b.
    EXPECT_EQ(view->selectedItemID(), view->items()[1].id);
    // Removes b and d as one batch, which a single undo brings back, each to its old place.
    view->clearCompleted();
    EXPECT_EQ(texts(view->items()), QStringList{"a"});
    EXPECT_TRUE(view->undoLastDeletion());
    EXPECT_EQ(texts(view->items()), (QStringList{"a", "b", "d"}));
    EXPECT_EQ(view->selectedItemID(), view->items()[1].id);
    // Undo works backwards through the deletions: this one restores c from the first, between b
    // and d.
    EXPECT_TRUE(view->undoLastDeletion());
    EXPECT_EQ(texts(view->items()), (QStringList{"a", "b", "c", "d"}));
    EXPECT_FALSE(view->undoLastDeletion());
    // Deleting the only displayed item clears the selection.
    make({item("x")});
    view->deleteItem(view->items()[0].id);
    EXPECT_FALSE(view->selectedItemID());
}

TEST_F(TodoListViewTest, KeysFollowTheirTable) {
    make({item("a"), item("b")});
    // Compared again after the table below, to show that moving the selection and the unhandled
    // keys report nothing to the host.
    const int before = int(reports.size());
    // Up with no selection selects the last displayed item; Down stops at the end.
    EXPECT_TRUE(view->handleKeyDown(keyOf(126), false));
    EXPECT_EQ(view->selectedItemID(), view->items()[1].id);
    EXPECT_TRUE(view->handleKeyDown(keyOf(125), false));
    EXPECT_EQ(view->selectedItemID(), view->items()[1].id);
    struct Case {
        KeyEventInfo key;
        bool editing;
        bool handled;
    };
    const QList<Case> cases = {
        {keyOf(36, Flag::Shift), false, false},         // Return with a modifier
        {keyOf(36), true, false},                       // Return while a field is edited
        {keyOf(51, Flag::Command), false, false},       // Command-Delete
        {keyOf(6, Flag::Command, "z"), true, false},    // Command-Z while typing
        {keyOf(6, Flag::Command | Flag::Shift, "z"), false, false},
        {keyOf(6, Flag::Command, "z"), false, false},   // nothing to undo
    };
    for (const Case& c : cases) EXPECT_EQ(view->handleKeyDown(c.key, c.editing), c.handled);
    EXPECT_EQ(reports.size(), before);
    // The cases above left b selected, so Return ticks b and Delete then removes it.
    EXPECT_TRUE(view->handleKeyDown(keyOf(36), false));  // ticks the selected row
    EXPECT_TRUE(view->items()[1].done);
    EXPECT_TRUE(view->handleKeyDown(keyOf(51), false));  // deletes it
    EXPECT_EQ(texts(view->items()), QStringList{"a"});
    EXPECT_TRUE(view->handleKeyDown(keyOf(6, Flag::Command, "z"), false));
    EXPECT_TRUE(view->handleKeyDown(keyOf(53), false));  // Escape clears the selection
    EXPECT_FALSE(view->selectedItemID());
    // With no selection left to clear, Escape is reported as unhandled.
    EXPECT_FALSE(view->handleKeyDown(keyOf(53), false));
    // An empty list still consumes the arrows.
    make({});
    EXPECT_TRUE(view->handleKeyDown(keyOf(125), false));
}

TEST_F(TodoListViewTest, RowEditsReachTheHostWithoutReturn) {
    make({item("draft")});
    view->editItem(view->items()[0].id, "final");
    // editItem() alone reports nothing; the change waits for commitEdits(), and a second commit
    // with nothing new stays silent.
    EXPECT_TRUE(reports.isEmpty());
    view->commitEdits();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(texts(reports.last()), QStringList{"final"});
    view->commitEdits();
    EXPECT_EQ(reports.size(), 1);
}

// The list is made before it is placed into the note window, and the window turns light or
// dark later: its background, its fields' text and the done items' text follow every time.
TEST_F(TodoListViewTest, ColoursFollowTheWindowItIsPlacedInto) {
    const auto notePalette = [](bool dark) {
        QPalette p;
        // A widget reads the group that matches its window's state, so both are set and the result
        // does not depend on the window being active.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(g, QPalette::Window, dark ? QColor(0x2C, 0x2C, 0x2E) : Qt::white);
            // In the dark palette Base differs from Window, which lets the background check tell
            // the two roles apart; in the light one both are white.
            p.setColor(g, QPalette::Base, dark ? QColor(0x1C, 0x1C, 0x1E) : Qt::white);
            p.setColor(g, QPalette::Text, dark ? QColor(0xF5, 0xF5, 0xF7) : QColor(0x1A, 0x1A, 0x2E));
            p.setColor(g, QPalette::WindowText, dark ? QColor(0xF5, 0xF5, 0xF7) : QColor(0x1A, 0x1A, 0x2E));
        }
        return p;
    };
    make({item("Milk"), item("Bread", true)});
    QWidget host;
    host.setPalette(notePalette(true));
    view->setParent(&host);
    // The first round repeats the palette the view was placed under; the next two change it in
    // each direction.
    for (bool dark : {true, false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QPalette window = notePalette(dark);
        host.setPalette(window);
        EXPECT_EQ(view->palette().color(view->backgroundRole()), window.color(QPalette::Base));
        const QList<QLineEdit*> fields = view->findChildren<QLineEdit*>();
        ASSERT_EQ(fields.size(), 2);  // the input and the open item
        for (QLineEdit* field : fields) EXPECT_EQ(field->palette().color(QPalette::Text), window.color(QPalette::Text));
        for (QLabel* label : view->findChildren<QLabel*>()) {
            if (label->text() != "Bread") continue;
            QColor faded = window.color(QPalette::WindowText);
            // The expected colour is the window's text at 55% opacity, so it changes along with
            // the palette.
            faded.setAlphaF(0.55);
            EXPECT_EQ(label->palette().color(QPalette::WindowText), faded);
        }
    }
    // The view belongs to the unique_ptr, but host would delete it as a child when it goes out of
    // scope. Taking it out first prevents a double deletion.
    view->setParent(nullptr);
}

}  // namespace
}  // namespace wendlow::test
