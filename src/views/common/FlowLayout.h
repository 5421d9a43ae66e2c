#pragma once

#include <QLayout>
#include <QList>
#include <QPoint>
#include <QSize>

#include <optional>

namespace wendlow {

// Wraps its widgets into left- and top-aligned rows at their preferred sizes. The same spacing
// separates neighbours in a row and the rows themselves. A widget wider than the space sits
// alone on its row and is not shrunk. Nothing is cached: every size query and every placement
// measures all children again.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(int spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    struct Arrangement {
        QSize size;
        QList<QPoint> positions;  // top-left of each child, relative to the layout's origin
    };
    // The row breaking for children of the given sizes; no width means unlimited.
    static Arrangement arrange(const QList<QSize>& sizes, std::optional<int> width, int spacing);

    int flowSpacing() const { return spacing_; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QLayoutItem*> visibleItems() const;
    Arrangement arrangeItems(std::optional<int> width) const;

    QList<QLayoutItem*> items_;
    int spacing_;
};

}  // namespace wendlow
