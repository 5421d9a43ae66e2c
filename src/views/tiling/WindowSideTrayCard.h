#pragma once

#include "platform/Platform.h"
#include "services/layoutmodel/TileWindow.h"
#include "views/common/AccessibleControls.h"

#include <QImage>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QPointer>
#include <QTransform>
#include <QWidget>

class QToolButton;

namespace wendlow {

// One window of the side tray: its picture on a plate turned slightly away at rest and flat
// while hovered or dragged, the title and usage lines below, and a close button. Resting on
// it shows the enlarged preview after 0.18 s; dragging it places the window on the grid.
// Reached by the keyboard, a number key places its window in that cell as a hovered card's
// does, and Space or Return in the first cell; assistive tools see a list item named by its
// window's title and app, selected while it has the focus, whose press action places it.
class WindowSideTrayCard : public QWidget, public AccessibleControl {
    Q_OBJECT
    Q_PROPERTY(double tilt READ tilt WRITE setTilt)
    Q_PROPERTY(double highlight READ highlight WRITE setHighlight)
public:
    WindowSideTrayCard(platform::Platform& platform, const TileWindow& record, const QImage& image, bool showAppName,
                       QWidget* parent = nullptr);
    ~WindowSideTrayCard() override;

    const TileWindow& record() const { return record_; }
    bool hovered() const { return hovered_; }
    bool dragging() const { return dragging_; }
    bool closeEnabled() const;
    // 1 at rest (turned away), 0 flat.
    double tilt() const { return tilt_; }
    void setTilt(double tilt);
    // The plate's transform for a tilt, about the plate's centre.
    static QTransform plateTransform(const QRectF& plate, double tilt);
    // 0 the resting look (thin white border, dark close button), 1 the hovered look (accent
    // border, red close button); in between while the looks cross-fade.
    double highlight() const { return highlight_; }
    void setHighlight(double highlight);
    // The plate's border and the close button's ground at a highlight.
    static QColor borderColour(double highlight, const QColor& accent);
    static double borderWidth(double highlight) { return 1 + highlight; }
    static QColor closeGround(double highlight);
    // The tilt or the look is still on its way.
    bool animating() const {
        const auto running = [](const QPointer<QPropertyAnimation>& a) {
            return a && a->state() == QAbstractAnimation::Running;
        };
        return running(tiltAnimation_) || running(highlightAnimation_);
    }
    // Applies the look of the current state; `animated` springs the tilt.
    void updateAppearance(bool animated);
    QRectF plateRect() const;
    // The text band under the picture: 68 points with usage tracking, else 34.
    static double textBand();

    void closeClicked();
    // Places the card's window in the open grid's cell `index`, as the number keys do.
    void placeInCell(int index);

    QAccessible::Role accessibleRole() const override { return QAccessible::ListItem; }
    QAccessible::State accessibleState() const override { return selectableState(hasFocus()); }
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString&) override { placeInCell(0); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void startDrag();
    void cancelHoverTask();
    bool reduceMotion() const;

    platform::Platform& platform_;
    TileWindow record_;
    QImage image_;
    bool showAppName_ = false;
    bool hovered_ = false;
    bool dragging_ = false;
    double tilt_ = 1;
    double highlight_ = 0;
    QPointer<QPropertyAnimation> tiltAnimation_;
    QPointer<QPropertyAnimation> highlightAnimation_;
    // The picture fitted to the plate at the screen's pixel density, made once per size.
    QPixmap plateImage_;
    QPoint pressAt_;
    bool pressed_ = false;
    platform::Scheduler::TimerId hoverTask_ = 0;
    QToolButton* closeButton_ = nullptr;
};

}  // namespace wendlow
