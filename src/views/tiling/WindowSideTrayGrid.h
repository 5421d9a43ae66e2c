#pragma once

#include "platform/Screens.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <optional>

class QMimeData;

namespace wendlow {

class WindowSlotArtwork;

// The drop target over the grid on the tray's screen: a card dropped inside a cell (gaps
// excluded) places its window there. The grid's panel on that screen holds it while the tray
// is open; its bounds are the tray's grid area.
class WindowSideTrayGrid : public QWidget {
    Q_OBJECT
public:
    explicit WindowSideTrayGrid(const platform::ScreenInfo& screen, QWidget* parent = nullptr);

    const platform::ScreenInfo& screen() const { return screen_; }
    WindowSlotArtwork* artwork() const { return artwork_; }
    std::optional<int> hovered() const { return hovered_; }
    // The cell a drag with `data` at `local` would fill, if any.
    std::optional<int> dropCell(const QMimeData* data, const QPointF& local) const;
    // Where nothing composites, the view cannot be see-through: it paints `source` of
    // `picture` (the blurred backdrop under it) behind the cells. A null picture: nothing.
    void setUnderlay(const QImage& picture, const QRectF& source);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setHovered(std::optional<int> cell);

    platform::ScreenInfo screen_;
    WindowSlotArtwork* artwork_ = nullptr;
    std::optional<int> hovered_;
    QImage underlay_;
    QRectF underlaySource_;
    QPixmap underlayDrawn_;  // the underlay at the view's size, made once per size
};

}  // namespace wendlow
