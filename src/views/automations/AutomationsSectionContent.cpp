/*
 * Shows the automations of all Spaces on a settings page, either as one row per automation with a
 * summary of its placements, or as lines grouped by Space. Changes in the settings, the Spaces or
 * the appearance lead to scheduleRebuild, which merges them into one rebuild. The rebuild reads
 * the stored view mode, refills the member lists and hands LazyRowList a source whose callbacks
 * index into those lists, so lists and source must be replaced together. Controls in the rows
 * write to the settings store or open a sheet, one at a time through sheet_, and the page catches
 * up through the signals it listens to.
 */
#include "views/automations/AutomationsSectionContent.h"

#include "platform/Alerts.h"
#include "platform/Defaults.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "services/core/AppColors.h"
#include "services/core/AppearanceManager.h"
#include "services/settings/SettingsManager.h"
#include "views/automations/AddAutomationSheet.h"
#include "views/automations/AutomationPlacementRows.h"
#include "views/automations/AutomationViewKit.h"
#include "views/automations/EditAutomationSheet.h"
#include "views/settingskit/LazyRowList.h"
#include "views/automations/SpaceIdentityIcon.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/common/Tone.h"
#include "views/common/VisibleSwitchToggleStyle.h"
#include "views/settingskit/SettingsEnvironment.h"
#include "views/settingskit/SettingsGroup.h"
#include "views/settingskit/SettingsRow.h"
#include "views/settingskit/SettingsSegmentedControl.h"

#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace wendlow {

const QString AutomationsSectionContent::viewModeKey = QStringLiteral("automationsViewMode");

namespace {

const QString kInfo = QStringLiteral(
    "An automation is an action such as opening an app or folder, or running a Shortcut. Assign it to a Space and "
    "choose On Enter, On Exit or On Click for that Space. The same action can have a different trigger in each "
    "Space.\n\nFor complex workflows, build them as a Shortcut and choose Run Shortcut here. Wendlow handles when and "
    "where it runs.");

// The icon is rendered to a pixmap here, so a button that already exists doesn't recolour it when
// its palette changes.
QPushButton* smallButton(const QString& text, const QString& symbol = {}) {
    // Shown as written: an "&" is text here, never a keyboard mnemonic.
    auto* button = new QPushButton(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
    button->setFont(settingsFont(11));
    // In the button's own text colour: the button keeps the system's face in either appearance.
    if (!symbol.isEmpty())
        button->setIcon(QIcon(QPixmap::fromImage(
            SymbolImages::image(symbol, 11, 500, button->palette().color(QPalette::ButtonText), 2.0))));
    return button;
}

platform::Defaults& defaults() { return platform::Platform::current().defaults->standard(); }

// Rows call this from their paintEvent, so the line takes no space in their layouts. In a row 48
// high it fills y from 47 to 48.
void drawDivider(QWidget* widget) {
    QPainter p(widget);
    p.fillRect(QRectF(0, widget->height() - 1, widget->width(), 1), withOpacity(qColor(AppColors::border()), 0.7));
}

VisibleSwitchToggleStyle* makeEnabledSwitch(bool on) {
    auto* toggle = new VisibleSwitchToggleStyle;
    // The state is set before any caller connects to toggled, so building a row never writes to
    // the settings.
    toggle->setOn(on);
    // A switch without a label. Its tooltip says what a click does; its name says what the
    // switch is, so that with its checked state it reads "Automation enabled, checked".
    auto describe = [toggle](bool now) {
        toggle->setToolTip(now ? QStringLiteral("Disable automation") : QStringLiteral("Enable automation"));
    };
    toggle->setAccessibleName(QStringLiteral("Automation enabled"));
    describe(on);
    QObject::connect(toggle, &VisibleSwitchToggleStyle::toggled, toggle, describe);
    return toggle;
}

SymbolSquare* typeSquare(AutomationType type) {
    const QColor accent = pageAccent();
    return new SymbolSquare(automationTypeSymbol(type), 14, 28, 7, accent, withOpacity(accent, 0.1));
}

// A line of the "By Space" view, with the divider under a display's header and under the
// last line of a Space's block.
class BySpaceRow : public QWidget {
public:
    // The row keeps its own copy of the entry, which a later rebuild compares with the new one to
    // see whether the row is still right.
    explicit BySpaceRow(const BySpaceEntry& entry) : entry_(entry) {}
    const BySpaceEntry& entry() const { return entry_; }
    // Set on the lines of Spaces; display headers and automation lines leave it null.
    QAbstractButton* addButton = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        if (entry_.kind == BySpaceEntry::Kind::display || entry_.endsBlock) drawDivider(this);
    }

private:
    BySpaceEntry entry_;
};

// Height classes of the "By Space" lines.
int bySpaceHeightClass(const BySpaceEntry& entry) {
    // Lines that lay out alike share a number. A Space without automations has a second line under
    // its header, and the last automation of a block has 12 units of bottom margin instead of 0. A
    // change to the margins or contents in buildBySpaceRow may need a new class here.
    switch (entry.kind) {
    case BySpaceEntry::Kind::display: return 0;
    case BySpaceEntry::Kind::space: return entry.hasAutomations ? 1 : 2;
    case BySpaceEntry::Kind::automation: return entry.endsBlock ? 4 : 3;
    }
    return 0;
}

// The prefixes keep display 3 ("d3") apart from Space 3 ("s3"). An automation's key starts with
// its Space's id, as in "3/" and the UUID, because the same automation can stand under several
// Spaces.
QString bySpaceKey(const BySpaceEntry& entry) {
    switch (entry.kind) {
    case BySpaceEntry::Kind::display: return QStringLiteral("d") + QString::number(entry.display);
    case BySpaceEntry::Kind::space: return QStringLiteral("s") + QString::number(entry.space.id);
    case BySpaceEntry::Kind::automation:
        return QString::number(entry.space.id) + QLatin1Char('/') + entry.automation.id.toString(QUuid::WithoutBraces);
    }
    return {};
}

}  // namespace

// Lays out one library line and passes its clicks on. It keeps the item and the summary so a
// rebuild can tell whether the row is out of date. The switch is left unconnected here;
// buildLibraryRow does that through enabledSwitch().
AutomationLibraryRow::AutomationLibraryRow(const AutomationLibraryItem& item, const QString& summary, Actions actions,
                                           QWidget* parent)
    : QWidget(parent), item_(item), summary_(summary) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 10, 0, 10);
    row->setSpacing(12);
    row->addWidget(typeSquare(item.automation.type));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* name = automationLabel(item.automation.displayName(), 12, 600, qColor(AppColors::textPrimary()));
    // With its width ignored, a long name is cut off instead of widening the row and pushing the
    // buttons out.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(name);
    auto* summaryLabel = automationLabel(summary, 11, 400, qColor(AppColors::textSecondary()));
    summaryLabel->setWordWrap(true);
    // A new policy drops the height-for-width the wrapping set: without it the summary never
    // gets its second line.
    QSizePolicy summaryPolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    summaryPolicy.setHeightForWidth(true);
    summaryLabel->setSizePolicy(summaryPolicy);
    // Room for two text lines and 2 units to spare: a line spacing of 14 gives 30. Any further
    // lines are clipped.
    summaryLabel->setMaximumHeight(summaryLabel->fontMetrics().lineSpacing() * 2 + 2);
    summaryLabel_ = summaryLabel;
    texts->addWidget(summaryLabel);
    // The stretch gives the text column all the width the buttons leave over, which is the width
    // summaryWidth measures.
    row->addLayout(texts, 1);
    row->addSpacing(4);
    auto* assign = smallButton(QStringLiteral("Spaces & triggers\u2026"));
    // The handler is copied into the connection, as `actions` ends with the constructor. It may be
    // empty: the sample row in summaryWidth passes none.
    connect(assign, &QPushButton::clicked, this, [f = actions.onAssign] {
        if (f) f();
    });
    assign_ = assign;
    row->addWidget(assign);
    auto* edit = smallButton(QStringLiteral("Edit"));
    // Every automation has an "Edit": its name tells them apart to assistive tools.
    edit->setAccessibleDescription(item.automation.displayName());
    assign->setAccessibleDescription(item.automation.displayName());
    connect(edit, &QPushButton::clicked, this, [f = actions.onEdit] {
        if (f) f();
    });
    edit_ = edit;
    row->addWidget(edit);
    auto* trash = new SymbolButton(QStringLiteral("trash"), 12, 400, qColor(AppColors::textSecondary()));
    trash->setToolTip(QStringLiteral("Delete automation from all Spaces"));
    trash->setAccessibleName(trash->toolTip());
    connect(trash, &QAbstractButton::clicked, this, [f = actions.onDelete] {
        if (f) f();
    });
    delete_ = trash;
    row->addWidget(trash);
    switch_ = makeEnabledSwitch(item.automation.enabled);
    row->addWidget(switch_);
}

void AutomationLibraryRow::paintEvent(QPaintEvent*) { drawDivider(this); }

AutomationsSectionContent::AutomationsSectionContent(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* group = new SettingsGroup(QStringLiteral("Space automations"),
                                    {QStringLiteral("Run an action when you enter, leave or click a Space."), true,
                                     true, std::nullopt});
    auto* add = smallButton(QStringLiteral("New automation\u2026"), QStringLiteral("plus"));
    newAutomation_ = add;
    connect(add, &QPushButton::clicked, this, &AutomationsSectionContent::newAutomation);
    group->addRow(new SettingsRow(QStringLiteral("New automation"), add, {std::nullopt, kInfo, false, nullptr}));
    // The start index comes from the stored mode, and the signal is connected afterwards, so
    // opening the page does not write the setting back.
    picker_ = new SettingsSegmentedControl({QStringLiteral("By automation"), QStringLiteral("By Space")},
                                           showsBySpace() ? 1 : 0);
    connect(picker_, &SettingsSegmentedControl::selectedIndexChanged, this, [this](int index) {
        setViewMode(index == 1 ? QStringLiteral("space") : QStringLiteral("automation"));
    });
    group->addRow(new SettingsRow(QStringLiteral("View"), picker_));
    list_ = new LazyRowList;
    group->addRow(list_);
    outer->addWidget(group);
    outer->addStretch(1);
    // The first fill runs directly, so the page has its rows when the constructor returns. It
    // needs newAutomation_ and list_, which therefore have to be set above.
    rebuild();

    SettingsManager& settings = SettingsManager::shared();
    // Names and colours count as well as automations: the summaries contain Space names, and the
    // By Space lines show names, icons and colours.
    for (auto signal : {&SettingsManager::spaceAutomationsChanged, &SettingsManager::spaceNamesChanged,
                        &SettingsManager::spaceIconsChanged, &SettingsManager::spaceColorsChanged})
        connect(&settings, signal, this, &AutomationsSectionContent::scheduleRebuild);
    connect(&SpaceTracker::shared(), &SpaceTracker::allSpacesChanged, this,
            &AutomationsSectionContent::scheduleRebuild);
    connect(&AppearanceManager::shared(), &AppearanceManager::appearanceChanged, this, [this] {
        // Rows hold the colours they were built with.
        appearanceChanged_ = true;
        scheduleRebuild();
    });
}

bool AutomationsSectionContent::showsBySpace() const {
    // The stored setting is the sole record of the mode. A missing value, or one other than
    // "space", gives the library view.
    return defaults().stringValue(viewModeKey, QStringLiteral("automation")) == QStringLiteral("space");
}

void AutomationsSectionContent::setViewMode(const QString& mode) {
    defaults().setValue(viewModeKey, mode);
    // Brings the picker in line when the mode is set from code; after a click it already has this
    // index.
    picker_->setSelectedIndex(mode == QStringLiteral("space") ? 1 : 0);
    scheduleRebuild();
}

// Read afresh from the tracker and the store on each call. The lambda may hold a reference because
// the settings manager is a shared instance that outlasts the call.
QList<AutomationLibraryItem> AutomationsSectionContent::library() const {
    SettingsManager& settings = SettingsManager::shared();
    return buildAutomationLibrary(SpaceTracker::shared().allSpaces(),
                                  [&settings](qint64 id) { return settings.automations(id); });
}

void AutomationsSectionContent::scheduleRebuild() {
    // Several signals in a row, such as a rename followed by a colour change, end in a single
    // rebuild.
    if (rebuildPending_) return;
    rebuildPending_ = true;
    // Posting also keeps a row from being replaced in the middle of its own click or toggle, when
    // that is what changed the settings.
    platform::Platform::current().scheduler->post(
        [this] {
            // Cleared before the rebuild, so a change announced while it runs can post another one
            // instead of being lost.
            rebuildPending_ = false;
            rebuild();
        },
        this);
}

void AutomationsSectionContent::rebuild() {
    const QList<SpaceTracker::SpaceInfo> spaces = SpaceTracker::shared().allSpaces();
    // A new automation needs a Space to start from, and newAutomation takes the first in this
    // list.
    newAutomation_->setEnabled(!spaces.isEmpty());
    // Rows are otherwise kept when their item and summary are equal, and colours are not part of
    // that comparison. After a change of appearance they have to be dropped outright, along with
    // the cached measurements.
    if (appearanceChanged_) {
        appearanceChanged_ = false;
        list_->discardRows();
        summaryWidths_.clear();
        summaryAdvances_.clear();
    }
    if (showsBySpace()) showBySpace(spaces);
    else showLibrary(spaces);
}

void AutomationsSectionContent::showLibrary(const QList<SpaceTracker::SpaceInfo>& spaces) {
    // Dropping the other view's data also makes addButton() return null while the library is
    // shown.
    entries_.clear();
    spaceEntries_.clear();
    // items_ and summaries_ run in parallel: the callbacks below use one index for both, so they
    // must be filled in the same order and have the same length.
    items_ = library();
    // Each Space's name once per redraw, not once per automation.
    QHash<qint64, QString> names;
    for (const SpaceTracker::SpaceInfo& space : spaces) names.insert(space.id, spaceDisplayName(space));
    // Refers to the local `names`, so it must not be kept beyond this call. An id that isn't in
    // the list gives an empty name.
    const SpaceNameOf nameOf = [&names](const SpaceTracker::SpaceInfo& space) { return names.value(space.id); };
    summaries_.clear();
    summaries_.reserve(items_.size());
    for (const AutomationLibraryItem& item : std::as_const(items_)) summaries_.append(placementSummary(item, spaces, nameOf));

    LazyRowList::Source source;
    if (items_.isEmpty()) {
        // An empty library is still a list of one row, the placeholder, with a constant key.
        source.count = 1;
        source.key = [](int) { return QStringLiteral("empty"); };
        source.build = [](int) {
            auto* empty =
                automationLabel(QStringLiteral("No automations yet"), 13, 400, qColor(AppColors::textSecondary()));
            empty->setAlignment(Qt::AlignCenter);
            empty->setContentsMargins(0, 28, 0, 28);
            return empty;
        };
        list_->setSource(source);
        return;
    }
    source.count = int(items_.size());
    source.family = 1;
    const QFontMetrics summaryMetrics(settingsFont(11, 400));
    // Summaries that have changed leave their old widths behind. With 10 items the cache is
    // emptied once it holds more than 4 * 10 + 64 = 104 entries.
    if (summaryAdvances_.size() > 4 * items_.size() + 64) summaryAdvances_.clear();
    // The metrics are captured by value because the callback outlives this function. Their font
    // has to match the summary label's, 11 points at weight 400, or the predicted height is wrong.
    source.heightClass = [this, summaryMetrics](int index, int width) {
        // A summary on one line, or wrapped (the row shows at most two lines). Shaping the
        // text is the costly part: its width is kept from one redraw to the next.
        const QString& summary = summaries_[index];
        const int room = summaryWidth(width);
        auto advance = summaryAdvances_.constFind(summary);
        if (advance == summaryAdvances_.constEnd())
            advance = summaryAdvances_.insert(summary, summaryMetrics.horizontalAdvance(summary));
        // Most of the cost is avoided here: a text of 180 in a room of 200 is one line, with no
        // need to try wrapping.
        if (*advance <= room) return 0;
        // The rectangle is tall enough not to limit the wrapped text, and its width is at least 1
        // even when the row has no room at all. Three lines give class 1 just as two do, since the
        // label's height is capped at two.
        const QRect wrapped = summaryMetrics.boundingRect(QRect(0, 0, std::max(room, 1), 100000),
                                                          Qt::AlignLeft | Qt::TextWordWrap, summary);
        return wrapped.height() > summaryMetrics.height() ? 1 : 0;
    };
    // Follows the automation's id and not its position, so the key stays the same when items move
    // in the list.
    source.key = [this](int index) { return items_[index].id().toString(QUuid::WithoutBraces); };
    // The summary is compared too, because it can change alone, for example when a Space is
    // renamed. A placeholder label fails the cast and so never passes for a library row.
    source.stillShows = [this](QWidget* row, int index) {
        auto* libraryRow = qobject_cast<AutomationLibraryRow*>(row);
        return libraryRow && libraryRow->item() == items_[index] && libraryRow->summary() == summaries_[index];
    };
    source.build = [this](int index) { return buildLibraryRow(index); };
    list_->setSource(source);
}

QWidget* AutomationsSectionContent::buildLibraryRow(int index) {
    // A copy, since the row's callbacks live longer than this entry: the next rebuild replaces
    // items_.
    const AutomationLibraryItem item = items_[index];
    AutomationLibraryRow::Actions actions;
    actions.onEdit = [this, item] { edit(item); };
    actions.onAssign = [this, item] { assign(item); };
    actions.onDelete = [this, item] { confirmDelete(item); };
    auto* row = new AutomationLibraryRow(item, summaries_[index], actions);
    connect(row->enabledSwitch(), &VisibleSwitchToggleStyle::toggled, this,
            [this, item](bool on) { setEnabled(item, on); });
    return row;
}

// Finds how wide the summary label is in a row of the given width by laying out a throwaway row.
// Name and summary both ignore their own text width, so the result doesn't depend on which item is
// used. heightClass asks for this per row, hence the cache.
int AutomationsSectionContent::summaryWidth(int rowWidth) {
    if (const auto found = summaryWidths_.constFind(rowWidth); found != summaryWidths_.constEnd()) return *found;
    // Every library row lays out alike: one laid out at that width tells.
    AutomationLibraryRow sample(items_.value(0), QStringLiteral("-"), {});
    sample.resize(rowWidth, 200);
    // The sample is never shown, so its layout has to be run by hand before the label has its real
    // width.
    sample.layout()->activate();
    const int width = sample.summaryLabel()->width();
    // Resizing the window can add an entry for each new width. The cache starts over once it holds
    // more than 16.
    if (summaryWidths_.size() > 16) summaryWidths_.clear();
    summaryWidths_.insert(rowWidth, width);
    return width;
}

// Flattens displays, Spaces and automations into one list of lines. Two displays, the first with a
// Space of two automations and the second with an empty Space, give six lines: header, Space,
// automation, automation, header, Space.
void AutomationsSectionContent::showBySpace(const QList<SpaceTracker::SpaceInfo>& spaces) {
    items_.clear();
    summaries_.clear();
    entries_.clear();
    spaceEntries_.clear();
    SettingsManager& settings = SettingsManager::shared();
    const QList<int> displays = distinctDisplayIndexes(spaces);
    for (int display : displays) {
        // With a single display the header would tell nothing, so it is left out.
        if (displays.size() >= 2) {
            BySpaceEntry header;
            header.kind = BySpaceEntry::Kind::display;
            header.display = display;
            entries_.append(header);
        }
        for (const SpaceTracker::SpaceInfo& space : spaces) {
            if (space.displayIndex != display) continue;
            const QList<SpaceAutomation> automations = settings.automations(space.id);
            BySpaceEntry entry;
            entry.kind = BySpaceEntry::Kind::space;
            entry.display = display;
            entry.space = space;
            entry.name = spaceDisplayName(space);
            entry.color = spaceColor(space.id, space.indexOnDisplay);
            entry.icon = settings.icon(space.id);
            entry.hasAutomations = !automations.isEmpty();
            // A Space without automations is its whole block and ends it. Otherwise the last
            // automation carries the flag, so each block gets one divider.
            entry.endsBlock = automations.isEmpty();
            // Taken before the append, so the size is the index the Space's line is about to get.
            // addButton() relies on it.
            spaceEntries_.insert(space.id, int(entries_.size()));
            entries_.append(entry);
            // The same entry is reused for the automation lines, so each of them also carries its
            // Space's id, name and colour.
            entry.kind = BySpaceEntry::Kind::automation;
            for (qsizetype i = 0; i < automations.size(); ++i) {
                entry.automation = automations[i];
                entry.endsBlock = i == automations.size() - 1;
                entries_.append(entry);
            }
        }
    }
    LazyRowList::Source source;
    source.count = int(entries_.size());
    source.family = 2;
    source.heightClass = [this](int index, int) { return bySpaceHeightClass(entries_[index]); };
    source.key = [this](int index) { return bySpaceKey(entries_[index]); };
    source.stillShows = [this](QWidget* row, int index) {
        // BySpaceRow has no Q_OBJECT macro, so qobject_cast can't be used for it.
        auto* line = dynamic_cast<BySpaceRow*>(row);
        return line && line->entry() == entries_[index];
    };
    source.build = [this](int index) { return buildBySpaceRow(index); };
    list_->setSource(source);
}

QWidget* AutomationsSectionContent::buildBySpaceRow(int index) {
    // A reference into entries_, which the next rebuild refills. It serves during the build alone;
    // the lambdas below capture the id or an item by value.
    const BySpaceEntry& entry = entries_[index];
    auto* line = new BySpaceRow(entry);
    const QColor secondary = qColor(AppColors::textSecondary());
    const qint64 id = entry.space.id;
    switch (entry.kind) {
    case BySpaceEntry::Kind::display: {
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 10, 0, 10);
        row->setSpacing(4);
        row->addWidget(new SymbolSquare(entry.display == 1 ? QStringLiteral("display") : QStringLiteral("display.2"),
                                        11, 14, 0, secondary, Qt::transparent));
        row->addWidget(automationLabel(QStringLiteral("Display %1").arg(entry.display), 11, 600, secondary));
        row->addStretch(1);
        break;
    }
    case BySpaceEntry::Kind::space: {
        auto* column = new QVBoxLayout(line);
        // A Space with automations leaves its bottom margin to the last of them, which has the 12
        // instead.
        column->setContentsMargins(0, 12, 0, entry.endsBlock ? 12 : 0);
        column->setSpacing(8);
        auto* header = new QHBoxLayout;
        header->setSpacing(9);
        header->addWidget(new SpaceNumberBadge(entry.space.indexOnDisplay, entry.color));
        header->addWidget(new SpaceIdentityIcon(entry.space, entry.color));
        header->addWidget(automationLabel(entry.name, 12, 600, qColor(AppColors::textPrimary())));
        header->addStretch(1);
        auto* add = smallButton(QStringLiteral("Add"), QStringLiteral("plus"));
        connect(add, &QPushButton::clicked, this, [this, id] { addForSpace(id); });
        line->addButton = add;
        // The one Add button goes next to the name when automations follow, and otherwise next to
        // "No automations" on the second line.
        if (entry.hasAutomations) header->addWidget(add);
        column->addLayout(header);
        if (!entry.hasAutomations) {
            auto* none = new QHBoxLayout;
            none->setContentsMargins(4, 0, 0, 0);
            none->addWidget(automationLabel(QStringLiteral("No automations"), 11, 400, secondary));
            none->addStretch(1);
            none->addWidget(add);
            column->addLayout(none);
        }
        break;
    }
    case BySpaceEntry::Kind::automation: {
        auto* column = new QVBoxLayout(line);
        column->setContentsMargins(0, 8, 0, entry.endsBlock ? 12 : 0);
        const SpaceAutomation& automation = entry.automation;
        auto* box = new RoundedBox(9, qColor(AppColors::background()));
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(12);
        row->addWidget(typeSquare(automation.type));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        texts->addWidget(automationLabel(automation.displayName(), 12, 600, qColor(AppColors::textPrimary())));
        texts->addWidget(automationLabel(label(automation.trigger), 11, 400, secondary));
        row->addLayout(texts, 1);
        // The item is made from this automation in this one Space, which edit() falls back on when
        // no home Space is found.
        const AutomationLibraryItem item = libraryItemFor(automation, id);
        auto* edit = smallButton(QStringLiteral("Edit"));
        edit->setAccessibleDescription(automation.displayName());
        connect(edit, &QPushButton::clicked, this, [this, item] { this->edit(item); });
        row->addWidget(edit);
        auto* toggle = makeEnabledSwitch(automation.enabled);
        // The line's own Space is passed along, so the change is written there and not to the
        // automation's home Space.
        connect(toggle, &VisibleSwitchToggleStyle::toggled, this,
                [this, item, id](bool on) { setEnabled(item, on, id); });
        row->addWidget(toggle);
        column->addWidget(box);
        break;
    }
    }
    return line;
}

// Remembers the sheet just opened. newAutomation, addForSpace, edit and assign do nothing while
// sheet_ is set.
void AutomationsSectionContent::present(QDialog* sheet) {
    sheet_ = sheet;
}

void AutomationsSectionContent::newAutomation() {
    const QList<SpaceTracker::SpaceInfo> spaces = SpaceTracker::shared().allSpaces();
    // Checked again although the button is disabled without Spaces: the list may have changed
    // since the last rebuild, and first() on an empty list is undefined.
    if (spaces.isEmpty() || sheet_) return;
    AddAutomationSheet::Inputs inputs;
    inputs.spaceID = spaces.first().id;
    inputs.trigger = AutomationTrigger::manual;
    inputs.availableSpaces = spaces;
    present(AddAutomationSheet::present(this, inputs));
}

void AutomationsSectionContent::addForSpace(qint64 spaceID) {
    const QList<SpaceTracker::SpaceInfo> spaces = SpaceTracker::shared().allSpaces();
    if (spaces.isEmpty() || sheet_) return;
    AddAutomationSheet::Inputs inputs;
    inputs.spaceID = spaceID;
    inputs.trigger = AutomationTrigger::manual;
    inputs.availableSpaces = spaces;
    // Besides being the starting Space, the Space is passed as the preset one here, which
    // newAutomation leaves unset.
    inputs.presetSpaceID = spaceID;
    present(AddAutomationSheet::present(this, inputs));
}

void AutomationsSectionContent::edit(const AutomationLibraryItem& item) {
    // Looked up against the current Spaces, not those of the last rebuild, so a Space that has
    // since gone isn't chosen as home.
    std::optional<qint64> spaceID = item.homeSpaceID(SpaceTracker::shared().allSpaces());
    // An item the By Space view built has its row's Space as its only entry.
    if (!spaceID && item.triggersBySpace.size() == 1) spaceID = item.triggersBySpace.begin().key();
    if (!spaceID || sheet_) return;
    present(EditAutomationSheet::present(this, *spaceID, item.automation));
}

void AutomationsSectionContent::assign(const AutomationLibraryItem& item) {
    if (sheet_) return;
    // Takes the whole item, with its placements, where edit() passes one Space and the automation.
    present(AutomationAssignmentSheet::present(this, item, SpaceTracker::shared().allSpaces()));
}

void AutomationsSectionContent::confirmDelete(const AutomationLibraryItem& item) {
    platform::Alert alert;
    alert.style = platform::AlertStyle::warning;
    alert.message = QStringLiteral("Delete automation?");
    alert.informativeText =
        QStringLiteral("This removes the automation from every Space. Your Spaces and other automations stay unchanged.");
    // The order matters: the answer is an index into this list, and 0 is taken as consent to
    // delete.
    alert.buttons = {QStringLiteral("Delete"), QStringLiteral("Cancel")};
    const platform::AlertAnswer answer = platform::Platform::current().alerts->run(alert);
    // Any answer other than the first button leaves everything as it is. Removal goes by id, so it
    // doesn't matter that the item is a copy from the last rebuild.
    if (answer.button == 0) SettingsManager::shared().removeAutomationEverywhere(item.automation.id);
}

void AutomationsSectionContent::setEnabled(const AutomationLibraryItem& item, bool enabled,
                                           std::optional<qint64> bySpaceRow) {
    // An explicit Space wins, as with a By Space line. A library row gives none and uses the
    // automation's home Space; if there is none either, nothing is written.
    const std::optional<qint64> spaceID = bySpaceRow ? bySpaceRow : item.homeSpaceID(SpaceTracker::shared().allSpaces());
    if (!spaceID) return;
    // The whole automation is written back with just the flag changed, so its other fields are
    // those the row was built with.
    SpaceAutomation changed = item.automation;
    changed.enabled = enabled;
    SettingsManager::shared().updateAutomation(changed, *spaceID);
}

// Gives an empty list in the By Space view and for the empty library, as neither has rows that
// pass the cast.
QList<AutomationLibraryRow*> AutomationsSectionContent::libraryRows() const {
    QList<AutomationLibraryRow*> rows;
    for (QWidget* row : list_->allRows())
        if (auto* libraryRow = qobject_cast<AutomationLibraryRow*>(row)) rows.append(libraryRow);
    return rows;
}

QAbstractButton* AutomationsSectionContent::addButton(qint64 spaceID) const {
    const auto line = spaceEntries_.constFind(spaceID);
    if (line == spaceEntries_.constEnd()) return nullptr;
    // The static cast holds because spaceEntries_ maps to the lines of Spaces alone, and
    // buildBySpaceRow makes each of these a BySpaceRow with its button set.
    return static_cast<BySpaceRow*>(list_->row(*line))->addButton;
}

QStringList AutomationsSectionContent::listTexts() const {
    QStringList texts;
    for (QWidget* row : list_->allRows()) {
        // The placeholder is itself a label, and findChildren returns descendants but not the
        // widget it is called on.
        if (auto* label = qobject_cast<QLabel*>(row)) texts.append(label->text());
        for (QLabel* label : row->findChildren<QLabel*>()) texts.append(label->text());
    }
    return texts;
}

}  // namespace wendlow

#include "moc_AutomationsSectionContent.cpp"
