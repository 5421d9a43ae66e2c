#pragma once

#include "views/windowsettings/WindowGridDrawingView.h"

#include <QWidget>

#include <functional>

namespace wendlow {

// Embeds the grid drawing editor in a settings view with its cells bound to the owner's
// state: the owner's cells go in on every refresh, edits come back through the binding.
class WindowGridDrawingCanvas : public QWidget {
    Q_OBJECT
public:
    struct Binding {
        std::function<QList<QRectF>()> get;
        std::function<void(const QList<QRectF>&)> set;
    };

    WindowGridDrawingCanvas(Binding cells, QSizeF minimum, WindowGridDrawingView::CellsAction beforeEdit,
                            bool editorStyle, QWidget* parent = nullptr);

    // Hands the owner's current state to the view (as every update of the owner does).
    void refresh();
    void setMinimum(const QSizeF& minimum);
    WindowGridDrawingView* view() const { return view_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Binding cells_;
    QSizeF minimum_;
    WindowGridDrawingView::CellsAction beforeEdit_;
    bool editorStyle_;
    WindowGridDrawingView* view_;
};

}  // namespace wendlow
