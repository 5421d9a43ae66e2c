/*
 * Keeps a note window's tab bar in step with doc.tabs and builds the window's menus. The pills are
 * throwaway widgets: adding, closing, renaming or moving a tab edits doc first and then remakes
 * the bar with rebuildTabBar(), while plain selection only restyles the pills through
 * refreshTabPills(). Selecting, adding, appending and closing put their change of doc between
 * saveActiveTabContent() and loadActiveTab(), and report it last with changed(). During a drag
 * only the layout is reordered; doc.tabs follows once, when the drag ends. Requests that reach
 * beyond this note leave through the callbacks onOpenNote, onNewNote, onRestoreTrashed and
 * onTrash.
 */
#include "services/automations/ToastManager.h"
#include "views/common/KeyText.h"
#include "services/notes/SpaceNotesManager.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Motion.h"
#include "views/common/PaletteFollower.h"
#include "views/common/ScrollableMenuStyle.h"
#include "views/common/SymbolImages.h"
#include "views/notes/NoteTabPill.h"
#include "views/notes/NoteWindow.h"
#include "views/notes/TodoListView.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace wendlow {

namespace {

QString defaultTabTitle(NoteTab::Kind kind, qsizetype tabsBefore) {
    return QStringLiteral("%1 %2").arg(kind == NoteTab::Kind::todo ? QStringLiteral("Todo") : QStringLiteral("Note")).arg(tabsBefore + 1);
}

// The tint is read from the palette once, at the call, and baked into the picture. The menus here
// are built anew for each opening, so they pick up the colours of that moment.
QIcon symbolIcon(const QString& name, const QWidget* w) {
    QColor tint = w ? w->palette().color(QPalette::WindowText) : QColor(Qt::black);
    return QIcon(QPixmap::fromImage(SymbolImages::image(name, 13, 400, tint, 2.0)));
}

// Docked is tested first, so a note that is both docked and open shows the docked symbol; the last
// symbol is for a note that is neither.
QString docMenuSymbol(const NoteDoc& d) {
    if (d.docked) return QStringLiteral("arrow.right.to.line");
    if (d.isOpen) return QStringLiteral("macwindow");
    return QStringLiteral("moon.zzz");
}

// A pop-up menu whose plain digits pick the item that carries that digit.
class DigitMenu : public QMenu {
public:
    using QMenu::QMenu;
    // The actions belong to the menu they were added to; this only points at them.
    QHash<QChar, QAction*> digits;

protected:
    // Digits from the number pad carry the keypad modifier, so they fall through to QMenu like
    // every other key not listed in digits.
    void keyPressEvent(QKeyEvent* e) override {
        const QString t = e->text();
        if (e->modifiers() == Qt::NoModifier && t.size() == 1 && digits.contains(t[0])) {
            QAction* a = digits.value(t[0]);
            // Closed first, so whatever the action opens does not come up under a pop-up. With
            // WA_DeleteOnClose the menu goes by deleteLater(), so the action is still alive for
            // trigger().
            close();
            a->trigger();
            return;
        }
        QMenu::keyPressEvent(e);
    }
};

}  // namespace

// Lists the pills in layout order, which during a drag differs from the order of doc.tabs. The
// plus button and the stretch are no NoteTabPill and drop out.
QList<NoteTabPill*> NoteWindow::pills() const {
    QList<NoteTabPill*> list;
    for (int i = 0; i < tabLayout_->count(); ++i)
        if (auto* p = qobject_cast<NoteTabPill*>(tabLayout_->itemAt(i)->widget())) list << p;
    return list;
}

void NoteWindow::rebuildTabBar() {
    // A keyboard on the tab bar stays there: on the active tab, or the plus button.
    const QWidget* focus = QApplication::focusWidget();
    // Asked before the old widgets are hidden, since hiding the focused one moves the focus
    // elsewhere.
    const bool keyboardOnTabs = focus && tabStack_->isAncestorOf(focus);
    while (QLayoutItem* item = tabLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Often a pill's own callback leads here (close, end of drag), so the pill may still
            // be on the call stack: it is hidden now and deleted later. Deleting it at once would
            // pull it from under its own handler.
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands the item over to the caller, and deleting the item does not delete its
        // widget.
        delete item;
    }
    plusButton_ = nullptr;
    const int active = activeIndex();
    // A note with a single tab shows no pill, just the plus button.
    if (doc.tabs.size() >= 2) {
        for (int i = 0; i < doc.tabs.size(); ++i) {
            const QString title = doc.tabs[i].title.isEmpty() ? QStringLiteral("Note") : doc.tabs[i].title;
            auto* pill = new NoteTabPill(title, accent, i == active, tabStack_);
            QPointer<NoteWindow> self(this);
            QPointer<NoteTabPill> weakPill(pill);
            // The index is fixed when the pill is made, so any change in the number or order of
            // tabs must rebuild the bar. Otherwise, after tab 0 is closed, the pill made for tab 2
            // would still act on index 2, which is now its neighbour.
            pill->onSelect = [self, i] { if (self) self->selectTab(i); };
            pill->onClose = [self, i] { if (self) self->closeTab(i); };
            pill->onDoubleClick = [self, i] { if (self) self->presentRenameAlert(i); };
            pill->onDragBegan = [self, weakPill, i](QPointF p) { if (self && weakPill) self->tabDragBegan(weakPill, i, p); };
            pill->onDragMoved = [self, weakPill](QPointF p) { if (self && weakPill) self->tabDragMoved(weakPill, p); };
            pill->onDragEnded = [self, weakPill](QPointF) { if (self && weakPill) self->tabDragEnded(weakPill); };
            pill->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(pill, &QWidget::customContextMenuRequested, this, [self, pill, i](const QPoint& at) {
                if (!self) return;
                // A child of the pill, which goes by deleteLater(): an action that rebuilds the
                // bar does not delete this menu while the action is still running.
                auto* menu = new QMenu(pill);
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->addAction(QStringLiteral("Rename Tab…"), self, [self, i] { if (self) self->presentRenameAlert(i); });
                menu->addAction(QStringLiteral("Close Tab"), self, [self, i] { if (self) self->closeTab(i); });
                menu->popup(pill->mapToGlobal(at));
            });
            tabLayout_->addWidget(pill);
        }
    }
    QList<QWidget*> row;
    // The plus button is left out for now, so an index into row is also the tab index that the
    // callback passes to selectTab().
    for (NoteTabPill* pill : pills()) row << pill;
    QPointer<NoteWindow> self(this);
    stepWithArrows(row, [self](int i) { if (self) self->selectTab(i); });
    plusButton_ = new QToolButton(tabStack_);
    plusButton_->setAutoRaise(true);
    plusButton_->setFocusPolicy(Qt::TabFocus);
    // The icon is a picture in one fixed tint, so another palette needs it drawn again. The button
    // is captured by value because plusButton_ points to a different button after the next
    // rebuild.
    PaletteFollower::follow(plusButton_, [b = plusButton_] {
        QColor tint = b->palette().color(QPalette::WindowText);
        tint.setAlphaF(0.6);
        b->setIcon(QIcon(QPixmap::fromImage(SymbolImages::image(QStringLiteral("plus"), 11, 500, tint, 2.0))));
    });
    plusButton_->setAccessibleName(QStringLiteral("New tab"));
    plusButton_->setToolTip(keyText(QStringLiteral("New tab (⌘T)")));
    connect(plusButton_, &QToolButton::clicked, this, [this] {
        QMenu* menu = makeAddTabMenu();
        menu->popup(plusButton_->mapToGlobal(QPoint(0, plusButton_->height() + 4)));
    });
    tabLayout_->addWidget(plusButton_);
    tabLayout_->addStretch(1);
    // Pills made now would come last in the Tab order; the bar reads before the editor.
    row << plusButton_;
    // With three tabs the chain is pill 0, pill 1, pill 2, plus button, options button.
    for (int i = 1; i < row.size(); ++i) QWidget::setTabOrder(row[i - 1], row[i]);
    QWidget::setTabOrder(plusButton_, optionsButton_);
    // Without the plus button an empty row again means there are no pills, which the choice of
    // focus below relies on.
    row.removeLast();
    if (keyboardOnTabs) {
        QWidget* target = row.isEmpty() ? static_cast<QWidget*>(plusButton_) : row.value(active, row.first());
        target->setFocus(Qt::TabFocusReason);
    }
}

// Restyles the pills in place, so a change of selection keeps the widgets and their keyboard
// focus. Going from tab 0 to tab 2 touches those two pills and skips the rest. It matches pills to
// tabs by position, so it expects the bar to have been built from the present doc.tabs.
void NoteWindow::refreshTabPills() {
    const int active = activeIndex();
    const QList<NoteTabPill*> list = pills();
    for (int p = 0; p < list.size(); ++p) {
        if (list[p]->isActiveTab() == (p == active)) continue;
        list[p]->setActiveTab(p == active);
        // This names the state that changed, not its new value, so it is set for the pill that
        // loses the selection as well as for the one that gains it.
        QAccessible::State selected;
        selected.selected = true;
        announceStateChange(list[p], selected);
    }
}

// An index out of range or the tab already active does nothing, so neither reloads the editor nor
// reports a change. The save has to come while doc.activeTab still names the tab being left.
void NoteWindow::selectTab(int i) {
    if (i < 0 || i >= doc.tabs.size() || i == doc.activeTab) return;
    saveActiveTabContent();
    doc.activeTab = i;
    loadActiveTab();
    refreshTabPills();
    changed();
}

void NoteWindow::cycleTab(int by) {
    const int n = int(doc.tabs.size());
    if (n <= 1) return;
    // The second remainder keeps a backward step from going negative: with three tabs, from tab 0
    // by -1, -1 % 3 is -1, plus 3 is 2, so the last tab is chosen. From tab 2 by 1 the result is
    // 0.
    selectTab(((activeIndex() + by) % n + n) % n);
}

void NoteWindow::addTab(NoteTab::Kind kind) {
    saveActiveTabContent();
    NoteTab tab;
    tab.id = QUuid::createUuid();
    // Taken before the append, so the second tab of a note is numbered 2.
    tab.title = defaultTabTitle(kind, doc.tabs.size());
    tab.kind = kind;
    doc.tabs.append(tab);
    doc.activeTab = doc.tabs.size() - 1;
    loadActiveTab();
    rebuildTabBar();
    updatePanelTitle();
    changed();
}

// The tab comes complete: its id, title and contents are kept as given. It goes to the end and
// becomes the active one.
void NoteWindow::appendTab(const NoteTab& tab) {
    saveActiveTabContent();
    doc.tabs.append(tab);
    doc.activeTab = doc.tabs.size() - 1;
    loadActiveTab();
    rebuildTabBar();
    changed();
}

// The last remaining tab cannot be closed here. The editor is saved before the tab is taken out,
// so when the active tab is the one closed, the copy that goes to the trash has its latest text.
void NoteWindow::closeTab(int i) {
    if (doc.tabs.size() <= 1 || i < 0 || i >= doc.tabs.size()) return;
    saveActiveTabContent();
    const NoteTab removed = doc.tabs.takeAt(i);
    SpaceNotesManager::shared().trashTab(removed, doc.id, spaceID);
    // Closing a tab to the left shifts the active one: with tab 2 active, closing tab 0 makes it
    // tab 1. Closing the active tab keeps the index, so its right neighbour takes over; if it was
    // the last, the line below steps back to the one before.
    if (i < doc.activeTab) doc.activeTab -= 1;
    doc.activeTab = std::min<qint64>(doc.activeTab, doc.tabs.size() - 1);
    loadActiveTab();
    rebuildTabBar();
    updatePanelTitle();
    changed();
}

// Takes the name as it is, even an empty one; the dialog is what trims names and drops blank ones.
// A pill gets its title when made, hence the rebuild.
void NoteWindow::renameTab(int i, const QString& name) {
    if (i < 0 || i >= doc.tabs.size()) return;
    doc.tabs[i].title = name;
    rebuildTabBar();
    updatePanelTitle();
    changed();
}

// While renameDialog_ holds a dialog, a further request is dropped.
void NoteWindow::presentRenameAlert(int index) {
    if (index < 0 || index >= doc.tabs.size() || renameDialog_) return;
    auto* dialog = new QDialog(panel_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("renameTabDialog"));
    dialog->setWindowTitle(QStringLiteral("Rename Tab"));
    dialog->setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(dialog);
    auto* message = new QLabel(QStringLiteral("Rename Tab"), dialog);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    column->addWidget(message);
    auto* field = new QLineEdit(doc.tabs[index].title, dialog);
    field->setFixedSize(240, 24);
    column->addWidget(field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QPointer<NoteWindow> self(this);
    // open() returns at once, so the name is handled here when the dialog is accepted. The field
    // is still there then, as the dialog deletes itself only later. A name of blanks leaves the
    // old title, and renameTab() checks the index once more.
    connect(dialog, &QDialog::accepted, this, [self, field, index] {
        const QString name = field->text().trimmed();
        if (self && !name.isEmpty()) self->renameTab(index, name);
    });
    renameDialog_ = dialog;
    dialog->open();
    field->setFocus();
    field->selectAll();
}

// --- reordering by drag ----------------------------------------------------------------------

void NoteWindow::tabDragBegan(NoteTabPill* pill, int index, QPointF windowPos) {
    if (!tabBar_) return;
    // The tab's place in doc.tabs at the start. The drag moves pills in the layout only, and
    // tabDragEnded() compares their final order with this.
    dragOriginalIndex_ = index;
    const QRect frame(pill->mapTo(tabBar_, QPoint(0, 0)), pill->size());
    const QPointF pointer = tabBar_->mapFrom(panel_, windowPos);
    // How far into the pill it was gripped: for a pill at 100 gripped at 130 this is 30, and with
    // the pointer at 200 the floating copy stands at 170. Without it the copy would jump its left
    // edge to the pointer.
    dragOffsetX_ = pointer.x() - frame.left();
    const QPixmap grabbed = pill->grab();
    // Without a picture there is no floating copy, but the drag still reorders the pills.
    if (!grabbed.isNull()) {
        // The floating pill: a little see-through, lifted off the bar by a soft shadow.
        QPixmap image(grabbed.size());
        // Set before painting so that the painter counts in logical units: a pill of 100 by 24 at
        // ratio 2 is a pixmap of 200 by 48, and drawing it at the origin then fills the image
        // exactly.
        image.setDevicePixelRatio(grabbed.devicePixelRatio());
        image.fill(Qt::transparent);
        {
            // The block ends the painter before the pixmap is handed to the label.
            QPainter painter(&image);
            painter.setOpacity(0.92);
            painter.drawPixmap(0, 0, grabbed);
        }
        delete dragSnapshot_;
        dragSnapshot_ = new QLabel(tabBar_);
        dragSnapshot_->setObjectName(QStringLiteral("draggedTab"));
        dragSnapshot_->setPixmap(image);
        dragSnapshot_->setGeometry(frame);
        auto* shadow = new QGraphicsDropShadowEffect(dragSnapshot_);
        shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.35f));
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 1);
        dragSnapshot_->setGraphicsEffect(shadow);
        dragSnapshot_->show();
        dragSnapshot_->raise();
    }
    pill->setProperty("dragHidden", true);
    // Made invisible rather than hidden: a hidden pill would give up its place in the layout and
    // stop receiving the mouse moves that drive the drag.
    auto* effect = new QGraphicsOpacityEffect(pill);
    effect->setOpacity(0);
    pill->setGraphicsEffect(effect);
}

// Moves the floating copy along the bar and, when the pointer passes the middle of another pill,
// moves the real pill to that slot. Both steps work from the pointer, but in the coordinates of
// tabBar_ and tabStack_ respectively.
void NoteWindow::tabDragMoved(NoteTabPill* pill, QPointF windowPos) {
    if (!tabBar_) return;
    const QPointF pointer = tabBar_->mapFrom(panel_, windowPos);
    if (dragSnapshot_) {
        const double x = std::clamp(pointer.x() - dragOffsetX_, 0.0, double(tabBar_->width() - dragSnapshot_->width()));
        dragSnapshot_->move(qRound(x), dragSnapshot_->y());
    }
    const QList<NoteTabPill*> list = pills();
    const int p = int(list.indexOf(pill));
    // A rebuild during the drag takes the pill out of the layout; there is nothing to reorder
    // then.
    if (p < 0) return;
    const double stackX = tabStack_->mapFrom(panel_, windowPos).x();
    // The slot is the number of other pills whose middle lies left of the pointer. With middles at
    // 50, 150 and 250, dragging the first pill to 160 counts one, so it goes to slot 1. As the
    // pill itself is not counted, this is already its index after removal.
    int count = 0;
    for (NoteTabPill* other : list)
        if (other != pill && other->geometry().center().x() < stackX) ++count;
    if (count == p) return;
    // Noted before the layout moves them. A pill still sliding from an earlier step gives its
    // present place, so it carries on from there.
    QHash<NoteTabPill*, QPoint> before;
    for (NoteTabPill* other : list)
        if (other != pill) before.insert(other, other->pos());
    tabLayout_->removeWidget(pill);
    // The pills fill the front of the layout, ahead of the plus button, so a pill index serves as
    // a layout index.
    tabLayout_->insertWidget(count, pill);
    // Laid out now instead of on a later event, so pos() below already gives the new places.
    tabLayout_->activate();
    // The other pills slide aside to their new places (at once with reduce motion).
    const MotionCurve slide = MotionCurve::timed(CubicBezier::easeInOut(), 0.16);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QPoint to = it.key()->pos();
        if (to == it.value()) continue;
        // Put back where it was, to be animated to the place the layout gave it.
        it.key()->move(it.value());
        Motion::animate(it.key(), "pos", to, slide);
    }
}

// Every way out rebuilds the bar, which replaces the dragged pill and sets the others to the order
// of doc.tabs.
void NoteWindow::tabDragEnded(NoteTabPill* pill) {
    delete dragSnapshot_;
    dragSnapshot_ = nullptr;
    // The widget owns its effect, so this deletes it and makes the pill visible again.
    pill->setGraphicsEffect(nullptr);
    if (!dragOriginalIndex_) return rebuildTabBar();
    const int origin = *dragOriginalIndex_;
    // Cleared so that a second end without a new start only rebuilds.
    dragOriginalIndex_.reset();
    const int i = int(pills().indexOf(pill));
    if (i < 0) return rebuildTabBar();
    if (i != origin && origin >= 0 && origin < doc.tabs.size()) {
        const int to = std::min<int>(i, doc.tabs.size() - 1);
        // The tab is moved, not swapped: A, B, C with A dragged to the end becomes B, C, A.
        doc.tabs.move(origin, to);
        doc.activeTab = to;
        rebuildTabBar();
        updatePanelTitle();
        changed();
        return;
    }
    // Dropped where it started: doc is untouched, so no change is reported.
    rebuildTabBar();
}

// --- menus ---------------------------------------------------------------------------------

QMenu* NoteWindow::makeAddTabMenu() {
    // Handed back unshown and deletes itself on closing, so the caller pops it up and does not
    // keep it.
    auto* menu = new DigitMenu(panel_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Named as the button that opens it, so a screen reader says which menu came up.
    menu->setAccessibleName(QStringLiteral("New tab"));
    QPointer<NoteWindow> self(this);
    QAction* text = menu->addAction(symbolIcon(QStringLiteral("note.text"), panel_), QStringLiteral("New Note Tab"),
                                    this, [self] { if (self) self->addTab(NoteTab::Kind::text); });
    // The shortcut writes the digit beside the item; the entry in digits lets DigitMenu answer the
    // key.
    text->setShortcut(QKeySequence(QStringLiteral("1")));
    menu->digits.insert(u'1', text);
    QAction* todo = menu->addAction(symbolIcon(QStringLiteral("checklist"), panel_), QStringLiteral("New Checklist Tab"),
                                    this, [self] { if (self) self->addTab(NoteTab::Kind::todo); });
    todo->setShortcut(QKeySequence(QStringLiteral("2")));
    menu->digits.insert(u'2', todo);
    QList<NoteDoc> others = SpaceNotesManager::shared().docs(spaceID);
    others.erase(std::remove_if(others.begin(), others.end(), [this](const NoteDoc& d) { return d.id == doc.id; }), others.end());
    if (!others.isEmpty()) {
        menu->addSeparator();
        // A disabled item serves as the heading.
        menu->addAction(QStringLiteral("Other Notes"))->setEnabled(false);
        // Seven at most, because the digits 3 to 9 are what is left: index 0 gets 3 and index 6
        // gets 9. The options menu lists the others without this limit.
        for (int i = 0; i < std::min<int>(7, others.size()); ++i) {
            const NoteDoc& other = others[i];
            // Copied, since the list is gone by the time the item is picked.
            const QUuid id = other.id;
            QAction* a = menu->addAction(symbolIcon(docMenuSymbol(other), panel_), other.displayTitle(), this,
                                         [self, id] { if (self && self->onOpenNote) self->onOpenNote(id); });
            const QChar digit(u'3' + i);
            a->setShortcut(QKeySequence(QString(digit)));
            menu->digits.insert(digit, a);
        }
    }
    return menu;
}

// Opens where a click on the plus button would, 4 below it; without that button it falls back to a
// spot near the panel's top left corner.
void NoteWindow::showAddTabMenu() {
    QMenu* menu = makeAddTabMenu();
    if (plusButton_ && plusButton_->window())
        menu->popup(plusButton_->mapToGlobal(QPoint(0, plusButton_->height() + 4)));
    else
        menu->popup(panel_->mapToGlobal(QPoint(12, 40)));
}

QMenu* NoteWindow::makeOptionsMenu() {
    auto* menu = new QMenu(panel_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(QStringLiteral("Note options"));
    QPointer<NoteWindow> self(this);
    // The note is renamed through its first tab, whichever tab is active.
    menu->addAction(symbolIcon(QStringLiteral("pencil"), panel_), QStringLiteral("Rename Note…"), this,
                    [self] { if (self && !self->doc.tabs.isEmpty()) self->presentRenameAlert(0); });
    // The chord, which the note's own keys answer, shown after the tab as the desktop names it:
    // as the action's shortcut Qt would write it, and tell it to screen readers, as "Meta+M".
    menu->addAction(symbolIcon(QStringLiteral("arrow.right.to.line"), panel_),
                    QStringLiteral("Dock to Edge\t") + keyText(QStringLiteral("⌘M")), this,
                    [self] { if (self) self->dockToEdge(); });
    menu->addAction(symbolIcon(QStringLiteral("trash"), panel_), QStringLiteral("Delete Note"), this,
                    [self] { if (self) self->trashNote(); });
    QList<NoteDoc> others = SpaceNotesManager::shared().docs(spaceID);
    others.erase(std::remove_if(others.begin(), others.end(), [this](const NoteDoc& d) { return d.id == doc.id; }), others.end());
    if (!others.isEmpty()) {
        menu->addSeparator();
        QMenu* sub = menu->addMenu(symbolIcon(QStringLiteral("square.stack"), panel_), QStringLiteral("Open Other Note"));
        // Any number of notes: the list scrolls inside the screen.
        ScrollableMenuStyle::apply(sub);
        for (const NoteDoc& other : others) {
            const QUuid id = other.id;
            sub->addAction(symbolIcon(docMenuSymbol(other), panel_), other.displayTitle(), this,
                           [self, id] { if (self && self->onOpenNote) self->onOpenNote(id); });
        }
    }
    menu->addSeparator();
    menu->addAction(symbolIcon(QStringLiteral("plus"), panel_), QStringLiteral("New Note"), this,
                    [self] { if (self && self->onNewNote) self->onNewNote(NoteTab::Kind::text); });
    menu->addAction(symbolIcon(QStringLiteral("checklist"), panel_), QStringLiteral("New Checklist"), this,
                    [self] { if (self && self->onNewNote) self->onNewNote(NoteTab::Kind::todo); });
    // The submenu appears only when this Space has something to restore.
    const QList<TrashedItem> trash = SpaceNotesManager::shared().recentTrash(spaceID);
    if (!trash.isEmpty()) {
        menu->addSeparator();
        QMenu* sub = menu->addMenu(symbolIcon(QStringLiteral("trash"), panel_), QStringLiteral("Recently Deleted"));
        ScrollableMenuStyle::apply(sub);
        for (const TrashedItem& item : trash) {
            const QUuid id = item.id;
            sub->addAction(QStringLiteral("Restore “%1”").arg(item.displayTitle()), this, [self, id] {
                if (self && self->onRestoreTrashed) self->onRestoreTrashed(id);
            });
        }
    }
    return menu;
}

// onTrash is copied first, because the function lives in this window and would otherwise be
// destroyed while it runs. The scheduler pointer is taken beforehand for the same reason: no
// member may be read after the call.
void NoteWindow::trashNote() {
    platform::Scheduler* queue = platform_.scheduler;
    // The owner closes this window with the note: nothing of it is used after the call.
    if (const auto trash = onTrash) trash(doc.id);
    // This window may be gone now; the toast needs nothing of it.
    queue->post([] {
        ToastManager::shared().show(keyText(QStringLiteral("Note moved to Trash (⌘⇧T restores)")), QStringLiteral("trash"), 260, 2);
    });
}

}  // namespace wendlow
