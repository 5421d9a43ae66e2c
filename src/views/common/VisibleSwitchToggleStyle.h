#pragma once

#include "views/common/AccessibleControls.h"

#include <QColor>
#include <QRectF>
#include <QVariantAnimation>
#include <QWidget>

namespace wendlow {

// A settings row's Boolean toggle: its label, then a drawn switch (a 38 × 22 capsule track
// with an 18 × 18 white knob 8 points left or right of the centre). A click on the switch
// flips the value; the label is not a click target. The change animates ease-in-out over
// 0.15 s, or jumps when the user asked for reduced motion. To the keyboard and assistive
// tools it is a check box: Tab reaches it, Space toggles it, and a ring shows keyboard focus.
class VisibleSwitchToggleStyle : public QWidget, public AccessibleControl {
    Q_OBJECT
    Q_PROPERTY(bool isOn READ isOn WRITE setOn NOTIFY toggled)
public:
    static constexpr double trackWidth = 38;
    static constexpr double trackHeight = 22;
    static constexpr double knobDiameter = 18;
    static constexpr double knobTravel = 8;
    static constexpr int animationMs = 150;

    explicit VisibleSwitchToggleStyle(const QString& label = {}, QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);
    QString label() const { return label_; }
    void setLabel(const QString& label);

    // Where the switch is drawn, in the widget's coordinates.
    QRectF switchRect() const;
    // The knob's centre relative to the track's centre, from -8 (off) to 8 (on).
    double knobOffset() const;
    // The track fill as drawn now (between the off and the on colour while animating).
    QColor trackColor() const;
    bool isAnimating() const { return animation_.state() == QAbstractAnimation::Running; }

    QSize sizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }
    QAccessible::State accessibleState() const override;
    QString accessibleText() const override { return label_; }
    QStringList accessibleActions() const override;
    void doAccessibleAction(const QString& action) override;

signals:
    void toggled(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString label_;
    bool on_ = false;
    bool pressedOnSwitch_ = false;
    double progress_ = 0;  // 0 off, 1 on
    QVariantAnimation animation_;
};

}  // namespace wendlow
