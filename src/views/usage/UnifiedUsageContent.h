#pragma once

#include "services/usage/UsageRangeLoader.h"

#include <QDateTime>
#include <QUuid>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class QDateEdit;

namespace wendlow {

class SettingsSegmentedControl;

// The usage mode of the time-tracking page: time per Space for today, live, or for a date
// range, computed away from the main thread; idle display, settings, and the CSV export.
class UnifiedUsageContent : public QWidget {
    Q_OBJECT
public:
    explicit UnifiedUsageContent(QUuid refreshID, QWidget* parent = nullptr);
    // A new id from the page's minute timer; a range reloads when it changed.
    void setRefreshID(QUuid id);
    bool showingToday() const { return showingToday_; }
    void setShowingToday(bool today);
    void setRange(const QDate& start, const QDate& end);
    // What is shown, as the rows are built from it.
    QMap<qint64, SpaceTimeEntry> displayData() const;
    bool isLoadingRange() const { return loader_.isLoading(); }
    // Writes the time CSV to `path`; false with the reason logged when it fails.
    bool exportData(const QString& path, bool includeApps, ExportAggregation aggregation);

private:
    void rebuild();
    void reloadRangeIfNeeded();
    void chooseExport();
    void showSettings();
    void confirmDelete(qint64 spaceID);

    QUuid refreshID_;
    std::optional<QUuid> lastRefreshID_;
    std::optional<QDate> lastStart_, lastEnd_;
    bool showingToday_ = true;
    QDate startDate_, endDate_;
    QMap<qint64, SpaceTimeEntry> cachedRangeData_;
    QMap<qint64, QList<AppTimeEntry>> cachedRangeApps_;
    UsageRangeLoader loader_;
    SettingsSegmentedControl* modePicker_;
    QWidget* rangeRow_;
    QDateEdit* startEdit_;
    QDateEdit* endEdit_;
    QLabel* total_;
    QWidget* rows_;
    QVBoxLayout* rowsLayout_;
};

}  // namespace wendlow
