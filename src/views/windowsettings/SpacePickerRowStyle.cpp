/*
 * Gives pick-list rows such as those of SetupAppPicker their highlight. HoverRow tracks the
 * pointer in hovering_, takes the pressed state from the button, and passes both to
 * paintHighlight().
 */
#include "views/windowsettings/SpacePickerRowStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace wendlow {

void SpacePickerRowStyle::paintHighlight(QPainter& painter, const QRectF& rect, const QColor& primary, bool pressed,
                                         bool hovering)
{
    const double opacity = highlightOpacity(pressed, hovering);
    if (opacity <= 0)
        return;
    QColor fill = primary;
    // This replaces the alpha of the given colour: 0.12 when pressed, even while hovering, and
    // 0.07 for hovering alone.
    fill.setAlphaF(opacity);
    QPainterPath shape;
    shape.addRoundedRect(rect, 6, 6);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, fill);
    painter.restore();
}

SpacePickerRowStyle::HoverRow::HoverRow(QWidget* parent) : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
}

void SpacePickerRowStyle::HoverRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintHighlight(painter, QRectF(rect()), palette().color(QPalette::WindowText), isDown(), hovering_);
}

void SpacePickerRowStyle::HoverRow::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    hovering_ = true;
    // The base button repaints itself when pressed or released, but hovering_ is our own state and
    // needs its own request.
    update();
}

void SpacePickerRowStyle::HoverRow::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    hovering_ = false;
    update();
}

}  // namespace wendlow
