#pragma once

#include <QColor>
#include <QWidget>

class QBoxLayout;

namespace wendlow {

// The tile grid of the icon and colour pickers: `fixedColumns` columns of `minimumCell`
// points, or, with no fixed count, as many columns of `minimumCell` to `maximumCell` points
// as the width holds, the columns sharing the width. Tiles are centred in their cells.
class PickerGrid : public QWidget {
    Q_OBJECT
public:
    PickerGrid(int fixedColumns, int minimumCell, int maximumCell, int spacing, QWidget* parent = nullptr);

    void addTile(QWidget* tile);
    QList<QWidget*> tiles() const { return tiles_; }
    int columnCount() const;
    int columnCount(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    int rowHeight() const;

    int fixedColumns_;
    int minimumCell_;
    int maximumCell_;
    int spacing_;
    QList<QWidget*> tiles_;
};

namespace tilingmenu {
class PaintedButton;
}

// Adds a picker's title row to `stack`: the title at the left and a small text button in
// `actionColor` at the right, which it returns.
tilingmenu::PaintedButton* addPickerHeader(QBoxLayout* stack, const QString& title, const QString& action, int actionMinimumWidth,
                               const QColor& actionColor);

}  // namespace wendlow
