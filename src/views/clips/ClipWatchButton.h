#pragma once

#include <QAbstractButton>

namespace wendlow {

// A compact "Watch" link beside a text: opens its clip in the lightbox over the settings
// window, growing out of the button.
class ClipWatchButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ClipWatchButton(const QString& clip, QWidget* parent = nullptr);

    QString clip() const { return clip_; }
    // The button's frame in its host's coordinates, as it is now.
    QRectF frameInHost() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString clip_;
};

}  // namespace wendlow
