/*
 * Paints a whole layout in miniature by combining the background and cell frames of
 * SetupGridCanvas with the faces of SetupCellFace. The widget keeps copies of the cells and apps,
 * and its static paint() can draw the same picture with any painter.
 */
#include "views/windowsettings/SetupMiniPreview.h"

#include "views/windowsettings/SetupCellFace.h"
#include "views/windowsettings/SetupGridCanvas.h"

#include <QPainter>

#include <algorithm>

namespace wendlow {

SetupMiniPreview::SetupMiniPreview(const WindowGridLayout& layout, const QMap<int, QStringList>& apps,
                                   QWidget* parent)
    : QWidget(parent), cells_(layout.cells), apps_(apps)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

SetupMiniPreview::Frame SetupMiniPreview::frameFor(double width)
{
    // The step is at 90: a width of 89 gets inset 1 and radius 4, and 90 gets 1.5 and 5.
    return width < 90 ? Frame{1, 4} : Frame{1.5, 5};
}

void SetupMiniPreview::paint(QPainter& painter, const QRectF& frame, const QList<QRectF>& cells,
                             const QMap<int, QStringList>& apps, const QColor& ink)
{
    const QSizeF size(std::max(frame.width(), 1.0), std::max(frame.height(), 1.0));
    const Frame f = frameFor(size.width());
    painter.save();
    painter.translate(frame.topLeft());
    // paintBackground() derives its fill from this pen.
    painter.setPen(ink);
    SetupGridCanvas::paintBackground(painter, QRectF(QPointF(0, 0), size), f.cornerRadius);
    const QColor tone = SetupCellFace::toneColor(currentSettingsTone());
    for (int i = 0; i < cells.size(); ++i)
        SetupCellFace::paint(painter, SetupGridCanvas::contentFrame(cells[i], size, f.inset), i, apps.value(i), tone);
    painter.restore();
}

void SetupMiniPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), cells_, apps_, palette().color(QPalette::WindowText));
}

}  // namespace wendlow

#include "moc_SetupMiniPreview.cpp"
