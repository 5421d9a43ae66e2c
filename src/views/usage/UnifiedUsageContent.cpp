#include "views/usage/UnifiedUsageContent.h"

#include "platform/AtomicFileWriter.h"
#include "services/core/AppColors.h"
#include "services/core/Log.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "views/common/QtColor.h"
#include "views/settings/kit/SettingsSegmentedControl.h"
#include "views/usage/SpaceTimeRowExpandable.h"
#include "views/usage/UsageViewParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace wendlow {

namespace {

platform::Platform& platformNow() { return platform::Platform::current(); }

}  // namespace

UnifiedUsageContent::UnifiedUsageContent(QUuid refreshID, QWidget* parent)
    : QWidget(parent), refreshID_(refreshID), loader_(platformNow(), this) {
    const QDate today = platformNow().scheduler->now().toLocalTime().date();
    endDate_ = today;
    startDate_ = today.addDays(-7);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    modePicker_ = new SettingsSegmentedControl({QStringLiteral("Today"), QStringLiteral("Range")}, 0, this);
    connect(modePicker_, &SettingsSegmentedControl::selectedIndexChanged, this, [this](int i) { setShowingToday(i == 0); });
    header->addWidget(modePicker_);
    header->addStretch(1);
    total_ = new QLabel(this);
    QFont big = total_->font();
    big.setPixelSize(15);
    big.setBold(true);
    total_->setFont(big);
    header->addWidget(total_);
    column->addLayout(header);

    rangeRow_ = new QWidget(this);
    auto* range = new QHBoxLayout(rangeRow_);
    range->setContentsMargins(0, 0, 0, 0);
    startEdit_ = new QDateEdit(startDate_, rangeRow_);
    endEdit_ = new QDateEdit(endDate_, rangeRow_);
    for (QDateEdit* e : {startEdit_, endEdit_}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("MMM d, yyyy"));
        connect(e, &QDateEdit::dateChanged, this, [this] { setRange(startEdit_->date(), endEdit_->date()); });
    }
    range->addWidget(startEdit_);
    range->addWidget(new QLabel(QStringLiteral("–"), rangeRow_));
    range->addWidget(endEdit_);
    range->addStretch(1);
    rangeRow_->hide();
    column->addWidget(rangeRow_);

    rows_ = new QWidget(this);
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(2);
    column->addWidget(rows_);

    auto* footer = new QHBoxLayout;
    UsageTracker& usage = UsageTracker::shared();
    auto* idle = new QCheckBox(QStringLiteral("Show idle"), this);
    idle->setChecked(usage.showInactiveTime());
    connect(idle, &QCheckBox::toggled, &usage, &UsageTracker::setShowInactiveTime);
    connect(&usage, &UsageTracker::showInactiveTimeChanged, idle, [idle, &usage] { idle->setChecked(usage.showInactiveTime()); });
    idle->setToolTip(QStringLiteral("Idle time is time in a Space without keyboard or mouse input."));
    footer->addWidget(idle);
    footer->addStretch(1);
    auto* settings = new QPushButton(QStringLiteral("Settings…"), this);
    connect(settings, &QPushButton::clicked, this, &UnifiedUsageContent::showSettings);
    footer->addWidget(settings);
    auto* exportButton = new QPushButton(QStringLiteral("Export CSV…"), this);
    connect(exportButton, &QPushButton::clicked, this, &UnifiedUsageContent::chooseExport);
    footer->addWidget(exportButton);
    column->addLayout(footer);
    column->addStretch(1);

    for (auto signal : {&UsageTracker::todayTimeBySpaceChanged, &UsageTracker::showInactiveTimeChanged,
                        &UsageTracker::todayAppTimeBySpaceChanged, &UsageTracker::changed})
        connect(&usage, signal, this, &UnifiedUsageContent::rebuild);
    connect(&SpaceTracker::shared(), &SpaceTracker::allSpacesChanged, this, &UnifiedUsageContent::rebuild);
    rebuild();
}

void UnifiedUsageContent::setRefreshID(QUuid id) {
    refreshID_ = id;
    reloadRangeIfNeeded();
}

void UnifiedUsageContent::setShowingToday(bool today) {
    showingToday_ = today;
    modePicker_->setSelectedIndex(today ? 0 : 1);
    rangeRow_->setVisible(!today);
    reloadRangeIfNeeded();
    rebuild();
}

void UnifiedUsageContent::setRange(const QDate& start, const QDate& end) {
    startDate_ = start;
    endDate_ = end;
    reloadRangeIfNeeded();
}

void UnifiedUsageContent::reloadRangeIfNeeded() {
    if (showingToday_) return;
    if (lastRefreshID_ == refreshID_ && lastStart_ == startDate_ && lastEnd_ == endDate_) return;
    lastRefreshID_ = refreshID_;
    lastStart_ = startDate_;
    lastEnd_ = endDate_;
    loader_.load(QDateTime(startDate_, QTime(0, 0)), QDateTime(endDate_, QTime(23, 59, 59)),
                 [this](const UsageTracker::RangeData& data) {
                     cachedRangeData_ = data.spaces;
                     cachedRangeApps_ = data.apps;
                     rebuild();
                 });
}

QMap<qint64, SpaceTimeEntry> UnifiedUsageContent::displayData() const {
    if (!showingToday_) return cachedRangeData_;
    QMap<qint64, SpaceTimeEntry> data = UsageTracker::shared().todayTimeBySpace();
    const qint64 current = SpaceTracker::shared().currentSpaceID();
    if (current != 0 && !data.contains(current)) data.insert(current, {});
    return data;
}

void UnifiedUsageContent::rebuild() {
    clearLayoutLater(rowsLayout_);
    UsageTracker& usage = UsageTracker::shared();
    SpaceTracker& spaces = SpaceTracker::shared();
    SettingsManager& settings = SettingsManager::shared();
    const bool showIdle = usage.showInactiveTime();
    const auto shown = [&](const SpaceTimeEntry& e) { return e.activeSeconds + (showIdle ? e.inactiveSeconds : 0); };
    const QMap<qint64, SpaceTimeEntry> data = displayData();
    QList<std::pair<qint64, SpaceTimeEntry>> sorted;
    qint64 total = 0, scale = 1;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        sorted.append({it.key(), it.value()});
        total += shown(it.value());
        scale = std::max(scale, shown(it.value()));
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second.activeSeconds > b.second.activeSeconds; });
    total_->setText(UsageTracker::durationText(total));
    if (sorted.isEmpty()) {
        auto* none = new QLabel(showingToday_ ? QStringLiteral("No time tracked yet today")
                                              : QStringLiteral("No time tracked in this range"),
                                rows_);
        rowsLayout_->addWidget(none);
        return;
    }
    for (const auto& [id, entry] : sorted) {
        SpaceTimeRowExpandable::Values v;
        v.spaceID = id;
        v.entry = entry;
        const auto space = std::find_if(spaces.allSpaces().cbegin(), spaces.allSpaces().cend(),
                                        [id = id](const SpaceTracker::SpaceInfo& s) { return s.id == id; });
        v.isDeleted = space == spaces.allSpaces().cend();
        const qint64 index = v.isDeleted ? 0 : space->indexOnDisplay;
        v.spaceName = v.isDeleted ? settings.customName(id).value_or(QStringLiteral("Space %1").arg(id))
                                  : settings.name(id, index);
        const SpaceColor& c = settings.color(id, index);
        v.spaceColor = v.isDeleted ? QColor(128, 128, 128) : QColor::fromRgbF(c.red, c.green, c.blue);
        v.isCurrent = showingToday_ && id == spaces.currentSpaceID();
        v.displayTime = shown(entry);
        v.activePercentage = double(entry.activeSeconds) / double(scale);
        v.totalPercentage = double(shown(entry)) / double(scale);
        v.showIdle = showIdle;
        v.appEntries = showingToday_ ? usage.appEntries(id) : cachedRangeApps_.value(id);
        if (v.isDeleted) v.onDelete = [this, id = id] { confirmDelete(id); };
        rowsLayout_->addWidget(new SpaceTimeRowExpandable(v, rows_));
    }
}

void UnifiedUsageContent::confirmDelete(qint64 spaceID) {
    platform::Alert alert;
    alert.style = platform::AlertStyle::warning;
    alert.message = QStringLiteral("Delete Space Data?");
    alert.informativeText = QStringLiteral("This will permanently delete all time tracking data for this space.");
    alert.buttons = {QStringLiteral("Delete"), QStringLiteral("Cancel")};
    if (platformNow().alerts->run(alert).button != 0) return;
    UsageTracker::shared().deleteSpaceData(spaceID);
    cachedRangeData_.remove(spaceID);
    lastRefreshID_.reset();
    reloadRangeIfNeeded();
    rebuild();
}

void UnifiedUsageContent::showSettings() {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Time Tracking Settings"));
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(new QLabel(QStringLiteral("<b>Inactivity Detection</b>"), &dialog));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Inactive after"), &dialog));
    auto* picker = new QComboBox(&dialog);
    const QList<std::pair<QString, int>> options = {{"15 sec", 15}, {"30 sec", 30}, {"60 sec", 60}, {"2 min", 120}, {"5 min", 300}};
    UsageTracker& usage = UsageTracker::shared();
    for (const auto& [text, seconds] : options) {
        picker->addItem(text, seconds);
        if (seconds == int(usage.idleThreshold())) picker->setCurrentIndex(picker->count() - 1);
    }
    connect(picker, &QComboBox::activated, &usage, [picker, &usage](int i) { usage.setIdleThreshold(picker->itemData(i).toInt()); });
    row->addWidget(picker);
    column->addLayout(row);
    column->addWidget(new QLabel(QStringLiteral("Time without keyboard/mouse activity is counted as inactive"), &dialog));
    column->addWidget(new QLabel(QStringLiteral("<b>Data Management</b>"), &dialog));
    auto* reset = new QPushButton(QStringLiteral("Reset All Time Data"), &dialog);
    connect(reset, &QPushButton::clicked, &dialog, [&usage] {
        platform::Alert alert;
        alert.style = platform::AlertStyle::critical;
        alert.message = QStringLiteral("Reset All Time Data?");
        alert.informativeText = QStringLiteral(
            "This will permanently delete all time tracking history including today's data. This cannot be undone.");
        alert.buttons = {QStringLiteral("Reset"), QStringLiteral("Cancel")};
        if (platformNow().alerts->run(alert).button == 0) usage.clearTimeTrackingData();
    });
    column->addWidget(reset);
    column->addWidget(new QLabel(QStringLiteral("Removes all recorded time data from all spaces"), &dialog));
    dialog.exec();
}

bool UnifiedUsageContent::exportData(const QString& path, bool includeApps, ExportAggregation aggregation) {
    QString error;
    const QString csv = UsageTracker::shared().generateTimeCSV(includeApps, aggregation);
    if (!platform::AtomicFileWriter::write(path, csv.toUtf8(), &error)) {
        WLOG(QStringLiteral("[UsageTracker] Failed to export CSV: ") + error);
        return false;
    }
    return true;
}

void UnifiedUsageContent::chooseExport() {
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Export"));
    auto* column = new QVBoxLayout(&dialog);
    auto* apps = new QCheckBox(QStringLiteral("Include apps"), &dialog);
    apps->setChecked(true);
    column->addWidget(apps);
    auto* grouping = new QComboBox(&dialog);
    grouping->addItems({QStringLiteral("Daily"), QStringLiteral("Weekly")});
    column->addWidget(grouping);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    buttons->addButton(QStringLiteral("Export CSV"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    column->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return;
    const QString day = QStringLiteral("yyyy-MM-dd");
    const QString when = showingToday_ ? platformNow().scheduler->now().toLocalTime().toString(day)
                                       : startDate_.toString(day) + QStringLiteral("-to-") + endDate_.toString(day);
    const QString path = platformNow().filePanels->runSavePanel(
        QStringLiteral("Export Time Tracking"), QStringLiteral("Wendlow-TimeTracking-") + when + QStringLiteral(".csv"),
        {QStringLiteral("csv")});
    if (path.isEmpty()) return;
    if (exportData(path, apps->isChecked(), grouping->currentIndex() == 1 ? ExportAggregation::weekly : ExportAggregation::daily))
        platformNow().workspace->revealInFileManager(path);
}

}  // namespace wendlow
