#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>

class QMenu;

namespace wendlow {

// The notes entries of the dropdown's header for one Space: what they list, widget-free,
// and the menu built from it.
class DropdownNotesMenu {
public:
    struct Note {
        QUuid id;
        QString title;  // its first tab's title, else its own
        bool isOpen = true;
    };
    struct TrashItem {
        QUuid id;
        QString displayTitle;
    };
    struct Contents {
        QList<Note> notes;      // the Space's, in stored order
        QList<Note> orphans;    // notes of Spaces that no longer exist
        QList<TrashItem> trash; // the Space's recent trash, newest first
    };
    enum class Kind { text, todo };
    // What the entries do; an entry whose call is unset is shown disabled.
    struct Actions {
        std::function<void(const QUuid& note)> open;
        std::function<void(Kind kind)> create;
        std::function<void(const QUuid& note)> recover;
        std::function<void(const QUuid& note)> trash;
        std::function<void(const QUuid& item)> restore;
    };
    // One entry as the menu shows it; an empty title is a separator.
    struct Entry {
        QString title;
        QString symbol;
        QList<Entry> submenu;
        std::function<void()> action;
    };

    static QList<Entry> entries(const Contents& contents, const Actions& actions);
    // What the notes store holds for the Space, and the note controller's calls for it.
    static Contents contents(qint64 spaceID);
    static Actions actions(qint64 spaceID);
    // Fills `menu` with the entries.
    static void fill(QMenu& menu, const QList<Entry>& entries);
};

}  // namespace wendlow
