#pragma once

#include "services/missioncontrol/MissionControlLabelWindows.h"
#include "views/common/Panel.h"

namespace wendlow {

// One screen's transparent, click-through overlay over the overview's row of thumbnails:
// for each Space a label, a border in the Space's colour and a marker on the current Space.
// It covers only the thumbnails' union plus a margin, and repaints only when what it shows
// changed.
class MCPreviewOverlayWindow final : public Panel, public MCPreviewOverlayHandle {
    Q_OBJECT
public:
    explicit MCPreviewOverlayWindow(platform::Platform& platform);

    class Canvas : public QWidget {
    public:
        explicit Canvas(QWidget* parent);
        QList<MCPreviewDecoration> entries;
        std::optional<MCPreviewStyle> style;
        std::optional<platform::ScreenInfo> targetScreen;
        QPointF origin;  // the window's top-left (global) when the entries were set
        int paintCount = 0;

    protected:
        void paintEvent(QPaintEvent* event) override;
    };

    void update(const QList<MCPreviewDecoration>& decorations, const platform::ScreenInfo& screen) override;
    void orderOut() override { Panel::orderOut(); }
    void close() override { Panel::orderOut(); }
    bool isVisible() const override { return QWidget::isVisible(); }

    Canvas* canvas() const { return canvas_; }
    int repaintRequests() const { return repaints_; }

private:
    Canvas* canvas_;
    int repaints_ = 0;
};

}  // namespace wendlow
