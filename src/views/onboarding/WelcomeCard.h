#pragma once

#include "views/clips/WelcomeArea.h"
#include "views/common/PaintedOnce.h"
#include "views/onboarding/WelcomePage.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace wendlow {

class LoopingVideoView;
class OrbitBorder;
class WelcomeCheckRow;

// One area's card on the welcome page: icon and name, a looping clip that zooms into the
// page's lightbox, a headline, the description, four check rows and "See all features →".
// Each part enters on the delay the page hands in.
class WelcomeCard : public QWidget {
    Q_OBJECT
public:
    static QString headline(WelcomeArea area);
    static QStringList checks(WelcomeArea area);

    WelcomeCard(WelcomeArea area, const QString& text, const WelcomePage::CardDelays& delays,
                std::function<void(const QRectF&)> onZoom, std::function<void()> onSeeAll, QWidget* parent = nullptr);
    ~WelcomeCard() override;

    WelcomeArea area() const { return area_; }
    void setText(const QString& text);
    QString text() const;
    // Starts the entrances; each part appears after its delay.
    void setShown(bool shown);
    bool isCardVisible() const { return cardVisible_; }
    QList<WelcomeCheckRow*> checkRows() const { return rows_; }
    QWidget* clipBox() const { return clipBox_; }
    LoopingVideoView* video() const { return video_; }
    QWidget* seeAllButton() const { return seeAll_; }
    OrbitBorder* orbit() const { return orbit_; }
    // Zooms from the clip box (the frame is in the page's coordinates).
    void zoom();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void after(double seconds, std::function<void()> step);

    WelcomeArea area_;
    WelcomePage::CardDelays delays_;
    std::function<void(const QRectF&)> onZoom_;
    std::function<void()> onSeeAll_;
    bool cardVisible_ = false;
    QWidget* clipBox_;
    LoopingVideoView* video_ = nullptr;
    QLabel* description_;
    QList<WelcomeCheckRow*> rows_;
    QWidget* seeAll_;
    OrbitBorder* orbit_;
    QList<std::uint64_t> timers_;
    PaintedOnce background_;
};

}  // namespace wendlow
