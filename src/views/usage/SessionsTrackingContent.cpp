#include "views/usage/SessionsTrackingContent.h"

#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "services/usage/UsageTracker.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/settingskit/SettingsEnvironment.h"
#include "views/usage/SessionHistoryView.h"
#include "views/usage/SessionRow.h"
#include "views/usage/ExportedFileReveal.h"
#include "views/usage/UsageViewParts.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wendlow {


SessionsTrackingContent::SessionsTrackingContent(QWidget* parent) : QWidget(parent) {
    UsageTracker& usage = UsageTracker::shared();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    form_ = new QWidget(this);
    auto* formColumn = new QVBoxLayout(form_);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->addWidget(usageLabel(QStringLiteral("Start a Session"), 12, AppColors::textSecondary(), form_, true));
    auto* formRow = new QHBoxLayout;
    nameField_ = new QLineEdit(form_);
    nameField_->setPlaceholderText(QStringLiteral("Session name (optional)"));
    formRow->addWidget(nameField_, 1);
    auto* startButton = new QPushButton(QStringLiteral("▶ Start"), form_);
    connect(startButton, &QPushButton::clicked, this, &SessionsTrackingContent::start);
    formRow->addWidget(startButton);
    formColumn->addLayout(formRow);
    column->addWidget(form_);

    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("liveCard"));
    card_->setStyleSheet(QStringLiteral("#liveCard { background: rgba(255,0,0,10); border: 1px solid rgba(255,0,0,38); border-radius: 8px; }"));
    auto* cardColumn = new QVBoxLayout(card_);
    cardColumn->setContentsMargins(12, 12, 12, 12);
    cardColumn->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->addWidget(usageLabel(QStringLiteral("●"), 10, AppColors::danger(), card_));
    cardName_ = usageLabel(QString(), 13, AppColors::textPrimary(), card_, true);
    header->addWidget(cardName_, 1);
    elapsed_ = usageLabel(QString(), 12, AppColors::textSecondary(), card_);
    header->addWidget(elapsed_);
    auto* stop = new QPushButton(QStringLiteral("■ Stop"), card_);
    connect(stop, &QPushButton::clicked, &usage, &UsageTracker::stopSession);
    header->addWidget(stop);
    cardColumn->addLayout(header);
    cardRows_ = new QVBoxLayout;
    cardColumn->addLayout(cardRows_);
    hint_ = usageLabel(QStringLiteral("Time will appear as you use spaces"), 11, AppColors::textTertiary(), card_);
    hint_->setAlignment(Qt::AlignCenter);
    cardColumn->addWidget(hint_);
    auto* idle = new QCheckBox(QStringLiteral("Show idle"), card_);
    idle->setChecked(usage.showInactiveTime());
    connect(idle, &QCheckBox::toggled, &usage, &UsageTracker::setShowInactiveTime);
    cardColumn->addWidget(idle);
    column->addWidget(card_);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    list_ = new QVBoxLayout;
    list_->setSpacing(8);
    column->addLayout(list_);

    connect(&usage, &UsageTracker::sessionsChanged, this, &SessionsTrackingContent::rebuild);
    connect(&usage, &UsageTracker::activeSessionChanged, this, &SessionsTrackingContent::rebuild);
    connect(&usage, &UsageTracker::showInactiveTimeChanged, this, &SessionsTrackingContent::refreshLive);
    // The live clock: the running session's figures are recomputed once a second.
    clock_ = platform::Platform::current().scheduler->every(
        std::chrono::seconds(1),
        [this] {
            if (UsageTracker::shared().activeSession()) refreshLive();
        },
        this);
    rebuild();
}

SessionsTrackingContent::~SessionsTrackingContent() {
    if (platform::Platform::hasCurrent()) platform::Platform::current().scheduler->cancel(clock_);
}

void SessionsTrackingContent::toggleHistory() {
    if (SessionHistoryView* open = history_) {
        open->close();
        return;
    }
    auto* sheet = new SessionHistoryView(window());
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    history_ = sheet;
    connect(sheet, &QDialog::finished, this, [this] {
        history_ = nullptr;
        rebuild();
    });
    sheet->show();
    rebuild();
}

void SessionsTrackingContent::start() {
    const QString name = nameField_->text();
    UsageTracker::shared().startSession(name.isEmpty() ? std::nullopt : std::optional(name));
    nameField_->clear();
}

void SessionsTrackingContent::exportSessions() {
    if (const std::optional<QString> path = UsageTracker::shared().exportSessionsToFile())
        ExportedFileReveal::reveal(*path);
}

void SessionsTrackingContent::refreshLive() {
    UsageTracker& usage = UsageTracker::shared();
    const std::optional<TrackingSession>& active = usage.activeSession();
    if (!active) return;
    cardName_->setText(active->name);
    QString text = UsageTracker::durationText(usage.sessionActiveSeconds());
    if (usage.showInactiveTime() && usage.sessionInactiveSeconds() >= 1)
        text += QStringLiteral(" (+%1 idle)").arg(UsageTracker::durationText(usage.sessionInactiveSeconds()));
    elapsed_->setText(text);
    hint_->setVisible(usage.sessionActiveSeconds() == 0);
    clearLayoutLater(cardRows_);
    SpaceTracker& spaces = SpaceTracker::shared();
    const bool grouped = spaces.allDisplays().size() >= 2;
    auto addSpaces = [&](const std::optional<QString>& display) {
        for (const SpaceTracker::SpaceInfo& s : spaces.allSpaces()) {
            if (display && s.displayUUID != *display) continue;
            const SpaceTimeEntry e = usage.sessionTime(s.id);
            if (e.activeSeconds <= 0 && e.inactiveSeconds <= 0 && s.id != spaces.currentSpaceID()) continue;
            auto* row = new QHBoxLayout;
            row->addWidget(usageLabel(SettingsManager::shared().name(s.id, s.indexOnDisplay), 12, AppColors::textPrimary(), card_,
                                 s.id == spaces.currentSpaceID()),
                           1);
            QString time = UsageTracker::durationText(e.activeSeconds);
            if (usage.showInactiveTime() && e.inactiveSeconds > 0)
                time += QStringLiteral(" (+%1 idle)").arg(UsageTracker::durationText(e.inactiveSeconds));
            row->addWidget(usageLabel(time, 11, AppColors::textSecondary(), card_));
            cardRows_->addLayout(row);
        }
    };
    if (!grouped) {
        addSpaces(std::nullopt);
        return;
    }
    for (const SpaceTracker::DisplayInfo& d : spaces.allDisplays()) {
        auto* header = usageLabel(QStringLiteral("Display %1").arg(d.displayIndex), 11, AppColors::textTertiary(), card_, true);
        cardRows_->addWidget(header);
        addSpaces(d.id);
    }
}

void SessionsTrackingContent::rebuild() {
    UsageTracker& usage = UsageTracker::shared();
    form_->setVisible(!usage.activeSession());
    card_->setVisible(usage.activeSession().has_value());
    refreshLive();
    clearLayoutLater(list_);
    auto* header = new QHBoxLayout;
    header->addWidget(usageLabel(QStringLiteral("Recent Sessions"), 12, AppColors::textSecondary(), this, true), 1);
    const QList<TrackingSession>& sessions = usage.sessions();
    if (!sessions.isEmpty()) {
        auto* exportButton = new QPushButton(QStringLiteral("Export"), this);
        connect(exportButton, &QPushButton::clicked, this, &SessionsTrackingContent::exportSessions);
        header->addWidget(exportButton);
    }
    list_->addLayout(header);
    if (sessions.isEmpty()) {
        auto* none = usageLabel(QStringLiteral("No sessions yet. Start one above!"), 11, AppColors::textTertiary(), this);
        none->setAlignment(Qt::AlignCenter);
        list_->addWidget(none);
        return;
    }
    int shown = 0;
    for (const TrackingSession& s : sessions) {
        if (!s.endTime || shown == 5) continue;
        ++shown;
        const QUuid id = s.id;
        list_->addWidget(new SessionRow(
            s, [s] { UsageTracker::shared().resumeSession(s); }, [id] { UsageTracker::shared().deleteSession(id); }, this));
    }
    if (sessions.size() >= 6) {
        const QColor accent = qColor(toneAccent(SettingsEnvironment::tone(this)));
        auto* viewAll = new QPushButton(QStringLiteral("View all %1 sessions").arg(sessions.size()), this);
        viewAll->setObjectName(QStringLiteral("viewAllSessions"));
        viewAll->setFlat(true);
        viewAll->setCursor(Qt::PointingHandCursor);
        viewAll->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 11px; border: none; text-align: left; }").arg(accent.name()));
        viewAll->setIcon(QIcon(QPixmap::fromImage(SymbolImages::image(
            history_ ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"), 10, 400, accent, devicePixelRatioF()))));
        viewAll->setLayoutDirection(Qt::RightToLeft);
        connect(viewAll, &QPushButton::clicked, this, &SessionsTrackingContent::toggleHistory);
        list_->addWidget(viewAll);
    }
}

}  // namespace wendlow

#include "moc_SessionsTrackingContent.cpp"
