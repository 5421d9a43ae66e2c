#pragma once

#include "platform/KeyEvents.h"
#include "services/notes/NoteDoc.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QVBoxLayout;
class QLabel;
class QWidget;

namespace wendlow {

class TodoRowView;

// The checklist of a note's checklist tab: an input field for new items, the open items,
// then the completed ones, and a footer with the count of completed items. It edits its
// own copy of the list and hands the whole list back through `onChange` after each change.
// A new view is made each time the tab is shown.
class TodoListView : public QWidget {
    Q_OBJECT
public:
    using ChangeHandler = std::function<void(const QList<TodoItem>&)>;

    TodoListView(const QList<TodoItem>& items, const QColor& accent, ChangeHandler onChange,
                 QWidget* parent = nullptr);
    ~TodoListView() override;

    const QList<TodoItem>& items() const { return items_; }
    // Open items, then completed ones, each in storage order.
    QList<TodoItem> displayedOrder() const;
    std::optional<QUuid> selectedItemID() const { return selected_; }
    QString newText() const;
    void setNewText(const QString& text);

    // Appends the trimmed input text as a new open item.
    void addItem();
    void toggleItem(const QUuid& id);
    void editItem(const QUuid& id, const QString& text);
    void deleteItem(const QUuid& id);
    void clearCompleted();
    // True when it put a deletion back.
    bool undoLastDeletion();
    void moveSelection(int step);
    // Keys before the window sees them; `textEditing` while a field of the list has the focus.
    // True when handled.
    bool handleKeyDown(const platform::KeyEventInfo& key, bool textEditing);
    // True while a field of the list has the keyboard focus.
    bool isEditingText() const;
    // Reports row edits not yet reported (typed without Return).
    void commitEdits();

protected:
    // The input field takes the keyboard when the list appears.
    void showEvent(QShowEvent* event) override;

private:
    struct UndoEntry {
        TodoItem item;
        int index = 0;
    };
    void report();
    void rebuild();
    int indexOf(const QUuid& id) const;

    QList<TodoItem> items_;
    QList<TodoItem> reported_;
    QColor accent_;
    ChangeHandler onChange_;
    std::optional<QUuid> selected_;
    QList<QList<UndoEntry>> undoStack_;

    QLineEdit* input_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QWidget* footer_ = nullptr;
    QWidget* footerDivider_ = nullptr;
    QLabel* doneCount_ = nullptr;
    QList<QPointer<TodoRowView>> rows_;
};

}  // namespace wendlow
