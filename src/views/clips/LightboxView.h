#pragma once

#include "views/common/Motion.h"
#include "views/clips/ClipPlayerModel.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>

namespace wendlow {

class ClipControls;
class LoopingVideoView;

// One clip played large over its host: a dark backdrop, the video in the largest 16:9
// rectangle that leaves a margin and room for the control bar, the bar, and a close button.
// While open it keeps the keyboard on its controls; closing gives it back to what had it.
// Collapsed (not open) the video lies on the source rectangle; every change between the two
// follows `open`, drawn with the curve the host gives.
class LightboxView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double openness READ openness WRITE setOpenness)
public:
    static constexpr double margin = 36;

    LightboxView(const QString& clip, QWidget* parent = nullptr, double controlsHeight = 28, double controlsGap = 14);

    QString clip() const { return clip_; }
    QRectF source() const { return from_; }
    bool isOpen() const { return open_; }
    ClipPlayerModel& model() { return model_; }
    ClipControls* controls() const { return controls_; }
    LoopingVideoView* video() const { return video_; }
    QWidget* closeButton() const { return closeButton_; }
    // The controls Tab goes round while the lightbox is open: play/pause, then close.
    QList<QWidget*> keyboardStops() const;

    void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }
    void setSource(const QRectF& from);
    // Moves to open or collapsed, drawn with `animation` (at once without one).
    void setOpen(bool open, const std::optional<MotionCurve>& animation = std::nullopt);

    // The video's rectangle at full size in an area of `size`.
    static QRectF targetRect(const QSizeF& size, double controlsHeight = 28, double controlsGap = 14);
    // Where the video is drawn now (between the source and the target as it moves).
    QRectF videoRect() const;

    // 0 collapsed … 1 open, as drawn.
    double openness() const { return openness_; }
    void setOpenness(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void layoutChildren();
    void requestClose();

    QString clip_;
    double controlsHeight_;
    double controlsGap_;
    QRectF from_;
    bool open_ = false;
    double openness_ = 0;
    QPointer<QAbstractAnimation> animation_;
    ClipPlayerModel model_;
    LoopingVideoView* video_ = nullptr;
    ClipControls* controls_ = nullptr;
    QWidget* closeButton_ = nullptr;
    std::function<void()> onClose_;
    // What had the keyboard when the lightbox came; it gets it back on close.
    QPointer<QWidget> returnFocus_;
};

}  // namespace wendlow
