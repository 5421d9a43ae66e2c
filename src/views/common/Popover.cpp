/*
 * Shows a content widget in a rounded panel beside an anchor, in one of two modes fixed when it is
 * made: a panel that takes the keyboard, or one more popup in the chain of a popup already open.
 * showFor sizes the panel, works out its place from the anchor's screen and only then shows it.
 * Loss of the keyboard, Escape and, when chained, a press outside lead to orderOut, and the hide
 * event then emits closed. A chained popover also passes the outside press to the popup beneath
 * it.
 */
#include "views/common/Popover.h"

#include "platform/Platform.h"
#include "services/core/AppearanceManager.h"
#include "views/common/PopoverPlacement.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace wendlow {

namespace {

constexpr int kPadding = 8;
constexpr double kCornerRadius = 10;

// The screen holding the anchor's centre, else the first screen; none without screens.
std::optional<platform::ScreenInfo> screenFor(const QRect& anchor) {
    // A platform without a screens service counts as having no screen, a case positionFor handles.
    if (!platform::Platform::hasCurrent() || !platform::Platform::current().screens) return std::nullopt;
    const QList<platform::ScreenInfo> screens = platform::Platform::current().screens->screens();
    for (const platform::ScreenInfo& s : screens)
        if (s.contains(QRectF(anchor).center())) return s;
    if (screens.isEmpty()) return std::nullopt;
    return screens.first();
}

PanelStyle popoverStyle(bool chained) {
    PanelStyle style{platform::SurfaceKind::Panel, platform::WindowLevel::PopUpMenu, true, false};
    if (chained) {
        style.kind = platform::SurfaceKind::Menu;
        // One level above pop-up menus, so the chained popover does not share a level with the
        // menu it was opened from.
        style.level = platform::WindowLevel::PopUpMenu + 1;
        style.outsideWindowManager = true;
    }
    return style;
}

}  // namespace

// The active popup is looked up before the base class is built, because the answer decides the
// style that Panel is constructed with. Later popups do not change the mode.
Popover::Popover(QWidget* content, QWidget* parent)
    : Popover(content, QApplication::activePopupWidget() != nullptr, parent) {}

Popover::Popover(QWidget* content, bool chained, QWidget* parent)
    : Panel(popoverStyle(chained), parent), content_(content), chained_(chained) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    // The layout makes the content a child of the popover, so it is deleted along with it.
    layout->addWidget(content);
    connect(this, &Panel::resignedKey, this, &Popover::orderOut);
}

QPoint Popover::positionFor(const QRect& anchor) const {
    // Uses the size hint and not the current size, so the position can be asked for before the
    // popover was ever shown.
    const QSize size = sizeHint().expandedTo(minimumSizeHint());
    const std::optional<platform::ScreenInfo> screen = screenFor(anchor);
    QRectF area = screen ? screen->visibleFrame : QRectF();
    // Without a work area, the anchor widened by 100000 on each side stands in for one: there is
    // room below, and the clamp changes nothing for a popup of ordinary size.
    if (area.isEmpty()) area = QRectF(anchor).adjusted(-100000, -100000, 100000, 100000);
    const QPoint position = popoverPosition(QRectF(anchor), QSizeF(size), area).toPoint();
    return screen ? keptInsideInDevicePixels(position, size, area, screen->scale) : position;
}

void Popover::showFor(const QRect& anchor, quint32 timestamp) {
    // Size and position are set before the window is shown, so it does not appear elsewhere first
    // and then jump.
    adjustSize();
    move(positionFor(anchor));
    // In a menu's chain the keys come to the last menu shown; the first menu keeps the grab.
    if (chained_)
        orderFrontRegardless();
    else
        makeKey(timestamp);
}

void Popover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = platform::Platform::hasCurrent() && isDarkAppearance();
    QPainterPath path;
    // A 1px pen is centred on its path. Half a pixel of inset puts the whole line on the outermost
    // pixels, and the radius shrinks by the same half, from 10 to 9.5, to stay concentric with the
    // mask.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5, kCornerRadius - 0.5);
    painter.fillPath(path, dark ? QColor(40, 40, 44) : QColor(250, 250, 252));
    QColor border = dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    border.setAlphaF(0.12f);
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
}

void Popover::resizeEvent(QResizeEvent* event) {
    Panel::resizeEvent(event);
    // A mask rounds the corners with or without a compositor (no translucent pixels needed).
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void Popover::hideEvent(QHideEvent* event) {
    Panel::hideEvent(event);
    // Emitted from the hide event and not beside orderOut, so listeners hear of it whichever call
    // hid the popover.
    emit closed();
}

void Popover::mousePressEvent(QMouseEvent* event) {
    // A popup is also sent presses that fall outside it, with a position beyond its own rectangle;
    // that is how an outside press is told apart.
    if (!chained_ || rect().contains(event->position().toPoint())) {
        Panel::mousePressEvent(event);
        return;
    }
    event->accept();
    // Must come before the lookup below: while this popover shows, it is itself the active popup,
    // and the press would come back to it.
    orderOut();
    // The menu below takes the press as its own, at once: the release that follows is
    // delivered to whatever took the press.
    QWidget* below = QApplication::activePopupWidget();
    QWindow* window = below ? below->windowHandle() : nullptr;
    if (!window) return;
    // The event goes to the window and not to a widget, so local and scene position are the same
    // point in that window's coordinates, and Qt finds the widget under it.
    const QPointF local = window->mapFromGlobal(event->globalPosition());
    QMouseEvent press(QEvent::MouseButtonPress, local, local, event->globalPosition(), event->button(),
                      event->buttons(), event->modifiers(), event->pointingDevice());
    // Keeps the time of the user's real click on the forwarded press.
    press.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(window, &press);
}

void Popover::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        orderOut();
        return;
    }
    Panel::keyPressEvent(event);
}

}  // namespace wendlow

#include "moc_Popover.cpp"
