#pragma once

#include <QAbstractButton>

class QPainter;

namespace wendlow {

// The look of the rows of the pick lists: a rounded highlight while the pointer is over a row
// and a stronger one while it is pressed, changing at once.
class SpacePickerRowStyle {
public:
    // The opacity of the primary label colour behind the row.
    static double highlightOpacity(bool pressed, bool hovering) { return pressed ? 0.12 : (hovering ? 0.07 : 0); }
    static void paintHighlight(QPainter& painter, const QRectF& rect, const QColor& primary, bool pressed,
                               bool hovering);

    // A row button: the label laid out by its children, the highlight behind them.
    class HoverRow : public QAbstractButton {
    public:
        explicit HoverRow(QWidget* parent = nullptr);
        bool hovering() const { return hovering_; }

    protected:
        void paintEvent(QPaintEvent* event) override;
        void enterEvent(QEnterEvent* event) override;
        void leaveEvent(QEvent* event) override;

    private:
        bool hovering_ = false;
    };
};

}  // namespace wendlow
