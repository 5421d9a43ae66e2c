#pragma once

#include "platform/MediaPlayer.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace wendlow {

class ClipPlayerModel;

// One feature clip, muted and looping without end, with no controls. The view owns its
// player; a model given to it is attached before playback starts and detached first when
// the view goes. The clip starts once, after `startAfter` seconds (at once for 0 or less);
// the settings it was made with never change.
class LoopingVideoView : public QWidget {
    Q_OBJECT
public:
    LoopingVideoView(const QUrl& file, bool fill, double startAfter, ClipPlayerModel* model = nullptr,
                     QWidget* parent = nullptr);
    ~LoopingVideoView() override;

    platform::MediaPlayer* player() const { return player_.get(); }
    bool fills() const { return fill_; }
    // Where the frame is drawn in a view of `view` for a picture of `picture`: covering the
    // view (cropped) when filling, else inside it.
    static QRectF frameRect(const QSizeF& picture, const QRectF& view, bool fill);

    // How the video is drawn: corner radius and opacity (the lightbox moves both).
    void setCornerRadius(double radius);
    void setOpacity(double opacity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool fill_;
    double radius_ = 0;
    double opacity_ = 1;
    std::unique_ptr<platform::MediaPlayer> player_;
    QPointer<ClipPlayerModel> model_;
};

}  // namespace wendlow
