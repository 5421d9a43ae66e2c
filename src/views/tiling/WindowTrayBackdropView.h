#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QWidget>

namespace wendlow {

// The tray's backdrop: the blurred screen picture over the whole view, with the holes left
// fully transparent. The panel holding it is also shaped to leave the holes out, so the
// placed windows show through without a compositor too.
class WindowTrayBackdropView : public QWidget {
    Q_OBJECT
public:
    explicit WindowTrayBackdropView(const QImage& image, QWidget* parent = nullptr);

    const QImage& image() const { return image_; }
    const QList<QRect>& holes() const { return holes_; }
    void setHoles(const QList<QRect>& holes);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    // The picture drawn at the view's size, made once per size: redraws for new holes copy it.
    QPixmap drawn_;
    QList<QRect> holes_;
};

}  // namespace wendlow
