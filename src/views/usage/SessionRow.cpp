#include "views/usage/SessionRow.h"

#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "services/usage/UsageTracker.h"
#include "views/common/QtColor.h"
#include "views/usage/UsageViewParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>

namespace wendlow {


SessionRow::SessionRow(TrackingSession session, std::function<void()> onResume, std::function<void()> onDelete,
                       QWidget* parent)
    : QWidget(parent), session_(std::move(session)), onResume_(std::move(onResume)), onDelete_(std::move(onDelete)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(0);
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    line->addWidget(usageLabel(session_.spaceTimeData.isEmpty() ? QString() : QStringLiteral("›"), 10, AppColors::textTertiary(), this));
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(usageLabel(session_.name, 12, AppColors::textPrimary(), this));
    names->addWidget(usageLabel(QLocale::system().toString(session_.startTime.toLocalTime(), QStringLiteral("MMM d, h:mm a")), 10,
                           AppColors::textTertiary(), this));
    line->addLayout(names, 1);
    const QDateTime now = platform::Platform::current().scheduler->now();
    line->addWidget(usageLabel(UsageTracker::durationText(session_.duration(now)), 12, AppColors::textSecondary(), this));
    buttons_ = new QWidget(this);
    auto* b = new QHBoxLayout(buttons_);
    b->setContentsMargins(0, 0, 0, 0);
    auto* resume = new QToolButton(buttons_);
    resume->setText(QStringLiteral("▶"));
    resume->setAutoRaise(true);
    resume->setToolTip(QStringLiteral("Resume session"));
    connect(resume, &QToolButton::clicked, this, [this] { onResume_(); });
    auto* del = new QToolButton(buttons_);
    del->setText(QStringLiteral("🗑"));
    del->setAutoRaise(true);
    del->setToolTip(QStringLiteral("Delete session"));
    connect(del, &QToolButton::clicked, this, &SessionRow::confirmDelete);
    b->addWidget(resume);
    b->addWidget(del);
    buttons_->hide();
    line->addWidget(buttons_);
    column->addLayout(line);

    breakdown_ = new QWidget(this);
    auto* lines = new QVBoxLayout(breakdown_);
    lines->setContentsMargins(28, 4, 8, 8);
    lines->setSpacing(4);
    QList<std::pair<qint64, SpaceTimeEntry>> entries;
    for (auto it = session_.spaceTimeData.cbegin(); it != session_.spaceTimeData.cend(); ++it) entries.append({it.key(), it.value()});
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.second.activeSeconds + a.second.inactiveSeconds > b.second.activeSeconds + b.second.inactiveSeconds;
    });
    const qint64 duration = session_.duration(now);
    for (const auto& [id, e] : entries) {
        const auto& spaces = SpaceTracker::shared().allSpaces();
        const bool deleted = std::none_of(spaces.cbegin(), spaces.cend(), [id = id](const auto& s) { return s.id == id; });
        auto* row = new QHBoxLayout;
        QString name = SettingsManager::shared().customName(id).value_or(QStringLiteral("Space %1").arg(id));
        if (deleted) name += QStringLiteral(" (deleted)");
        row->addWidget(usageLabel(name, 11, deleted ? AppColors::textTertiary() : AppColors::textSecondary(), breakdown_), 1);
        const qint64 seconds = e.activeSeconds + e.inactiveSeconds;
        row->addWidget(usageLabel(UsageTracker::durationText(seconds), 11, AppColors::textTertiary(), breakdown_));
        const double share = duration > 0 ? double(seconds) / double(duration) * 100.0 : 0.0;
        row->addWidget(usageLabel(QString::asprintf("%.0f%%", share), 10, AppColors::textTertiary(), breakdown_));
        lines->addLayout(row);
    }
    breakdown_->hide();
    column->addWidget(breakdown_);
}

void SessionRow::setHovering(bool hovering) {
    buttons_->setVisible(hovering);
    setAutoFillBackground(hovering);
    QPalette p = palette();
    QColor c = qColor(AppColors::border());
    c.setAlphaF(0.3);
    p.setColor(QPalette::Window, c);
    setPalette(p);
}

void SessionRow::enterEvent(QEnterEvent*) { setHovering(true); }
void SessionRow::leaveEvent(QEvent*) { setHovering(false); }

void SessionRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || session_.spaceTimeData.isEmpty()) return;
    expanded_ = !expanded_;
    breakdown_->setVisible(expanded_);
}

void SessionRow::confirmDelete() {
    platform::Alert alert;
    alert.style = platform::AlertStyle::warning;
    alert.message = QStringLiteral("Delete Session?");
    alert.informativeText = QStringLiteral("Are you sure you want to delete \"%1\"? This cannot be undone.").arg(session_.name);
    alert.buttons = {QStringLiteral("Delete"), QStringLiteral("Cancel")};
    if (platform::Platform::current().alerts->run(alert).button == 0) onDelete_();
}

}  // namespace wendlow

#include "moc_SessionRow.cpp"
