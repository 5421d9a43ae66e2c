#pragma once

#include <QColor>
#include <QLineEdit>

#include <functional>
#include <optional>

namespace wendlow {

// A one-line field for editing a name in place. 0.05 s after it is built it takes the focus
// (when it is inside a window by then) and selects its whole text, so typing replaces the
// name. Every change is reported; Return commits, Escape cancels, and Tab and Shift-Tab go to
// `onTab` when one is given. Qt's standard key sequences (undo, redo, cut, copy, paste,
// select all) keep working.
class InlineRenameField : public QLineEdit {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(const QString&)> onTextChanged;  // the binding: every change
        std::function<void()> onCommit;
        std::function<void()> onCancel;
        std::function<void(bool backwards)> onTab;  // absent: Tab is the field's own
    };

    InlineRenameField(const QString& text, double fontSize, std::optional<QColor> textColor, bool transparent,
                      Callbacks callbacks, QWidget* parent = nullptr);

    // A redraw: takes the bound text unless the user is editing the field.
    void updateFromBinding(const QString& text);
    bool isBeingEdited() const;
    bool isTransparent() const { return transparent_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Callbacks callbacks_;
    bool transparent_;
};

}  // namespace wendlow
