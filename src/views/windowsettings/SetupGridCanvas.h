#pragma once

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

class QPainter;

namespace wendlow {

// Draws a layout's cells at a given size and puts a caller-built widget in each cell.
class SetupGridCanvas : public QWidget {
    Q_OBJECT
public:
    using CellBuilder = std::function<QWidget*(int index, const QSizeF& size, QWidget* parent)>;

    SetupGridCanvas(const QList<QRectF>& cells, const QSizeF& size, double inset, double cornerRadius,
                    CellBuilder cell, QWidget* parent = nullptr);

    // Where the content of `cell` sits in a picture of `size`: its unit rectangle, inset.
    static QRectF contentFrame(const QRectF& cell, const QSizeF& size, double inset);
    // The rounded background and its outline.
    static void paintBackground(QPainter& painter, const QRectF& frame, double cornerRadius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double cornerRadius_;
};

}  // namespace wendlow
