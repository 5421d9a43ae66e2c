#pragma once

#include <QWidget>

namespace wendlow {

// Shows its content extended past its own top and bottom edges by `top` and `bottom`
// points and clips what lies outside: the content's first `top` and last `bottom` points
// are cut off (a page's first padding, a framed body's last hairline).
class ClippedInset : public QWidget {
    Q_OBJECT
public:
    ClippedInset(QWidget* content, int top, int bottom, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QWidget* content_;
    int top_;
    int bottom_;
};

}  // namespace wendlow
