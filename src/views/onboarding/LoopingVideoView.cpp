/*
 * Shows the newest frame of a platform media player, scaled into the widget and clipped to rounded
 * corners. The constructor opens the player, ties its frame signal to a repaint, hands it to the
 * model and then starts it, at once or after a delay. Painting pulls the frame the player holds at
 * that moment. Without a player the view draws nothing, and the destructor and paintEvent() check
 * for that.
 */
#include "views/onboarding/LoopingVideoView.h"

#include "platform/Platform.h"
#include "views/onboarding/ClipPlayerModel.h"

#include <QPainter>
#include <QPainterPath>

namespace wendlow {

LoopingVideoView::LoopingVideoView(const QUrl& file, bool fill, double startAfter, ClipPlayerModel* model,
                                   QWidget* parent)
    : QWidget(parent), fill_(fill), model_(model) {
    platform::Platform& platform = platform::Platform::current();
    if (platform.media && platform.media->isAvailable()) player_ = platform.media->createPlayer();
    if (!player_) return;  // no backend: a view without a picture, like a missing file
    player_->open(file);
    connect(player_.get(), &platform::MediaPlayer::frameChanged, this, qOverload<>(&QWidget::update));
    if (model_) model_->attach(player_.get());
    if (startAfter > 0) {
        // Held weakly: a view gone before the delay ends starts nothing.
        QPointer<platform::MediaPlayer> weak(player_.get());
        platform.scheduler->after(platform::seconds(startAfter), [weak] {
            if (weak) weak->play();
        }, player_.get());
    } else {
        player_->play();
    }
}

LoopingVideoView::~LoopingVideoView() {
    // The model stops following before the player pauses, so its updates end first.
    if (model_) model_->detach();
    if (player_) player_->pause();
}

QRectF LoopingVideoView::frameRect(const QSizeF& picture, const QRectF& view, bool fill) {
    if (picture.isEmpty() || view.isEmpty()) return view;
    // A picture of 1600 by 900 in a view of 400 by 400 becomes about 711 by 400 when filling,
    // starting at x -156, so both sides are cut off. Otherwise it becomes 400 by 225, with 87.5
    // free above and below.
    const QSizeF s = picture.scaled(view.size(), fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    return QRectF(view.center().x() - s.width() / 2, view.center().y() - s.height() / 2, s.width(), s.height());
}

void LoopingVideoView::setCornerRadius(double radius) {
    radius_ = radius;
    update();
}

void LoopingVideoView::setOpacity(double opacity) {
    opacity_ = opacity;
    update();
}

void LoopingVideoView::paintEvent(QPaintEvent*) {
    if (!player_) return;
    const QImage frame = player_->currentFrame();
    // Until the player has a frame nothing is painted, so what lies behind the view shows.
    if (frame.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(opacity_);
    const QRectF bounds(rect());
    if (radius_ > 0) {
        QPainterPath clip;
        clip.addRoundedRect(bounds, radius_, radius_);
        p.setClipPath(clip);
    }
    p.drawImage(frameRect(QSizeF(frame.size()), bounds, fill_), frame);
}

}  // namespace wendlow

#include "moc_LoopingVideoView.cpp"
