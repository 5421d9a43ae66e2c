#include "views/usage/SessionHistoryView.h"

#include "services/core/AppColors.h"
#include "services/usage/UsageTracker.h"
#include "views/common/QtColor.h"
#include <QLabel>
#include "views/settingskit/SettingsEnvironment.h"
#include "views/usage/SessionRow.h"
#include "views/usage/UsageViewParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>

namespace wendlow {

SessionHistoryView::SessionHistoryView(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("All Sessions"));
    setFixedSize(width, height);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setAutoFillBackground(true);
    QPalette hp = header->palette();
    hp.setColor(QPalette::Window, qColor(AppColors::cardBackground()));
    header->setPalette(hp);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 16, 16, 16);
    headerRow->addWidget(usageLabel(QStringLiteral("All Sessions"), 16, AppColors::textPrimary(), header, true));
    headerRow->addStretch(1);
    auto* done = new QPushButton(QStringLiteral("Done"), header);
    done->setDefault(true);
    const QColor accent = qColor(toneAccent(SettingsEnvironment::tone(parent)));
    done->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 5px;"
                                       " padding: 3px 10px; font-size: 11px; font-weight: 600; }")
                            .arg(accent.name()));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    headerRow->addWidget(done);
    column->addWidget(header);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* list = new QWidget(scroll);
    list->setAutoFillBackground(true);
    QPalette lp = list->palette();
    lp.setColor(QPalette::Window, qColor(AppColors::background()));
    list->setPalette(lp);
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(16, 16, 16, 16);
    listColumn->setSpacing(4);
    rows_ = new QVBoxLayout;
    rows_->setSpacing(4);
    listColumn->addLayout(rows_);
    listColumn->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    UsageTracker& usage = UsageTracker::shared();
    connect(&usage, &UsageTracker::sessionsChanged, this, &SessionHistoryView::rebuild);
    connect(&usage, &UsageTracker::changed, this, &SessionHistoryView::rebuild);
    rebuild();
}

void SessionHistoryView::rebuild() {
    clearLayoutLater(rows_);
    for (const TrackingSession& s : UsageTracker::shared().sessions()) {
        if (!s.endTime) continue;
        const QUuid id = s.id;
        rows_->addWidget(new SessionRow(
            s, [s] { UsageTracker::shared().resumeSession(s); }, [id] { UsageTracker::shared().deleteSession(id); }, this));
    }
}

}  // namespace wendlow

#include "moc_SessionHistoryView.cpp"
