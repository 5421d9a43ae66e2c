/*
 * Builds the notes page of the settings: the shortcut, the edge handle switch, and a library of
 * notes and trash with filter, search and previews. Signals from the store, the Spaces and the
 * settings go through scheduleRebuild(), which folds a burst into one rebuildLibrary() on the next
 * turn, while showing the page, filtering and searching rebuild at once. rebuildLibrary() reads
 * the store afresh, puts notices into list_ and gives cards_ a source that builds cards as they
 * are needed. Buttons on the cards pass ids back to the page's methods. filter_, search_ and
 * expanded_ carry the view from one rebuild to the next.
 */
#include "views/notes/NotesSectionContent.h"

#include "platform/SystemFont.h"

#include "services/core/AppColors.h"
#include "services/core/SpaceTracker.h"
#include "services/notes/RichTextCodec.h"
#include "services/settings/SettingsManager.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/common/Tone.h"
#include "views/notes/SpaceNoteWindowController.h"
#include "views/clips/ClipWatchGroup.h"
#include "views/settingskit/LazyRowList.h"
#include "views/settingskit/SettingsGroup.h"
#include "views/settingskit/SettingsNoticeRow.h"
#include "views/settingskit/SettingsSegmentedControl.h"
#include "views/settingskit/SettingsSwitchRow.h"
#include "views/settingskit/ShortcutSettingRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace wendlow {

namespace {

// The tone current at the call wins; without one it is the app's accent. Callers that ask while
// painting follow a change at their next repaint, the others when they are rebuilt.
QColor accentColor() {
    if (const auto tone = currentSettingsTone()) return qColor(toneColor(*tone));
    return qColor(AppColors::accent());
}

QFont sizedFont(double points, QFont::Weight weight = QFont::Normal) {
    return platform::systemFont({points, int(weight)});
}

QFont captionFont() { return sizedFont(11); }

QLabel* label(const QString& text, const QFont& f, const QColor& color, QWidget* parent = nullptr) {
    auto* l = new QLabel(text, parent);
    // Titles and tasks are the user's own text. Left to guess the format, QLabel would render a
    // title such as "<b>x</b>" as markup instead of showing it.
    l->setTextFormat(Qt::PlainText);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

QLabel* symbolLabel(const QString& symbol, double points, const QColor& color) {
    auto* l = new QLabel;
    QPixmap pm = QPixmap::fromImage(SymbolImages::image(symbol, points, 400, color, 2.0));
    // The picture is drawn at double scale; the ratio says so, and a symbol of 12 points takes up
    // 12 on screen instead of 24.
    pm.setDevicePixelRatio(2.0);
    l->setPixmap(pm);
    return l;
}

// A rounded card with a hairline border.
class CardFrame : public QWidget {
public:
    CardFrame() { setAttribute(Qt::WA_StyledBackground, false); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // A pen one wide straddles its path, so the path runs half a pixel inside the edge. On a
        // card 100 wide it goes from 0.5 to 99.5 and the border fills the outermost pixel; on the
        // edge itself, half of the line would be cut off.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(path, qColor(AppColors::cardBackground()));
        QColor border = qColor(AppColors::border());
        border.setAlphaF(0.7);
        p.setPen(QPen(border, 1));
        p.drawPath(path);
    }
};

// A rounded square in a faint accent with a symbol on it. It keeps the symbol's name and asks for
// the accent at each paint, so a plain repaint takes up a new accent.
class IconTile : public QWidget {
public:
    explicit IconTile(const QString& symbol) : symbol_(symbol) { setFixedSize(34, 34); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = accentColor();
        fill.setAlphaF(0.1);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(path, fill);
        SymbolImages::draw(p, QRectF(rect()), symbol_, 15, 400, accentColor());
    }

private:
    QString symbol_;
};

// Its colour is fixed when it is made, so a Space's new colour shows once the card is built again.
class ColorDot : public QWidget {
public:
    explicit ColorDot(const QColor& c) : color_(c) { setFixedSize(7, 7); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(color_);
        p.setPen(Qt::NoPen);
        p.drawEllipse(rect());
    }

private:
    QColor color_;
};

QFrame* hairline() {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    // The line is nothing but the frame's background, one pixel high, filled with the palette's
    // Window colour set below.
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, qColor(AppColors::border()));
    line->setPalette(p);
    return line;
}

// Without a symbol it is a text button, without a text an icon alone.
QToolButton* plainButton(const QString& text, const QString& symbol, const QColor& color, const QFont& f) {
    auto* b = new QToolButton;
    b->setAutoRaise(true);
    b->setText(text);
    b->setFont(f);
    if (!symbol.isEmpty()) {
        b->setIcon(QIcon(QPixmap::fromImage(SymbolImages::image(symbol, f.pointSizeF(), 500, color, 2.0))));
        b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        // Reversed only to put the icon after the text; previewToggle() turns it back.
        b->setLayoutDirection(Qt::RightToLeft);
    }
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; color: %1; }").arg(color.name()));
    return b;
}

// A card: its frame, and a header of an icon tile, a title and a caption line.
QVBoxLayout* cardWithHeader(QWidget* card, const QString& symbol, const QString& title, const QString& caption) {
    // Returned so that the caller can add its own rows below the header. The layout belongs to the
    // card.
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new IconTile(symbol));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(label(title, sizedFont(14, QFont::DemiBold), qColor(AppColors::textPrimary())));
    titles->addWidget(label(caption, captionFont(), qColor(AppColors::textSecondary())));
    header->addLayout(titles);
    header->addStretch(1);
    column->addLayout(header);
    return column;
}

}  // namespace

// Puts the page together once. Apart from the segments, which rebuildLibrary() may replace, later
// changes only refill list_ and cards_.
NotesSectionContent::NotesSectionContent(QWidget* parent) : SettingsPage(parent) {
    SettingsManager& settings = SettingsManager::shared();

    auto* shortcutGroup = new SettingsGroup(QStringLiteral("Shortcut"),
                                            {QStringLiteral("Show or hide the note of the current Space."), false, true});
    // The three functions check a chord, store it and clear it. Clearing stores no chord at all
    // rather than an empty one.
    shortcutRow_ = new ShortcutSettingRow(
        QStringLiteral("Toggle Space note"), {}, settings.noteShortcut(), QStringLiteral("Record"),
        [](const KeyboardShortcut& chord) { return noteShortcutConflict(chord); },
        [](const KeyboardShortcut& chord) { SettingsManager::shared().setNoteShortcut(chord); },
        [] { SettingsManager::shared().setNoteShortcut(std::nullopt); });
    shortcutGroup->addRow(shortcutRow_);
    addGroup(shortcutGroup);

    auto* notesGroup = new SettingsGroup(QStringLiteral("Notes"),
                                         {QStringLiteral("What happens when you close a note."), false, true});
    SettingsRowOptions nubsOptions;
    nubsOptions.detail = QStringLiteral("Click it to reopen a note");
    nubsOptions.info = QStringLiteral(
        "Closed notes leave a small colored handle on the right screen edge. Click it to reopen the note. Off: "
        "reopen it with the shortcut, the Quick Switcher or the system tray.");
    nubsRow_ = new SettingsSwitchRow(QStringLiteral("Edge handle for docked notes"), settings.noteNubsEnabled(), nubsOptions);
    connect(nubsRow_, &SettingsSwitchRow::toggled, this, [](bool on) { SettingsManager::shared().setNoteNubsEnabled(on); });
    // The other direction of the line above: when the setting is changed elsewhere, the switch
    // follows.
    connect(&settings, &SettingsManager::noteNubsEnabledChanged, this,
            [this] { nubsRow_->setOn(SettingsManager::shared().noteNubsEnabled()); });
    notesGroup->addRow(nubsRow_);
    addGroup(notesGroup);

    auto* libraryGroup = new SettingsGroup(QStringLiteral("Your notes"),
                                           {QStringLiteral("Preview, move and recover notes."), true, false});
    library_ = new QWidget;
    auto* libraryLayout = new QVBoxLayout(library_);
    libraryLayout->setContentsMargins(0, 0, 0, 0);
    libraryLayout->setSpacing(16);

    segments_ = new SettingsSegmentedControl(segmentLabels(), 0);
    // The segment's index is cast straight to NotesLibrary::Filter, so segmentLabels() must list
    // its texts in the order of that enum. The same connection is made again in rebuildLibrary()
    // for each new control.
    connect(segments_, &SettingsSegmentedControl::selectedIndexChanged, this,
            [this](int index) { setFilter(static_cast<NotesLibrary::Filter>(index)); });
    auto* segmentRow = new QHBoxLayout;
    segmentRow->addWidget(segments_);
    segmentRow->addStretch(1);
    libraryLayout->addLayout(segmentRow);

    auto* searchBox = new QWidget;
    // The name ties the style to this box alone; a rule without it would draw the border around
    // the children too.
    searchBox->setObjectName(QStringLiteral("notesSearch"));
    searchBox->setStyleSheet(QStringLiteral("#notesSearch { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                 .arg(qColor(AppColors::fieldBackground()).name(), qColor(AppColors::border()).name()));
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(10, 10, 10, 10);
    searchRow->setSpacing(8);
    searchRow->addWidget(symbolLabel(QStringLiteral("magnifyingglass"), 13, qColor(AppColors::textSecondary())));
    searchField_ = new QLineEdit;
    searchField_->setFrame(false);
    searchField_->setPlaceholderText(QStringLiteral("Search titles and contents"));
    searchField_->setAccessibleName(QStringLiteral("Search notes"));
    searchField_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& text) { setSearch(text); });
    searchRow->addWidget(searchField_, 1);
    clearSearch_ = plainButton(QString(), QStringLiteral("xmark.circle.fill"), qColor(AppColors::textSecondary()), sizedFont(13));
    clearSearch_->setAccessibleName(QStringLiteral("Clear search"));
    clearSearch_->setVisible(false);
    // Clearing the field emits textChanged, so setSearch() does the rest, including hiding this
    // button.
    connect(clearSearch_, &QToolButton::clicked, this, [this] { searchField_->clear(); });
    searchRow->addWidget(clearSearch_);
    libraryLayout->addWidget(searchBox);

    // Holds the notices and the empty state, while the cards themselves go to cards_ below it.
    list_ = new QWidget;
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(16);
    libraryLayout->addWidget(list_);
    cards_ = new LazyRowList;
    libraryLayout->addWidget(cards_);
    libraryGroup->addRow(library_);
    addGroup(libraryGroup);
    addGroup(new ClipWatchGroup({QStringLiteral("7-notes")}));

    SpaceNotesManager& notes = SpaceNotesManager::shared();
    // All five signals end in one method, so an action that raises several of them costs a single
    // rebuild.
    connect(&notes, &SpaceNotesManager::storeChanged, this, &NotesSectionContent::scheduleRebuild);
    connect(&notes, &SpaceNotesManager::trashChanged, this, &NotesSectionContent::scheduleRebuild);
    connect(&notes, &SpaceNotesManager::spaceHistoryChanged, this, &NotesSectionContent::scheduleRebuild);
    connect(&SpaceTracker::shared(), &SpaceTracker::allSpacesChanged, this, &NotesSectionContent::scheduleRebuild);
    connect(&settings, &SettingsManager::spaceNamesChanged, this, &NotesSectionContent::scheduleRebuild);
    // Built directly, so the page has its contents before the event loop turns.
    rebuildLibrary();
}

void NotesSectionContent::showEvent(QShowEvent* event) {
    SettingsPage::showEvent(event);
    // What open note windows show reaches the store before the library reads it.
    SpaceNoteWindowController::shared().flushOpenNotes();
    // Not left to a later turn, so the page comes up with its notes already current.
    rebuildLibrary();
}

// Requests made while one is waiting are dropped, as the one rebuild reads everything anew. The
// wait also matters to the cards: a button's click handler finishes before the rebuild deletes the
// card the button sits on.
void NotesSectionContent::scheduleRebuild() {
    if (rebuildPending_) return;
    rebuildPending_ = true;
    platform::Platform::current().scheduler->post([this] {
        // Cleared before the rebuild, so a change signalled in the middle of it asks for another
        // instead of being lost.
        rebuildPending_ = false;
        rebuildLibrary();
    }, this);
}

// Sets the segments as well, so a filter chosen in code shows there. When a click leads here, the
// call is still inside the control's signal, which is why rebuildLibrary() does not delete the old
// control on the spot.
void NotesSectionContent::setFilter(NotesLibrary::Filter filter) {
    filter_ = filter;
    segments_->setSelectedIndex(static_cast<int>(filter));
    rebuildLibrary();
}

void NotesSectionContent::setSearch(const QString& text) {
    search_ = text;
    // setText() emits textChanged, which comes back here. The comparison stops the circle: the
    // second call finds the field already holding the text and does not set it again.
    if (searchField_->text() != text) searchField_->setText(text);
    clearSearch_->setVisible(!text.isEmpty());
    rebuildLibrary();
}

void NotesSectionContent::toggleExpanded(const QUuid& id) {
    // remove() says whether the id was there, so one line closes an open card or opens a closed
    // one. The set holds ids of notes and of trash entries alike.
    if (!expanded_.remove(id)) expanded_.insert(id);
    scheduleRebuild();
}

// The counts cover the whole library and ignore the search, so typing does not change them.
QStringList NotesSectionContent::segmentLabels() const {
    SpaceNotesManager& notes = SpaceNotesManager::shared();
    const NotesLibrary::Counts n = NotesLibrary::counts(notes.libraryNotes(), notes.allRecentTrash());
    return {QStringLiteral("All notes (%1)").arg(n.all), QStringLiteral("Unassigned (%1)").arg(n.unassigned),
            QStringLiteral("Trash (%1)").arg(n.trash)};
}

// Two or more tabs decide first, whatever their kinds; a note without tabs counts as text.
// kindLine() tells the same cases apart, and the two must stay in step or the icon and the caption
// will disagree.
QString NotesSectionContent::iconName(const NoteDoc& doc) {
    if (doc.tabs.size() >= 2) return QStringLiteral("square.stack");
    if (doc.tabs.size() == 1 && doc.tabs.first().kind == NoteTab::Kind::todo) return QStringLiteral("checklist");
    return QStringLiteral("note.text");
}

QString NotesSectionContent::kindLine(const NoteDoc& doc) {
    if (doc.tabs.size() >= 2) return QStringLiteral("%1 tabs").arg(doc.tabs.size());
    if (doc.tabs.size() == 1 && doc.tabs.first().kind == NoteTab::Kind::todo) return QStringLiteral("Checklist");
    return QStringLiteral("Text note");
}

std::optional<QString> NotesSectionContent::noteShortcutConflict(const KeyboardShortcut& chord) {
    SettingsManager& settings = SettingsManager::shared();
    std::optional<QString> exclusion;
    // The chord now in use is left out of the check, or recording the same one again would clash
    // with itself. With no chord set, nothing is left out.
    if (const auto& current = settings.noteShortcut()) exclusion = current->id();
    return settings.shortcutConflict(chord, std::nullopt, exclusion);
}

// True for near black and near white only. #0C0C0C has equal parts of about 0.047 and passes; the
// mid grey #808080 has no spread either, but at 0.5 it counts as a chosen colour. A dark red of
// (10, 0, 0) has a spread of about 0.039 and fails. Once the spread is that small, testing red
// alone speaks for all three parts.
bool NotesSectionContent::isNeutralColor(const QColor& color) {
    // Brought to RGB first, since a colour may be held in another model such as HSV.
    const QColor c = color.toRgb();
    const double r = c.redF(), g = c.greenF(), b = c.blueF();
    const double spread = std::max({r, g, b}) - std::min({r, g, b});
    return spread < 0.01 && (r < 0.05 || r > 0.95);
}

void NotesSectionContent::assignNote(const QUuid& docID, qint64 spaceID) {
    SpaceNoteWindowController::shared().moveLibraryNote(docID, spaceID);
}

// The window is closed before the note goes to the trash, so none is left showing a note that is
// no longer in the library. Its id leaves expanded_ as well, which would otherwise keep an id
// without a card.
void NotesSectionContent::trashNote(const QUuid& docID) {
    SpaceNoteWindowController::shared().closeNote(docID);
    SpaceNotesManager::shared().trashLibraryNote(docID);
    expanded_.remove(docID);
    scheduleRebuild();
}

// The id is that of the trash entry, which may hold a single tab as well as a whole note.
void NotesSectionContent::restoreEntry(const QUuid& entryID, qint64 spaceID) {
    SpaceNoteWindowController::shared().restoreTrashedItem(entryID, spaceID, false);
    expanded_.remove(entryID);
    scheduleRebuild();
}

// Used for the line on a card and for the menu items, so a Space reads the same in both: one named
// "Work" on the second display is "Work · Display 2".
QString NotesSectionContent::spaceItemText(const SpaceTracker::SpaceInfo& space) const {
    return QStringLiteral("%1 · Display %2")
        .arg(SettingsManager::shared().name(space.id, space.indexOnDisplay))
        .arg(space.displayIndex);
}

// Replaces what the library shows, in three steps: the segments if their counts changed, then the
// notices, then the source for the cards. It deletes widgets of list_ directly, so nothing inside
// list_ may call it from its own handler.
void NotesSectionContent::rebuildLibrary() {
    // The segments carry their counts, so they are made anew.
    const QStringList labels = segmentLabels();
    // Compared first, so a rebuild that leaves the counts alone keeps the control and its keyboard
    // focus.
    if (segments_->labels() != labels) {
        // Starts with filter_ selected, so the swap does not change the choice. replaceWidget()
        // looks into nested layouts too, and has to, because the control sits in a row inside the
        // library's layout.
        auto* fresh = new SettingsSegmentedControl(labels, static_cast<int>(filter_));
        connect(fresh, &SettingsSegmentedControl::selectedIndexChanged, this,
                [this](int index) { setFilter(static_cast<NotesLibrary::Filter>(index)); });
        // The layout hands back the old widget's item, which is ours to free.
        delete segments_->parentWidget()->layout()->replaceWidget(segments_, fresh);
        // Deleted later, because a click on this very control may have led here through
        // setFilter().
        segments_->deleteLater();
        segments_ = fresh;
    }
    // Rebuilt only from outside the cards (their actions rebuild on the next turn).
    while (QLayoutItem* item = listLayout_->takeAt(0)) {
        // The item and its widget are separate: taking the item out frees neither.
        delete item->widget();
        delete item;
    }
    SpaceNotesManager& notes = SpaceNotesManager::shared();
    auto notice = [&](const QString& text, const QString& symbol) {
        listLayout_->addWidget(new SettingsNoticeRow(text, symbol, AppColors::textSecondary()));
    };
    // Cards of one kind are equally high (their snippets keep two lines); an open card is
    // measured on its own.
    enum HeightClass { assignedNote, unassignedNote, trashWithFormerSpace, trashAlone, openCard };
    LazyRowList::Source source;
    // Heights measured for the last set are not carried over: an open card's class is its place.
    source.family = ++cardsGeneration_;
    if (filter_ == NotesLibrary::Filter::trash) {
        notice(QStringLiteral("Deleted notes and tabs stay here for 30 days. Choose a Space to restore them."),
               QStringLiteral("clock.arrow.circlepath"));
        // Just one of shownNotes_ and shownTrash_ is filled at a time, matching the filter.
        shownNotes_.clear();
        shownTrash_ = NotesLibrary::filteredTrash(notes.allRecentTrash(), search_);
        if (shownTrash_.isEmpty())
            listLayout_->addWidget(emptyState(QStringLiteral("trash"),
                                              search_.isEmpty() ? QStringLiteral("Trash is empty") : QStringLiteral("No matching notes")));
        source.count = int(shownTrash_.size());
        // The source reads the rows it was made for: the list may change before the next one comes.
        source.heightClass = [this, shown = shownTrash_](int index, int) {
            const TrashedItem& item = shown.at(index);
            // Each open card gets a height class of its own: openCard is 4, so the open card at
            // index 3 has class 7, clear of the four shared classes. This holds only while
            // openCard stays last in the enum. The rows are a copy but expanded_ is read live, so
            // opening a card has to be followed by a rebuild, as toggleExpanded() does.
            if (expanded_.contains(item.id)) return openCard + index;
            // The line naming the former Space makes a card higher, hence two classes. trashCard()
            // adds that line on the same condition.
            return int(SpaceNotesManager::shared().formerSpace(item) ? trashWithFormerSpace : trashAlone);
        };
        // Cards are made one at a time when the list asks for an index, not all of them here.
        source.build = [this, shown = shownTrash_](int index) { return cardRow(trashCard(shown.at(index))); };
    } else {
        // Only this filter has a notice above its cards; the full list goes without one.
        if (filter_ == NotesLibrary::Filter::unassigned)
            notice(QStringLiteral("These notes belonged to a Space that is no longer available. Assign a Space to recover them."),
                   QStringLiteral("rectangle.badge.questionmark"));
        shownTrash_.clear();
        shownNotes_ = NotesLibrary::filteredNotes(notes.libraryNotes(), filter_, search_);
        if (shownNotes_.isEmpty()) {
            QString title = filter_ == NotesLibrary::Filter::unassigned ? QStringLiteral("All notes have a Space")
                                                                        : QStringLiteral("No notes yet");
            // While something is being searched for, this wins over the filter's own text: an
            // empty result then says nothing about the library as a whole.
            if (!search_.isEmpty()) title = QStringLiteral("No matching notes");
            listLayout_->addWidget(emptyState(QStringLiteral("note.text"), title));
        }
        // The ids of the Spaces that exist now, gathered once so that the height class of a row is
        // a quick lookup. The function below keeps its own copy.
        QSet<qint64> spaces;
        for (const SpaceTracker::SpaceInfo& space : SpaceTracker::shared().allSpaces()) spaces.insert(space.id);
        source.count = int(shownNotes_.size());
        source.heightClass = [this, spaces, shown = shownNotes_](int index, int) {
            const SpaceNotesManager::LibraryNote& row = shown.at(index);
            if (expanded_.contains(row.doc.id)) return openCard + index;
            // A note whose Space is gone counts as unassigned even though it still has an id.
            // noteCard() draws by the same test, and the two must agree, or a card would be given
            // the height of the other kind.
            return int(row.spaceID && spaces.contains(*row.spaceID) ? assignedNote : unassignedNote);
        };
        source.build = [this, shown = shownNotes_](int index) { return cardRow(noteCard(shown.at(index))); };
    }
    // Hidden when it has nothing to show, so the spacing of the layout around it leaves no gap
    // above the cards.
    list_->setVisible(listLayout_->count() > 0);
    cards_->setSource(std::move(source));
}

// A card with the room below it that separates it from the next.
QWidget* NotesSectionContent::cardRow(QWidget* card) {
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 16);
    column->addWidget(card);
    return row;
}

// Shown in list_ in place of cards; the wide margins above and below set it apart from the search
// box.
QWidget* NotesSectionContent::emptyState(const QString& symbol, const QString& title) {
    auto* w = new QWidget;
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 32, 0, 32);
    column->setSpacing(10);
    QLabel* icon = symbolLabel(symbol, 24, qColor(AppColors::textSecondary()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    QLabel* text = label(title, sizedFont(13, QFont::Medium), qColor(AppColors::textSecondary()));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    return w;
}

// Serves notes and trash entries alike, as both keep their state by id in expanded_. Text and
// arrow are settled here, so they change when the card is rebuilt, not on the click itself.
QToolButton* NotesSectionContent::previewToggle(const QUuid& id) {
    const bool open = expanded_.contains(id);
    QToolButton* b = plainButton(open ? QStringLiteral("Hide preview") : QStringLiteral("Preview"),
                                 open ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"), accentColor(),
                                 sizedFont(12, QFont::Medium));
    // Puts the arrow before the text, against the order plainButton() sets.
    b->setLayoutDirection(Qt::LeftToRight);
    connect(b, &QToolButton::clicked, this, [this, id] { toggleExpanded(id); });
    return b;
}

// A button that opens a list of Spaces and calls choose with the id of the one picked. leaveOut
// drops the Space the note is already in, so that moving it there is not offered.
QToolButton* NotesSectionContent::spaceMenuButton(const QString& title, const QString& help, std::optional<qint64> leaveOut,
                                                  std::function<void(qint64)> choose) {
    auto* b = new QToolButton;
    b->setText(title);
    b->setToolTip(help);
    b->setPopupMode(QToolButton::InstantPopup);
    // setMenu() does not take the menu over, so the button is made its parent and deletes it.
    auto* menu = new QMenu(b);
    for (const auto& space : SpaceTracker::shared().allSpaces()) {
        if (leaveOut && space.id == *leaveOut) continue;
        const qint64 id = space.id;
        // Each item keeps its own copies of choose and the id, as both locals are gone when it is
        // picked.
        menu->addAction(spaceItemText(space), this, [choose, id] { choose(id); });
    }
    b->setMenu(menu);
    // With nothing left to choose, for instance when the note is in the only Space there is, the
    // button is greyed out instead of opening an empty menu.
    b->setEnabled(!menu->isEmpty());
    return b;
}

// Builds one note's card: header, the line about its Space, a snippet or the full preview, and the
// actions. Whatever changes its height must be matched in the height classes of rebuildLibrary().
QWidget* NotesSectionContent::noteCard(const SpaceNotesManager::LibraryNote& row) {
    const NoteDoc& doc = row.doc;
    auto* card = new CardFrame;
    card->setObjectName(QStringLiteral("noteCard"));
    card->setProperty("docID", doc.id);
    QVBoxLayout* column = cardWithHeader(card, iconName(doc), doc.displayTitle(), kindLine(doc));
    const QColor secondary = qColor(AppColors::textSecondary());

    const auto& spaces = SpaceTracker::shared().allSpaces();
    // No Space id and an id that matches no present Space both end at spaces.end(), and so in the
    // unassigned branch below.
    const auto space = row.spaceID ? std::find_if(spaces.begin(), spaces.end(), [&](const auto& s) { return s.id == *row.spaceID; })
                                   : spaces.end();
    if (space != spaces.end()) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        const SpaceColor& c = SettingsManager::shared().color(space->id, space->indexOnDisplay);
        line->addWidget(new ColorDot(QColor::fromRgbF(float(c.red), float(c.green), float(c.blue))));
        line->addWidget(label(spaceItemText(*space), captionFont(), secondary));
        line->addStretch(1);
        column->addLayout(line);
    } else {
        auto* block = new QVBoxLayout;
        block->setSpacing(4);
        auto* warn = new QHBoxLayout;
        warn->setSpacing(4);
        warn->addWidget(symbolLabel(QStringLiteral("exclamationmark.circle"), 11, qColor(AppColors::warning())));
        warn->addWidget(label(QStringLiteral("Unassigned"), captionFont(), qColor(AppColors::warning())));
        warn->addStretch(1);
        block->addLayout(warn);
        // The former Space is given by its recorded name and display, since the Space itself can
        // no longer be looked up.
        block->addWidget(label(row.formerSpace ? QStringLiteral("Previously: %1 · %2").arg(row.formerSpace->name, row.formerSpace->display)
                                               : QStringLiteral("Original Space not recorded"),
                               captionFont(), secondary));
        column->addLayout(block);
    }
    const bool open = expanded_.contains(doc.id);
    // A closed card shows the snippet; an open one leaves it out, as the tabs below the line show
    // the contents themselves.
    if (!open) {
        QLabel* snippet = label(NotesLibrary::snippet(doc), sizedFont(12), secondary);
        snippet->setWordWrap(true);
        // Always two lines high, so every closed card of a kind is as high as the next.
        snippet->setFixedHeight(snippet->fontMetrics().lineSpacing() * 2 + 2);
        // A snippet of a single line stands at the top of the two-line box instead of floating in
        // its middle.
        snippet->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        column->addWidget(snippet);
    }
    auto* actions = new QHBoxLayout;
    actions->setSpacing(14);
    actions->addWidget(previewToggle(doc.id));
    actions->addStretch(1);
    // Copied out, because the handlers run long after the reference to the row has ended.
    const QUuid id = doc.id;
    actions->addWidget(spaceMenuButton(row.spaceID ? QStringLiteral("Move to…") : QStringLiteral("Assign Space…"),
                                       row.spaceID ? QStringLiteral("Move this note to another Space")
                                                   : QStringLiteral("Choose a Space for this note"),
                                       row.spaceID, [this, id](qint64 spaceID) { assignNote(id, spaceID); }));
    QToolButton* trash = plainButton(QString(), QStringLiteral("trash"), secondary, sizedFont(13));
    trash->setFixedSize(28, 26);
    trash->setToolTip(QStringLiteral("Move to Trash. Recoverable for 30 days."));
    // The button has no text, so a screen reader needs a name, and one that says which note it
    // belongs to.
    trash->setAccessibleName(QStringLiteral("Move %1 to Trash").arg(doc.displayTitle()));
    connect(trash, &QToolButton::clicked, this, [this, id] { trashNote(id); });
    actions->addWidget(trash);
    column->addLayout(actions);
    if (open) {
        column->addWidget(hairline());
        // Every tab is shown in full, one below the other. The number of tabs goes along so that
        // tabPreview() can tell whether they need headings.
        for (const NoteTab& tab : doc.tabs) column->addWidget(tabPreview(tab, int(doc.tabs.size())));
    }
    return card;
}

// Like noteCard(), but for an entry of the trash: it has no snippet, and in place of moving it
// offers a Space to restore to.
QWidget* NotesSectionContent::trashCard(const TrashedItem& item) {
    auto* card = new CardFrame;
    card->setObjectName(QStringLiteral("trashCard"));
    card->setProperty("entryID", item.id);
    // Turned to local time before the date is taken: something deleted at 23:30 UTC on the 4th was
    // deleted on the 5th for a user two hours ahead.
    QVBoxLayout* column = cardWithHeader(
        card, QStringLiteral("trash"), item.displayTitle(),
        QStringLiteral("Deleted ") + QLocale().toString(item.deletedAt.toLocalTime().date(), QLocale::ShortFormat));
    const QColor secondary = qColor(AppColors::textSecondary());
    // An entry without a known former Space just leaves the line out, which makes the card lower.
    if (const auto former = SpaceNotesManager::shared().formerSpace(item)) {
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        line->addWidget(symbolLabel(QStringLiteral("rectangle.on.rectangle"), 11, secondary));
        line->addWidget(label(QStringLiteral("Previously: %1 · %2").arg(former->name, former->display), captionFont(), secondary));
        line->addStretch(1);
        column->addLayout(line);
    }
    auto* actions = new QHBoxLayout;
    actions->addWidget(previewToggle(item.id));
    actions->addStretch(1);
    const QUuid id = item.id;
    // No Space is left out here, so the entry can also go back to the one it came from.
    actions->addWidget(spaceMenuButton(QStringLiteral("Restore to…"), QStringLiteral("Choose a Space for this note"),
                                       std::nullopt, [this, id](qint64 spaceID) { restoreEntry(id, spaceID); }));
    column->addLayout(actions);
    if (expanded_.contains(item.id)) {
        column->addWidget(hairline());
        // An entry carries a whole note or a single tab. The note is asked for first; a lone tab
        // passes a count of 1 and so gets no heading.
        if (item.doc)
            for (const NoteTab& tab : item.doc->tabs) column->addWidget(tabPreview(tab, int(item.doc->tabs.size())));
        else if (item.tab)
            column->addWidget(tabPreview(*item.tab, 1));
    }
    return card;
}

// Shows one tab for reading only. After the optional heading it takes one of three ways: the tasks
// of a checklist, a line for an empty note, or the rich text in a small view.
QWidget* NotesSectionContent::tabPreview(const NoteTab& tab, int tabCount) {
    auto* w = new QWidget;
    auto* column = new QVBoxLayout(w);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QColor primary = qColor(AppColors::textPrimary());
    const QColor secondary = qColor(AppColors::textSecondary());
    const bool todo = tab.kind == NoteTab::Kind::todo;
    // Headings tell several tabs apart; with one tab the header of the card is enough.
    if (tabCount >= 2) {
        auto* head = new QHBoxLayout;
        head->setSpacing(4);
        head->addWidget(symbolLabel(todo ? QStringLiteral("checklist") : QStringLiteral("note.text"), 12, primary));
        head->addWidget(label(tab.title, sizedFont(12, QFont::DemiBold), primary));
        head->addStretch(1);
        column->addLayout(head);
    }
    if (todo) {
        // The loop below then has nothing to go through, so this line stands alone.
        if (tab.todos.isEmpty()) column->addWidget(label(QStringLiteral("No tasks yet"), captionFont(), secondary));
        for (const TodoItem& item : tab.todos) {
            auto* row = new QHBoxLayout;
            row->setSpacing(4);
            row->addWidget(symbolLabel(item.done ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"), 12, primary));
            QLabel* text = label(item.text, sizedFont(12), primary);
            // Text can be marked and copied, but the preview does not let it be edited, and the
            // box before it is only a picture.
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            row->addWidget(text, 1);
            column->addLayout(row);
        }
        return w;
    }
    // This asks whether any data is stored, not whether it holds visible text.
    if (tab.rtfData.isEmpty()) {
        column->addWidget(label(QStringLiteral("Empty note"), captionFont(), secondary));
        return w;
    }
    auto* preview = new QTextBrowser;
    // Longer notes scroll inside this height, so a single tab cannot stretch the card without end.
    preview->setFixedHeight(140);
    preview->setFrameShape(QFrame::NoFrame);
    preview->document()->setDocumentMargin(8);
    preview->setStyleSheet(QStringLiteral("QTextBrowser { background: %1; border-radius: 8px; }")
                               .arg(qColor(AppColors::fieldBackground()).name()));
    fillPreview(preview, tab.rtfData);
    column->addWidget(preview);
    return w;
}

// Decodes into a document of its own, recolours it there and only then gives the view a copy, so
// the view never shows a half-made state. The label colour is the view's text colour at the time
// of the call.
void NotesSectionContent::fillPreview(QTextBrowser* view, const QByteArray& data) {
    QTextDocument decoded;
    const QColor labelColor = view->palette().color(QPalette::Text);
    if (!RichTextCodec::read(data, decoded)) {
        // Replaces whatever the failed read may have left in the document. Only the preview is
        // affected; the stored data is not written here.
        decoded.setPlainText(QStringLiteral("This note could not be previewed. Its saved content is retained."));
        QTextCursor all(&decoded);
        all.select(QTextCursor::Document);
        QTextCharFormat f;
        f.setForeground(labelColor);
        all.mergeCharFormat(f);
    } else {
        // Text in no colour, black or white follows the appearance; real colours stay.
        for (QTextBlock b = decoded.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                const QTextCharFormat format = frag.charFormat();
                // A run without a colour of its own is taken at once; the neutral test is for runs
                // that do carry one, so a red word stays red while black text turns to the label
                // colour.
                const bool plain = !format.hasProperty(QTextFormat::ForegroundBrush);
                if (!plain && !isNeutralColor(format.foreground().color())) continue;
                QTextCursor run(&decoded);
                // Selects exactly this run: one at position 10 with length 5 is marked from 10 to
                // 15.
                run.setPosition(frag.position());
                run.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
                // Holds the colour and nothing else, so merging it leaves bold, size and links of
                // the run as they were.
                QTextCharFormat f;
                f.setForeground(labelColor);
                run.mergeCharFormat(f);
            }
    }
    // Same contents, so the document in place stays, and with it the scroll position and any
    // selection.
    if (view->document()->toHtml() == decoded.toHtml()) return;
    // decoded ends with this method, so the view gets a copy. As the view's child, the copy is
    // deleted along with it, or when another document takes its place.
    view->setDocument(decoded.clone(view));
    // Applied after the swap, since it has to reach the document the view now shows, not the one
    // it replaced.
    platform::useLayoutPoints(*view->document());
}

}  // namespace wendlow

#include "moc_NotesSectionContent.cpp"
