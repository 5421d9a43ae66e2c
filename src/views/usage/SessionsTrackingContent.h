#pragma once

#include "platform/Scheduler.h"

#include "views/usage/SessionHistoryView.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace wendlow {



// The sessions mode of the time-tracking page: a start form or the running session's live
// card with a one-second clock, and the recent finished sessions with the CSV export.
class SessionsTrackingContent : public QWidget {
    Q_OBJECT
public:
    explicit SessionsTrackingContent(QWidget* parent = nullptr);
    ~SessionsTrackingContent() override;
    QLineEdit* nameField() const { return nameField_; }
    void start();
    void exportSessions();
    // Opens or closes the sheet of every finished session.
    void toggleHistory();
    SessionHistoryView* history() const { return history_; }

private:
    void rebuild();
    void refreshLive();

    QWidget* form_;
    QLineEdit* nameField_;
    QWidget* card_;
    QLabel* cardName_;
    QLabel* elapsed_;
    QLabel* hint_;
    QVBoxLayout* cardRows_;
    QVBoxLayout* list_;
    platform::Scheduler::TimerId clock_ = 0;
    QPointer<SessionHistoryView> history_;
};

}  // namespace wendlow
