#pragma once

#include "services/core/SpaceTracker.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

namespace wendlow {

// The strip of Space tiles at the top of a screen while the quick switcher is open. Tiles,
// names, colours, the current Space, the filter and the highlight follow the shared objects
// live; the widget's size is fixed by its controller.
class SpaceBarView : public QWidget {
    Q_OBJECT
public:
    SpaceBarView(std::optional<QString> currentScreenDisplayUUID, double availableWidth,
                 std::function<void(qint64)> onSpaceSelected, QWidget* parent = nullptr);

    // ---- The rules the strip is drawn by, free of any widget ----

    // Case-insensitive subsequence test: every character of `filter` occurs in `name` in
    // order. Called with a non-empty filter only.
    static bool matchesFilter(const QString& filter, const QString& name);

    // Sizes of one tile for `count` tiles (0 counts as 1).
    struct TileMetrics {
        double tileWidth = 0;
        double thumbnailHeight = 0;
        double numberFontSize = 0;
    };
    static TileMetrics tileMetrics(double availableWidth, int count);

    // How a tile's thumbnail is drawn in its states.
    struct TileStyle {
        double fillOpacity = 0.3;        // of the Space colour
        double gradientTopOpacity = 0.08;  // white at the top of the gradient
        std::optional<QColor> border;    // drawn inside the edge, width 2.5
        std::optional<QColor> tint;      // over the thumbnail
        std::optional<QColor> shadow;    // with shadowBlur, offset (0, 2)
        double shadowBlur = 0;
        double scale = 1.0;
    };
    static TileStyle tileStyle(bool current, bool highlighted, bool hovered, bool dark, const QColor& spaceColor);
    // The tile number's colour: white as the style asks where it reads on the tile, else white
    // or black, whichever reads.
    static QColor numberColor(const TileStyle& style, bool dark, const QColor& spaceColor);

    // The Spaces the strip shows before filtering: only the bar display's when the user
    // asked for that and there are two displays or more.
    std::optional<QString> currentScreenDisplayUUID() const { return displayUUID_; }
    QList<SpaceTracker::SpaceInfo> displayedSpaces() const;
    QList<SpaceTracker::SpaceInfo> filteredSpaces() const;
    TileMetrics metrics() const { return tileMetrics(availableWidth_, int(filteredSpaces().size())); }

    std::optional<qint64> hoveredSpaceID() const { return hoveredSpaceID_; }
    // The tile under a point of the widget (thumbnail and labels alike); none between tiles.
    std::optional<qint64> spaceAt(const QPointF& point) const;
    // Where a Space's tile (thumbnail and labels) lies in the widget; empty when it is not shown.
    QRectF tileRect(qint64 spaceID) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Tile {
        SpaceTracker::SpaceInfo space;
        QRectF rect;  // thumbnail and labels
    };
    QList<Tile> layoutTiles() const;
    QRectF backgroundRect(const QList<Tile>& tiles) const;
    void setHovered(std::optional<qint64> id);

    std::optional<QString> displayUUID_;
    double availableWidth_;
    std::function<void(qint64)> onSpaceSelected_;
    std::optional<qint64> hoveredSpaceID_;
    QRectF maskedRect_;
};

}  // namespace wendlow
