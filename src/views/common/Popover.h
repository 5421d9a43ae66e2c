#pragma once

#include <QFrame>

namespace wendlow {

// A popup that shows one content widget on a rounded panel next to an anchor rectangle,
// placed by popoverPosition inside the work area of the anchor's screen. It closes when the
// user clicks outside it or presses Escape.
class Popover : public QFrame {
    Q_OBJECT
public:
    explicit Popover(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    // Shows the popover for an anchor in global coordinates.
    void showFor(const QRect& anchor);
    // Where it would go for that anchor (the work area comes from the platform's screens).
    QPoint positionFor(const QRect& anchor) const;

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* content_;
};

}  // namespace wendlow
