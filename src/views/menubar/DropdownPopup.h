#pragma once

#include <QPointer>
#include <QWidget>

namespace wendlow {

// The dropdown's window: a frameless popup holding one content widget. Escape anywhere in
// it closes it and goes no further; a press outside it closes it (on X11 the popup's grab
// receives presses in other apps' windows too).
class DropdownPopup : public QWidget {
    Q_OBJECT
public:
    explicit DropdownPopup(QWidget* parent = nullptr);
    ~DropdownPopup() override;

    // Replaces the content; the old one is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

signals:
    // The popup was hidden; `byOutsidePress` when a press outside it closed it.
    void closed(bool byOutsidePress);
    // Escape closed it: the keyboard should go back to where it was before.
    void escaped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<QWidget> content_;
    bool closingByPress_ = false;
    void closeByEscape();
};

}  // namespace wendlow
