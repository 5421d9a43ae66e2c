/*
 * Shows a Space's layout beside a split button that arranges its windows, with popovers for
 * choosing the layout or arranging once with another. Clicks that arrange or open the settings
 * first close the surrounding dropdown and run their work after a delay; choosing the Space's
 * layout takes effect at once. The two popovers live in QPointer members handled by shared open
 * and close helpers. Manager and tracker signals lead to refresh, while the layout diagram is read
 * from the manager at paint time, so no copy of the grid is kept here.
 */
#include "views/windowsettings/WindowTilingMenu.h"

#include "platform/Platform.h"
#include "services/core/AppColors.h"
#include "services/core/SpaceTracker.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "views/common/Popover.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/settingskit/SettingsWindowOpener.h"
#include "views/windowsettings/TileDiagram.h"
#include "views/windowsettings/WindowTilingMenuParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace wendlow {

// Static, so the delayed action in smartArrange can use it without holding the menu.
const QString WindowTilingMenu::desktopSpaceMessage =
    QStringLiteral("Switch to a desktop Space to arrange its windows.");

using namespace tilingmenu;

WindowTilingMenu::WindowTilingMenu(std::optional<QString> displayUUID, std::function<void()> closeDropdown,
                                   QWidget* parent)
    : QWidget(parent), displayUUID_(std::move(displayUUID)), closeDropdown_(std::move(closeDropdown))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto* layoutButton = new PaintedButton(this);
    layoutButton->setFixedSize(51, 30);
    // The captured menu outlives this child button, so calling shownGrid on each paint is possible
    // and the diagram follows the manager. Across the width of 51, the diagram takes 0 to 34 and
    // the chevron 37 to 45; half of each height is subtracted from the centre to align them
    // vertically.
    layoutButton->painter = [this](QPainter& p, const QRectF& r, const PaintedButton&) {
        TileDiagram::paint(p, QRectF(r.left(), r.center().y() - 10.5, 34, 21), shownGrid().cells, false,
                           controlTint());
        SymbolImages::draw(p, QRectF(r.left() + 37, r.center().y() - 4, 8, 8), QStringLiteral("chevron.down"), 8, 600,
                           secondaryColor());
    };
    connect(layoutButton, &QAbstractButton::clicked, this, &WindowTilingMenu::toggleGridPicker);
    layoutButton_ = layoutButton;

    auto* split = new QHBoxLayout;
    split->setSpacing(1);
    auto* smart = new PaintedButton(this);
    smart->setMinimumHeight(30);
    smart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    smart->setToolTip(QStringLiteral("Arrange recently used windows with this Space’s layout"));
    smart->setAccessibleName(QStringLiteral("Smart arrange windows on this Space"));
    smart->painter = [](QPainter& p, const QRectF& r, const PaintedButton& b) {
        paintHalfCapsule(p, r, controlTint(), 7, true, b);
        QFont font = uiFont(11, QFont::DemiBold);
        const QString text = QStringLiteral("Smart arrange");
        const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
        // Centres symbol and text as one block, where 15 is the 12 wide symbol plus a gap of 3.
        // With a text width of 75 and a centre at 100, the block is 90 wide: the symbol starts at
        // 55 and the text at 70.
        const double x = r.center().x() - (textWidth + 15) / 2;
        SymbolImages::draw(p, QRectF(x, r.center().y() - 6, 12, 12), QStringLiteral("sparkles"), 11, 600, Qt::white);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(x + 15, r.top(), textWidth + 2, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    };
    connect(smart, &QAbstractButton::clicked, this, &WindowTilingMenu::smartArrange);
    smartButton_ = smart;

    auto* once = new PaintedButton(this);
    once->setFixedSize(24, 30);
    once->setToolTip(QStringLiteral("Arrange once with another layout"));
    once->setAccessibleName(QStringLiteral("Choose a layout to arrange with once"));
    once->painter = [](QPainter& p, const QRectF& r, const PaintedButton& b) {
        paintHalfCapsule(p, r, controlTint(), 7, false, b);
        SymbolImages::draw(p, QRectF(r.center().x() - 5, r.center().y() - 5, 10, 10), QStringLiteral("chevron.down"), 9,
                           700, Qt::white);
    };
    connect(once, &QAbstractButton::clicked, this, &WindowTilingMenu::toggleArrangeMenu);
    onceButton_ = once;

    split->addWidget(smart, 1);
    split->addWidget(once);
    row->addWidget(layoutButton);
    row->addLayout(split, 1);

    WindowTilingManager& manager = WindowTilingManager::shared();
    connect(&manager, &WindowTilingManager::busyChanged, this, &WindowTilingMenu::refresh);
    connect(&manager, &WindowTilingManager::preferredLayoutIDChanged, this, &WindowTilingMenu::refresh);
    connect(&manager, &WindowTilingManager::gridMirroredChanged, this, &WindowTilingMenu::refresh);
    connect(&manager, &WindowTilingManager::lastGridBySpaceChanged, this, &WindowTilingMenu::refresh);
    SpaceTracker& tracker = SpaceTracker::shared();
    connect(&tracker, &SpaceTracker::allSpacesChanged, this, &WindowTilingMenu::refresh);
    connect(&tracker, &SpaceTracker::currentSpaceIDChanged, this, &WindowTilingMenu::refresh);
    refresh();
}

// The popovers are created without this menu as parent, so they would not be deleted with it as
// child widgets are. The QPointers are null if a popover is already gone.
WindowTilingMenu::~WindowTilingMenu()
{
    if (gridPicker_)
        gridPicker_->deleteLater();
    if (arrangeMenu_)
        arrangeMenu_->deleteLater();
}

// The grid of the display's current Space, flipped if that Space's grid is mirrored, or the
// manager's current layout when no Space is found. The diagram, the tooltip and the picker all use
// this, so they agree on what is shown.
WindowGridLayout WindowTilingMenu::shownGrid() const
{
    WindowTilingManager& manager = WindowTilingManager::shared();
    if (const auto space = manager.currentSpace(displayUUID_)) {
        const auto [layout, mirrored] = manager.spaceGrid(*space);
        return mirrored ? layout.mirrored() : layout;
    }
    return manager.currentLayout();
}

void WindowTilingMenu::refresh()
{
    const bool busy = WindowTilingManager::shared().busy();
    // All three buttons are locked while the manager is busy, so no second arrangement can be
    // started from here. busyChanged brings the call that unlocks them.
    for (QAbstractButton* button : {layoutButton_, smartButton_, onceButton_})
        button->setEnabled(!busy);
    const QString title = shownGrid().title;
    layoutButton_->setToolTip(QStringLiteral("Layout for this Space: ") + title);
    layoutButton_->setAccessibleName(QStringLiteral("Layout for this Space, currently ") + title);
    update();
}

QRect WindowTilingMenu::globalBounds(QWidget* widget) const
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Shows content in a new popover and records it in slot. The closed handler keeps a reference to
// slot, so the caller must pass a member of this menu, not a local variable. Using this menu as
// the connection's context ends the connection along with the menu.
void WindowTilingMenu::openPopover(QPointer<Popover>& slot, QWidget* content, QWidget* anchor)
{
    auto* popover = new Popover(content);
    slot = popover;
    connect(popover, &Popover::closed, this, [&slot, popover] {
        // By the time an old popover reports that it closed, the slot may already hold a newer
        // one, which must not be cleared.
        if (slot == popover)
            slot = nullptr;
        popover->deleteLater();
    });
    popover->showFor(globalBounds(anchor));
}

void WindowTilingMenu::closePopover(QPointer<Popover>& slot)
{
    if (Popover* popover = slot) {
        // The slot is emptied first, so the toggles see the popover as closed even if orderOut
        // causes the closed signal. The handler may then also call deleteLater, which has no
        // further effect on an object already scheduled. Deletion is deferred because the click
        // that led here can come from a widget inside the popover.
        slot = nullptr;
        popover->orderOut();
        popover->deleteLater();
    }
}

void WindowTilingMenu::toggleGridPicker()
{
    if (gridPicker_)
        closeGridPicker();
    else
        openPopover(gridPicker_, buildGridPicker(), layoutButton_);
}

void WindowTilingMenu::closeGridPicker()
{
    closePopover(gridPicker_);
}

void WindowTilingMenu::toggleArrangeMenu()
{
    // Reset on each toggle, so the menu opens with the short list even if all layouts were showing
    // last time.
    showingAllLayouts_ = false;
    if (arrangeMenu_)
        closeArrangeMenu();
    else
        openPopover(arrangeMenu_, buildArrangeContent(), onceButton_);
}

void WindowTilingMenu::closeArrangeMenu()
{
    closePopover(arrangeMenu_);
}

void WindowTilingMenu::showAllLayouts()
{
    // Must be set before the rebuild, since buildArrangeContent chooses its form by this flag.
    showingAllLayouts_ = true;
    rebuildArrangeContent();
}

// Swaps what the open arrange popover shows without closing it. The outer content widget stays,
// and the newly built one is placed in its layout in place of the old form.
void WindowTilingMenu::rebuildArrangeContent()
{
    if (!arrangeMenu_)
        return;
    QWidget* old = arrangeMenu_->content();
    QWidget* fresh = buildArrangeContent();
    // The popover keeps its one content widget; the form inside it is replaced.
    if (old && old->layout()) {
        QLayoutItem* item;
        // takeAt hands over the layout item but not its widget, so the two are released
        // separately. The widget waits for the event loop because the clicked button that started
        // the rebuild is inside it.
        while ((item = old->layout()->takeAt(0))) {
            if (item->widget())
                item->widget()->deleteLater();
            delete item;
        }
        old->layout()->addWidget(fresh);
        // The content is resized before the popover around it, so that the popover can measure the
        // new size: the form goes from 280 to 420 wide.
        old->adjustSize();
        arrangeMenu_->adjustSize();
    }
}

void WindowTilingMenu::chooseLayout(const WindowGridLayout& layout)
{
    // Stored for the Space and kept, unlike arrangeOnce, which only arranges. No window is
    // arranged by this method.
    WindowTilingManager::shared().setSpaceGrid(layout, displayUUID_);
    closeGridPicker();
    refresh();
}

// Closes the dropdown, then runs action after the delay. The scheduled lambda holds the manager, a
// copy of the display id and the action, but not this menu, which may be gone by then. Actions
// passed in should likewise capture values and not the menu.
void WindowTilingMenu::closeDropdownThen(std::function<void(WindowTilingManager&, std::optional<QString>)> action)
{
    if (closeDropdown_)
        closeDropdown_();
    WindowTilingManager* manager = &WindowTilingManager::shared();
    const std::optional<QString> display = displayUUID_;
    platform::Platform::current().scheduler->after(platform::seconds(actionDelay),
                                                   [manager, display, action] { action(*manager, display); });
}

void WindowTilingMenu::editLayouts()
{
    closeGridPicker();
    if (closeDropdown_)
        closeDropdown_();
    // Captures nothing, for the same reason as in closeDropdownThen: the settings open after the
    // delay whether or not the menu still exists.
    platform::Platform::current().scheduler->after(platform::seconds(actionDelay), [] {
        SettingsWindowOpener::show(SettingsSection::Windows, std::nullopt, WindowSettingsPage::Layouts,
                                   std::nullopt, 0, std::nullopt);
    });
}

void WindowTilingMenu::smartArrange()
{
    closeDropdownThen([](WindowTilingManager& manager, std::optional<QString> display) {
        // The Space is looked up when the action runs, not at the click, so a switch during the
        // delay is respected. With no Space, or a fullscreen one, a message is set instead of
        // arranging.
        const auto space = manager.currentSpace(display);
        if (!space || space->isFullscreen) {
            // Applies to the next message, so it has to come before setMessage.
            manager.setNextMessageLifetime(8);
            manager.setMessage(desktopSpaceMessage);
            return;
        }
        // The unflipped layout and the mirrored flag are passed on separately here, whereas
        // shownGrid combines them for display.
        const auto [layout, mirrored] = manager.spaceGrid(*space);
        manager.arrangeSpace(layout, mirrored, *space);
    });
}

// Arranges with a layout without storing it as the Space's own. The layout is copied into the
// action because the reference may belong to a row of the popover, which is closed first and
// deleted before the delay is over.
void WindowTilingMenu::arrangeOnce(const WindowGridLayout& layout)
{
    closeArrangeMenu();
    closeDropdownThen([layout](WindowTilingManager& manager, std::optional<QString> display) {
        manager.arrangeCurrentSpace(layout, display);
    });
}

QWidget* WindowTilingMenu::buildGridPicker()
{
    auto* content = new QWidget;
    content->setFixedWidth(420);
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, qColor(AppColors::background()));
    content->setPalette(palette);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(headline(QStringLiteral("Layout for this Space"), content));
    column->addWidget(caption(QStringLiteral("Smart arrange uses it. Pick another once with the arrow next to Smart "
                                             "arrange."),
                              content));
    const WindowGridLayout shown = shownGrid();
    column->addWidget(layoutGrid(WindowTilingManager::shared().layouts(), shown, 320,
                                 [this](const WindowGridLayout& layout) { chooseLayout(layout); }, content));
    column->addWidget(divider(content));
    auto* edit = new PaintedButton(content);
    edit->setFixedHeight(24);
    edit->setText(QStringLiteral("Edit layouts…"));
    edit->painter = [](QPainter& p, const QRectF& r, const PaintedButton& b) {
        const QColor text = b.palette().color(QPalette::WindowText);
        QFont font = uiFont(13);
        p.setFont(font);
        p.setPen(text);
        // The first symbol follows the measured text, and the arrow sits at the right edge. With a
        // text width of 80, the symbol runs from 86 to 100 whatever the button's width.
        const double w = QFontMetricsF(font).horizontalAdvance(b.text());
        p.drawText(QRectF(r.left(), r.top(), w + 2, r.height()), Qt::AlignVCenter, b.text());
        SymbolImages::draw(p, QRectF(r.left() + w + 6, r.center().y() - 7, 14, 14),
                           QStringLiteral("slider.horizontal.3"), 13, 400, text);
        SymbolImages::draw(p, QRectF(r.right() - 12, r.center().y() - 6, 12, 12), QStringLiteral("arrow.up.right"),
                           11, 400, text);
    };
    connect(edit, &QAbstractButton::clicked, this, &WindowTilingMenu::editLayouts);
    column->addWidget(edit);
    return content;
}

QWidget* WindowTilingMenu::buildArrangeContent()
{
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, qColor(AppColors::background()));
    content->setPalette(palette);
    // The content is a bare host around one form, so that rebuildArrangeContent can replace the
    // form while the popover keeps the host. The fixed width is set on the form and not on the
    // host, which leaves the host free to grow when the wider list replaces the short one.
    auto* host = new QVBoxLayout(content);
    host->setContentsMargins(0, 0, 0, 0);
    auto* form = new QWidget(content);
    host->addWidget(form);
    auto* column = new QVBoxLayout(form);
    WindowTilingManager& manager = WindowTilingManager::shared();
    auto arrange = [this](const WindowGridLayout& layout) { arrangeOnce(layout); };
    if (showingAllLayouts_) {
        form->setFixedWidth(420);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(12);
        column->addWidget(headline(QStringLiteral("Arrange once with…"), form));
        column->addWidget(caption(QStringLiteral("This does not change the Space’s layout."), form));
        // No current layout is passed, since a one-time choice has none, unlike the grid in
        // buildGridPicker.
        auto* grid = layoutGrid(manager.layouts(), std::nullopt, 280, arrange, form);
        grid->setFixedHeight(280);
        column->addWidget(grid);
        return content;
    }
    form->setFixedWidth(280);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(2);
    const WindowTilingManager::SpaceLayoutChoices choices = manager.spaceLayoutChoices(displayUUID_);
    // The Space's layout and the recent ones are both optional. Without the former, the header
    // below says only Recent; with neither, just the divider and the row for all layouts remain.
    if (choices.spaceLayout)
        column->addWidget(choiceRow(*choices.spaceLayout, QStringLiteral("This Space’s layout"), true, arrange, form));
    if (!choices.recent.isEmpty()) {
        column->addWidget(sectionHeader(choices.spaceLayout ? QStringLiteral("Recent on this Space")
                                                            : QStringLiteral("Recent"),
                                        form));
        for (const WindowGridLayout& layout : choices.recent)
            column->addWidget(choiceRow(layout, QString(), false, arrange, form));
    }
    column->addSpacing(4);
    column->addWidget(divider(form));
    column->addSpacing(4);
    auto* all = new PaintedButton(form);
    all->setText(QStringLiteral("All layouts…"));
    // Leaves 6 above and below the text line: a font height of 15 gives a row of 27.
    all->setFixedHeight(12 + QFontMetrics(uiFont(12)).height());
    all->painter = [](QPainter& p, const QRectF& r, const PaintedButton& b) {
        p.setFont(uiFont(12));
        p.setPen(b.palette().color(QPalette::WindowText));
        p.drawText(r.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, b.text());
        // The chevron is 9 wide and ends 8 before the right edge, matching the inset of the text.
        SymbolImages::draw(p, QRectF(r.right() - 8 - 9, r.center().y() - 4.5, 9, 9), QStringLiteral("chevron.right"), 9,
                           600, secondaryColor());
    };
    connect(all, &QAbstractButton::clicked, this, &WindowTilingMenu::showAllLayouts);
    column->addWidget(all);
    return content;
}

}  // namespace wendlow

#include "moc_WindowTilingMenu.cpp"
