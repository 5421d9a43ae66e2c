#pragma once

#include "platform/Platform.h"
#include "views/menubar/TrayPager.h"
#include "views/menubar/StatusItemModel.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <optional>

namespace wendlow {

class DropdownPopup;
class MenuBarView;

// The menu-bar item: the status item in the desktop's status area, its dropdown, and the
// icon pulse shown while automations run. The app delegate owns one; start-up calls
// setupMenuBar() and the bindings updateStatusItem(), the pulse and the close. Those calls
// are virtual so a test can stand in a double that records them.
class MenuBarController : public QObject {
    Q_OBJECT
public:
    static constexpr double pulseCycle = 0.6;          // seconds
    static constexpr double pulseFrameInterval = 0.1;  // a redraw of the icon in a cycle
    // A click on the item this soon after a press outside closed the dropdown is that press.
    static constexpr double reopenGuard = 0.3;

    explicit MenuBarController(platform::Platform& platform, QObject* parent = nullptr);
    ~MenuBarController() override;

    // Shows the status item, drawn from the current values; once. The start calls it as soon
    // as what the item is drawn from exists, before anything else is made.
    void showStatusItem();
    // Shows the status item (when not yet shown) and creates the dropdown; once.
    virtual void setupMenuBar();
    // Redraws the status item from the current values; harmless to repeat.
    virtual void updateStatusItem();
    // Rebuilds the dropdown's content for the screen under the mouse (the main screen when
    // the mouse is on none) and sizes it.
    virtual void preparePopoverContent();
    // Starts a pulse cycle of the icon; ignored while a pulse is ending.
    virtual void startIconPulse();
    // Stops the pulse when the current cycle is over, or at once when none runs.
    virtual void stopIconPulseAfterCycle();
    // Ends the pulse now and redraws the status item.
    virtual void stopIconPulse();

    // The status item's action: opens the dropdown when closed, closes it when open. A click
    // just after a press outside closed it is that press's echo, unless `repeated` (the item's
    // own second click) says it is not.
    void togglePopover(Qt::MouseButton button = Qt::LeftButton, bool repeated = false);

    // The dropdown; null before setupMenuBar(). Closed with closePopover().
    QWidget* popover() const;
    // Its content; null until it is first prepared (at the first opening).
    MenuBarView* popoverView() const;
    void closePopover();
    bool isPopoverShown() const;
    bool hasStatusItem() const { return hasStatusItem_; }
    bool isPulsing() const { return pulseStartMs_.has_value(); }
    // The UUID of the screen the popover content was last prepared for.
    QString popoverScreenUUID() const { return popoverScreenUUID_; }

    // --- Sizing and placement of the dropdown ---
    // The list's height on a screen whose visible frame is `visibleHeight` high.
    static double listHeight(double visibleHeight, qint64 menuBarMaxHeight);
    // The list's height once content `fittingHeight` high overflows the screen; at least 120.
    static double shrunkListHeight(double listHeight, double fittingHeight, double visibleHeight);
    // Where the dropdown of `size` goes: under the item's rectangle when the host tells it,
    // else at the pointer; kept inside the work area. Global coordinates.
    static QPoint dropdownOrigin(std::optional<QRect> anchor, QPointF pointer, QSize size, QRectF workArea);

    // --- What the item draws ---
    QImage allSpacesStripImage() const;
    // The all-Spaces style where the host shows one square icon: the Spaces as a pager,
    // laid out for a 16 px tray and drawn sharp for hosts that show it larger.
    static TrayPager trayPager();
    static constexpr int trayPagerSide = 16;
    static constexpr double trayPagerScale = 4.0;
    QImage loadCustomStatusIcon(const QString& fileName) const;
    static QImage resizedStatusIcon(const QImage& image, double size, double scale = 2.0);
    static QImage numberBadgeImage(qint64 number, const QColor& color, double size, double scale = 2.0);
    // One badge per pair, 3 apart; a null image for no pairs.
    static QImage numberBadgesImage(const QList<std::pair<qint64, QColor>>& badges, double size, double scale = 2.0);
    static QList<platform::StatusTitleRun> coloredDisplayTitle(const QList<StatusDisplayEntry>& entries,
                                                              const QString& suffix);
    // The item's content for one choice.
    platform::StatusItemContent statusContent(const StatusItemChoice& choice) const;
    // The icon's scale and turn at `elapsed` seconds into a pulse cycle.
    static platform::StatusPulseFrame pulseFrame(double elapsed);

signals:
    // The dropdown asks to be closed once a Space has been chosen in it; the app closes it
    // on the main queue.
    void dropdownCloseRequested();
    // The footer's quit button: the app runs its normal shutdown.
    void quitRequested();

private:
    MenuBarView* makePopoverContent(std::optional<QString> filterDisplayUUID, double maxListHeight);
    void popoverClosed(bool byOutsidePress);
    void appActiveChanged(bool active);
    void keyWindowChanged(QWindow* window);
    void drawPulseFrame();
    void logTrayAvailability();

    platform::Platform& platform_;
    bool hasStatusItem_ = false;
    std::unique_ptr<DropdownPopup> popover_;
    QString popoverScreenUUID_;
    std::optional<platform::StatusImagePosition> lastImagePosition_;
    std::optional<std::int64_t> lastOutsideCloseMs_;
    bool activeWhileOpen_ = false;
    std::optional<bool> loggedTray_;
    std::optional<std::int64_t> pulseStartMs_;
    platform::Scheduler::TimerId pulseStopTimer_ = 0;
    platform::Scheduler::TimerId pulseFrameTimer_ = 0;
};

}  // namespace wendlow
