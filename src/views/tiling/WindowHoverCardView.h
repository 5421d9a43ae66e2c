#pragma once

#include "views/common/AccessibleControls.h"

#include <QIcon>
#include <QImage>
#include <QRegion>
#include <QTransform>
#include <QWidget>

namespace wendlow {

// The hover preview's content: the enlarged card picture, tilted in depth unless motion is
// reduced, and under it the row of key caps that place the window in the grid's cells.
// Assistive tools see each key cap as a picture named by its digit; pressing one places the
// window as its number key does.
class WindowHoverCardView : public QWidget, public AccessibleItemStrip {
    Q_OBJECT
public:
    WindowHoverCardView(const QImage& card, QSizeF cardSize, int slotCount, bool tilt, QWidget* parent = nullptr);

    QSizeF cardSize() const { return cardSize_; }
    int slotCount() const { return slotCount_; }
    // Where the card sits: centred across, above the 76-point slot row when there is one.
    QRectF cardRect() const;
    // What the view draws on: the card (tilted as shown, with its shadow), the caption and
    // the key caps. Where nothing composites, the panel is cut to it so no dark box shows.
    QRegion drawnRegion() const;

    // The card picture: a dark plate with the icon, title and subtitle over the window's
    // picture, `size` points at `scale` pixels per point. Null when it cannot be made.
    static QImage renderHoverCardImage(const QImage& picture, const QString& title, const QString& subtitle,
                                       const QIcon& icon, QSizeF size, double scale);

    QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }
    QAccessible::Role accessibleItemRole() const override { return QAccessible::Graphic; }
    int accessibleItemCount() const override { return slotCount_; }
    QString accessibleItemText(int index) const override { return capText(index); }
    QRect accessibleItemRect(int index) const override { return capRect(index).toAlignedRect(); }
    int accessibleCurrentItem() const override { return -1; }
    void chooseAccessibleItem(int index) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTransform cardTransform() const;
    QRectF captionRect() const;
    QRectF capRect(int index) const;
    // 1 to 9, then 0: the number keys of the cells.
    static QString capText(int index) { return index < 9 ? QString::number(index + 1) : QStringLiteral("0"); }

    QImage card_;
    QSizeF cardSize_;
    int slotCount_ = 0;
    bool tilt_ = true;
};

}  // namespace wendlow
