/*
 * Holds the quick switcher's state and turns keys, clicks and hover into actions. One
 * selectedIndex_ points into a combined list: spaceRows is empty on the Windows tab and windowRows
 * is empty elsewhere, so switcherRow can put one after the other. Rows are computed afresh on each
 * call, and changed tells the view to draw again. Outside effects go through links_; work that
 * must wait for the switcher to close runs from a delayed task holding its own copies, because the
 * model may be gone by then.
 */
#include "views/switcher/SpacePickerModel.h"

#include "platform/Platform.h"
#include "services/core/SpaceSwitcher.h"
#include "services/core/TextCharacters.h"
#include "services/settings/SettingsManager.h"
#include "services/usage/UsageTracker.h"
#include "services/layoutmodel/LayoutDisplay.h"
#include "services/layoutmodel/LayoutTitles.h"
#include "views/common/RelativeTimeText.h"

#include <QSet>
#include <QTimeZone>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace wendlow {

using SpaceInfo = SpaceTracker::SpaceInfo;

namespace {

const QString kBuiltinPrefix = QStringLiteral("builtin.");
// All values are in seconds. Those named Delay are passed to later; the last three are compared
// with the time since the last key move or since the opening.
constexpr double kSmartArrangeDelay = 0.15;
constexpr double kRestoreFocusDelay = 0.5;
constexpr double kSettingsDelay = 0.45;
constexpr double kArrowCloseDelay = 0.3;
constexpr double kArrowRefocusDelay = 0.6;
constexpr double kHoverAfterKeyNav = 0.4;
constexpr double kHoverAfterOpening = 0.6;
constexpr double kCentreScrollWindow = 0.3;

platform::Scheduler& scheduler() { return *platform::Platform::current().scheduler; }
// The time comes from the scheduler that also runs the delayed tasks, so both follow one clock.
QDateTime now() { return scheduler().now(); }

void later(double seconds, std::function<void()> task) { scheduler().after(platform::seconds(seconds), std::move(task)); }

// The user-visible characters of a text.
QStringList graphemes(const QString& text) {
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // toNextBoundary returns -1 after the end, which stops the loop; an empty text gives an empty
    // list. A letter with a combining accent becomes one entry, so searchScore cannot match half
    // of it.
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
        out << text.mid(start, next - start);
        start = next;
    }
    return out;
}

// The id prefix alone decides this, so changing the prefix would move layouts between the built-in
// and user groups.
bool isBuiltin(const WindowGridLayout& layout) { return layout.id.startsWith(kBuiltinPrefix); }

QString spaceName(const SpaceInfo& space) { return SettingsManager::shared().name(space.id, space.indexOnDisplay); }

// Gives nullopt when the tracker no longer lists the id, which can happen with an id remembered
// from earlier use.
std::optional<SpaceInfo> spaceWithID(qint64 id) {
    for (const SpaceInfo& s : SpaceTracker::shared().allSpaces())
        if (s.id == id) return s;
    return std::nullopt;
}

QString plural(int n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

}  // namespace

QString rawValue(PickerViewMode mode) {
    switch (mode) {
    case PickerViewMode::all: return QStringLiteral("All");
    case PickerViewMode::spaces: return QStringLiteral("Spaces");
    case PickerViewMode::windows: return QStringLiteral("Windows");
    case PickerViewMode::recent: return QStringLiteral("Recent");
    }
    return {};
}

// Lower case is the form initialViewMode compares with, so "Windows" is stored as "windows".
QString storedValue(PickerViewMode mode) { return rawValue(mode).toLower(); }

// The number is the enum's own value, so renumbering the enum changes it, while handleCmdNumber
// has its digits written out.
int shortcutNumber(PickerViewMode mode) { return static_cast<int>(mode); }

SpacePickerModel::SpacePickerModel(std::shared_ptr<SpacePickerLinks> links, const Setup& setup, QObject* parent)
    : QObject(parent), links_(std::move(links)) {
    startShowing(setup);

    // Redraw whenever anything the lists are computed from changes.
    auto redraw = [this] { emit changed(); };
    SpaceTracker& tracker = SpaceTracker::shared();
    connect(&tracker, &SpaceTracker::allSpacesChanged, this, redraw);
    connect(&tracker, &SpaceTracker::allDisplaysChanged, this, redraw);
    connect(&tracker, &SpaceTracker::currentSpaceIDChanged, this, redraw);
    SettingsManager& settings = SettingsManager::shared();
    // The loop variable has a single pointer type, so a signal with different parameters cannot
    // join this list and needs its own connect.
    for (auto signal : {&SettingsManager::hideDimmedSpacesChanged, &SettingsManager::colorBadgesEnabledChanged,
                        &SettingsManager::showRecentTabChanged, &SettingsManager::quickSwitcherTipsChanged,
                        &SettingsManager::fullSpaceNamesChanged, &SettingsManager::showLastSpaceRowChanged,
                        &SettingsManager::showOnlyCurrentDisplaySpacesChanged, &SettingsManager::toggleShortcutChanged})
        connect(&settings, signal, this, redraw);
    connect(&settings, &SettingsManager::namesVersionChanged, this, redraw);
    connect(&UsageTracker::shared(), &UsageTracker::recentSpaceIDsChanged, this, redraw);
    connect(&SpaceSwitcher::shared(), &SpaceSwitcher::hasAcknowledgedMRUTipChanged, this, redraw);
}

SpacePickerModel::~SpacePickerModel() = default;

// Clears all that belongs to one opening, without emitting, so that the constructor can use it and
// reopen can signal once at the end. The index stays 0 until firstShown picks the real starting
// row.
void SpacePickerModel::startShowing(const Setup& setup) {
    setup_ = setup;
    selectedIndex_ = 0;
    searchText_.clear();
    viewMode_ = initialViewMode();
    page_.reset();
    previousWindowTitle_.reset();
    selectionAfterEdit_.reset();
    // A time far in the past means no key has been used yet, so at first only the opening time
    // holds back hover.
    lastKeyNav_ = QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc());
    openedAt_ = now();
    lastHoverPointer_.reset();
    selectionFromHover_ = false;
    rowFrames_.clear();
    lastScrolledIndex_ = 0;
    tourScrollTop_ = 0;
    // Read once per opening, so the dates under the rows do not jump while the user switches
    // Spaces with the list open.
    lastVisitedBySpace_ = links_->lastLeftDates();
    firstShown_ = false;
}

void SpacePickerModel::reopen(const Setup& setup) {
    // startShowing drops the page silently, so this has to be remembered beforehand to tell the
    // view that the page is gone.
    const bool hadPage = page_.has_value();
    startShowing(setup);
    if (hadPage) emit pageChanged();
    emit changed();
}

// ---- state ----

void SpacePickerModel::setSelectedIndex(int index) {
    // An unchanged index emits nothing. The range is not checked here; switcherRow answers nullopt
    // for an index outside the rows, for instance after the list has shrunk.
    if (selectedIndex_ == index) return;
    selectedIndex_ = index;
    emit selectedIndexChanged(index);
    emit changed();
}

void SpacePickerModel::setSearchText(const QString& text) {
    if (searchText_ == text) return;
    searchText_ = text;
    // An edit normally puts the selection on the first row. If selectionAfterEdit_ names a Space
    // and the tab lists Spaces, the selection follows that Space to its new place, or goes to row
    // 0 when the new text filters it out.
    if (viewMode_ == PickerViewMode::windows || !selectionAfterEdit_) {
        setSelectedIndex(0);
    } else {
        const QList<SpaceInfo> rows = spaceRows();
        int index = 0;
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].id == *selectionAfterEdit_) {
                index = i;
                break;
            }
        // Cleared before the signals go out, so the remembered Space counts for one edit only.
        selectionAfterEdit_.reset();
        setSelectedIndex(index);
    }
    // On the Windows tab the text searches layouts and actions, so the space bar gets an empty
    // filter instead.
    links_->setSpaceBarFilterText(viewMode_ == PickerViewMode::windows ? QString() : searchText_);
    // Needed even after setSelectedIndex, which stays silent when the index was already right
    // although the rows have changed.
    emit changed();
}

// A stored tab that is not available now falls back to Spaces. With "windows" stored and tiling
// off the switcher opens on Spaces, and the stored value is left as it is, so the tab returns once
// tiling is on.
PickerViewMode SpacePickerModel::initialViewMode() const {
    const QString stored = SettingsManager::shared().lastPickerViewMode();
    if (stored == QLatin1String("windows"))
        return links_->tilingEnabled() ? PickerViewMode::windows : PickerViewMode::spaces;
    if (stored == QLatin1String("recent"))
        return SettingsManager::shared().showRecentTab() ? PickerViewMode::recent : PickerViewMode::spaces;
    return PickerViewMode::spaces;
}

// The title is read on the first call after firstShown and kept for this opening. Until then the
// function-local static is returned, because a reference must point to something that outlives the
// call.
const QString& SpacePickerModel::previousWindowTitle() const {
    static const QString none;
    if (!firstShown_) return none;
    if (!previousWindowTitle_) previousWindowTitle_ = links_->previousWindowTitle();
    return *previousWindowTitle_;
}

void SpacePickerModel::firstShown() {
    // The first call in an opening places the selection on the current layout or Space; later
    // calls leave the user's selection alone.
    if (firstShown_) return;
    firstShown_ = true;
    if (viewMode_ == PickerViewMode::windows)
        selectedIndex_ = initialWindowRowIndex();
    else if (const std::optional<int> index = currentSpaceRowIndex())
        selectedIndex_ = *index;
    emit changed();
}

// ---- tabs ----

QList<PickerViewMode> SpacePickerModel::visibleTabs() const {
    // This order is also the order in which cycleTab steps through the tabs.
    QList<PickerViewMode> tabs{PickerViewMode::spaces};
    if (links_->tilingEnabled()) tabs << PickerViewMode::windows;
    if (SettingsManager::shared().showRecentTab()) tabs << PickerViewMode::recent;
    return tabs;
}

void SpacePickerModel::selectTab(PickerViewMode mode) {
    if (mode == viewMode_) return;
    // Must be set before the index is worked out: windowRows and spaceRows, which the index
    // helpers search, both depend on the current tab.
    viewMode_ = mode;
    if (mode == PickerViewMode::windows)
        selectedIndex_ = initialWindowRowIndex();
    else if (searchText_.isEmpty())
        selectedIndex_ = currentSpaceRowIndex().value_or(0);
    else
        selectedIndex_ = 0;
    links_->setSpaceBarFilterText(mode == PickerViewMode::windows ? QString() : searchText_);
    SettingsManager::shared().setLastPickerViewMode(storedValue(mode));
    // Emitted even if the number is unchanged, because the same index now stands for a row of
    // another tab.
    emit selectedIndexChanged(selectedIndex_);
    emit viewModeChanged(mode);
    emit changed();
}

void SpacePickerModel::cycleTab(int delta) {
    const QList<PickerViewMode> tabs = visibleTabs();
    const qsizetype at = tabs.indexOf(viewMode_);
    // The current tab can be missing from the list when its setting was turned off while it was
    // open; then there is no place to step from.
    if (at < 0) return;
    // Stops at the ends and does not wrap: with three tabs, +1 from index 2 stays at 2, and
    // selectTab ignores the tab already chosen.
    const qsizetype to = std::clamp<qsizetype>(at + delta, 0, tabs.size() - 1);
    selectTab(tabs[to]);
}

// ---- Spaces ----

std::optional<QString> SpacePickerModel::displayFilterUUID() const {
    // nullopt means no filtering, which holds when the setting is off or fewer than two displays
    // exist. Otherwise the display the switcher was opened on goes before the tracker's current
    // one.
    const SpaceTracker& tracker = SpaceTracker::shared();
    if (!SettingsManager::shared().showOnlyCurrentDisplaySpaces() || tracker.allDisplays().size() < 2)
        return std::nullopt;
    if (setup_.currentScreenDisplayUUID) return setup_.currentScreenDisplayUUID;
    return tracker.currentDisplayUUID();
}

QList<SpaceInfo> SpacePickerModel::spaceRows() const {
    // Builds the rows in steps: the tab's source, then the display filter, then hidden dimmed
    // Spaces, then the search. Number keys and the selection index refer to this final list, so a
    // change to any step also changes which Space a digit opens.
    const SpaceTracker& tracker = SpaceTracker::shared();
    SettingsManager& settings = SettingsManager::shared();
    QList<SpaceInfo> base;
    switch (viewMode_) {
    case PickerViewMode::windows: return {};
    case PickerViewMode::recent:
        // Keeps the order of the recent ids and leaves out those whose Space no longer exists.
        for (qint64 id : UsageTracker::shared().recentSpaceIDs())
            if (const std::optional<SpaceInfo> s = spaceWithID(id)) base << *s;
        break;
    default: base = tracker.allSpaces(); break;
    }
    if (const std::optional<QString> filter = displayFilterUUID())
        base.removeIf([&](const SpaceInfo& s) { return s.displayUUID != *filter; });
    if (settings.hideDimmedSpaces()) base.removeIf([&](const SpaceInfo& s) { return settings.isInactive(s.id); });
    if (searchText_.isEmpty()) return base;

    QList<std::pair<int, SpaceInfo>> scored;
    for (const SpaceInfo& s : std::as_const(base))
        if (const std::optional<int> score = searchScore(searchText_, spaceName(s))) scored.append({*score, s});
    // Stable, so Spaces with equal scores keep the order they had before the search.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<SpaceInfo> out;
    for (const auto& entry : std::as_const(scored)) out << entry.second;
    return out;
}

// Scores in tiers, ignoring case: equal text 10000, a match at the start 5100, a match further in
// 2100 less its position, and below these, letters found in order but apart. "wo" gives 5100 for
// "Work" and 2096 for "Homework", where it starts at 4. nullopt means no match, and an empty query
// matches nothing.
std::optional<int> SpacePickerModel::searchScore(const QString& query, const QString& name) {
    const QStringList q = graphemes(query.toLower());
    const QStringList n = graphemes(name.toLower());
    if (q.isEmpty()) return std::nullopt;
    if (q == n) return 10000;
    // A contiguous run of whole characters.
    for (qsizetype start = 0; start + q.size() <= n.size(); ++start) {
        if (std::equal(q.begin(), q.end(), n.begin() + start))
            return start == 0 ? 5100 : 2100 - static_cast<int>(start);
    }
    QList<int> positions;
    // Takes the earliest place for each letter and never goes back. For "mn" in "Meeting Notes"
    // the n is found at 5, inside the first word, not at 8.
    qsizetype cursor = 0;
    for (qsizetype i = 0; i < n.size() && cursor < q.size(); ++i) {
        if (n[i] == q[cursor]) {
            positions << static_cast<int>(i);
            ++cursor;
        }
    }
    // Some letters of the query were not found, so the name is no match at all.
    if (cursor < q.size()) return std::nullopt;
    int score = 100;
    // Each letter at the start of a word adds 200. Position 0 is tested first so that the look at
    // the preceding character stays inside the list.
    for (int p : std::as_const(positions))
        if (p == 0 || n[p - 1] == QLatin1String(" ")) score += 200;
    // Letters close together and near the start score higher. "mn" in "Meeting Notes" has
    // positions 0 and 5: 100 + 200 for the word start, 50 - 5 = 45 for closeness and 100 for the
    // early start give 445.
    score += std::max(0, 50 - (positions.last() - positions.first()));
    score += 100 - positions.first();
    return score;
}

std::optional<int> SpacePickerModel::currentSpaceRowIndex() const {
    const SpaceTracker& tracker = SpaceTracker::shared();
    qint64 target = tracker.currentSpaceID();
    // With a filter the tracker's current Space may be on another display and so not among the
    // rows; the filtered display's own current Space is looked for instead.
    if (const std::optional<QString> filter = displayFilterUUID()) {
        for (const SpaceTracker::DisplayInfo& d : tracker.allDisplays())
            if (d.id == *filter) {
                target = d.currentSpaceID;
                break;
            }
    }
    const QList<SpaceInfo> rows = spaceRows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].id == target) return i;
    return std::nullopt;
}

QList<SpacePickerModel::DisplayGroup> SpacePickerModel::displayGroups() const {
    const SpaceTracker& tracker = SpaceTracker::shared();
    SettingsManager& settings = SettingsManager::shared();
    // Groups are for the plain Spaces tab with several displays. A search sorts by score across
    // displays and the display filter leaves one display, so an empty list here tells the view to
    // show no groups.
    if (tracker.allDisplays().size() < 2 || viewMode_ != PickerViewMode::spaces || !searchText_.isEmpty() ||
        settings.showOnlyCurrentDisplaySpaces())
        return {};
    QList<DisplayGroup> groups;
    int next = 0;
    for (const SpaceTracker::DisplayInfo& d : tracker.allDisplays()) {
        DisplayGroup g;
        g.displayIndex = d.displayIndex;
        // Counts rows over all groups so far: displays with 3 and 2 rows start at 0 and 3. A
        // display whose Spaces are all hidden still gets a group, with no rows.
        g.firstIndex = next;
        for (const SpaceInfo& s : tracker.allSpaces())
            if (s.displayUUID == d.id && !(settings.hideDimmedSpaces() && settings.isInactive(s.id))) g.rows << s;
        next += static_cast<int>(g.rows.size());
        groups << g;
    }
    return groups;
}

std::optional<QString> SpacePickerModel::rowSubline(const SpaceInfo& space, bool isCurrent) const {
    if (isCurrent) return std::nullopt;
    // A Space with no recorded leaving date gets no second line.
    const auto it = lastVisitedBySpace_.constFind(space.id);
    if (it == lastVisitedBySpace_.constEnd()) return std::nullopt;
    return QStringLiteral("last visited ") + relativeTimeText(*it, now());
}

QString SpacePickerModel::emptyText() const {
    // An empty string means there are rows to show. Only one of the two lists can have rows on a
    // given tab, so both are asked.
    if (!spaceRows().isEmpty() || !windowRows().isEmpty()) return {};
    if (viewMode_ == PickerViewMode::recent && UsageTracker::shared().recentSpaceIDs().isEmpty())
        return QStringLiteral("No recent spaces yet");
    if (viewMode_ == PickerViewMode::windows) return QStringLiteral("No matching window actions");
    return QStringLiteral("No matching results");
}

std::optional<qint64> SpacePickerModel::lastSpaceID() const {
    // Uses the same display filter as the rows, so the previous Space is looked for on the display
    // the list shows.
    const std::optional<SpaceInfo> s = UsageTracker::shared().previousSpace(SpaceTracker::shared(), displayFilterUUID());
    return s ? std::optional<qint64>(s->id) : std::nullopt;
}

std::optional<SpaceInfo> SpacePickerModel::lastSpaceRowSpace() const {
    // Governs only the row. The 0 key asks lastSpaceID directly and works with the row turned off.
    if (viewMode_ == PickerViewMode::windows || !SettingsManager::shared().showLastSpaceRow()) return std::nullopt;
    const std::optional<qint64> id = lastSpaceID();
    if (!id) return std::nullopt;
    return spaceWithID(*id);
}

// ---- Windows tab ----

std::optional<SpaceInfo> SpacePickerModel::currentPanelSpace() const {
    // Asks for the current Space of the display the switcher was opened on, which can differ from
    // the one current on another display.
    return spaceWithID(SpaceTracker::shared().currentSpaceID(setup_.currentScreenDisplayUUID));
}

bool SpacePickerModel::isUsedByThisSpace(const WindowGridLayout& layout) const {
    const std::optional<SpaceInfo> space = currentPanelSpace();
    if (!space) return false;
    // Use is recorded by Space key, not by id, so the Space is translated first; a Space without a
    // key uses no layout.
    const std::optional<QString> key = links_->spaceKey(*space, SpaceTracker::shared().allSpaces());
    return key && links_->spaceKeys(layout.id).contains(*key);
}

QList<WindowGridLayout> SpacePickerModel::searchableLayouts() const {
    // Sorts into layouts used by this Space, the user's own, then built-in ones, each group in its
    // original order. Use is tested first, so a built-in layout used here lands in the first
    // group. windowRowSection tests in the same way, which keeps each heading's rows together.
    const QList<WindowGridLayout> all = links_->layouts();
    QList<WindowGridLayout> used, user, builtin;
    for (const WindowGridLayout& l : all) {
        if (isUsedByThisSpace(l))
            used << l;
        else if (isBuiltin(l))
            builtin << l;
        else
            user << l;
    }
    return used + user + builtin;
}

QList<WindowGridLayout> SpacePickerModel::allLayoutsUserFirst() const {
    QList<WindowGridLayout> user, builtin;
    // The conditional picks the list that the layout is appended to.
    for (const WindowGridLayout& l : links_->layouts()) (isBuiltin(l) ? builtin : user) << l;
    return user + builtin;
}

QList<WindowGridLayout> SpacePickerModel::thisSpaceAndRecentLayouts() const {
    const QList<WindowGridLayout> all = links_->layouts();
    // The ids that still name a layout; the recent lists are only ids and may mention others.
    QSet<QString> valid;
    for (const WindowGridLayout& l : all) valid.insert(l.id);
    // Both stay empty when the display's current Space is unknown, and the list then rests on the
    // other inputs.
    QStringList spaceRecent, overall;
    if (const std::optional<SpaceInfo> space = currentPanelSpace())
        std::tie(spaceRecent, overall) = links_->recentLayoutIDs(*space);
    QStringList own;
    for (const WindowGridLayout& l : searchableLayouts())
        if (isUsedByThisSpace(l)) own << l.id;
    const QStringList ids = orderedRecentLayoutIDs(own, spaceRecent, overall, valid, 2);
    QList<WindowGridLayout> out;
    for (const QString& id : ids) {
        // Turns the ordered ids back into layouts, in the order of the ids and not of the layout
        // list.
        const auto it = std::find_if(all.begin(), all.end(), [&](const WindowGridLayout& l) { return l.id == id; });
        if (it != all.end()) out << *it;
    }
    return out;
}

QList<WindowTabRow> SpacePickerModel::windowRows() const {
    using Kind = WindowTabRow::Kind;
    if (viewMode_ != PickerViewMode::windows) return {};
    QList<WindowTabRow> rows;
    // Without a search the rows have a fixed order: this Space's and recent layouts, the row for
    // all layouts if any exist, then three actions. "All layouts" is left out of a search because
    // the search already goes through every layout.
    if (searchText_.isEmpty()) {
        for (const WindowGridLayout& l : thisSpaceAndRecentLayouts()) rows << WindowTabRow::forLayout(l);
        if (const int n = static_cast<int>(allLayoutsUserFirst().size()); n > 0) rows << WindowTabRow::allLayoutsRow(n);
        rows << WindowTabRow::action(Kind::thisWindow) << WindowTabRow::action(Kind::saveLayout)
             << WindowTabRow::action(Kind::manageLayouts);
        return rows;
    }
    // Matching layouts are not sorted by score, since that would mix the sections. The actions
    // carry no section heading and are sorted below.
    for (const WindowGridLayout& l : searchableLayouts())
        if (searchScore(searchText_, l.title)) rows << WindowTabRow::forLayout(l);
    QList<std::pair<int, WindowTabRow>> actions;
    for (Kind kind : {Kind::thisWindow, Kind::saveLayout, Kind::manageLayouts}) {
        const WindowTabRow row = WindowTabRow::action(kind);
        if (const std::optional<int> score = searchScore(searchText_, windowRowTitle(row))) actions.append({*score, row});
    }
    std::stable_sort(actions.begin(), actions.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& a : std::as_const(actions)) rows << a.second;
    return rows;
}

QString SpacePickerModel::windowRowTitle(const WindowTabRow& row) const {
    switch (row.kind) {
    case WindowTabRow::Kind::layout: return row.layout ? row.layout->title : QString();
    case WindowTabRow::Kind::allLayouts: return QStringLiteral("All layouts");
    case WindowTabRow::Kind::thisWindow: return QStringLiteral("Arrange current window");
    case WindowTabRow::Kind::saveLayout: return QStringLiteral("Save current windows as layout…");
    case WindowTabRow::Kind::manageLayouts: return QStringLiteral("Edit or create layouts…");
    }
    return {};
}

QString SpacePickerModel::windowRowSubtitle(const WindowTabRow& row) const {
    switch (row.kind) {
    case WindowTabRow::Kind::allLayouts: return plural(row.layoutCount, "layout", "layouts");
    // The app name comes first and the window title follows when known. Before firstShown the
    // title is empty, so the app name stands alone.
    case WindowTabRow::Kind::thisWindow: {
        QString app = links_->previousAppName();
        if (app.isEmpty()) app = QStringLiteral("No app selected");
        if (const QString& title = previousWindowTitle(); !title.isEmpty()) app += QStringLiteral(" · ") + title;
        return app;
    }
    case WindowTabRow::Kind::saveLayout: return QStringLiteral("Remembers the app in each cell");
    default: return {};
    }
}

std::optional<QString> SpacePickerModel::windowRowSection(const WindowTabRow& row) const {
    if (row.kind != WindowTabRow::Kind::layout || !row.layout) return std::nullopt;
    if (searchText_.isEmpty()) return QStringLiteral("THIS SPACE AND RECENT");
    // Tested before the built-in check, in step with searchableLayouts; otherwise a heading could
    // appear twice.
    if (isUsedByThisSpace(*row.layout)) return QStringLiteral("THIS SPACE");
    return isBuiltin(*row.layout) ? QStringLiteral("BUILT-IN") : QStringLiteral("YOUR LAYOUTS");
}

int SpacePickerModel::initialWindowRowIndex() const {
    // Starts on the row of the layout that the display's grid would open with. If that layout
    // exists but has no row of its own, the "All layouts" row stands in for it; in all other cases
    // row 0 is chosen.
    const std::optional<WindowGridLayout> grid = links_->gridLayout(setup_.currentScreenDisplayUUID);
    if (!grid) return 0;
    const QList<WindowTabRow> rows = windowRows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].kind == WindowTabRow::Kind::layout && rows[i].layout && rows[i].layout->id == grid->id) return i;
    const QList<WindowGridLayout> all = links_->layouts();
    if (std::any_of(all.begin(), all.end(), [&](const WindowGridLayout& l) { return l.id == grid->id; })) {
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].kind == WindowTabRow::Kind::allLayouts) return i;
    }
    return 0;
}

QString SpacePickerModel::layoutSubtitle(const WindowGridLayout& layout) {
    // A set, so an app in two cells counts once: cells holding a, b and b give "2 apps". With no
    // valid app the number of cells is shown instead.
    QSet<QString> apps;
    const QMap<int, QStringList> valid = layout.validApps();
    for (const QStringList& ids : valid)
        for (const QString& id : ids) apps.insert(id);
    if (!apps.isEmpty()) return plural(static_cast<int>(apps.size()), "app", "apps");
    return plural(static_cast<int>(layout.cells.size()), "cell", "cells");
}

// ---- rows ----

int SpacePickerModel::rowCount() const { return static_cast<int>(spaceRows().size() + windowRows().size()); }

// Returns a row with exactly one of its two parts filled, Space or window row. Callers rely on
// this: once they have ruled out a Space they use the window part without testing it.
std::optional<SwitcherRow> SpacePickerModel::switcherRow(int index) const {
    if (index < 0) return std::nullopt;
    const QList<SpaceInfo> spaces = spaceRows();
    if (index < spaces.size()) return SwitcherRow{spaces[index], std::nullopt};
    const QList<WindowTabRow> windows = windowRows();
    const qsizetype at = index - spaces.size();
    if (at < windows.size()) return SwitcherRow{std::nullopt, windows[at]};
    return std::nullopt;
}

// ---- pointer ----

void SpacePickerModel::selectFromHover(int index, QPointF mouse) {
    if (index == selectedIndex_) return;
    const QDateTime t = now();
    // Rows can slide under a resting pointer after a key move or while the panel appears. Hover is
    // therefore ignored for 400 ms after a key and 600 ms after the opening.
    if (lastKeyNav_.msecsTo(t) <= kHoverAfterKeyNav * 1000 || openedAt_.msecsTo(t) <= kHoverAfterOpening * 1000)
        return;
    // Less than 1 px from the last accepted hover means that the list moved, not the pointer.
    if (lastHoverPointer_ && std::hypot(mouse.x() - lastHoverPointer_->x(), mouse.y() - lastHoverPointer_->y()) < 1.0)
        return;
    lastHoverPointer_ = mouse;
    // Set before setSelectedIndex, because a listener may call scrollForSelection during the
    // signal and that reads the flag.
    selectionFromHover_ = true;
    setSelectedIndex(index);
    if (selectedIndex_ >= 0 && links_->isSpaceBarVisible())
        if (const std::optional<SwitcherRow> row = switcherRow(selectedIndex_); row && row->space)
            links_->setSpaceBarHighlightedSpaceID(row->space->id);
}

void SpacePickerModel::selectRow(int index) {
    // Counts as a key move, so hover cannot take the selection back for the next 400 ms.
    lastKeyNav_ = now();
    setSelectedIndex(index);
}

void SpacePickerModel::clickSpaceRow(const SpaceInfo& space) {
    // Recorded before the switch, while the tracker still reports the Space being left. The
    // switching flag is likewise raised before switchTo, and the panel closes last.
    links_->trackSpaceSwitch(SpaceTracker::shared().currentSpaceIndex(), space.indexOnDisplay,
                             QStringLiteral("quick_switcher"));
    links_->setSwitchingViaPicker();
    links_->switchTo(space.id);
    links_->dismiss();
}

void SpacePickerModel::toggleInactive(qint64 spaceID) {
    SettingsManager& settings = SettingsManager::shared();
    settings.setInactive(!settings.isInactive(spaceID), spaceID);
    // Signals directly, since the row's look changes and, with dimmed Spaces hidden, so does the
    // list.
    emit changed();
}

// ---- scrolling ----

std::optional<SpacePickerModel::ScrollRequest> SpacePickerModel::scrollForSelection(int index) {
    // The row under the pointer is already visible, and scrolling would put another row beneath
    // the pointer. The flag is used up here and does not affect the next selection.
    if (selectionFromHover_) {
        selectionFromHover_ = false;
        lastScrolledIndex_ = index;
        return std::nullopt;
    }
    // Within 300 ms of the opening the request names the selected row itself, with no look ahead.
    if (openedAt_.msecsTo(now()) <= kCentreScrollWindow * 1000) {
        lastScrolledIndex_ = index;
        return ScrollRequest{index, true, false};
    }
    // Scrolls two rows past the selection in the direction of travel, so that the coming rows can
    // be seen. With 10 rows, moving down to 5 asks for 7; at 8 the target 10 is out of range and
    // steps back to 9. Moving up to 1 asks for 0.
    const int step = index < lastScrolledIndex_ ? -1 : 1;
    const int count = rowCount();
    int target = index + 2 * step;
    while (target != index && (target < 0 || target >= count)) target -= step;
    lastScrolledIndex_ = index;
    return ScrollRequest{target, false, true};
}

// ---- pages ----

void SpacePickerModel::openPage(const SwitcherPage& page) {
    page_ = page;
    emit pageChanged();
    emit changed();
}

void SpacePickerModel::closePage() {
    // Without an open page nothing is emitted, so a repeated close is harmless.
    if (!page_) return;
    page_.reset();
    emit pageChanged();
    emit changed();
}

// ---- key commands ----

void SpacePickerModel::moveSelection(int delta) {
    // Wraps at both ends: in a list of 5, up from 0 goes to 4 and down from 4 goes to 0. An empty
    // list has no row to select.
    const int count = rowCount();
    if (count == 0) return;
    int next = selectedIndex_ + delta;
    if (next < 0) next = count - 1;
    if (next >= count) next = 0;
    selectRowByKey(next);
}

void SpacePickerModel::selectEdgeRow(bool last) {
    const int count = rowCount();
    if (count == 0) return;
    selectRowByKey(last ? count - 1 : 0);
}

void SpacePickerModel::selectRowByKey(int index) {
    lastKeyNav_ = now();
    // A flag left from an earlier hover would keep the list from scrolling to the row chosen by
    // key.
    selectionFromHover_ = false;
    setSelectedIndex(index);
    // Keeps the bar's highlight in step with the list; window rows have no Space to highlight.
    if (links_->isSpaceBarVisible())
        if (const std::optional<SwitcherRow> row = switcherRow(selectedIndex_); row && row->space)
            links_->setSpaceBarHighlightedSpaceID(row->space->id);
}

void SpacePickerModel::handleHorizontalArrow(int delta) {
    // On the Windows tab or with the space bar showing, left and right move the selection;
    // otherwise they switch Spaces at once.
    if (viewMode_ == PickerViewMode::windows || links_->isSpaceBarVisible())
        moveSelection(delta);
    else
        switchToAdjacentSpace(delta);
}

void SpacePickerModel::handlePlusMinus(int delta) {
    if (viewMode_ != PickerViewMode::windows) switchToAdjacentSpace(delta);
}

void SpacePickerModel::switchToAdjacentSpace(int delta) {
    const SpaceTracker& tracker = SpaceTracker::shared();
    // With the bar showing, the step stays among the filtered rows. Of the key handlers here, only
    // plus and minus reach this case, as the horizontal arrows then move the selection.
    const QList<SpaceInfo> candidates = links_->isSpaceBarVisible() ? spaceRows() : tracker.allSpaces();
    if (candidates.isEmpty()) return;
    const qsizetype count = candidates.size();
    qsizetype at = -1;
    for (qsizetype i = 0; i < count; ++i)
        if (candidates[i].id == tracker.currentSpaceID()) {
            at = i;
            break;
        }
    // Adding count before the second remainder handles negative steps, as C++ gives -1 % 4 = -1:
    // from 0 back by one among 4 is (-1 + 4) % 4 = 3. If the current Space is not a candidate,
    // forward starts at the first and back at the last.
    const qsizetype target = at >= 0 ? ((at + delta) % count + count) % count : (delta > 0 ? 0 : count - 1);
    arrowSwitch(candidates[target]);
}

void SpacePickerModel::arrowSwitch(const SpaceInfo& target) {
    links_->trackSpaceSwitch(SpaceTracker::shared().currentSpaceIndex(), target.indexOnDisplay,
                             QStringLiteral("quick_switcher_arrow"));
    // Raised before switchTo so that it already holds during the switch; when the popup is to
    // close, the delayed task lowers it just before dismissing.
    links_->setArrowNavActive(true);
    links_->switchTo(target.id);
    std::shared_ptr<SpacePickerLinks> links = links_;
    if (!SettingsManager::shared().keepPopupOpenOnArrowNav()) {
        later(kArrowCloseDelay, [links] {
            links->setArrowNavActive(false);
            links->dismiss();
        });
    } else {
        later(kArrowRefocusDelay, [links] { links->refocusPanel(); });
    }
}

void SpacePickerModel::activateSelection(bool shift) {
    // A stale index, after the rows have shrunk, gives no row and the key does nothing.
    const std::optional<SwitcherRow> row = switcherRow(selectedIndex_);
    if (!row) return;
    if (row->space) {
        clickSpaceRow(*row->space);
        return;
    }
    const WindowTabRow& w = *row->window;
    // Shift matters for layout rows only, where it opens the grid by hand instead of arranging at
    // once.
    if (shift && w.kind == WindowTabRow::Kind::layout && w.layout)
        manualArrangeAfterClosing(*w.layout);
    else
        performWindowRow(w);
}

void SpacePickerModel::handleEscape() {
    // The first press only clears the search; the next one closes the switcher and gives the
    // keyboard back.
    if (!searchText_.isEmpty()) {
        setSearchText(QString());
        return;
    }
    links_->setRestoreFocusOnClose();
    links_->dismiss();
}

void SpacePickerModel::appendSearchCharacter(const QString& character) { setSearchText(searchText_ + character); }

void SpacePickerModel::deleteSearchCharacter() {
    if (searchText_.isEmpty()) return;
    setSearchText(firstCharacters(searchText_, characterCount(searchText_) - 1));
}

void SpacePickerModel::deleteSearchWord() {
    if (searchText_.isEmpty()) return;
    // Trailing spaces go first, then everything from the last remaining space on: "open mail "
    // becomes "open". A single word leaves an empty search.
    QString text = searchText_;
    while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
    qsizetype space = -1;
    for (qsizetype i = text.size() - 1; i >= 0; --i)
        if (text[i].isSpace()) {
            space = i;
            break;
        }
    setSearchText(space >= 0 ? text.left(space) : QString());
}

void SpacePickerModel::handleNumber(int digit) {
    if (viewMode_ == PickerViewMode::windows) {
        const QList<WindowTabRow> rows = windowRows();
        // Digits start at 1 while rows start at 0, and 0 has no meaning on this tab.
        if (digit < 1 || digit > 9 || digit > rows.size()) return;
        // Refers to the local list, so it stays valid although setSelectedIndex emits and may
        // cause a redraw.
        const WindowTabRow& row = rows[digit - 1];
        if (row.kind == WindowTabRow::Kind::layout && row.layout) {
            setSelectedIndex(digit - 1);
            smartArrangeAfterClosing(*row.layout);
        } else if (row.kind == WindowTabRow::Kind::allLayouts) {
            setSelectedIndex(digit - 1);
            openPage(SwitcherPage::allLayouts());
        }
        return;
    }
    // Comes before the row lookup, since 0 stands for the previous Space and not for a place in
    // the list.
    if (digit == 0) {
        switchToLastSpace();
        return;
    }
    const QList<SpaceInfo> rows = spaceRows();
    if (digit >= 1 && digit <= 9 && digit <= rows.size()) clickSpaceRow(rows[digit - 1]);
}

void SpacePickerModel::handleCmdNumber(int digit) {
    switch (digit) {
    case 1: selectTab(PickerViewMode::spaces); break;
    case 2: selectTab(PickerViewMode::windows); break;
    case 3: selectTab(PickerViewMode::recent); break;
    default: break;
    }
}

void SpacePickerModel::openSelectionPage() {
    // A Space opens its own page within the switcher and a layout opens in the settings editor.
    // The remaining window rows do the same as with Enter.
    const std::optional<SwitcherRow> row = switcherRow(selectedIndex_);
    if (!row) return;
    if (row->space) {
        openPage(SwitcherPage::forSpace(*row->space));
        return;
    }
    const WindowTabRow& w = *row->window;
    if (w.kind == WindowTabRow::Kind::layout && w.layout)
        editLayoutInSettings(*w.layout);
    else
        performWindowRow(w);
}

void SpacePickerModel::showOrCreateCurrentSpaceNotes() {
    // Read before dismissing, so the notes belong to the Space that was current at the key press.
    // An id of 0 counts as no Space: the switcher still closes but no note opens.
    const qint64 id = SpaceTracker::shared().currentSpaceID();
    links_->dismiss();
    if (id == 0) return;
    if (links_->hasNotes(id))
        links_->showNotesForCurrentSpace();
    else
        links_->createTextNote(id);
}

void SpacePickerModel::openCurrentSpaceTextNote() {
    const qint64 id = SpaceTracker::shared().currentSpaceID();
    links_->dismiss();
    if (id != 0) links_->openTextNote(id);
}

void SpacePickerModel::toggleSelectedSpaceInactive() {
    const std::optional<SwitcherRow> row = switcherRow(selectedIndex_);
    if (row && row->space) toggleInactive(row->space->id);
}

void SpacePickerModel::toggleHideDimmedSpaces() {
    SettingsManager& settings = SettingsManager::shared();
    settings.setHideDimmedSpaces(!settings.hideDimmedSpaces());
    emit changed();
}

void SpacePickerModel::switchToLastSpace() {
    const std::optional<qint64> id = lastSpaceID();
    if (!id) return;
    // Needed only for the index given to analytics. If the Space is not listed, 0 is reported and
    // the switch is still requested by id.
    const std::optional<SpaceInfo> target = spaceWithID(*id);
    links_->trackSpaceSwitch(SpaceTracker::shared().currentSpaceIndex(), target ? target->indexOnDisplay : 0,
                             QStringLiteral("quick_switcher"));
    links_->setSwitchingViaPicker();
    links_->switchTo(*id);
    links_->dismiss();
}

KeyEventHandling SpacePickerModel::keyHandling() {
    // The handlers capture this, so they must not be called after the model is destroyed. They
    // cover the main list only, hence isPage is false.
    KeyEventHandling h;
    h.onUp = [this] { moveSelection(-1); };
    h.onDown = [this] { moveSelection(+1); };
    h.onHome = [this] { selectEdgeRow(false); };
    h.onEnd = [this] { selectEdgeRow(true); };
    h.onLeft = [this] { handleHorizontalArrow(-1); };
    h.onRight = [this] { handleHorizontalArrow(+1); };
    h.onEnter = [this] { activateSelection(false); };
    h.onShiftEnter = [this] { activateSelection(true); };
    h.onEscape = [this] { handleEscape(); };
    h.onChar = [this](const QString& c) { appendSearchCharacter(c); };
    h.onBackspace = [this] { deleteSearchCharacter(); };
    h.onCmdBackspace = [this] { deleteSearchWord(); };
    h.onNumber = [this](int n) { handleNumber(n); };
    h.onCmdNumber = [this](int n) { handleCmdNumber(n); };
    h.onCmdArrow = [this](int d) { cycleTab(d); };
    h.onPlus = [this] { handlePlusMinus(+1); };
    h.onMinus = [this] { handlePlusMinus(-1); };
    h.onCmdEnter = [this] { openSelectionPage(); };
    h.onCmdN = [this] { showOrCreateCurrentSpaceNotes(); };
    h.onCmdT = [this] { openCurrentSpaceTextNote(); };
    h.onCmdH = [this] { links_->toggleNotesForCurrentSpace(); };
    h.onCmdD = [this] { toggleSelectedSpaceInactive(); };
    h.onCmdPeriod = [this] { toggleHideDimmedSpaces(); };
    h.autoFocus = true;
    h.isPage = false;
    return h;
}

// ---- Windows-tab actions ----

void SpacePickerModel::performWindowRow(const WindowTabRow& row) {
    // The two page rows keep the switcher open and change what it shows; the layout, save and
    // settings rows close it before their work is done.
    switch (row.kind) {
    case WindowTabRow::Kind::layout:
        if (row.layout) smartArrangeAfterClosing(*row.layout);
        break;
    case WindowTabRow::Kind::allLayouts: openPage(SwitcherPage::allLayouts()); break;
    case WindowTabRow::Kind::thisWindow: openPage(SwitcherPage::positionWindow()); break;
    case WindowTabRow::Kind::saveLayout: saveCurrentWindowsAsLayout(); break;
    case WindowTabRow::Kind::manageLayouts: openLayoutsSettings(); break;
    }
}

void SpacePickerModel::smartArrangeAfterClosing(const WindowGridLayout& layout) {
    // Copied now, because reopen can replace setup_ before the delayed task runs.
    const std::optional<QString> display = setup_.currentScreenDisplayUUID;
    // The arranged windows stay where they are; the keyboard goes back to the one that had it.
    links_->setRestoreFocusOnClose();
    links_->dismiss();
    std::shared_ptr<SpacePickerLinks> links = links_;
    later(kSmartArrangeDelay, [links, layout, display] { links->smartArrange(layout, display); });
}

// Focus restoring must be requested before dismiss, which is when it applies. The task then waits
// 0.5 s so that the earlier window has time to get the keyboard back before anything acts on the
// current window.
void SpacePickerModel::closeRestoringFocus(std::function<void()> then) {
    links_->setRestoreFocusOnClose();
    links_->dismiss();
    later(kRestoreFocusDelay, std::move(then));
}

void SpacePickerModel::manualArrangeAfterClosing(const WindowGridLayout& layout) {
    const std::optional<QString> display = setup_.currentScreenDisplayUUID;
    std::shared_ptr<SpacePickerLinks> links = links_;
    closeRestoringFocus([links, layout, display] { links->manualArrange(layout, display); });
}

void SpacePickerModel::placeCurrentWindowAfterClosing(WindowTile tile) {
    // The tile and the links are copied into the task, so it does not depend on this model staying
    // alive.
    std::shared_ptr<SpacePickerLinks> links = links_;
    closeRestoringFocus([links, tile] { links->placeCurrentWindow(tile); });
}

void SpacePickerModel::editLayoutInSettings(const WindowGridLayout& layout) {
    WindowLayoutRequest request;
    request.layoutID = layout.id;
    request.displayUUID = setup_.currentScreenDisplayUUID;
    // The layout already exists, so the editor is not asked to fill it. Focus is not restored
    // either, as the settings window comes up next.
    request.autofill = false;
    links_->dismiss();
    std::shared_ptr<SpacePickerLinks> links = links_;
    later(kSettingsDelay, [links, request] { links->openSettingsLayoutEditor(request); });
}

void SpacePickerModel::saveCurrentWindowsAsLayout() {
    WindowLayoutRequest request;
    // Without a known Space the request simply carries no Space id.
    if (const std::optional<SpaceInfo> space = currentPanelSpace()) request.spaceID = space->id;
    request.displayUUID = setup_.currentScreenDisplayUUID;
    request.autofill = true;

    // Looks for the usable area of the display the switcher is on. If that display is not listed,
    // the request goes out without a snapshot of windows.
    std::optional<QRectF> visibleFrame;
    for (const LayoutDisplay& d : LayoutDisplay::currentDisplays())
        if (d.uuid == setup_.currentScreenDisplayUUID) {
            visibleFrame = d.visibleFrame.rect();
            break;
        }
    std::shared_ptr<SpacePickerLinks> links = links_;
    // Shared by both paths, so the switcher closes only after the windows have been collected. It
    // captures links alone and can run after the model is gone.
    auto finish = [links](WindowLayoutRequest request) {
        links->dismiss();
        later(kSettingsDelay, [links, request] { links->openSettingsLayoutEditor(request); });
    };
    if (!visibleFrame) {
        finish(request);
        return;
    }
    const QString ownBundleID = platform::Platform::current().workspace
                                    ? platform::Platform::current().workspace->ownBundleIdentifier()
                                    : QString();
    // The callback may run later, so it owns copies of all it needs; mutable lets it add the
    // snapshot to its own copy of the request.
    links_->visibleWindows([request, visibleFrame, ownBundleID, finish](QList<WindowSnapshot> windows) mutable {
        QList<WindowSnapshot> snapshot;
        for (const WindowSnapshot& w : std::as_const(windows)) {
            // The app's own windows, such as the switcher that is still open, do not belong in a
            // layout.
            if (w.bundleID == ownBundleID) continue;
            const QRectF overlap = w.frame.intersected(*visibleFrame);
            // A window must cover some area of the display. One that only touches the edge has an
            // overlap of zero width or height and is left out; one that lies partly on the display
            // stays in.
            if (overlap.width() <= 0 || overlap.height() <= 0) continue;
            snapshot << w;
        }
        request.snapshot = snapshot;
        finish(request);
    });
}

void SpacePickerModel::openLayoutsSettings() {
    links_->dismiss();
    std::shared_ptr<SpacePickerLinks> links = links_;
    // Waits 0.45 s after dismissing, like the other ways into the settings window, so that the
    // switcher is closed before it opens.
    later(kSettingsDelay, [links] { links->openLayoutsSettings(); });
}

}  // namespace wendlow

#include "moc_SpacePickerModel.cpp"
