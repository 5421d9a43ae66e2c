/*
 * Hosts a grid drawing view that fills the widget and pushes the owner's settings into it.
 * Construction and a new minimum both go through refresh, which rereads the cells from the getter
 * and reinstalls the callbacks. Edits leave through the setter, and the canvas itself keeps no
 * copy of the cells.
 */
#include "views/windowsettings/WindowGridDrawingCanvas.h"

namespace wendlow {

WindowGridDrawingCanvas::WindowGridDrawingCanvas(Binding cells, QSizeF minimum,
                                                 WindowGridDrawingView::CellsAction beforeEdit, bool editorStyle,
                                                 QWidget* parent)
    : QWidget(parent),
      cells_(std::move(cells)),
      minimum_(minimum),
      beforeEdit_(std::move(beforeEdit)),
      editorStyle_(editorStyle),
      view_(new WindowGridDrawingView(this))
{
    refresh();
}

void WindowGridDrawingCanvas::refresh()
{
    view_->hoverClose = editorStyle_;
    view_->verticalByDefault = editorStyle_;
    view_->vertical = editorStyle_;
    if (cells_.get)
        view_->cells = cells_.get();
    view_->minimum = minimum_;
    // Copied into the callback, which therefore does not reach back into this widget.
    auto set = cells_.set;
    view_->change = [set](const QList<QRectF>& cells) {
        if (set)
            set(cells);
    };
    view_->beforeEdit = beforeEdit_;
    view_->update();
}

void WindowGridDrawingCanvas::setMinimum(const QSizeF& minimum)
{
    minimum_ = minimum;
    refresh();
}

void WindowGridDrawingCanvas::resizeEvent(QResizeEvent*)
{
    view_->setGeometry(rect());
}

}  // namespace wendlow

#include "moc_WindowGridDrawingCanvas.cpp"
