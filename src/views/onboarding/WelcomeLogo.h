#pragma once

#include "platform/Scheduler.h"
#include "services/core/DynamicColor.h"
#include "views/onboarding/WelcomeArea.h"

#include <QPainterPath>
#include <QWidget>

#include <QVariantAnimation>

#include <array>

namespace wendlow {

// The app's logo drawn in code: a pink squircle with four white tiles, the top-right one
// hopping out of the grid. Its entrance runs on the main queue when it comes on screen;
// without `animate` it shows its final pose at once.
class WelcomeLogo : public QWidget {
    Q_OBJECT
public:
    // The entrance's beats, seconds after coming on screen.
    static constexpr std::array<double, 8> beats{0.10, 0.55, 0.65, 0.75, 0.85, 1.35, 1.48, 1.74};

    WelcomeLogo(bool animate, QWidget* parent = nullptr);
    bool squircleIn() const { return squircleIn_; }
    const std::array<bool, 4>& tilesIn() const { return tilesIn_; }
    int hop() const { return hop_; }
    void setScale(double scale);
    double scale() const { return scale_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void entrance();
    bool animate_;
    bool squircleIn_ = false;
    std::array<bool, 4> tilesIn_{};
    int hop_ = 0;
    double scale_ = 1;
};

// The small line drawings of the two areas, and the check mark, on a 16-unit grid over
// the rectangle's width.
QPainterPath areaGlyphPath(WelcomeArea area, const QRectF& rect);
QPainterPath checkGlyphPath(const QRectF& rect);

// A line of text whose badge draws its check once shown, after a delay.
class WelcomeCheckRow : public QWidget {
    Q_OBJECT
public:
    WelcomeCheckRow(const QString& text, const DynamicColor& tint, QWidget* parent = nullptr);
    void setShown(bool shown);
    bool isShown() const { return shown_; }
    QString text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    DynamicColor tint_;
    bool shown_ = false;
};

// A bright arc that runs once around a card's border every 8 s, from `startDelay` on, for
// 2.4 s each time; never under reduce motion. It runs only while on screen.
class OrbitBorder : public QWidget {
    Q_OBJECT
public:
    static constexpr double cycle = 8.0;
    static constexpr double turn = 2.4;
    OrbitBorder(const DynamicColor& tint, double startDelay, QWidget* parent = nullptr);
    ~OrbitBorder() override;
    bool isArcVisible() const { return visible_; }
    bool isRunning() const { return cycleTimer_ != 0 || startTimer_ != 0; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void beginTurn();
    void stop();
    DynamicColor tint_;
    double startDelay_;
    bool visible_ = false;
    double angle_ = 0;
    std::int64_t turnStartedMs_ = 0;
    platform::Scheduler::TimerId startTimer_ = 0;
    platform::Scheduler::TimerId cycleTimer_ = 0;
    platform::Scheduler::TimerId endTimer_ = 0;
    QVariantAnimation* spin_ = nullptr;
};

}  // namespace wendlow
