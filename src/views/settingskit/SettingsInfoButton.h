#pragma once

#include "platform/Platform.h"
#include "views/common/AccessibleControls.h"
#include "views/common/Popover.h"

#include <QPointer>
#include <QWidget>

namespace wendlow {



// The small "i" beside a row's label. Hovering shows its text in a popover after a quarter
// of a second; a click pins it open (it then stays when the pointer leaves) and a second
// click closes it. Closing the popover otherwise (a click elsewhere, Escape) unpins it.
class SettingsInfoButton : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    static constexpr int hoverDelayMs = 250;
    static constexpr int popoverWidth = 260;

    explicit SettingsInfoButton(const QString& text, QWidget* parent = nullptr);
    ~SettingsInfoButton() override;

    // A button to assistive tools: its press shows (and pins) the explanation.
    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString&) override { clicked(); }

    QString text() const { return text_; }
    bool isShown() const { return shown_; }
    bool isPinned() const { return pinned_; }
    bool isHovering() const { return hovering_; }
    // The popover while it exists (made the first time it shows).
    Popover* popover() const { return popover_; }

    // What the pointer and the mouse do (the events call these).
    void pointerEntered();
    void pointerLeft();
    void clicked();
    // The popover closed by itself (a click elsewhere, Escape).
    void popoverClosed();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setShown(bool shown);

    QString text_;
    bool shown_ = false;
    bool pinned_ = false;
    bool hovering_ = false;
    bool closingPopover_ = false;
    QPointer<Popover> popover_;
};

}  // namespace wendlow
