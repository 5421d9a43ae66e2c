#pragma once

#include "services/windowlayout/GridStyle.h"

#include <QWidget>

#include <optional>

class QPainter;

namespace wendlow {

// A miniature of the on-screen grid in a style: three cells on a gradient backdrop.
class GridStylePreview : public QWidget {
    Q_OBJECT
public:
    GridStylePreview(const GridStyle& style, std::optional<int> highlighted, bool light, QWidget* parent = nullptr);
    void setStyle(const GridStyle& style);
    void setLight(bool light);

    // The three cells for a canvas of `size`: the left column, top right and bottom right.
    static QList<QRectF> cells(const QSizeF& size);
    // The scale of widths, radii and dashes: height / 150 within 0.35…1.
    static double scale(double height);
    static void paint(QPainter& painter, const QSizeF& size, const GridStyle& style, std::optional<int> highlighted,
                      bool light);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GridStyle style_;
    std::optional<int> highlighted_;
    bool light_;
};

}  // namespace wendlow
