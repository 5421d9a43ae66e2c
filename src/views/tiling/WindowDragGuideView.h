#pragma once

#include "services/windowlayout/DropZones.h"

#include <QWidget>

#include <optional>

namespace wendlow {

// Covers the work area of the screen under the pointer while a window is dragged toward the
// zones: a faint dotted outline of the zone nearest the pointer other than the selected one,
// fading with distance and visible only around the pointer. Never takes the mouse.
class WindowDragGuideView : public QWidget {
    Q_OBJECT
public:
    explicit WindowDragGuideView(QWidget* parent = nullptr);

    // The pointer in the view's coordinates, the zone the drag targets and the wide-columns
    // setting; the zones are rebuilt only when the size or the wide flag changed.
    void update(QPointF pointer, std::optional<WindowTile> selected, bool wide);
    const QList<DropZoneRegion>& regions() const { return regions_; }
    // How many times the zones were built.
    int rebuilds() const { return rebuilds_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildIfNeeded();

    QList<DropZoneRegion> regions_;
    QString geometry_;
    QPointF pointer_;
    std::optional<WindowTile> selected_;
    bool wide_ = false;
    int rebuilds_ = 0;
};

}  // namespace wendlow
