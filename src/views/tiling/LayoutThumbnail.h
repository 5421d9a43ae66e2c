#pragma once

#include "services/layoutmodel/WindowGridLayout.h"

#include <QWidget>

namespace wendlow {

// A small picture of a layout: its plain cell diagram, or, when cells are assigned apps, the
// mini preview with the apps' icons, in the dark scheme of the grid's panels.
class LayoutThumbnail : public QWidget {
    Q_OBJECT
public:
    explicit LayoutThumbnail(const WindowGridLayout& layout, QWidget* parent = nullptr);
    void setLayout(const WindowGridLayout& layout);
    const WindowGridLayout& gridLayout() const { return layout_; }

    static void paint(QPainter& painter, const QRectF& frame, const WindowGridLayout& layout);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WindowGridLayout layout_;
};

}  // namespace wendlow
