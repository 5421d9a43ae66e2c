#pragma once

#include "services/notes/NotesLibrary.h"
#include "services/settings/KeyboardShortcut.h"
#include "views/settingskit/SettingsPage.h"

#include <QSet>
#include <QUuid>

class QLineEdit;
class QTextBrowser;
class QToolButton;
class QVBoxLayout;

namespace wendlow {

class LazyRowList;
class SettingsSegmentedControl;
class SettingsSwitchRow;
class ShortcutSettingRow;

// The Notes section of the settings window: the note hotkey, the edge-handle switch and the
// library of every stored note and recent trash entry, with filters, search, previews and
// the actions that move, trash and restore notes. It keeps only view state.
class NotesSectionContent : public SettingsPage {
    Q_OBJECT
public:
    explicit NotesSectionContent(QWidget* parent = nullptr);

    NotesLibrary::Filter filter() const { return filter_; }
    void setFilter(NotesLibrary::Filter filter);
    QString search() const { return search_; }
    void setSearch(const QString& text);
    const QSet<QUuid>& expanded() const { return expanded_; }
    void toggleExpanded(const QUuid& id);
    // The segment labels with their counts.
    QStringList segmentLabels() const;
    // Rebuilds the library now (changes rebuild it on the next turn of the main queue).
    void rebuildLibrary();
    QWidget* libraryStack() const { return library_; }
    // The cards of the notes or trash entries the filter and search show, built only near
    // what is on screen, so a library of thousands opens at once.
    LazyRowList* cards() const { return cards_; }

    // The card actions.
    void assignNote(const QUuid& docID, qint64 spaceID);
    void trashNote(const QUuid& docID);
    void restoreEntry(const QUuid& entryID, qint64 spaceID);

    // The preview's text: the decoded data with neutral colours in the label colour, or the
    // notice that it cannot be shown.
    static void fillPreview(QTextBrowser* view, const QByteArray& data);
    // Text colours of a preview: none and near black or near white show in the label colour.
    static bool isNeutralColor(const QColor& color);
    // The symbol and the kind line of a note card.
    static QString iconName(const NoteDoc& doc);
    static QString kindLine(const NoteDoc& doc);
    // The conflict a recorded note chord has with another shortcut, none when it may be used.
    static std::optional<QString> noteShortcutConflict(const KeyboardShortcut& chord);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scheduleRebuild();
    QWidget* cardRow(QWidget* card);
    QWidget* noteCard(const SpaceNotesManager::LibraryNote& row);
    QWidget* trashCard(const TrashedItem& item);
    QWidget* tabPreview(const NoteTab& tab, int tabCount);
    QWidget* emptyState(const QString& symbol, const QString& title);
    QToolButton* previewToggle(const QUuid& id);
    QToolButton* spaceMenuButton(const QString& title, const QString& help, std::optional<qint64> leaveOut,
                                 std::function<void(qint64)> choose);
    QString spaceItemText(const SpaceTracker::SpaceInfo& space) const;

    NotesLibrary::Filter filter_ = NotesLibrary::Filter::all;
    QString search_;
    QSet<QUuid> expanded_;
    bool rebuildPending_ = false;

    ShortcutSettingRow* shortcutRow_ = nullptr;
    SettingsSwitchRow* nubsRow_ = nullptr;
    SettingsSegmentedControl* segments_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QToolButton* clearSearch_ = nullptr;
    QWidget* library_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    LazyRowList* cards_ = nullptr;
    // What the cards show, in order.
    QList<SpaceNotesManager::LibraryNote> shownNotes_;
    QList<TrashedItem> shownTrash_;
    int cardsGeneration_ = 0;
};

}  // namespace wendlow
