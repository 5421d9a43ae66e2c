#pragma once

#include "platform/Platform.h"
#include "services/sidetray/WindowSideTraySurfaces.h"

#include <QList>
#include <QWidget>

class QScrollArea;

namespace wendlow {

class WindowSideTrayCard;

// The tray panel's content: header, the usage controls, the one-time introduction, the
// scrolling list of cards by group and the finish button. Built once from a layout the tray
// computed; a change builds a new one.
class WindowSideTrayPanelView : public QWidget {
    Q_OBJECT
public:
    WindowSideTrayPanelView(platform::Platform& platform, const WindowSideTrayPanelLayout& layout,
                            QWidget* parent = nullptr);

    double scrollOffsetFromTop() const;
    // The card under a point of this view, if any.
    WindowSideTrayCard* cardAt(const QPoint& local) const;
    const QList<WindowSideTrayCard*>& cards() const { return cards_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    platform::Platform& platform_;
    QScrollArea* scroll_ = nullptr;
    QList<WindowSideTrayCard*> cards_;
};

}  // namespace wendlow
