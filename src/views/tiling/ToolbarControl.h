#pragma once

#include "views/common/Motion.h"

#include <QAbstractButton>

#include <functional>

namespace wendlow {

// One custom-painted control of the grid's tool panels: a button that takes the keyboard only
// from Tab (with a ring drawn then), acts on the first click, follows the pointer for its
// hover look, and names itself for accessibility. What it looks like is its paint function's.
class ToolbarControl : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(double hoverLevel READ hoverLevel WRITE setHoverLevel)
public:
    struct State {
        bool hovered = false;
        // 0 off the control … 1 under the pointer, on the way between while the hover look
        // changes.
        double hoverLevel = 0;
        bool pressed = false;
        bool enabled = true;
        bool checked = false;
    };
    using Painter = std::function<void(QPainter&, const QRectF&, const State&)>;

    ToolbarControl(const QString& accessibleName, const QSize& size, Painter painter, QWidget* parent = nullptr);

    void setPainter(Painter painter);
    bool hovered() const { return hovered_; }
    // The hover look comes and goes along `curve` (`reduced` under reduce motion); without
    // this, at once.
    void setHoverMotion(const MotionCurve& curve, const MotionCurve& reduced);
    double hoverLevel() const { return hoverLevel_; }
    void setHoverLevel(double level);
    QSize sizeHint() const override { return size_; }
    void setPreferredSize(const QSize& size);

signals:
    void hoverChanged(bool hovered);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setHovered(bool hovered);

    QSize size_;
    Painter painter_;
    bool hovered_ = false;
    double hoverLevel_ = 0;
    std::optional<std::pair<MotionCurve, MotionCurve>> hoverMotion_;
};

}  // namespace wendlow
