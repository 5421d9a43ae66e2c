/*
 * Builds the notes menu in two steps, so that what it lists can be worked out without widgets.
 * First contents and actions bind one Space to the notes store and the note window controller, and
 * entries turns both into a plain tree; then fill makes menu items from that tree. The Space's id
 * is captured in each action, so an entry acts on the Space it was built for.
 */
#include "views/menubar/DropdownNotesMenu.h"

#include "services/notes/SpaceNotesManager.h"
#include "views/common/ScrollableMenuStyle.h"
#include "views/common/SymbolImages.h"
#include "views/notes/SpaceNoteWindowController.h"

#include <QIcon>
#include <QMenu>
#include <QPalette>
#include <QPixmap>

namespace wendlow {

// The closures copy the callback and the id, since they run after this function has returned and
// its arguments may be gone by then. An unset callback leaves the entry's action empty. Groups
// with nothing to list are left out, so a Space with no notes, orphans or trash gets the two New
// entries alone.
QList<DropdownNotesMenu::Entry> DropdownNotesMenu::entries(const Contents& c, const Actions& a) {
    QList<Entry> out;
    for (const Note& note : c.notes) {
        Entry e{note.isOpen ? note.title : note.title + QStringLiteral("  (hidden)"),
                note.isOpen ? QStringLiteral("note.text") : QStringLiteral("moon.zzz"), {}, {}};
        if (a.open) e.action = [open = a.open, id = note.id] { open(id); };
        out << e;
    }
    auto create = [&a](Kind kind) -> std::function<void()> {
        if (!a.create) return nullptr;
        return [f = a.create, kind] { f(kind); };
    };
    out << Entry{QStringLiteral("New Note"), QStringLiteral("plus"), {}, create(Kind::text)};
    out << Entry{QStringLiteral("New Checklist"), QStringLiteral("checklist"), {}, create(Kind::todo)};
    if (!c.orphans.isEmpty()) {
        Entry sub{QStringLiteral("Recover Notes to This Space"), {}, {}, {}};
        for (const Note& note : c.orphans)
            sub.submenu << Entry{note.title, {}, {}, a.recover ? std::function<void()>([f = a.recover, id = note.id] { f(id); }) : nullptr};
        out << sub;
    }
    // Sets off the trash entries, and is added when at least one of them follows.
    if (!c.notes.isEmpty() || !c.trash.isEmpty()) out << Entry{};
    if (!c.notes.isEmpty()) {
        Entry sub{QStringLiteral("Move to Trash"), {}, {}, {}};
        for (const Note& note : c.notes)
            sub.submenu << Entry{QStringLiteral("\u201C%1\u201D").arg(note.title), {}, {},
                                 a.trash ? std::function<void()>([f = a.trash, id = note.id] { f(id); }) : nullptr};
        out << sub;
    }
    if (!c.trash.isEmpty()) {
        Entry sub{QStringLiteral("Trash"), {}, {}, {}};
        for (const TrashItem& item : c.trash)
            sub.submenu << Entry{QStringLiteral("Restore \u201C%1\u201D").arg(item.displayTitle), {}, {},
                                 a.restore ? std::function<void()>([f = a.restore, id = item.id] { f(id); }) : nullptr};
        out << sub;
    }
    return out;
}

namespace {
DropdownNotesMenu::Note menuNote(const NoteDoc& doc) {
    return {doc.id, doc.tabs.isEmpty() ? doc.title : doc.tabs.first().title, doc.isOpen};
}
}  // namespace

// Ids and titles are copied out, so the result stays as it was when the store changes later.
DropdownNotesMenu::Contents DropdownNotesMenu::contents(qint64 spaceID) {
    SpaceNotesManager& store = SpaceNotesManager::shared();
    Contents c;
    for (const NoteDoc& doc : store.docs(spaceID)) c.notes << menuNote(doc);
    for (const NoteDoc& doc : store.orphanedNotes()) c.orphans << menuNote(doc);
    for (const TrashedItem& item : store.recentTrash(spaceID)) c.trash << TrashItem{item.id, item.displayTitle()};
    return c;
}

DropdownNotesMenu::Actions DropdownNotesMenu::actions(qint64 spaceID) {
    // The controller is reached at the moment an entry runs, so the menu holds no state of its own.
    Actions a;
    a.open = [spaceID](const QUuid& id) { SpaceNoteWindowController::shared().openNote(id, spaceID); };
    a.create = [spaceID](Kind kind) {
        SpaceNoteWindowController::shared().createNote(spaceID, kind == Kind::todo ? NoteTab::Kind::todo : NoteTab::Kind::text);
    };
    a.recover = [spaceID](const QUuid& id) { SpaceNoteWindowController::shared().recoverNote(id, spaceID); };
    a.trash = [spaceID](const QUuid& id) { SpaceNoteWindowController::shared().trashNote(id, spaceID); };
    a.restore = [spaceID](const QUuid& id) { SpaceNoteWindowController::shared().restoreTrashedItem(id, spaceID, true); };
    return a;
}

void DropdownNotesMenu::fill(QMenu& menu, const QList<Entry>& entries) {
    // A Space may have hundreds of notes: each list scrolls inside the screen.
    ScrollableMenuStyle::apply(&menu);
    const QColor tint = menu.palette().color(QPalette::WindowText);
    for (const Entry& e : entries) {
        // The order of the tests matters: an empty title means a separator whatever else is set,
        // and an entry with a submenu is not given its symbol or action.
        if (e.title.isEmpty()) {
            menu.addSeparator();
            continue;
        }
        if (!e.submenu.isEmpty()) {
            QMenu* sub = menu.addMenu(e.title);
            // The recursion also gives each submenu the scrolling style.
            fill(*sub, e.submenu);
            continue;
        }
        QAction* action = menu.addAction(e.title);
        if (!e.symbol.isEmpty()) {
            const QImage icon = SymbolImages::image(e.symbol, 14, 400, tint, 2.0);
            if (!icon.isNull()) action->setIcon(QIcon(QPixmap::fromImage(icon)));
        }
        // The menu is the connection's context, so the callback is disconnected when the menu is
        // destroyed.
        if (e.action) QObject::connect(action, &QAction::triggered, &menu, e.action);
        else action->setEnabled(false);
    }
}

}  // namespace wendlow
