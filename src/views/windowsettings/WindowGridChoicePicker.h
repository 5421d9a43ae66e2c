#pragma once

#include "services/layoutmodel/WindowGridLayout.h"

#include <QWidget>

#include <functional>

class QAbstractButton;

namespace wendlow {

// Tiles of the offered layouts in adaptive columns (each at least 100 pt wide); a click
// passes the tile's layout to `choose`. Redraws when the layouts change.
class WindowGridChoicePicker : public QWidget {
    Q_OBJECT
public:
    WindowGridChoicePicker(QString selectedID, std::function<void(const WindowGridLayout&)> choose,
                           QWidget* parent = nullptr);

    void setSelectedID(const QString& id);
    // Columns that fit `width`.
    static int columns(double width);
    QList<QAbstractButton*> tiles() const { return tiles_; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void place();

    QString selectedID_;
    std::function<void(const WindowGridLayout&)> choose_;
    QList<QAbstractButton*> tiles_;
};

}  // namespace wendlow
