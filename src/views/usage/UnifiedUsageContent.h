#pragma once

#include "services/usage/UsageRangeLoader.h"
#include "views/common/Popover.h"

#include <QDateTime>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class QDateEdit;
class QToolButton;

namespace wendlow {


class SettingsSegmentedControl;
class VisibleSwitchToggleStyle;

// The usage mode of the time-tracking page: time per Space for today, live, or for a date
// range, computed away from the main thread; idle display, settings, and the CSV export.
class UnifiedUsageContent : public QWidget {
    Q_OBJECT
public:
    // The quick ranges of the date popover, in their order on screen.
    enum class Preset { days7, days30, days90, allTime };
    static QString presetTitle(Preset preset);

    explicit UnifiedUsageContent(QUuid refreshID, QWidget* parent = nullptr);
    // A new id from the page's minute timer; a range reloads when it changed.
    void setRefreshID(QUuid id);
    bool showingToday() const { return showingToday_; }
    void setShowingToday(bool today);
    void setRange(const QDate& start, const QDate& end);
    QDate startDate() const { return startDate_; }
    QDate endDate() const { return endDate_; }
    // Sets the range to end now and closes the date popover.
    void applyPreset(Preset preset);
    // "Dec 9, 2026 – Dec 16, 2026" in the user's locale.
    QString dateRangeText() const;
    void setHideDeletedSpaces(bool hide);
    // What is shown, as the rows are built from it.
    QMap<qint64, SpaceTimeEntry> displayData() const;
    // The rows' order: most active first, equal times by Space ID.
    QList<std::pair<qint64, SpaceTimeEntry>> sortedEntries() const;
    bool hasDeletedSpaces() const;
    qint64 totalDisplaySeconds() const;
    bool isLoadingRange() const { return loader_.isLoading(); }
    // Deletes one Space's stored time after the user confirmed it.
    void deleteSpaceConfirmed(qint64 spaceID);
    // Writes the time CSV to `path`; false with the reason logged when it fails.
    bool exportData(const QString& path, bool includeApps, ExportAggregation aggregation);
    // The save panel's suggested name.
    QString exportFileName() const;
    // Runs the save panel for the chosen export options and writes and reveals the file.
    void exportChosen();

    // The popovers, while shown (for tests and screenshots).
    Popover* datePopover() const { return datePopover_; }
    Popover* exportPopover() const { return exportPopover_; }
    Popover* settingsPopover() const { return settingsPopover_; }
    void toggleDatePopover();
    void toggleExportPopover();
    void toggleSettingsPopover();
    void toggleIdleInfo();

private:
    void rebuild();
    void reloadRangeIfNeeded();
    void loadRangeData();
    void confirmDelete(qint64 spaceID);
    qint64 displaySeconds(const SpaceTimeEntry& entry) const;
    void toggle(QPointer<Popover>& slot, QWidget* anchor, const std::function<QWidget*()>& makeContent);

    QUuid refreshID_;
    std::optional<QUuid> lastRefreshID_;
    std::optional<QDate> lastStart_, lastEnd_;
    bool showingToday_ = true;
    bool hideDeletedSpaces_ = false;
    bool exportIncludeApps_ = true;
    ExportAggregation exportAggregation_ = ExportAggregation::daily;
    QDate startDate_, endDate_;
    QMap<qint64, SpaceTimeEntry> cachedRangeData_;
    QMap<qint64, QList<AppTimeEntry>> cachedRangeApps_;
    UsageRangeLoader loader_;
    SettingsSegmentedControl* modePicker_;
    QToolButton* dateButton_;
    QLabel* total_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
    VisibleSwitchToggleStyle* hideDeleted_;
    VisibleSwitchToggleStyle* showIdle_;
    QToolButton* infoButton_;
    QToolButton* settingsButton_;
    QToolButton* exportButton_;
    QPointer<Popover> datePopover_, exportPopover_, settingsPopover_, idlePopover_;
};

}  // namespace wendlow
