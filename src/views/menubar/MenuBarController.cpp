/*
 * Keeps the status item's image, title and pulse up to date and opens the dropdown from it. A
 * click leads to togglePopover, which has new content measured for the screen under the pointer,
 * places the popup and gives it the keyboard; closing comes back through popoverClosed. Item
 * updates run from the gathered choice through statusContent to setContent. The status item, focus
 * and capabilities services may be absent, and steps that need them are then skipped.
 * updateStatusItem has no effect before showStatusItem has run, and clicks open nothing before
 * setupMenuBar.
 */
#include "views/menubar/MenuBarController.h"

#include "services/core/AnalyticsManager.h"
#include "services/core/Log.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/CustomIconStore.h"
#include "services/settings/SettingsManager.h"
#include "views/common/Motion.h"
#include "views/common/PopoverPlacement.h"
#include "views/common/ScreenUnderMouse.h"
#include "views/common/SymbolImages.h"
#include "views/menubar/AllSpacesStrip.h"
#include "views/menubar/TrayPager.h"
#include "views/menubar/DropdownPopup.h"
#include "views/menubar/MenuBarView.h"

#include <QFont>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

using platform::StatusImagePosition;
using platform::StatusItemContent;
using platform::StatusTitleRun;

QString yesNo(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
QString pointText(QPointF p) { return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()); }
QString rectText(const QRect& r) {
    return QStringLiteral("(%1, %2, %3, %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
QColor qcolor(const RGBColor& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b)); }

// Takes logical sizes and allocates pixels: 54 by 16 at scale 2 gives 108 by 32. The device pixel
// ratio lets callers paint in logical units, and the fill is needed because a new QImage holds
// undefined pixels.
QImage canvas(double width, double height, double scale) {
    QImage image(int(std::ceil(width * scale)), int(std::ceil(height * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    return image;
}

// The measures follow the side s: 16 gives a corner radius of 4 and a font of lround(9.6) = 10
// pixels. The minimum of 1 matters because Qt rejects a pixel size of zero.
void drawBadge(QPainter& p, double x, double s, qint64 number, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(x, 0, s, s), 0.25 * s, 0.25 * s);
    QFont font;
    font.setBold(true);
    font.setPixelSize(std::max(1, int(std::lround(0.6 * s))));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(x, 0, s, s), Qt::AlignCenter, QString::number(number));
}

}  // namespace

MenuBarController::MenuBarController(platform::Platform& platform, QObject* parent)
    : QObject(parent), platform_(platform) {}

MenuBarController::~MenuBarController() {
    // The timer callbacks use this object, so none may fire after it is gone.
    if (pulseStopTimer_) platform_.scheduler->cancel(pulseStopTimer_);
    if (pulseFrameTimer_) platform_.scheduler->cancel(pulseFrameTimer_);
}

// ---------------------------------------------------------------------------------------
// Setting up

void MenuBarController::showStatusItem() {
    if (hasStatusItem_) return;
    // The flag comes first because updateStatusItem returns early without it; the content is then
    // set before the item is shown.
    hasStatusItem_ = true;
    if (platform::StatusItem* item = platform_.statusItem) {
        updateStatusItem();
        connect(item, &platform::StatusItem::clicked, this,
                [this](Qt::MouseButton button, bool repeated) { togglePopover(button, repeated); });
        item->show();
    }
}

void MenuBarController::setupMenuBar() {
    // An existing popup marks a finished setup; a second pass would connect the signals twice.
    if (popover_) return;
    showStatusItem();
    if (platform_.capabilities) {
        connect(platform_.capabilities, &platform::Capabilities::changed, this, &MenuBarController::logTrayAvailability);
        logTrayAvailability();
    }
    popover_ = std::make_unique<DropdownPopup>();
    connect(popover_.get(), &DropdownPopup::closed, this, &MenuBarController::popoverClosed);
    connect(popover_.get(), &DropdownPopup::escaped, this, [this] {
        // The dropdown took the keyboard from the window the user was in; Escape gives it back.
        if (platform_.focus && platform_.focus->hasRemembered()) platform_.focus->handBack();
    });
    if (platform_.focus) {
        connect(platform_.focus, &platform::Focus::appActiveChanged, this, &MenuBarController::appActiveChanged);
        connect(platform_.focus, &platform::Focus::keyWindowChanged, this, &MenuBarController::keyWindowChanged);
    }
    // Its content is made at each opening, for the screen it opens on: none is made before.
    popover_->resize(MenuBarView::dropdownWidth(), 500);
}

void MenuBarController::logTrayAvailability() {
    const bool hasTray = platform_.capabilities->hasTray();
    // The last result is kept for comparison, so a change signal that leaves the tray as it was
    // logs nothing.
    if (loggedTray_ == hasTray) return;
    if (!hasTray)
        WLOG(QStringLiteral("[Menu] No status area hosts the menu-bar item; the quick switcher and a second start "
                            "(which opens the settings window) reach everything it offers. The item appears once a "
                            "tray starts."));
    else if (loggedTray_)
        WLOG(QStringLiteral("[Menu] A status area now hosts the menu-bar item"));
    loggedTray_ = hasTray;
}

MenuBarView* MenuBarController::makePopoverContent(std::optional<QString> filterDisplayUUID, double maxListHeight) {
    auto* view = new MenuBarView(std::move(filterDisplayUUID), maxListHeight, platform_);
    connect(view, &MenuBarView::closeRequested, this, &MenuBarController::dropdownCloseRequested);
    connect(view, &MenuBarView::quitRequested, this, &MenuBarController::quitRequested);
    return view;
}

QWidget* MenuBarController::popover() const { return popover_.get(); }

MenuBarView* MenuBarController::popoverView() const {
    return popover_ ? qobject_cast<MenuBarView*>(popover_->content()) : nullptr;
}

bool MenuBarController::isPopoverShown() const { return popover_ && popover_->isVisible(); }

void MenuBarController::closePopover() {
    if (popover_) popover_->close();
}

// ---------------------------------------------------------------------------------------
// The dropdown

double MenuBarController::listHeight(double visibleHeight, qint64 menuBarMaxHeight) {
    // A visible height of 900 gives 700. A setting of 500 lowers that to 500, while 0 or less
    // means no limit from the settings.
    const double automatic = visibleHeight - 200;
    return menuBarMaxHeight <= 0 ? automatic : std::min(automatic, double(menuBarMaxHeight));
}

double MenuBarController::shrunkListHeight(double listHeight, double fittingHeight, double visibleHeight) {
    // Takes off just the excess: a list of 700 in content 950 high, with 900 visible on the
    // screen, loses 950 - 870 = 80 and becomes 620. The floor of 120 wins when the rest of the
    // content is too tall, so the result may still not fit.
    return std::max(120.0, listHeight - (fittingHeight - (visibleHeight - 30)));
}

QPoint MenuBarController::dropdownOrigin(std::optional<QRect> anchor, QPointF pointer, QSize size, QRectF workArea) {
    // Without an anchor the pointer serves as a rectangle of zero size, and the last argument
    // below drops from 2 to 0.
    const QRectF at = anchor ? QRectF(*anchor) : QRectF(pointer, QSizeF(0, 0));
    const QPointF origin = popoverPosition(at, QSizeF(size), workArea, anchor ? 2 : 0);
    return origin.toPoint();
}

// Builds and measures the content while it is hidden, so the popup has its final size before
// togglePopover works out where to put it.
void MenuBarController::preparePopoverContent() {
    const std::optional<platform::ScreenInfo> screen = screenUnderMouse(platform_);
    popoverScreenUUID_ = screen ? screen->uuid : QString();
    if (!popover_) return;
    SpaceTracker& tracker = SpaceTracker::shared();
    std::optional<QString> filter;
    if (tracker.allDisplays().size() >= 2 && screen) filter = tracker.displayUUID(*screen);
    const double visible = screen ? screen->visibleFrame.height() : 800;
    double list = listHeight(visible, SettingsManager::shared().menuBarMaxHeight());
    const int width = MenuBarView::dropdownWidth();

    MenuBarView* view = makePopoverContent(filter, list);
    // Asks the layout for its height at the fixed dropdown width, which works before the view is
    // shown.
    auto fitting = [width](MenuBarView* v) { return double(v->layout()->totalHeightForWidth(width)); };
    double height = fitting(view);
    if (height > visible - 30) {
        list = shrunkListHeight(list, height, visible);
        // The list height is a constructor argument, so a shorter list takes a new view. The first
        // one has not been handed to the popup and can be deleted at once.
        delete view;
        view = makePopoverContent(filter, list);
        height = fitting(view);
    }
    popover_->setContent(view);
    popover_->setFixedSize(width, int(std::ceil(height)));
}

void MenuBarController::togglePopover(Qt::MouseButton, bool repeated) {
    platform::StatusItem* item = platform_.statusItem;
    if (!item || !popover_) return;
    const QPointF mouse = platform_.input->mouseLocation();
    const std::optional<QRect> anchor = item->anchorGeometry();
    WLOG(QStringLiteral("[Menu] click: shown=%1, mouse=%2, anchor=%3")
             .arg(yesNo(isPopoverShown()), pointText(mouse), anchor ? rectText(*anchor) : QStringLiteral("none")));
    if (isPopoverShown()) {
        closePopover();
        return;
    }
    // On X11 the press on the item that closed the dropdown comes back as this click (from a
    // status area in another process, as its release); the item's own second press never does.
    if (!repeated && lastOutsideCloseMs_ &&
        double(platform_.scheduler->monotonicMs() - *lastOutsideCloseMs_) / 1000.0 < reopenGuard &&
        (!anchor || anchor->contains(mouse.toPoint()))) {
        // Clearing the time limits this to one click per close, so the next one opens the
        // dropdown.
        lastOutsideCloseMs_.reset();
        return;
    }
    preparePopoverContent();

    // The placement area is the visible part of the screen holding the probe point, else of the
    // one under the pointer, else this fixed rectangle.
    QRectF workArea(0, 0, 1920, 1080);
    const QPointF probe = anchor ? QPointF(anchor->center()) : mouse;
    bool found = false;
    // The full frame is tested because a panel holding the item may lie outside the visible frame,
    // while the popup is placed within the visible one.
    for (const platform::ScreenInfo& s : platform_.screens->screens())
        if (!found && s.frame.contains(probe)) {
            workArea = s.visibleFrame;
            found = true;
        }
    if (!found)
        if (const std::optional<platform::ScreenInfo> s = screenUnderMouse(platform_)) workArea = s->visibleFrame;
    popover_->move(dropdownOrigin(anchor, mouse, popover_->size(), workArea));
    // Read before showing the popup can change it. When set, the app losing activation closes the
    // dropdown.
    activeWhileOpen_ = platform_.focus && platform_.focus->isAppActive();
    popover_->show();
    popover_->raise();
    popover_->activateWindow();
    // The native window handle exists once the popup has been shown, so taking the keyboard comes
    // after show().
    if (platform_.focus && popover_->windowHandle()) platform_.focus->makeKey(popover_->windowHandle(), 0);
    if (MenuBarView* view = popoverView()) view->takeKeyboard();
    WLOG(QStringLiteral("[Menu] show: shown=%1, visible=%2, frame=%3")
             .arg(yesNo(isPopoverShown()), yesNo(popover_->isVisible()), rectText(popover_->geometry())));
    AnalyticsManager& analytics = AnalyticsManager::shared();
    if (analytics.isEnabled()) analytics.track(QStringLiteral("menu_bar_clicked"));
}

// Escape and the controller's own closing leave the recorded time alone, so they do not cause the
// next click to be swallowed.
void MenuBarController::popoverClosed(bool byOutsidePress) {
    activeWhileOpen_ = false;
    if (byOutsidePress) lastOutsideCloseMs_ = platform_.scheduler->monotonicMs();
}

void MenuBarController::keyWindowChanged(QWindow* window) {
    // Another window of ours took the keyboard (a note, the settings window opened from the
    // dropdown): the dropdown goes, as it would on a click in that window, since while it
    // shows Qt gives it every key. Qt's own pop-ups opened from it (its menus) are not windows
    // of that kind.
    if (!window || !isPopoverShown() || window == popover_->windowHandle() || window->type() == Qt::Popup) return;
    WLOG(QStringLiteral("[Menu] closed: another window of ours took the keyboard"));
    closePopover();
}

void MenuBarController::appActiveChanged(bool active) {
    if (!isPopoverShown()) return;
    if (active) {
        activeWhileOpen_ = true;
        QPointer<QWidget> window(popover_.get());
        // Posted so that raising the popup and taking the keyboard happen after the current signal
        // has been handled. By then the popup may be gone or hidden, hence the checks before it is
        // used.
        platform_.scheduler->post([this, window] {
            if (!window || window != popover_.get() || !isPopoverShown()) return;
            popover_->raise();
            const bool key = platform_.focus->makeKey(popover_->windowHandle(), 0);
            WLOG(QStringLiteral("[Menu] focus after activation: key=%1").arg(yesNo(key)));
        }, this);
        return;
    }
    // Only a dropdown that had the keyboard resigns with the app.
    if (activeWhileOpen_) closePopover();
}

// ---------------------------------------------------------------------------------------
// The status item

QImage MenuBarController::allSpacesStripImage() const {
    return AllSpacesStrip(AllSpacesStrip::gather(), *platform_.textMetrics).draw();
}

TrayPager MenuBarController::trayPager() {
    const AllSpacesStrip::Inputs in = AllSpacesStrip::gather();
    QList<TrayPager::Space> spaces;
    for (const AllSpacesStrip::Source& s : in.spaces)
        spaces.append({s.name, s.color, s.space.id == in.currentSpaceID});
    return TrayPager(spaces, trayPagerSide);
}

QImage MenuBarController::loadCustomStatusIcon(const QString& fileName) const {
    return CustomIconStore(platform_).customIconImage(fileName);
}

// Source mode copies the icon's pixels, alpha included, instead of blending them. The icon is
// stretched to the square whatever its proportions, and a null image leaves the result
// transparent.
QImage MenuBarController::resizedStatusIcon(const QImage& image, double size, double scale) {
    QImage out = canvas(size, size, scale);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRectF(0, 0, size, size), image);
    return out;
}

QImage MenuBarController::numberBadgeImage(qint64 number, const QColor& color, double size, double scale) {
    QImage out = canvas(size, size, scale);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawBadge(p, 0, size, number, color);
    return out;
}

QImage MenuBarController::numberBadgesImage(const QList<std::pair<qint64, QColor>>& badges, double size, double scale) {
    // No display's current Space is known: nothing to draw.
    if (badges.isEmpty()) return {};
    const double n = double(badges.size());
    // Three badges of 16 take 2 * 3 + 3 * 16 = 54 points, at x = 0, 19 and 38.
    QImage out = canvas((n - 1) * 3 + n * size, size, scale);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (qsizetype k = 0; k < badges.size(); ++k)
        drawBadge(p, double(k) * (size + 3), size, badges[k].first, badges[k].second);
    return out;
}

QList<StatusTitleRun> MenuBarController::coloredDisplayTitle(const QList<StatusDisplayEntry>& entries,
                                                             const QString& suffix) {
    // Two entries named Mail and Code give badge, " Mail", separator, badge, " Code", then the
    // suffix if there is one. Each badge is a run of its own, which keeps images and text in
    // order.
    QList<StatusTitleRun> title;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0) title << StatusTitleRun{statusmodel::displaySeparator, {}};
        title << StatusTitleRun{{}, numberBadgeImage(entries[i].indexOnDisplay, qcolor(entries[i].color), 14)};
        title << StatusTitleRun{QStringLiteral(" ") + entries[i].name, {}};
    }
    if (!suffix.isEmpty()) title << StatusTitleRun{suffix, {}};
    return title;
}

StatusItemContent MenuBarController::statusContent(const StatusItemChoice& c) const {
    using Image = StatusItemChoice::Image;
    StatusItemContent content;
    switch (c.image) {
    case Image::none: break;
    case Image::minimalGrid:
    case Image::spacesGrid:
        content.image = SymbolImages::templateImage(QStringLiteral("square.grid.2x2"), c.image == Image::minimalGrid ? 14 : 12,
                                                    500, 2.0);
        content.imageIsTemplate = true;
        break;
    case Image::strip: {
        // An item that shows a square icon gets the pager, which brings its own tooltip. The break
        // inside this branch leaves the switch, so the wide strip is not drawn.
        if (platform_.statusItem && platform_.statusItem->showsSquareIcon()) {
            const TrayPager pager = trayPager();
            content.image = pager.draw(trayPagerScale);
            content.toolTip = pager.toolTip();
            break;
        }
        content.image = allSpacesStripImage();
        content.imageIsTemplate = content.image.text(QStringLiteral("template")) == QStringLiteral("true");
        break;
    }
    case Image::custom: content.image = resizedStatusIcon(loadCustomStatusIcon(c.customFile), 16); break;
    case Image::symbol: content.image = SymbolImages::image(c.symbol, 12, 500, qcolor(c.color), 2.0); break;
    case Image::numberBadges: {
        QList<std::pair<qint64, QColor>> badges;
        for (const StatusDisplayEntry& e : c.entries) badges << std::pair<qint64, QColor>(e.indexOnDisplay, qcolor(e.color));
        content.image = numberBadgesImage(badges, 16);
        break;
    }
    case Image::numberBadge: content.image = numberBadgeImage(c.number, qcolor(c.color), 16); break;
    }
    // A choice without a position keeps the one last shown, or imageLeading when nothing has been
    // shown yet.
    content.imagePosition = c.position.value_or(lastImagePosition_.value_or(StatusImagePosition::imageLeading));
    if (c.titleKind == StatusItemChoice::Title::coloredDisplay)
        content.title = coloredDisplayTitle(c.entries, c.suffix);
    else if (!c.title.isEmpty())
        content.title = {StatusTitleRun{c.title, {}}};
    // Without a tooltip from the pager, the title's text serves as one. The pager's tooltip gets
    // the suffix on a line of its own.
    if (content.toolTip.isEmpty()) content.toolTip = content.plainTitle().trimmed();
    else if (!c.suffix.isEmpty()) content.toolTip += QLatin1Char('\n') + c.suffix.trimmed();
    return content;
}

void MenuBarController::updateStatusItem() {
    platform::StatusItem* item = platform_.statusItem;
    if (!item || !hasStatusItem_) return;
    const StatusItemChoice choice = statusmodel::choose(statusmodel::gather());
    const StatusItemContent content = statusContent(choice);
    lastImagePosition_ = content.imagePosition;
    item->setContent(content);
}

// ---------------------------------------------------------------------------------------
// The pulse

platform::StatusPulseFrame MenuBarController::pulseFrame(double elapsed) {
    // Rises for the first 40% of the cycle and falls for the rest: t = 0.4 gives {1.25, 0.15} and
    // t = 1 gives {1, 0}. The overshoot curve passes 1 on the way up, so both values are briefly
    // higher than at 0.4. Clamping holds times outside the cycle at its ends.
    const double t = std::clamp(elapsed / pulseCycle, 0.0, 1.0);
    static constexpr CubicBezier overshoot{0.34, 1.56, 0.64, 1.0};
    double e;  // 0 at rest, 1 at the peak
    if (t <= 0.4)
        e = overshoot.value(t / 0.4);
    else
        e = 1.0 - CubicBezier::easeOut().value((t - 0.4) / 0.6);
    return {1.0 + 0.25 * e, 0.15 * e};
}

void MenuBarController::drawPulseFrame() {
    if (!pulseStartMs_ || !platform_.statusItem) return;
    const double elapsed = double(platform_.scheduler->monotonicMs() - *pulseStartMs_) / 1000.0;
    if (elapsed >= pulseCycle) {
        // The cycle is over; the icon rests until the pulse ends.
        platform_.statusItem->setPulseFrame(platform::StatusPulseFrame{});
        // pulseStartMs_ stays set, so a later stopIconPulseAfterCycle finds no time left and ends
        // the pulse at once.
        if (pulseFrameTimer_) platform_.scheduler->cancel(pulseFrameTimer_);
        pulseFrameTimer_ = 0;
        return;
    }
    platform_.statusItem->setPulseFrame(pulseFrame(elapsed));
}

void MenuBarController::startIconPulse() {
    if (pulseStopTimer_) return;  // the pulse is ending
    // Set before the item check, so a pulse started without an item still has a time for the stop
    // to count from.
    pulseStartMs_ = platform_.scheduler->monotonicMs();
    if (!platform_.statusItem || !hasStatusItem_) return;
    // Starting again restarts the cycle; the old frame timer is cancelled so that two do not run
    // together.
    if (pulseFrameTimer_) platform_.scheduler->cancel(pulseFrameTimer_);
    pulseFrameTimer_ = platform_.scheduler->every(platform::seconds(pulseFrameInterval), [this] { drawPulseFrame(); }, this);
    drawPulseFrame();
}

void MenuBarController::stopIconPulseAfterCycle() {
    if (!pulseStartMs_) return stopIconPulse();
    // With 0.3 s gone, the stop is due in pulseCycle - 0.3 s. Until it fires, pulseStopTimer_
    // makes startIconPulse return and keeps a second call here from adding a timer.
    const double remaining = pulseCycle - double(platform_.scheduler->monotonicMs() - *pulseStartMs_) / 1000.0;
    if (!(remaining > 0)) return stopIconPulse();
    if (pulseStopTimer_) return;
    pulseStopTimer_ = platform_.scheduler->after(platform::seconds(remaining), [this] { stopIconPulse(); }, this);
}

// Runs directly or as the stop timer's callback. Clearing both ids lets a new pulse start. The
// item is given no frame at all here, where drawPulseFrame gives it a resting one, and then its
// regular content is set again.
void MenuBarController::stopIconPulse() {
    if (pulseStopTimer_) platform_.scheduler->cancel(pulseStopTimer_);
    if (pulseFrameTimer_) platform_.scheduler->cancel(pulseFrameTimer_);
    pulseStopTimer_ = 0;
    pulseFrameTimer_ = 0;
    pulseStartMs_.reset();
    if (platform_.statusItem && hasStatusItem_) platform_.statusItem->setPulseFrame(std::nullopt);
    updateStatusItem();
}

}  // namespace wendlow

#include "moc_MenuBarController.cpp"
