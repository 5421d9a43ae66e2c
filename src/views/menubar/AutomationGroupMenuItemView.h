#pragma once

#include "platform/Platform.h"
#include "views/menubar/AutomationGroupRow.h"

#include <QRect>
#include <QWidget>

#include <functional>

namespace wendlow {

// One group's row in the automation menu: a click anywhere runs the group, except on the
// info button, which shows the group's description. The info button shows while hovered.
class AutomationGroupMenuItemView : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowWidth = 320;
    static constexpr int rowHeight = 40;
    static constexpr double hoverSeconds = 0.12;

    explicit AutomationGroupMenuItemView(const AutomationGroupRow& group, bool dark,
                                         platform::Platform& platform = platform::Platform::current(),
                                         QWidget* parent = nullptr);

    std::function<void()> onRun;
    std::function<void(const QRect& infoButtonOnScreen)> onInfo;

    const AutomationGroupRow& group() const { return group_; }
    bool hasInfoButton() const { return group_.hasInfo(); }
    bool isInfoButtonVisible() const { return infoVisible_; }
    bool isHovered() const { return hovered_; }
    QRect runRect() const;
    QRect infoRect() const;

    void hoverEntered();
    void hoverLeft();

    QSize sizeHint() const override { return {rowWidth, rowHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    AutomationGroupRow group_;
    bool dark_;
    platform::Platform& platform_;
    bool hovered_ = false;
    bool infoVisible_ = false;
    platform::Scheduler::TimerId hideInfo_ = 0;
};

}  // namespace wendlow
