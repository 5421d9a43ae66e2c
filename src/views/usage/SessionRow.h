#pragma once

#include "services/usage/TrackingSession.h"

#include <QWidget>

#include <functional>

namespace wendlow {

// One finished session: name, start, duration; resume and delete (after a confirmation)
// while the pointer is over it; a click folds out its time per Space.
class SessionRow : public QWidget {
    Q_OBJECT
public:
    SessionRow(TrackingSession session, std::function<void()> onResume, std::function<void()> onDelete,
               QWidget* parent = nullptr);
    const TrackingSession& session() const { return session_; }
    bool isExpanded() const { return expanded_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHovering(bool hovering);
    void confirmDelete();

    TrackingSession session_;
    std::function<void()> onResume_;
    std::function<void()> onDelete_;
    bool expanded_ = false;
    QWidget* buttons_;
    QWidget* breakdown_;
};

}  // namespace wendlow
