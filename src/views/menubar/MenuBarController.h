#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QWidget>

#include <memory>
#include <optional>

namespace wendlow {

// The menu-bar item: its status item and dropdown popover, and the icon pulse shown while
// automations run. The app delegate owns one and forwards its menu-bar operations here.
// This holds what start-up and the bindings call; the drawing comes with the menu bar itself.
// Those calls are virtual so a test can stand in a double that records them.
class MenuBarController : public QObject {
    Q_OBJECT
public:
    static constexpr double pulseCycle = 0.6;  // seconds

    explicit MenuBarController(platform::Platform& platform, QObject* parent = nullptr);
    ~MenuBarController() override;

    // Creates the status item and the dropdown popover; once.
    virtual void setupMenuBar();
    // Redraws the status item from the current values; harmless to repeat.
    virtual void updateStatusItem();
    // Rebuilds the popover's content for the screen under the mouse (the main screen when
    // the mouse is on none).
    virtual void preparePopoverContent();
    // Starts a pulse cycle of the icon; ignored while a pulse is ending.
    virtual void startIconPulse();
    // Stops the pulse when the current cycle is over, or at once when none runs.
    virtual void stopIconPulseAfterCycle();
    // Ends the pulse now and redraws the status item.
    virtual void stopIconPulse();

    // The dropdown popover; null before setupMenuBar(). Closed with closePopover().
    QWidget* popover() const { return popover_.get(); }
    void closePopover();
    bool hasStatusItem() const { return hasStatusItem_; }
    bool isPulsing() const { return pulseStartMs_.has_value(); }
    // The UUID of the screen the popover content was last prepared for.
    QString popoverScreenUUID() const { return popoverScreenUUID_; }

signals:
    // The dropdown asks to be closed once a Space has been chosen in it; the app closes it
    // on the main queue.
    void dropdownCloseRequested();

private:
    platform::Platform& platform_;
    bool hasStatusItem_ = false;
    std::unique_ptr<QWidget> popover_;
    QString popoverScreenUUID_;
    std::optional<std::int64_t> pulseStartMs_;
    platform::Scheduler::TimerId pulseStopTimer_ = 0;
};

}  // namespace wendlow
