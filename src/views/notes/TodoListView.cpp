/*
 * Shows a checklist and lets the user edit it in place. The rows are drawn from `items_`:
 * rebuild() drops them and makes new ones in displayed order, so a row is a snapshot plus an id,
 * and its buttons call back into the list by that id. Adding, toggling, deleting, clearing and
 * undoing change `items_`, rebuild, then report() the whole list. Typing in a row takes a shorter
 * path: editItem() only stores the text, and commitEdits() reports it later. Deletions also go on
 * an undo stack, and handleKeyDown() turns key presses into the same calls, acting on `selected_`.
 */
#include "views/notes/TodoListView.h"

#include "platform/SystemFont.h"

#include "views/common/AccessibleControls.h"
#include "views/common/PaletteFollower.h"
#include "views/common/SymbolImages.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace wendlow {

namespace {

QColor secondaryText(const QWidget* w) {
    QColor c = w->palette().color(QPalette::WindowText);
    c.setAlphaF(0.55);
    return c;
}

QFont sized(double points, QFont::Weight weight = QFont::Normal) {
    return platform::systemFont({points, int(weight)});
}

// A symbol button in `tint`, or, without one, in the secondary text colour of its palette
// (followed as it changes).
QToolButton* symbolButton(const QString& symbol, double points, std::optional<QColor> tint, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    // Tinted from the parent's palette: the style sheet below fixes the button's own.
    PaletteFollower::follow(parent, [b, parent, symbol, points, tint] {
        const QColor color = tint ? *tint : secondaryText(parent);
        b->setIcon(QIcon(QPixmap::fromImage(SymbolImages::image(symbol, points, 400, color, 2.0))));
    });
    // The icon box is two units larger than the symbol, so 14 points gives a 16 by 16 icon and 11
    // points gives 13 by 13.
    b->setIconSize(QSize(qRound(points + 2), qRound(points + 2)));
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; background: transparent; }"));
    return b;
}

// A field drawn without a background of its own, its text in the palette it is placed under.
// Not by a style sheet, which would fix the whole palette as it is now.
void clearBackground(QLineEdit* field) {
    QPalette p;
    // Only Base is set on this fresh palette. Roles left unset are still inherited from the
    // parent, so the text colour goes on following the window.
    p.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(p);
}

// The label's text in the secondary text colour of the palette it has, as that changes.
void showSecondary(QLabel* label) {
    PaletteFollower::follow(label, [label] {
        // Read from the parent: the label's own text colour is the faded one set here. Only
        // that colour is the label's own; the rest follows the parent.
        const QWidget* from = label->parentWidget() ? label->parentWidget() : label;
        QPalette p;
        p.setColor(QPalette::WindowText, secondaryText(from));
        label->setPalette(p);
    });
}

QFrame* divider(QWidget* parent) {
    auto* d = new QFrame(parent);
    d->setFrameShape(QFrame::HLine);
    d->setFrameShadow(QFrame::Plain);
    d->setStyleSheet(QStringLiteral("color: rgba(128,128,128,0.35);"));
    return d;
}

}  // namespace

// One item: check button, text (a field while open), delete button while hovered. It reads as
// an item of the list named by its text, checked when done, and toggles as its check button does.
class TodoRowView : public QWidget, public AccessibleControl {
public:
    // The row has no parent here; adding it to the rows layout gives it one. A done item gets a
    // struck-through label and leaves `field` null, so code using `field` has to check it first.
    TodoRowView(TodoListView* list, const TodoItem& item, const QColor& accent, bool selected)
        : QWidget(nullptr), id(item.id), list_(list), text_(item.text), done_(item.done), accent_(accent), selected_(selected) {
        setAttribute(Qt::WA_Hover);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(6, 4, 6, 4);
        row->setSpacing(8);
        check = symbolButton(item.done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), 14,
                             item.done ? std::optional(accent) : std::nullopt, this);
        check->setAccessibleName((item.done ? QStringLiteral("Mark “%1” as not done") : QStringLiteral("Mark “%1” as done")).arg(item.text));
        // The id is copied into the handler, so it doesn't read the row when it runs. The click
        // leads to rebuild(), which discards this very row while the button's signal is still
        // being delivered.
        QObject::connect(check, &QToolButton::clicked, list, [list, id = id] { list->toggleItem(id); });
        row->addWidget(check);
        if (item.done) {
            auto* label = new QLabel(item.text, this);
            QFont f = sized(13);
            f.setStrikeOut(true);
            label->setFont(f);
            showSecondary(label);
            row->addWidget(label, 1);
        } else {
            field = new QLineEdit(item.text, this);
            field->setAccessibleName(QStringLiteral("Task"));
            field->setFrame(false);
            field->setFont(sized(13));
            clearBackground(field);
            // textEdited fires for the user's typing only, not for setText(), so filling a field
            // from code never comes back as an edit.
            QObject::connect(field, &QLineEdit::textEdited, list,
                             [list, id = id](const QString& text) { list->editItem(id, text); });
            // Return and losing the focus both commit the edit.
            QObject::connect(field, &QLineEdit::editingFinished, list, [list] { list->commitEdits(); });
            row->addWidget(field, 1);
        }
        remove = symbolButton(QStringLiteral("xmark.circle.fill"), 11, std::nullopt, this);
        // Hidden explicitly, since a child would otherwise appear along with the row.
        // setHovering() shows it, and while it is hidden the text takes its width.
        remove->setVisible(false);
        remove->setAccessibleName(QStringLiteral("Delete “%1”").arg(item.text));
        QObject::connect(remove, &QToolButton::clicked, list, [list, id = id] { list->deleteItem(id); });
        row->addWidget(remove);
    }

    QUuid id;
    QToolButton* check = nullptr;
    QLineEdit* field = nullptr;
    QToolButton* remove = nullptr;

    QAccessible::Role accessibleRole() const override { return QAccessible::ListItem; }
    QAccessible::State accessibleState() const override {
        QAccessible::State s = selectableState(selected_);
        s.checkable = true;
        s.checked = done_;
        return s;
    }
    // The text as it stands, edits not yet committed included; a blank item reads as its field.
    QString accessibleText() const override {
        const QString text = field ? field->text() : text_;
        return text.trimmed().isEmpty() ? QStringLiteral("Task") : text;
    }
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::toggleAction()}; }
    // Passes this row's own `id` by reference, so the row has to stay alive until toggleItem()
    // returns.
    void doAccessibleAction(const QString&) override { list_->toggleItem(id); }

protected:
    void enterEvent(QEnterEvent*) override { setHovering(true); }
    void leaveEvent(QEvent*) override { setHovering(false); }
    void paintEvent(QPaintEvent*) override {
        // A default QColor is invalid, which stands for "nothing to paint" below. Selection is
        // tested first, so a row both selected and hovered gets the accent tint only.
        QColor fill;
        if (selected_) {
            fill = accent_;
            fill.setAlphaF(0.18);
        } else if (hovering_) {
            fill = palette().color(QPalette::WindowText);
            fill.setAlphaF(0.05);
        }
        if (!fill.isValid()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 5, 5);
        p.fillPath(path, fill);
    }

private:
    void setHovering(bool on) {
        hovering_ = on;
        remove->setVisible(on);
        update();
    }
    TodoListView* list_;
    QString text_;
    bool done_ = false;
    QColor accent_;
    bool selected_ = false;
    bool hovering_ = false;
};

TodoListView::TodoListView(const QList<TodoItem>& items, const QColor& accent, ChangeHandler onChange,
                           QWidget* parent)
    : QWidget(parent), items_(items), reported_(items), accent_(accent), onChange_(std::move(onChange)) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Checklist"));
    setAccessibleRole(this, QAccessible::List);
    // On the text background of whatever palette the list is placed under (the note window's,
    // light or dark): a role, not a colour read now, so it follows later changes.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* inputRow = new QWidget(this);
    auto* inputLayout = new QHBoxLayout(inputRow);
    inputLayout->setContentsMargins(12, 9, 12, 9);
    inputLayout->setSpacing(6);
    auto* plus = new QLabel(inputRow);
    QPixmap plusImage = QPixmap::fromImage(SymbolImages::image(QStringLiteral("plus.circle.fill"), 13, 400, accent, 2.0));
    // The image is drawn at twice the size. With a ratio of 2 on the pixmap, 26 pixels take up 13
    // units of layout instead of 26.
    plusImage.setDevicePixelRatio(2.0);
    plus->setPixmap(plusImage);
    inputLayout->addWidget(plus);
    input_ = new QLineEdit(inputRow);
    input_->setFrame(false);
    input_->setPlaceholderText(QStringLiteral("Add task…"));
    input_->setAccessibleName(QStringLiteral("Add task"));
    input_->setFont(sized(13));
    clearBackground(input_);
    connect(input_, &QLineEdit::returnPressed, this, &TodoListView::addItem);
    inputLayout->addWidget(input_, 1);
    column->addWidget(inputRow);
    column->addWidget(divider(this));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rowsHost = new QWidget(scroll);
    rowsLayout_ = new QVBoxLayout(rowsHost);
    rowsLayout_->setContentsMargins(8, 8, 8, 8);
    rowsLayout_->setSpacing(1);
    // The stretch keeps a short list at the top. rebuild() removes it with the rows and adds it
    // again after the last one.
    rowsLayout_->addStretch(1);
    scroll->setWidget(rowsHost);
    // The scroll area fills the rows' host; with the text background as above.
    rowsHost->setBackgroundRole(QPalette::Base);
    column->addWidget(scroll, 1);

    footerDivider_ = divider(this);
    column->addWidget(footerDivider_);
    footer_ = new QWidget(this);
    auto* footerLayout = new QHBoxLayout(footer_);
    footerLayout->setContentsMargins(12, 7, 12, 7);
    doneCount_ = new QLabel(footer_);
    doneCount_->setFont(sized(11));
    showSecondary(doneCount_);
    footerLayout->addWidget(doneCount_);
    footerLayout->addStretch(1);
    auto* clear = new QToolButton(footer_);
    clear->setText(QStringLiteral("Clear Completed"));
    clear->setAutoRaise(true);
    clear->setFocusPolicy(Qt::NoFocus);
    clear->setFont(sized(11, QFont::Medium));
    clear->setStyleSheet(QStringLiteral("QToolButton { border: none; color: %1; }").arg(accent.name()));
    connect(clear, &QToolButton::clicked, this, &TodoListView::clearCompleted);
    footerLayout->addWidget(clear);
    column->addWidget(footer_);

    // Has to come after the rows layout, the footer, its divider and the count label exist,
    // because rebuild() uses them without checking.
    rebuild();
    input_->setFocus();
}

TodoListView::~TodoListView() = default;

void TodoListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    input_->setFocus();
}

QString TodoListView::newText() const { return input_->text(); }
void TodoListView::setNewText(const QString& text) { input_->setText(text); }

QList<TodoItem> TodoListView::displayedOrder() const {
    // Two passes keep the storage order within each group: with A done, B open, C done and D open,
    // the result is B, D, A, C. `items_` itself is not reordered, so an item that is reopened
    // returns to its old place among the open ones.
    QList<TodoItem> order;
    for (const TodoItem& i : items_)
        if (!i.done) order << i;
    for (const TodoItem& i : items_)
        if (i.done) order << i;
    return order;
}

int TodoListView::indexOf(const QUuid& id) const {
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].id == id) return i;
    return -1;
}

void TodoListView::report() {
    // Recorded before the handler runs, so a commitEdits() triggered from inside it finds nothing
    // left to report.
    reported_ = items_;
    if (onChange_) onChange_(items_);
}

void TodoListView::commitEdits() {
    if (items_ != reported_) report();
}

void TodoListView::addItem() {
    const QString text = input_->text().trimmed();
    // Blank input adds nothing and leaves the field as it is.
    if (text.isEmpty()) return;
    TodoItem item;
    item.id = QUuid::createUuid();
    item.text = text;
    items_ << item;
    input_->clear();
    rebuild();
    report();
}

void TodoListView::toggleItem(const QUuid& id) {
    const int i = indexOf(id);
    if (i < 0) return;
    items_[i].done = !items_[i].done;
    // Rebuilding comes first, so the loop below finds the new row, whose state already has the new
    // `done` value.
    rebuild();
    QAccessible::State changed;
    // Marks which state changed, not its new value, so it is set to true when an item is unchecked
    // as well.
    changed.checked = true;
    for (const QPointer<TodoRowView>& row : rows_)
        if (row && row->id == id) announceStateChange(row, changed);
    report();
}

void TodoListView::editItem(const QUuid& id, const QString& text) {
    const int i = indexOf(id);
    // No rebuild here, as that would replace the field being typed in. No report either: `items_`
    // now differs from `reported_`, and commitEdits() picks that up when editing finishes or the
    // next report() carries it along.
    if (i >= 0) items_[i].text = text;
}

void TodoListView::deleteItem(const QUuid& id) {
    const int i = indexOf(id);
    if (i < 0) return;
    // The neighbour to select is found in displayed order, while the undo entry needs the storage
    // index `i`. `id` may refer to `selected_` itself, as handleKeyDown() passes `*selected_`, so
    // it must not be read once `selected_` is changed below.
    QList<TodoItem> order = displayedOrder();
    int j = 0;
    while (j < order.size() && order[j].id != id) ++j;
    order.removeAt(j);
    if (order.isEmpty())
        selected_.reset();
    else
        selected_ = order[std::min<int>(j, order.size() - 1)].id;
    undoStack_.append({{items_[i], i}});
    items_.removeAt(i);
    rebuild();
    report();
}

void TodoListView::clearCompleted() {
    // Indexes are taken before anything is removed, so they describe the full list that undo has
    // to restore. The whole batch is one undo step. `selected_` is left alone and may now name a
    // removed item, which handleKeyDown() and moveSelection() allow for.
    QList<UndoEntry> batch;
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].done) batch.append({items_[i], i});
    if (batch.isEmpty()) return;
    undoStack_.append(batch);
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const TodoItem& t) { return t.done; }), items_.end());
    rebuild();
    report();
}

bool TodoListView::undoLastDeletion() {
    if (undoStack_.isEmpty()) return false;
    const QList<UndoEntry> batch = undoStack_.takeLast();
    QList<UndoEntry> sorted = batch;
    // Inserting from the lowest index up makes each saved index right when its turn comes. With B
    // and D cleared from A, B, C, D, the list is A, C; B goes in at 1, giving A, B, C, and then D
    // at 3.
    std::stable_sort(sorted.begin(), sorted.end(), [](const UndoEntry& a, const UndoEntry& b) { return a.index < b.index; });
    // Steps are undone newest first and addItem() only appends, so saved indexes fit the list
    // again; the minimum guards the insert against going past the end.
    for (const UndoEntry& e : sorted) items_.insert(std::min<int>(e.index, items_.size()), e.item);
    // A batch is never empty: deleteItem() stores one entry and clearCompleted() returns early
    // when it has none.
    selected_ = batch.first().item.id;
    rebuild();
    report();
    return true;
}

void TodoListView::moveSelection(int step) {
    const QList<TodoItem> order = displayedOrder();
    if (order.isEmpty()) return;
    // The field gives up the focus while it still exists, so it can emit editingFinished and have
    // its text reported before rebuild() discards it. With the focus on the list itself, the next
    // Return or Delete acts on the selection instead of the text.
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f)) f->clearFocus();
    setFocus();
    int at = -1;
    if (selected_)
        for (int i = 0; i < order.size(); ++i)
            if (order[i].id == *selected_) at = i;
    // The step stops at either end rather than wrapping: from the last of three, at = 2 and step =
    // 1 give 3, cut back to 2. Without a usable selection, down starts at the first item and up at
    // the last.
    if (at >= 0)
        selected_ = order[std::clamp(at + step, 0, int(order.size()) - 1)].id;
    else
        selected_ = step <= 0 ? order.last().id : order.first().id;
    rebuild();
}

bool TodoListView::isEditingText() const {
    QWidget* f = QApplication::focusWidget();
    return f && isAncestorOf(f) && qobject_cast<QLineEdit*>(f);
}

bool TodoListView::handleKeyDown(const platform::KeyEventInfo& key, bool textEditing) {
    using namespace platform;
    const quint64 mods = key.flags & KeyFlag::ChordMask;
    // `selected_` can outlive its item, for example after clearCompleted(), so it is looked up
    // before Return or Delete acts on it.
    const bool selectionValid = selected_ && indexOf(*selected_) >= 0;
    switch (key.keyCode) {
    case 36:  // Return
        if (mods == 0 && !textEditing && selectionValid) {
            toggleItem(*selected_);
            return true;
        }
        // A plain key not used here returns false, so the focused field still gets it; in the
        // input field, Return then adds the item.
        if (mods == 0) return false;
        break;
    case 51:  // Delete
        if (mods == 0 && !textEditing && selectionValid) {
            deleteItem(*selected_);
            return true;
        }
        if (mods == 0) return false;
        break;
    case 53:  // Escape
        if (mods == 0 && !textEditing && selected_) {
            selected_.reset();
            rebuild();
            input_->setFocus();
            return true;
        }
        if (mods == 0) return false;
        break;
    case 125:  // Down
    case 126:  // Up
        if (mods == 0) {
            // Arrows work during text editing too, which is how the keyboard gets from a field to
            // the rows. They count as handled even when the list is empty.
            moveSelection(key.keyCode == 125 ? 1 : -1);
            return true;
        }
        break;
    default: break;
    }
    if (mods == KeyFlag::Command) {
        // While a field has the focus, Command-Z is left to that field's own text undo.
        if (textEditing || key.charactersIgnoringModifiers.toLower() != u"z") return false;
        return undoLastDeletion();
    }
    return false;
}

void TodoListView::rebuild() {
    // Keep the row whose field has the focus, so typing goes on undisturbed.
    for (const QPointer<TodoRowView>& row : rows_)
        if (row) {
            rowsLayout_->removeWidget(row);
            // Deletion waits for the event loop, because the call may come from this row's own
            // button or pass its `id` by reference. The row is hidden at once so that it doesn't
            // show beside its replacement meanwhile.
            row->deleteLater();
            row->hide();
        }
    rows_.clear();
    // The rows are already out of the layout, so what remains is the divider's spacer, if there
    // was one, and the stretch. Deleting a layout item does not delete its widget, hence the
    // separate deleteLater().
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    const QList<TodoItem> order = displayedOrder();
    bool sawOpen = false, dividerAdded = false;
    for (const TodoItem& item : order) {
        if (!item.done) sawOpen = true;
        // Open items come first, so `sawOpen` is settled by the time the first done item arrives.
        // The divider is added once, and only between two groups: a list with nothing but done
        // items has none.
        if (item.done && sawOpen && !dividerAdded) {
            auto* spacer = new QWidget;
            auto* l = new QVBoxLayout(spacer);
            l->setContentsMargins(0, 5, 0, 5);
            l->addWidget(divider(spacer));
            rowsLayout_->addWidget(spacer);
            dividerAdded = true;
        }
        auto* row = new TodoRowView(this, item, accent_, selected_ && *selected_ == item.id);
        rowsLayout_->addWidget(row);
        rows_ << row;
    }
    rowsLayout_->addStretch(1);
    const auto done = std::count_if(items_.begin(), items_.end(), [](const TodoItem& t) { return t.done; });
    doneCount_->setText(QStringLiteral("%1 done").arg(done));
    footer_->setVisible(done > 0);
    footerDivider_->setVisible(done > 0);
}

}  // namespace wendlow

#include "moc_TodoListView.cpp"
