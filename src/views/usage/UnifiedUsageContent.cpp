/*
 * Shows the time spent in each Space, either for today, read straight from the UsageTracker, or
 * for a date range, loaded through loader_ into two caches. Changes of mode, dates, refresh id,
 * tracker or Spaces end in rebuild, which takes its figures from displayData and makes all rows
 * anew. A range is loaded again when its dates or the refresh id differ from the last load, or
 * after a deletion. The date, export, settings and idle popovers share toggle, which keeps each
 * open one in its own slot.
 */
#include "views/usage/UnifiedUsageContent.h"

#include "views/usage/ExportedFileReveal.h"

#include "platform/AtomicFileWriter.h"
#include "services/core/AppColors.h"
#include "services/core/Log.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "views/common/Popover.h"
#include "views/common/QtColor.h"
#include "views/common/VisibleSwitchToggleStyle.h"
#include "views/settingskit/SettingsEnvironment.h"
#include "views/settingskit/SettingsSegmentedControl.h"
#include "views/usage/SpaceTimeRowExpandable.h"
#include "views/usage/TimeTrackingSettingsPopover.h"
#include "views/usage/UsageViewParts.h"

#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace wendlow {

namespace {

platform::Platform& platformNow() { return platform::Platform::current(); }

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    // A plain QFrame paints no background of its own; this makes it fill itself with the Window
    // colour set below.
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, qColor(AppColors::border()));
    line->setPalette(p);
    return line;
}

// The locale's medium date: its long date without the weekday and with the month's short
// name ("MMM d, yyyy" in English, "d. MMM yyyy" in German).
QString mediumDateFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Takes out the weekday together with the separator after it: "dddd, MMMM d, yyyy" becomes
    // "MMMM d, yyyy", and the next step makes that "MMM d, yyyy". The final trim drops blanks left
    // at either end, as when the weekday stood last.
    format.remove(QRegularExpression(QStringLiteral("d{4}[^dMy]*")));
    format.replace(QRegularExpression(QStringLiteral("M{4}")), QStringLiteral("MMM"));
    return format.trimmed();
}

QLabel* wrapping(QLabel* label) {
    label->setWordWrap(true);
    return label;
}

// A popover's column: fixed width, its own padding and spacing.
QWidget* popoverColumn(int width, int padding, int spacing, QVBoxLayout** column) {
    // Created without a parent, because toggle passes the finished content to the Popover it
    // makes.
    auto* content = new QWidget;
    content->setFixedWidth(width);
    *column = new QVBoxLayout(content);
    (*column)->setContentsMargins(padding, padding, padding, padding);
    (*column)->setSpacing(spacing);
    return content;
}

}  // namespace

QString UnifiedUsageContent::presetTitle(Preset preset) {
    switch (preset) {
    case Preset::days7: return QStringLiteral("7 Days");
    case Preset::days30: return QStringLiteral("30 Days");
    case Preset::days90: return QStringLiteral("90 Days");
    case Preset::allTime: return QStringLiteral("All Time");
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // when a new preset lacks a title.
    return {};
}

UnifiedUsageContent::UnifiedUsageContent(QUuid refreshID, QWidget* parent)
    : QWidget(parent), refreshID_(refreshID), loader_(platformNow(), this) {
    const QDate today = platformNow().scheduler->now().toLocalTime().date();
    // Both dates must be set before the date button is made below, since its text comes from
    // dateRangeText. The start matches the days7 preset.
    endDate_ = today;
    startDate_ = today.addDays(-7);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    UsageTracker& usage = UsageTracker::shared();

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    modePicker_ = new SettingsSegmentedControl({QStringLiteral("Today"), QStringLiteral("Range")}, 0, this);
    connect(modePicker_, &SettingsSegmentedControl::selectedIndexChanged, this, [this](int i) { setShowingToday(i == 0); });
    header->addWidget(modePicker_);
    dateButton_ = usageSymbolButton(QStringLiteral("calendar"), 10, dateRangeText(), 11, AppColors::textSecondary(), this);
    dateButton_->setObjectName(QStringLiteral("dateButton"));
    connect(dateButton_, &QToolButton::clicked, this, &UnifiedUsageContent::toggleDatePopover);
    dateButton_->hide();
    header->addWidget(dateButton_);
    header->addStretch(1);
    column->addLayout(header);

    auto* totalRow = new QHBoxLayout;
    totalRow->setSpacing(6);
    totalRow->addWidget(usageLabel(QStringLiteral("Total:"), 12, AppColors::textSecondary(), this));
    total_ = usageLabel(QString(), 14, AppColors::textPrimary(), this, true);
    totalRow->addWidget(total_);
    totalRow->addStretch(1);
    column->addLayout(totalRow);
    column->addWidget(divider(this));

    rows_ = new QWidget(this);
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(8);
    column->addWidget(rows_);

    hideDeleted_ = new VisibleSwitchToggleStyle(QStringLiteral("Hide deleted Spaces"), this);
    connect(hideDeleted_, &VisibleSwitchToggleStyle::toggled, this, &UnifiedUsageContent::setHideDeletedSpaces);
    column->addWidget(hideDeleted_);
    column->addWidget(divider(this));

    auto* footer = new QHBoxLayout;
    footer->setSpacing(12);
    auto* idleGroup = new QHBoxLayout;
    idleGroup->setSpacing(4);
    showIdle_ = new VisibleSwitchToggleStyle(QStringLiteral("Show idle"), this);
    // Set before the connection is made, so showing the stored value cannot be taken for a click
    // and written back to the tracker.
    showIdle_->setOn(usage.showInactiveTime());
    connect(showIdle_, &VisibleSwitchToggleStyle::toggled, &usage, &UsageTracker::setShowInactiveTime);
    idleGroup->addWidget(showIdle_);
    infoButton_ = usageSymbolButton(QStringLiteral("info.circle"), 10, {}, 0, AppColors::textTertiary(), this);
    infoButton_->setAccessibleName(QStringLiteral("About idle time"));
    connect(infoButton_, &QToolButton::clicked, this, &UnifiedUsageContent::toggleIdleInfo);
    idleGroup->addWidget(infoButton_);
    footer->addLayout(idleGroup);
    footer->addStretch(1);
    settingsButton_ = usageSymbolButton(QStringLiteral("gearshape"), 12, {}, 0, AppColors::textSecondary(), this);
    settingsButton_->setToolTip(QStringLiteral("Time tracking settings"));
    settingsButton_->setAccessibleName(settingsButton_->toolTip());
    connect(settingsButton_, &QToolButton::clicked, this, &UnifiedUsageContent::toggleSettingsPopover);
    footer->addWidget(settingsButton_);
    exportButton_ = usageSymbolButton(QStringLiteral("square.and.arrow.up"), 10, QStringLiteral("Export CSV"), 11,
                                      AppColors::textSecondary(), this);
    connect(exportButton_, &QToolButton::clicked, this, &UnifiedUsageContent::toggleExportPopover);
    footer->addWidget(exportButton_);
    column->addLayout(footer);
    column->addStretch(1);

    // Keeps the switch in step when the setting is changed elsewhere. The rows follow through the
    // loop below, which connects the same signal to rebuild.
    connect(&usage, &UsageTracker::showInactiveTimeChanged, showIdle_, [this, &usage] { showIdle_->setOn(usage.showInactiveTime()); });
    // The braces deduce one type for all four pointers, so a signal with different parameters
    // cannot join this list and needs a connect of its own.
    for (auto signal : {&UsageTracker::todayTimeBySpaceChanged, &UsageTracker::showInactiveTimeChanged,
                        &UsageTracker::todayAppTimeBySpaceChanged, &UsageTracker::changed})
        connect(&usage, signal, this, &UnifiedUsageContent::rebuild);
    // The list of Spaces decides which rows count as deleted, and the current Space decides which
    // are marked and, for today, whether an extra row is added, so both call for new rows.
    connect(&SpaceTracker::shared(), &SpaceTracker::allSpacesChanged, this, &UnifiedUsageContent::rebuild);
    connect(&SpaceTracker::shared(), &SpaceTracker::currentSpaceIDChanged, this, &UnifiedUsageContent::rebuild);
    // Has to come last, as it uses the total label, the rows' layout and the switch for deleted
    // Spaces created above.
    rebuild();
}

// In range mode the new id starts a load and the present rows stay until its callback rebuilds
// them. For today nothing is loaded, so the rows are rebuilt here from the tracker's current
// figures.
void UnifiedUsageContent::setRefreshID(QUuid id) {
    refreshID_ = id;
    reloadRangeIfNeeded();
    if (showingToday_) rebuild();
}

void UnifiedUsageContent::setShowingToday(bool today) {
    showingToday_ = today;
    modePicker_->setSelectedIndex(today ? 0 : 1);
    dateButton_->setVisible(!today);
    // The load starts before the rebuild so that, with an empty cache, rebuild can already see it
    // running and show the progress bar instead of the empty text.
    reloadRangeIfNeeded();
    rebuild();
}

// While today is shown, this only stores the dates and updates the button; the load follows when
// the view switches to the range, because the dates then differ from those last loaded.
void UnifiedUsageContent::setRange(const QDate& start, const QDate& end) {
    startDate_ = start;
    endDate_ = end;
    dateButton_->setText(dateRangeText());
    reloadRangeIfNeeded();
    rebuild();
}

void UnifiedUsageContent::applyPreset(Preset preset) {
    const QDate today = platformNow().scheduler->now().toLocalTime().date();
    // The scheduler's clock supplies today, as in the constructor. All Time is not open-ended: it
    // starts ten years back.
    const QDate start = preset == Preset::days7    ? today.addDays(-7)
                        : preset == Preset::days30 ? today.addDays(-30)
                        : preset == Preset::days90 ? today.addDays(-90)
                                                   : today.addYears(-10);
    // The date fields in the popover are filled once when it opens and would go on showing the old
    // dates, so it is closed. The slot is emptied first, so the next click on the date button
    // opens a new one. A preset button inside this popover may be the caller, hence deleteLater:
    // the button has to live until its click is handled.
    if (Popover* popover = datePopover_) {
        datePopover_ = nullptr;
        popover->orderOut();
        popover->deleteLater();
    }
    // A start that could not be computed falls back to today, giving a range of one day.
    setRange(start.isValid() ? start : today, today);
}

QString UnifiedUsageContent::dateRangeText() const {
    // The locale's medium date: its own month names and order, without the weekday.
    const QLocale locale;
    const QString format = mediumDateFormat(locale);
    return locale.toString(startDate_, format) + QStringLiteral(" \u2013 ") + locale.toString(endDate_, format);
}

void UnifiedUsageContent::setHideDeletedSpaces(bool hide) {
    // Setting the switch below may report a toggle, which leads back here; the equal value ends
    // that round trip and also saves a needless rebuild.
    if (hideDeletedSpaces_ == hide) return;
    hideDeletedSpaces_ = hide;
    hideDeleted_->setOn(hide);
    rebuild();
}

void UnifiedUsageContent::reloadRangeIfNeeded() {
    if (showingToday_) return;
    // lastRefreshID_ can be empty, as after a deletion; an empty value equals no id, so the load
    // then goes ahead even with the same dates.
    if (lastRefreshID_ == refreshID_ && lastStart_ == startDate_ && lastEnd_ == endDate_) return;
    // Recorded when the load starts, not when it ends, so further calls with the same dates and id
    // do not start it a second time.
    lastRefreshID_ = refreshID_;
    lastStart_ = startDate_;
    lastEnd_ = endDate_;
    loadRangeData();
}

void UnifiedUsageContent::loadRangeData() {
    // The range covers whole local days, both ends included: with equal start and end it runs from
    // 00:00:00 to 23:59:59 of that day. The callback replaces both caches before the rebuild, so
    // times and apps belong to the same load. If the view has gone back to today meanwhile, the
    // caches are still filled and the rebuild draws today's rows.
    loader_.load(QDateTime(startDate_, QTime(0, 0)), QDateTime(endDate_, QTime(23, 59, 59)),
                 [this](const UsageTracker::RangeData& data) {
                     cachedRangeData_ = data.spaces;
                     cachedRangeApps_ = data.apps;
                     rebuild();
                 });
}

// The source for rows, bar scale and total alike, with deleted Spaces still included;
// sortedEntries is the one that filters them.
QMap<qint64, SpaceTimeEntry> UnifiedUsageContent::displayData() const {
    if (!showingToday_) return cachedRangeData_;
    QMap<qint64, SpaceTimeEntry> data = UsageTracker::shared().todayTimeBySpace();
    const qint64 current = SpaceTracker::shared().currentSpaceID();
    // Gives the current Space a row before any time is recorded for it: if the tracker knows only
    // Space 3 and the current one is 5, an empty entry for 5 is added to this local copy. An ID of
    // 0 means there is no current Space. Ranges get no such entry.
    if (current != 0 && !data.contains(current)) data.insert(current, {});
    return data;
}

qint64 UnifiedUsageContent::displaySeconds(const SpaceTimeEntry& entry) const {
    // With 600 active and 120 inactive seconds this gives 720 while idle time is shown and 600
    // otherwise.
    return entry.activeSeconds + (UsageTracker::shared().showInactiveTime() ? entry.inactiveSeconds : 0);
}

namespace {
// Null means the ID is not among the tracker's Spaces, which is what this view treats as deleted.
const SpaceTracker::SpaceInfo* findSpace(qint64 id) {
    for (const SpaceTracker::SpaceInfo& s : SpaceTracker::shared().allSpaces())
        if (s.id == id) return &s;
    return nullptr;
}
}  // namespace

QList<std::pair<qint64, SpaceTimeEntry>> UnifiedUsageContent::sortedEntries() const {
    QList<std::pair<qint64, SpaceTimeEntry>> sorted;
    const QMap<qint64, SpaceTimeEntry> data = displayData();
    for (auto it = data.cbegin(); it != data.cend(); ++it)
        if (!hideDeletedSpaces_ || findSpace(it.key())) sorted.append({it.key(), it.value()});
    // The map is in ascending Space IDs already, so a stable sort keeps ties in that order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second.activeSeconds > b.second.activeSeconds; });
    return sorted;
}

// Looks at the unfiltered data on purpose of its use in rebuild: tested against sortedEntries, the
// switch would vanish as soon as it hid the deleted Spaces, and could not be turned off again.
bool UnifiedUsageContent::hasDeletedSpaces() const {
    const QMap<qint64, SpaceTimeEntry> data = displayData();
    return std::any_of(data.keyBegin(), data.keyEnd(), [](qint64 id) { return !findSpace(id); });
}

qint64 UnifiedUsageContent::totalDisplaySeconds() const {
    qint64 total = 0;
    // Hidden deleted Spaces count too, so the total does not change with their switch.
    for (const SpaceTimeEntry& e : displayData()) total += displaySeconds(e);
    return total;
}

void UnifiedUsageContent::rebuild() {
    // The call may come from a row's own delete button by way of onDelete, so the old rows must
    // not be destroyed on the spot while that handler is still running.
    clearLayoutLater(rowsLayout_);
    UsageTracker& usage = UsageTracker::shared();
    SpaceTracker& spaces = SpaceTracker::shared();
    SettingsManager& settings = SettingsManager::shared();
    const QMap<qint64, SpaceTimeEntry> data = displayData();
    // The bars are relative to the longest displayed time, which fills the whole track. With a
    // largest time of 1800 seconds, a row of 900 active and 300 idle seconds gets 0.5 for active
    // and, with idle shown, about 0.67 for the total. Below 2 seconds the scale is 1, which also
    // avoids dividing by zero when nothing is recorded.
    qint64 largest = 0;
    for (const SpaceTimeEntry& e : data) largest = std::max(largest, displaySeconds(e));
    const double scale = largest < 2 ? 1.0 : double(largest);
    total_->setText(UsageTracker::durationText(totalDisplaySeconds()));
    hideDeleted_->setVisible(hasDeletedSpaces());
    const QList<std::pair<qint64, SpaceTimeEntry>> sorted = sortedEntries();
    if (sorted.isEmpty()) {
        // Rows from an earlier load stay visible during a new one, so the progress bar appears
        // only when there is nothing to list.
        if (!showingToday_ && isLoadingRange()) {
            auto* progress = new QProgressBar(rows_);
            // Equal limits of 0 make QProgressBar show a busy indicator, as the load reports no
            // progress here.
            progress->setRange(0, 0);
            progress->setMaximumWidth(120);
            progress->setTextVisible(false);
            rowsLayout_->addWidget(progress, 0, Qt::AlignHCenter);
        } else {
            auto* none = usageLabel(QStringLiteral("No time tracked yet"), 12, AppColors::textTertiary(), rows_);
            none->setAlignment(Qt::AlignCenter);
            none->setContentsMargins(0, 20, 0, 20);
            rowsLayout_->addWidget(none);
        }
        return;
    }
    // Each display has a current Space of its own, so several rows can be marked at once; the set
    // merges duplicates.
    QSet<qint64> current{spaces.currentSpaceID()};
    for (const SpaceTracker::DisplayInfo& d : spaces.allDisplays()) current.insert(d.currentSpaceID);
    for (const auto& [id, entry] : sorted) {
        SpaceTimeRowExpandable::Values v;
        v.spaceID = id;
        v.entry = entry;
        const SpaceTracker::SpaceInfo* space = findSpace(id);
        v.isDeleted = space == nullptr;
        if (space) {
            v.spaceName = settings.name(id, space->indexOnDisplay);
            const SpaceColor& c = settings.color(id, space->indexOnDisplay);
            v.spaceColor = QColor::fromRgbF(c.red, c.green, c.blue);
        } else {
            // A deleted Space has no index to derive a name or colour from, so only a stored
            // custom name can identify it; without one the row reads "Space (deleted)", and the
            // colour is a neutral grey.
            v.spaceName = settings.customName(id).value_or(QStringLiteral("Space")) + QStringLiteral(" (deleted)");
            v.spaceColor = QColor::fromRgbF(0.5, 0.5, 0.5);
        }
        v.isCurrent = current.contains(id);
        v.displayTime = displaySeconds(entry);
        v.activePercentage = double(entry.activeSeconds) / scale;
        v.totalPercentage = double(v.displayTime) / scale;
        v.showIdle = usage.showInactiveTime();
        // A Space without cached apps yields an empty list.
        v.appEntries = showingToday_ ? usage.appEntries(id) : cachedRangeApps_.value(id);
        // The ID is copied into the callback because it outlives this loop; id = id is needed
        // since C++17 cannot capture a structured binding by its plain name.
        if (v.isDeleted) v.onDelete = [this, id = id] { confirmDelete(id); };
        rowsLayout_->addWidget(new SpaceTimeRowExpandable(v, rows_));
    }
}

void UnifiedUsageContent::confirmDelete(qint64 spaceID) {
    platform::Alert alert;
    alert.style = platform::AlertStyle::warning;
    alert.message = QStringLiteral("Delete time data for this space?");
    alert.informativeText = QStringLiteral("This will permanently delete all time tracking data for this space.");
    alert.buttons = {QStringLiteral("Delete"), QStringLiteral("Cancel")};
    // Compares with the position in alert.buttons, so Delete has to remain the first entry.
    if (platformNow().alerts->run(alert).button == 0) deleteSpaceConfirmed(spaceID);
}

// Deletes without asking; confirmDelete is the step that asks. The tracker goes first, so a load
// started here reads what is left. Removing the Space from both caches makes its row disappear at
// once instead of after that load.
void UnifiedUsageContent::deleteSpaceConfirmed(qint64 spaceID) {
    UsageTracker::shared().deleteSpaceData(spaceID);
    cachedRangeData_.remove(spaceID);
    cachedRangeApps_.remove(spaceID);
    // While today is shown no load starts here; the empty id makes the next switch to the range
    // load again even if its dates are unchanged.
    lastRefreshID_.reset();
    if (!showingToday_) loadRangeData();
    rebuild();
}

// Opens the slot's popover, or closes it if it is already open, so a second click on the same
// button dismisses it. The content is made anew for each opening and therefore starts from the
// current values.
void UnifiedUsageContent::toggle(QPointer<Popover>& slot, QWidget* anchor, const std::function<QWidget*()>& makeContent) {
    if (Popover* open = slot) {
        slot = nullptr;
        open->orderOut();
        open->deleteLater();
        return;
    }
    auto* popover = new Popover(makeContent());
    slot = popover;
    connect(popover, &Popover::closed, this, [this, popover] {
        // Looks through the slots instead of capturing the reference, and empties one only if it
        // still holds this popover, so a newer popover in the same slot is left alone.
        for (QPointer<Popover>* s : {&datePopover_, &exportPopover_, &settingsPopover_, &idlePopover_})
            if (*s == popover) *s = nullptr;
        popover->deleteLater();
    });
    // The popover is placed by screen coordinates, hence the mapping of the button's corner.
    popover->showFor(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()));
}

void UnifiedUsageContent::toggleDatePopover() {
    toggle(datePopover_, dateButton_, [this] {
        QVBoxLayout* column;
        QWidget* content = popoverColumn(280, 12, 12, &column);
        column->addWidget(usageLabel(QStringLiteral("Select Date Range"), 13, AppColors::textPrimary(), content, true));
        auto* pickers = new QHBoxLayout;
        pickers->setSpacing(8);
        for (bool start : {true, false}) {
            auto* field = new QVBoxLayout;
            field->setSpacing(4);
            field->addWidget(usageLabel(start ? QStringLiteral("From") : QStringLiteral("To"), 10, AppColors::textTertiary(), content));
            auto* edit = new QDateEdit(start ? startDate_ : endDate_, content);
            edit->setCalendarPopup(true);
            edit->setObjectName(start ? QStringLiteral("startDate") : QStringLiteral("endDate"));
            // Connected after the field got its date, so opening the popover sets no range. Each
            // handler reads the other end from the member at the time of the change, so editing
            // From and then To keeps both edits, and the view follows at once without a confirming
            // button.
            connect(edit, &QDateEdit::dateChanged, this, [this, start](const QDate& d) {
                if (start) setRange(d, endDate_);
                else setRange(startDate_, d);
            });
            field->addWidget(edit);
            pickers->addLayout(field);
        }
        column->addLayout(pickers);
        column->addWidget(divider(content));
        column->addWidget(usageLabel(QStringLiteral("Presets"), 10, AppColors::textTertiary(), content));
        auto* presets = new QHBoxLayout;
        presets->setSpacing(6);
        for (Preset p : {Preset::days7, Preset::days30, Preset::days90, Preset::allTime}) {
            auto* button = new QPushButton(presetTitle(p), content);
            button->setFlat(true);
            button->setCursor(Qt::PointingHandCursor);
            button->setStyleSheet(QStringLiteral("QPushButton { font-size: 10px; color: %1; padding: 4px 8px; border: none;"
                                                 " border-radius: 4px; background: rgba(128,128,128,36); }")
                                      .arg(qColor(AppColors::textPrimary()).name()));
            connect(button, &QPushButton::clicked, this, [this, p] { applyPreset(p); });
            presets->addWidget(button);
        }
        presets->addStretch(1);
        column->addLayout(presets);
        return content;
    });
}

void UnifiedUsageContent::toggleIdleInfo() {
    toggle(idlePopover_, infoButton_, [] {
        QVBoxLayout* column;
        QWidget* content = popoverColumn(220, 12, 8, &column);
        column->addWidget(usageLabel(QStringLiteral("Idle Time"), 12, AppColors::textPrimary(), content, true));
        column->addWidget(wrapping(usageLabel(
            QStringLiteral("When enabled, the time display includes periods when no keyboard or mouse activity was detected."), 11,
            AppColors::textSecondary(), content)));
        column->addWidget(wrapping(usageLabel(QStringLiteral("You can adjust the idle detection threshold in Settings (gear icon)."),
                                              10, AppColors::textTertiary(), content)));
        return content;
    });
}

void UnifiedUsageContent::toggleSettingsPopover() {
    // Needs nothing from this view, as the panel reads and writes the tracker itself.
    toggle(settingsPopover_, settingsButton_, [] { return new TimeTrackingSettingsPopover; });
}

void UnifiedUsageContent::toggleExportPopover() {
    // Both export choices live in members of the view, not in the controls, so they survive the
    // popover and are there when it opens again.
    toggle(exportPopover_, exportButton_, [this] {
        QVBoxLayout* column;
        QWidget* content = popoverColumn(220, 14, 12, &column);
        column->addWidget(usageLabel(QStringLiteral("Export Options"), 12, AppColors::textPrimary(), content, true));
        auto* apps = new VisibleSwitchToggleStyle(QStringLiteral("Include app breakdown"), content);
        apps->setOn(exportIncludeApps_);
        connect(apps, &VisibleSwitchToggleStyle::toggled, this, [this](bool on) { exportIncludeApps_ = on; });
        column->addWidget(apps);
        auto* group = new QHBoxLayout;
        group->addWidget(usageLabel(QStringLiteral("Group by"), 11, AppColors::textPrimary(), content));
        auto* aggregation = new SettingsSegmentedControl({QStringLiteral("Day"), QStringLiteral("Week")},
                                                         exportAggregation_ == ExportAggregation::weekly ? 1 : 0, content);
        aggregation->setFixedWidth(120);
        connect(aggregation, &SettingsSegmentedControl::selectedIndexChanged, this, [this](int i) {
            exportAggregation_ = i == 1 ? ExportAggregation::weekly : ExportAggregation::daily;
        });
        group->addStretch(1);
        group->addWidget(aggregation);
        column->addLayout(group);
        auto* run = new QPushButton(QStringLiteral("Export"), content);
        run->setObjectName(QStringLiteral("exportRun"));
        run->setCursor(Qt::PointingHandCursor);
        run->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 12px; font-weight: 600; padding: 8px 0;"
                                          " border: none; border-radius: 6px; background: %1; }")
                               .arg(qColor(toneAccent(SettingsEnvironment::tone(this))).name()));
        // Closes the popover before exportChosen opens the save panel. Emptying the slot first
        // lets the button open a new one afterwards, and deleteLater keeps this button alive until
        // its click is handled.
        connect(run, &QPushButton::clicked, this, [this] {
            if (Popover* popover = exportPopover_) {
                exportPopover_ = nullptr;
                popover->orderOut();
                popover->deleteLater();
            }
            exportChosen();
        });
        column->addWidget(run);
        return content;
    });
}

// Proposes a name with one day for today or both ends for a range; dates written year first make
// the files sort by day.
QString UnifiedUsageContent::exportFileName() const {
    const QString day = QStringLiteral("yyyy-MM-dd");
    const QString when = showingToday_ ? platformNow().scheduler->now().toLocalTime().toString(day)
                                       : startDate_.toString(day) + QStringLiteral("-to-") + endDate_.toString(day);
    return QStringLiteral("Wendlow-TimeTracking-") + when + QStringLiteral(".csv");
}

// Takes path and options as arguments and opens no panel, so it can run without the popover. A
// failed write is logged and returned as false, which keeps exportChosen from revealing a file.
bool UnifiedUsageContent::exportData(const QString& path, bool includeApps, ExportAggregation aggregation) {
    QString error;
    const QString csv = UsageTracker::shared().generateTimeCSV(includeApps, aggregation);
    if (!platform::AtomicFileWriter::write(path, csv.toUtf8(), &error)) {
        WLOG(QStringLiteral("[Export] Failed to write CSV: ") + error);
        return false;
    }
    return true;
}

void UnifiedUsageContent::exportChosen() {
    // Proposed in the Documents folder, where the other exports go.
    const QString proposed = QDir(platformNow().folders.documents).filePath(exportFileName());
    const QString path =
        platformNow().filePanels->runSavePanel(QStringLiteral("Export Time Tracking"), proposed, {QStringLiteral("csv")});
    // An empty path means no file was chosen, so nothing is written.
    if (path.isEmpty()) return;
    if (exportData(path, exportIncludeApps_, exportAggregation_)) ExportedFileReveal::reveal(path);
}

}  // namespace wendlow

#include "moc_UnifiedUsageContent.cpp"
