#pragma once

#include "platform/MediaPlayer.h"

#include <QImage>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWidget>

#include <array>
#include <memory>

class QAbstractScrollArea;

namespace wendlow {

class ClipPlayerModel;

// One feature clip, muted and looping without end, with no controls. The view owns its
// player; a model given to it is attached before playback starts and detached first when
// the view goes. The clip starts once, after `startAfter` seconds (at once for 0 or less);
// the settings it was made with never change.
//
// A clip costs nothing while nobody sees it: its file is opened when the view first comes on
// screen, it plays only while the view is on screen (shown in a shown, unminimised window, not
// scrolled out of its scroll areas and not covered), and each frame is converted once, at the
// size it is drawn. Filling the view at full opacity, the view is opaque: a frame repaints the
// view alone, drawn as a plain copy, with what lies behind its rounded corners kept aside.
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

    // Set while something the view does not know of lies over it (a sheet or a lightbox).
    void setCovered(bool covered);
    // The view can be seen, so its clip plays (once started).
    bool isOnScreen() const { return onScreen_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CornerCap {
        QRect square;  // in the view
        QImage picture;
    };
    void start();
    void followFrame();
    void updateOpaque();
    bool drawsOpaque() const;
    bool drawnThroughEffect() const;
    QImage drawnBehind(const QRect& area) const;
    void makeCornerCaps();
    void paintOpaque(QPainter& painter, const QImage& frame, const QRect& placed);
    void followScrollAreas();
    void updateOnScreen();

    QUrl file_;
    bool opened_ = false;
    bool fill_;
    double radius_ = 0;
    double opacity_ = 1;
    bool covered_ = false;
    bool onScreen_ = false;
    // Playing when it went off screen (or started while off screen): plays again when back.
    bool resumeOnScreen_ = false;
    QSize clipSize_;
    QSize requestedSize_;
    std::unique_ptr<platform::MediaPlayer> player_;
    QPointer<ClipPlayerModel> model_;
    QList<QPointer<QAbstractScrollArea>> scrollAreas_;
    std::array<CornerCap, 4> caps_;
    bool capsStale_ = true;
};

}  // namespace wendlow
