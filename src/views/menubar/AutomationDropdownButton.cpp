/*
 * Draws a small play button and, on a click, builds a new menu from the stored groups. Each row's
 * callbacks lead back here, either to run its group for the current Space or to show its
 * description on a separate panel. The button owns that panel, at most one at a time, and removes
 * it when the menu hides or the button is destroyed. The menu deletes itself on closing, so it is
 * held only through guarded pointers.
 */
#include "views/menubar/AutomationDropdownButton.h"

#include "platform/SystemFont.h"

#include "services/automations/AutomationRunner.h"
#include "views/common/Panel.h"
#include "views/common/SymbolImages.h"
#include "views/menubar/AutomationGroupMenuItemView.h"
#include "views/settings/SettingsWindowController.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>

namespace wendlow {

const QString AutomationDropdownButton::addEditTitle = QStringLiteral("Add/Edit Automation\u2026");

AutomationDropdownButton::AutomationDropdownButton(const QList<AutomationGroupRow>& groups, qint64 spaceID,
                                                   qint64 spaceIndex, const QColor& foreground,
                                                   const QColor& background, bool dark, platform::Platform& platform,
                                                   QWidget* parent)
    : QToolButton(parent),
      groups_(groups),
      spaceID_(spaceID),
      spaceIndex_(spaceIndex),
      foreground_(foreground),
      background_(background),
      dark_(dark),
      platform_(platform) {
    setFixedSize(24, 24);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Automations"));
    setToolTip(QStringLiteral("Run or inspect this space's automations"));
    connect(this, &QToolButton::clicked, this, &AutomationDropdownButton::popupMenu);
}

// Defined here because destroying the panel's unique_ptr needs the full Panel type, which the
// header only declares.
AutomationDropdownButton::~AutomationDropdownButton() { hideInfoPanel(); }

void AutomationDropdownButton::update(const QList<AutomationGroupRow>& groups, qint64 spaceID, qint64 spaceIndex) {
    groups_ = groups;
    spaceID_ = spaceID;
    spaceIndex_ = spaceIndex;
    // The three-argument update() hides QWidget's own, so the repaint must name the base class.
    QWidget::update();
}

QMenu* AutomationDropdownButton::buildMenu() {
    auto* menu = new QMenu(this);
    // Closing deletes the menu, and currentMenu_ then turns null by itself.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QMenu> weakMenu(menu);
    QPointer<AutomationDropdownButton> self(this);
    for (const AutomationGroupRow& group : groups_) {
        auto* row = new AutomationGroupMenuItemView(group, dark_, platform_);
        // The group name is fixed when the menu is built, but the Space is read at the click, so
        // an update() while the menu is open takes effect. The menu pointer is checked after the
        // run because the menu may be gone by then.
        row->onRun = [self, weakMenu, name = group.name] {
            if (!self) return;
            AutomationRunner::shared().runGroup(name, self->spaceID_);
            if (weakMenu) weakMenu->close();
        };
        row->onInfo = [self, name = group.name, description = group.description](const QRect& rect) {
            if (self) self->showInfoPanel(name, description, rect);
        };
        auto* action = new QWidgetAction(menu);
        // The action takes ownership of the row, so the row goes away with the menu.
        action->setDefaultWidget(row);
        menu->addAction(action);
    }
    menu->addSeparator();
    QAction* add = menu->addAction(addEditTitle);
    const QImage plus = SymbolImages::image(QStringLiteral("plus"), 14, 400, menu->palette().color(QPalette::WindowText), 2.0);
    if (!plus.isNull()) add->setIcon(QIcon(QPixmap::fromImage(plus)));
    connect(add, &QAction::triggered, this, &AutomationDropdownButton::newAutomationTapped);
    // Keeps a description from staying on screen after its menu.
    connect(menu, &QMenu::aboutToHide, this, &AutomationDropdownButton::hideInfoPanel);
    currentMenu_ = menu;
    return menu;
}

void AutomationDropdownButton::popupMenu() {
    QMenu* menu = buildMenu();
    menu->popup(mapToGlobal(QPoint(0, height() + 2)));
}

void AutomationDropdownButton::newAutomationTapped() {
    // Tolerates a call with no menu open, as the pointer is then null.
    if (currentMenu_) currentMenu_->close();
    SettingsWindowController::shared().show(SettingsSection::Automations, std::nullopt, std::nullopt, spaceID_,
                                            spaceIndex_, std::nullopt);
}

QWidget* AutomationDropdownButton::infoPanel() const { return infoPanel_.get(); }

// Takes the panel off screen before deleting it, and clears the name so that the next press for
// that group shows it again. Does nothing when no panel exists.
void AutomationDropdownButton::hideInfoPanel() {
    if (infoPanel_) infoPanel_->orderOut();
    infoPanel_.reset();
    infoPanelGroupName_.reset();
}

QPoint AutomationDropdownButton::infoPanelOrigin(const QRect& infoButton, const QRect& anchor, const QSize& size,
                                                 std::optional<QRect> visibleFrame) {
    // For an info button at x 100 and 26 wide, a panel of 280 starts at 100 + 13 - 140 = -27; a
    // visible frame starting at 0 moves it to 8.
    double x = infoButton.x() + infoButton.width() / 2.0 - size.width() / 2.0;
    double y = anchor.top() - 6 - size.height();
    if (visibleFrame) {
        // QRect::right() and bottom() lie one short of left + width and top + height; QRectF gives
        // the true edges.
        const QRectF f(*visibleFrame);
        // The bounds nearest the screen's top and right win when both cannot be met.
        x = std::min(std::max(x, f.left() + 8), f.right() - size.width() - 8);
        y = std::max(std::min(y, f.bottom() - size.height() - 8), f.top() + 8);
    }
    return QPoint(int(std::round(x)), int(std::round(y)));
}

void AutomationDropdownButton::showInfoPanel(const QString& group, const QString& description,
                                             const QRect& infoButtonOnScreen) {
    // An empty description leaves a panel that is already open as it is.
    if (description.isEmpty()) return;
    if (infoPanelGroupName_) {
        // Compared before hiding, because hideInfoPanel() clears the name. The same group ends
        // here; another group goes on to get its own panel.
        const bool same = *infoPanelGroupName_ == group;
        hideInfoPanel();
        if (same) return;
    }
    PanelStyle style;
    style.kind = platform::SurfaceKind::Tooltip;
    // One level above the popup menu level when the button itself sits in a popup window,
    // otherwise one above the status level.
    style.level = (window() && window()->windowType() == Qt::Popup ? platform::WindowLevel::PopUpMenu
                                                                   : platform::WindowLevel::Status) + 1;
    style.takesFocus = false;
    style.shapeCornerRadius = 12;
    infoPanel_ = std::make_unique<Panel>(platform_, style);
    infoPanel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(infoPanel_.get());
    layout->setContentsMargins(12, 10, 12, 10);
    auto* label = new QLabel(description);
    label->setWordWrap(true);
    // The panel's 280 less the two side margins of 12. The fixed width settles how the text wraps,
    // and so its height.
    label->setFixedWidth(256);
    QFont f = label->font();
    platform::setLayoutPointSize(f, 12);
    label->setFont(f);
    layout->addWidget(label);
    infoPanel_->setFixedWidth(280);
    // Must come before the move, since the panel's height decides how far above the button it
    // starts.
    infoPanel_->adjustSize();
    const QRect anchor(mapToGlobal(QPoint(0, 0)), size());
    // Stays empty when no screen contains the button's centre; the panel is then placed without
    // being kept inside any frame.
    std::optional<QRect> frame;
    for (const platform::ScreenInfo& s : platform_.screens->screens())
        if (s.frame.contains(anchor.center())) frame = s.visibleFrame.toRect();
    infoPanel_->move(infoPanelOrigin(infoButtonOnScreen, anchor, infoPanel_->size(), frame));
    infoPanel_->orderFrontRegardless();
    infoPanelGroupName_ = group;
}

// Paints everything itself and does not call QToolButton's painting, so the style's hover and
// pressed looks do not appear.
void AutomationDropdownButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(background_);
    p.drawRoundedRect(QRectF(rect()), 5, 5);
    SymbolImages::draw(p, QRectF(rect()), QStringLiteral("play.fill"), 10, 500, foreground_);
}

}  // namespace wendlow

#include "moc_AutomationDropdownButton.cpp"
