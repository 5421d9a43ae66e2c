#pragma once

#include "services/layoutmodel/WindowGridLayout.h"

#include <QMap>
#include <QStringList>
#include <QWidget>

class QPainter;

namespace wendlow {

// A small picture of a layout with the app icons of each cell. Not interactive, and hidden
// from accessibility.
class SetupMiniPreview : public QWidget {
    Q_OBJECT
public:
    SetupMiniPreview(const WindowGridLayout& layout, const QMap<int, QStringList>& apps, QWidget* parent = nullptr);

    // Inset and corner radius for a picture of this width.
    struct Frame {
        double inset;
        double cornerRadius;
    };
    static Frame frameFor(double width);
    // Draws the picture into `frame` (at least 1 × 1).
    static void paint(QPainter& painter, const QRectF& frame, const QList<QRectF>& cells,
                      const QMap<int, QStringList>& apps, const QColor& ink);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QRectF> cells_;
    QMap<int, QStringList> apps_;
};

}  // namespace wendlow
