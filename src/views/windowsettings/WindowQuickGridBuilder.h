#pragma once

#include "services/layoutmodel/WindowGridLayout.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace wendlow {

class WindowGridDrawingCanvas;

// The content of the custom grid builder: draw a grid by splitting one full cell, name it and
// "Save & use" it.
class WindowQuickGridBuilder : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 680;
    static constexpr int height = 600;
    static const QString startTitle;

    // `workArea`: the size of the visible frame of the screen it opened on.
    WindowQuickGridBuilder(const QSizeF& workArea, std::function<void()> close, QWidget* parent = nullptr);

    const WindowGridLayout& layout() const { return layout_; }
    const QList<QList<QRectF>>& history() const { return history_; }
    const std::optional<QString>& error() const { return error_; }

    // The actions of the buttons and the canvas.
    void setTitle(const QString& title);
    void setCells(const QList<QRectF>& cells);
    void recordHistory(const QList<QRectF>& cells);
    void undo();
    void startOver();
    void saveAndUse();

    bool canUndo() const { return !history_.isEmpty(); }
    bool canStartOver() const { return layout_.cells.size() != 1; }
    bool canSave() const { return layout_.isValid(); }
    QString cellCountText() const;
    WindowGridDrawingCanvas* canvas() const { return canvas_; }
    QAbstractButton* saveButton() const { return saveButton_; }

private:
    void refresh();

    QSizeF workArea_;
    std::function<void()> close_;
    WindowGridLayout layout_;
    QList<QList<QRectF>> history_;
    std::optional<QString> error_;

    WindowGridDrawingCanvas* canvas_ = nullptr;
    QLineEdit* titleField_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QAbstractButton* undoButton_ = nullptr;
    QAbstractButton* startOverButton_ = nullptr;
    QAbstractButton* saveButton_ = nullptr;
};

}  // namespace wendlow
