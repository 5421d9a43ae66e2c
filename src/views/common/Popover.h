#pragma once

#include "views/common/Panel.h"

namespace wendlow {

// A popup that shows one content widget on a rounded panel next to an anchor rectangle,
// placed by popoverPosition inside the work area of the anchor's screen. It is a panel that
// takes the keyboard for the click that opened it, and closes when it loses the keyboard
// (the user clicked into another window) or on Escape; nothing is grabbed.
// Made while a pop-up menu of ours shows (the dropdown), it is a menu next in that menu's
// chain instead: Qt gives every click, wheel turn and key to the last menu of the chain, so
// as a window of its own beside the menu its first click would reach the menu, as a press
// outside it, and close it. A press outside the chained popover closes it and goes on to the
// menu below, which acts on it as if the popover had not been there.
class Popover : public Panel {
    Q_OBJECT
public:
    explicit Popover(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    // Next in the chain of the pop-up menu that showed when it was made.
    bool isChained() const { return chained_; }
    // Shows the popover for an anchor in global coordinates and gives it the keyboard with
    // the time of the click that opened it (0: now).
    void showFor(const QRect& anchor, quint32 timestamp = 0);
    // Where it would go for that anchor (the work area comes from the platform's screens).
    QPoint positionFor(const QRect& anchor) const;

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Popover(QWidget* content, bool chained, QWidget* parent);

    QWidget* content_;
    bool chained_;
};

}  // namespace wendlow
