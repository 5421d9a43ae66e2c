/*
 * Builds the small settings panel that picks the idle threshold and offers the reset of recorded
 * time. It holds no setting itself: the picker writes to the shared UsageTracker, and the
 * tracker's signals lead back to showThreshold, which moves the picker. The reset goes through
 * confirmReset, which clears the tracker's data after the alert is answered with its first button.
 */
#include "views/usage/TimeTrackingSettingsPopover.h"

#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "services/usage/UsageTracker.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/usage/UsageViewParts.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace wendlow {

// Built once on first use and handed out by reference. The number is the threshold in seconds; it
// becomes the item data that showThreshold searches for, so a new choice needs just another pair
// here.
const QList<std::pair<QString, int>>& TimeTrackingSettingsPopover::thresholdOptions() {
    static const QList<std::pair<QString, int>> options = {
        {QStringLiteral("15 sec"), 15}, {QStringLiteral("30 sec"), 30}, {QStringLiteral("60 sec"), 60},
        {QStringLiteral("2 min"), 120}, {QStringLiteral("5 min"), 300}};
    return options;
}

TimeTrackingSettingsPopover::TimeTrackingSettingsPopover(QWidget* parent) : QWidget(parent) {
    setFixedWidth(220);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(16);

    auto* inactivity = new QVBoxLayout;
    inactivity->setSpacing(8);
    inactivity->addWidget(usageLabel(QStringLiteral("Inactivity Detection"), 12, AppColors::textPrimary(), this, true));
    auto* row = new QHBoxLayout;
    row->addWidget(usageLabel(QStringLiteral("Inactive after"), 12, AppColors::textSecondary(), this));
    picker_ = new QComboBox(this);
    picker_->setFixedWidth(80);
    for (const auto& [text, seconds] : thresholdOptions()) picker_->addItem(text, seconds);
    UsageTracker& usage = UsageTracker::shared();
    // QComboBox emits activated for a choice made by the user, not for setCurrentIndex. That keeps
    // showThreshold from writing its own selection back to the tracker.
    connect(picker_, &QComboBox::activated, &usage,
            [this, &usage](int i) { usage.setIdleThreshold(picker_->itemData(i).toInt()); });
    connect(&usage, &UsageTracker::idleThresholdChanged, this, &TimeTrackingSettingsPopover::showThreshold);
    connect(&usage, &UsageTracker::changed, this, &TimeTrackingSettingsPopover::showThreshold);
    // The signals report later changes only, so the first selection has to be made by hand.
    showThreshold();
    row->addWidget(picker_);
    row->addStretch(1);
    inactivity->addLayout(row);
    auto* caption = usageLabel(QStringLiteral("Time without keyboard/mouse activity is counted as inactive"), 10,
                               AppColors::textTertiary(), this);
    caption->setWordWrap(true);
    inactivity->addWidget(caption);
    column->addLayout(inactivity);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    auto* data = new QVBoxLayout;
    data->setSpacing(8);
    data->addWidget(usageLabel(QStringLiteral("Data Management"), 12, AppColors::textPrimary(), this, true));
    auto* reset = new QPushButton(QStringLiteral("Reset All Time Data"), this);
    reset->setObjectName(QStringLiteral("resetButton"));
    const QColor red = qColor(AppColors::danger());
    reset->setIcon(QIcon(QPixmap::fromImage(SymbolImages::image(QStringLiteral("trash"), 11, 400, red, devicePixelRatioF()))));
    reset->setFlat(true);
    reset->setCursor(Qt::PointingHandCursor);
    reset->setStyleSheet(QStringLiteral("QPushButton#resetButton { color: %1; font-size: 12px; padding: 8px 0;"
                                        " border: none; border-radius: 6px; background: rgba(%2,%3,%4,26); }")
                             .arg(red.name())
                             .arg(red.red())
                             .arg(red.green())
                             .arg(red.blue()));
    connect(reset, &QPushButton::clicked, this, &TimeTrackingSettingsPopover::confirmReset);
    data->addWidget(reset);
    data->addWidget(usageLabel(QStringLiteral("Removes all recorded time data from all spaces"), 10, AppColors::textTertiary(), this));
    column->addLayout(data);
}

void TimeTrackingSettingsPopover::showThreshold() {
    // An imported threshold that is no whole number of the choices shows no choice.
    const double threshold = UsageTracker::shared().idleThreshold();
    // The fraction is dropped before the lookup: 30.7 selects "30 sec", while 45 matches no item,
    // findData gives -1 and the picker stays blank.
    const double whole = std::trunc(threshold);
    // Converting a double outside the int range is undefined, so infinite and NaN values skip the
    // lookup and the rest is clamped first. Neither -1 nor 1000000 is a choice, so a clamped value
    // selects nothing.
    picker_->setCurrentIndex(std::isfinite(whole) ? picker_->findData(int(std::clamp(whole, -1.0, 1e6))) : -1);
}

void TimeTrackingSettingsPopover::confirmReset() {
    platform::Alert alert;
    alert.style = platform::AlertStyle::critical;
    alert.message = QStringLiteral("Reset All Time Data?");
    alert.informativeText = QStringLiteral(
        "This will permanently delete all time tracking history including today's data. This cannot be undone.");
    alert.buttons = {QStringLiteral("Reset"), QStringLiteral("Cancel")};
    // The result is the position in alert.buttons, so Reset must stay first in that list; any
    // other answer leaves the data as it is.
    if (platform::Platform::current().alerts->run(alert).button == 0) UsageTracker::shared().clearTimeTrackingData();
}

}  // namespace wendlow

#include "moc_TimeTrackingSettingsPopover.cpp"
