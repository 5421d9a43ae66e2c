/*
 * Puts the tracking switch above a mode area that holds either the usage or the sessions content.
 * The switch writes to the UsageTracker, whose signals call followTracker to set the switch and
 * show or hide the area. setMode replaces the content, and a timer passes a new refresh id to the
 * usage content, which reloads a shown range when the id differs.
 */
#include "views/usage/TimeTrackingView.h"

#include "platform/Platform.h"
#include "services/usage/UsageTracker.h"
#include "views/settingskit/SettingsSegmentedControl.h"
#include "views/settingskit/SettingsSwitchRow.h"
#include "views/usage/SessionsTrackingContent.h"
#include "views/usage/UnifiedUsageContent.h"

#include <QVBoxLayout>

namespace wendlow {

TimeTrackingView::TimeTrackingView(QWidget* parent) : QWidget(parent) {
    UsageTracker& usage = UsageTracker::shared();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    SettingsRowOptions options;
    options.detail = QStringLiteral("Off stops idle and app monitoring too");
    options.info = QStringLiteral(
        "When off, Wendlow records no time and stops idle and app monitoring. Your existing history is kept.");
    switch_ = new SettingsSwitchRow(QStringLiteral("Track time in each Space"), usage.timeTrackingEnabled(), options, false, this);
    connect(switch_, &SettingsSwitchRow::toggled, &usage, &UsageTracker::setTimeTrackingEnabled);
    column->addWidget(switch_);

    modeArea_ = new QWidget(this);
    auto* area = new QVBoxLayout(modeArea_);
    area->setContentsMargins(0, 12, 0, 0);
    area->setSpacing(16);
    picker_ = new SettingsSegmentedControl({QStringLiteral("Usage"), QStringLiteral("Sessions")}, 0, modeArea_);
    connect(picker_, &SettingsSegmentedControl::selectedIndexChanged, this,
            [this](int i) { setMode(i == 1 ? TimeTrackingMode::sessions : TimeTrackingMode::usage); });
    area->addWidget(picker_, 0, Qt::AlignLeft);
    column->addWidget(modeArea_);
    column->addStretch(1);
    // Builds the first content; until this call content_ is null.
    setMode(TimeTrackingMode::usage);

    connect(&usage, &UsageTracker::timeTrackingEnabledChanged, this, &TimeTrackingView::followTracker);
    connect(&usage, &UsageTracker::changed, this, &TimeTrackingView::followTracker);
    followTracker();
    refreshTimer_ = platform::Platform::current().scheduler->every(
        std::chrono::seconds(60),
        [this] {
            // Kept in the member as well, so usage content created later by setMode starts with
            // the latest id.
            refreshID_ = QUuid::createUuid();
            if (UnifiedUsageContent* u = usageContent()) u->setRefreshID(refreshID_);
        },
        this);
}

TimeTrackingView::~TimeTrackingView() {
    // The view may outlive the platform, so the timer is cancelled only while there is one to ask.
    if (platform::Platform::hasCurrent()) platform::Platform::current().scheduler->cancel(refreshTimer_);
}

void TimeTrackingView::followTracker() {
    const bool on = UsageTracker::shared().timeTrackingEnabled();
    switch_->setOn(on);
    modeArea_->setVisible(on);
}

void TimeTrackingView::setMode(TimeTrackingMode mode) {
    // mode_ starts as usage, so without the test of content_ the constructor's first call would
    // build nothing.
    if (content_ && mode == mode_) return;
    // Set before the picker moves: if the picker reports that move, the nested call finds the mode
    // unchanged and returns, once content exists.
    mode_ = mode;
    picker_->setSelectedIndex(mode == TimeTrackingMode::sessions ? 1 : 0);
    // The deletion waits for the event loop, so the old content is hidden and taken out of the
    // area first and never shares it with the new one.
    if (content_) {
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    if (mode == TimeTrackingMode::sessions) content_ = new SessionsTrackingContent(modeArea_);
    else content_ = new UnifiedUsageContent(refreshID_, modeArea_);
    modeArea_->layout()->addWidget(content_);
}

// Null while the other mode is shown, so callers must check the result.
UnifiedUsageContent* TimeTrackingView::usageContent() const { return qobject_cast<UnifiedUsageContent*>(content_); }
SessionsTrackingContent* TimeTrackingView::sessionsContent() const { return qobject_cast<SessionsTrackingContent*>(content_); }

}  // namespace wendlow

#include "moc_TimeTrackingView.cpp"
