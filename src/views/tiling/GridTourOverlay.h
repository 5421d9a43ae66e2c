#pragma once

#include "services/windowlayout/GridTour.h"
#include "views/common/Panel.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace wendlow {

class PopoverNub;
class TourCard;
class TourDim;

// What the grid tour shows over its toolbar's screen: the screen dimmed except a rounded
// spotlight around the current step's toolbar item, a catcher that keeps every click from
// what lies below, and the step's card pointing down at the item. Drawn from the shared
// tour's state, in the dark scheme.
class GridTourOverlay : public QWidget {
    Q_OBJECT
public:
    explicit GridTourOverlay(GridTour& tour, double cardWidth = 300, QWidget* parent = nullptr);

    // The spotlight for a target, in this view's coordinates; none when the toolbar has not
    // reported it.
    std::optional<QRectF> spotlightRect(const QString& target) const;
    std::optional<QRectF> currentSpotlight() const;
    // Without a compositor the screen below is shown from a picture taken before the overlay
    // came up, and the spotlight is cut out of the window so the real item shows through it.
    void setBackdrop(const QPixmap& picture);
    TourCard* card() const { return card_; }
    // The card's tour actions (also the Return key's).
    void nextStep();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuildCard();
    void place();

    GridTour& tour_;
    double cardWidth_;
    TourDim* dim_ = nullptr;
    QWidget* cardBox_ = nullptr;
    TourCard* card_ = nullptr;
    PopoverNub* nub_ = nullptr;
    int cardStep_ = -1;
    QPixmap backdrop_;
};

// The tour overlay's panel over a screen's full frame: never takes the keyboard, acts on the
// first click, above the toolbar and below the popup; fades in and out over 0.18 s.
class GridTourPanel : public Panel, public GridTourOverlaySurface {
    Q_OBJECT
public:
    static constexpr int kLevel = 5;
    static constexpr double kFadeSeconds = 0.18;

    GridTourPanel(platform::Platform& platform, GridTour& tour, const QRectF& screenFrame);
    ~GridTourPanel() override;

    QRectF frame() const override { return QRectF(geometry()); }
    void setFrame(const QRectF& frame) override;
    QWindow* nativeWindow() const override { return windowHandle(); }
    void dismiss(bool fade) override;
    GridTourOverlay* overlay() const { return overlay_; }

private:
    void takeBackdrop();

    platform::Platform& platform_;
    GridTourOverlay* overlay_ = nullptr;
    QPointer<QWindow> registered_;
};

}  // namespace wendlow
