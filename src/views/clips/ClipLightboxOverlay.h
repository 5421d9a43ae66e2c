#pragma once

#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace wendlow {

class ClipLightboxPresenter;
class LightboxView;

// The lightbox of a presenter, laid over the whole of its host widget (the settings
// window's root). The host becomes the coordinate space that watch buttons and clip cards
// measure their frames in. Shown, and taking every click over the host, while the presenter
// has a clip.
class ClipLightboxOverlay : public QWidget {
    Q_OBJECT
public:
    ClipLightboxOverlay(ClipLightboxPresenter& presenter, QWidget* host);

    // The lightbox shown, if any.
    LightboxView* lightbox() const;

    // The host a widget's clips open over: its nearest ancestor carrying an overlay, else its
    // window.
    static QWidget* hostOf(const QWidget* widget);
    // `rect` (in `widget`'s coordinates) in its host's coordinates.
    static QRectF frameInHost(const QWidget* widget, const QRectF& rect);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();

    ClipLightboxPresenter& presenter_;
    QPointer<LightboxView> lightbox_;
};

}  // namespace wendlow
