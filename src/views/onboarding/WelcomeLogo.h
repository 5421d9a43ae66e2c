#pragma once

#include "platform/FrameTicker.h"
#include "platform/Scheduler.h"
#include "services/core/DynamicColor.h"
#include "views/common/Motion.h"
#include "views/clips/WelcomeArea.h"

#include <QConicalGradient>
#include <QImage>
#include <QPainterPath>
#include <QRegion>
#include <QPointer>
#include <QWidget>

#include <array>

namespace wendlow {

// The app's logo drawn in code: a pink squircle with four white tiles, the top-right one
// hopping out of the grid. Its entrance runs on the main queue when it comes on screen;
// without `animate` it shows its final pose at once.
class WelcomeLogo : public QWidget {
    Q_OBJECT
    // What is drawn on the way to the state above: 0 out, 1 in (springs overshoot).
    Q_PROPERTY(double squircleAmount READ squircleAmount WRITE setSquircleAmount)
    Q_PROPERTY(double tile0 READ tile0 WRITE setTile0)
    Q_PROPERTY(double tile1 READ tile1 WRITE setTile1)
    Q_PROPERTY(double tile2 READ tile2 WRITE setTile2)
    Q_PROPERTY(double tile3 READ tile3 WRITE setTile3)
    Q_PROPERTY(double hopBlend READ hopBlend WRITE setHopBlend)
public:
    // A pose of the hopping tile: scale about its bottom centre, rotation, offset in tile
    // sizes, and the opacity of its lift shadow.
    struct Pose {
        double sx, sy, rotation, dx, dy, lift;
    };
    // The entrance's beats, seconds after coming on screen.
    static constexpr std::array<double, 8> beats{0.10, 0.55, 0.65, 0.75, 0.85, 1.35, 1.48, 1.74};

    WelcomeLogo(bool animate, QWidget* parent = nullptr);
    bool squircleIn() const { return squircleIn_; }
    const std::array<bool, 4>& tilesIn() const { return tilesIn_; }
    int hop() const { return hop_; }
    void setScale(double scale);
    double scale() const { return scale_; }

    double squircleAmount() const { return squircleAmount_; }
    void setSquircleAmount(double v);
    double tileAmount(int index) const { return tileAmount_[size_t(index)]; }
    void setTileAmount(int index, double v);
    double tile0() const { return tileAmount(0); }
    double tile1() const { return tileAmount(1); }
    double tile2() const { return tileAmount(2); }
    double tile3() const { return tileAmount(3); }
    void setTile0(double v) { setTileAmount(0, v); }
    void setTile1(double v) { setTileAmount(1, v); }
    void setTile2(double v) { setTileAmount(2, v); }
    void setTile3(double v) { setTileAmount(3, v); }
    // How far the hopping tile has gone from the pose it left towards `hop`.
    double hopBlend() const { return hopBlend_; }
    void setHopBlend(double v);
    // The hopping tile's drawn rotation in degrees.
    double drawnTilt() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void entrance();
    void setHop(int hop, const MotionCurve& curve);
    Pose drawnPose() const;
    bool animate_;
    bool squircleIn_ = false;
    std::array<bool, 4> tilesIn_{};
    int hop_ = 0;
    double scale_ = 1;
    double squircleAmount_ = 0;
    std::array<double, 4> tileAmount_{};
    Pose hopFrom_{1, 1, 0, 0, 0, 0};
    double hopBlend_ = 1;
};

// The small line drawings of the two areas, and the check mark, on a 16-unit grid over
// the rectangle's width.
QPainterPath areaGlyphPath(WelcomeArea area, const QRectF& rect);
QPainterPath checkGlyphPath(const QRectF& rect);

// A line of text whose badge draws its check once shown, after a delay.
class WelcomeCheckRow : public QWidget {
    Q_OBJECT
    // Drawn progress of the entrance (fade, slide and check) and of the badge's spring.
    Q_PROPERTY(double entrance READ entrance WRITE setEntrance)
    Q_PROPERTY(double badge READ badge WRITE setBadge)
public:
    WelcomeCheckRow(const QString& text, const DynamicColor& tint, QWidget* parent = nullptr);
    void setShown(bool shown);
    bool isShown() const { return shown_; }
    QString text() const { return text_; }
    double entrance() const { return entrance_; }
    void setEntrance(double v);
    double badge() const { return badge_; }
    void setBadge(double v);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    DynamicColor tint_;
    bool shown_ = false;
    double entrance_ = 0;
    double badge_ = 0;
};

// A bright arc that runs once around a card's border every 8 s, from `startDelay` on, for
// 2.4 s each time; never under reduce motion. It runs only while on screen and its window
// is not wholly covered. The arc steps `stepsPerSecond` times a second, its fades too: each
// step repaints a strip of the card, and at that rate its motion looks the same as at the
// screen's. The steps fall on the clips' frame ticks, so a step and a frame share a repaint.
class OrbitBorder : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double glow READ glow WRITE setGlow)
public:
    static constexpr double cycle = 8.0;
    static constexpr double turn = 2.4;
    static constexpr double fadeIn = 0.07;
    static constexpr double fadeOut = 0.24;
    static constexpr int stepsPerSecond = 30;
    OrbitBorder(const DynamicColor& tint, double startDelay, QWidget* parent = nullptr);
    ~OrbitBorder() override;
    bool isArcVisible() const { return visible_; }
    bool isRunning() const { return cycleTimer_ != 0 || startTimer_ != 0; }
    // The drawn visibility of the arc, following isArcVisible() over its fades.
    double glow() const { return glow_; }
    void setGlow(double glow);
    // Degrees the arc has turned, 0 to 360.
    double angle() const { return angle_; }
    // The arc's colours about `centre` turned to `angle`: a tail of `tint` behind a white head,
    // clear elsewhere.
    static QConicalGradient arcGradient(QPointF centre, double angle, const QColor& tint);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void beginTurn();
    void step();
    void stop();
    void stopSteps();
    // The clips' frame ticks, where the media backend has them.
    static platform::FrameTicker* ticker();
    // The arc's drawn visibility `elapsed` seconds into a turn, over its fades.
    static double glowAt(double elapsed);
    QRegion band() const;
    // The part of the band the arc can light when turned to `angle`.
    QRegion lit(double angle) const;
    void updateBand();
    // The ring's coverage, made once per size: a step fills only the lit rectangles with the
    // gradient and cuts them to the ring, instead of filling the ring's outline, flattened
    // again, strip by strip.
    const QImage& ring();
    DynamicColor tint_;
    QImage ring_;  // white, the ring's antialiased coverage as alpha, in device pixels
    qreal ringRatio_ = 0;
    double startDelay_;
    bool visible_ = false;
    double angle_ = 0;
    double drawnAngle_ = 0;  // the angle of the last band update
    std::int64_t turnStartedMs_ = 0;
    platform::Scheduler::TimerId startTimer_ = 0;
    platform::Scheduler::TimerId cycleTimer_ = 0;
    platform::Scheduler::TimerId stepTimer_ = 0;  // the steps, where there are no frame ticks
    QPointer<platform::FrameTicker> followed_;    // the steps, on the frame ticks
    double glow_ = 0;
};

}  // namespace wendlow
