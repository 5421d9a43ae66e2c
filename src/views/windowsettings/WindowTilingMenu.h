#pragma once

#include "services/layoutmodel/WindowGridLayout.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace wendlow {

class Popover;
class WindowTilingManager;

// The arrange control of the menu-bar dropdown, acting on the current Space of one display:
// the Space's layout button with its picker, "Smart arrange", and the arrange-once popover.
class WindowTilingMenu : public QWidget {
    Q_OBJECT
public:
    // `closeDropdown` closes the dropdown that holds the control; actions that leave the
    // dropdown call it first and run 0.1 s later.
    WindowTilingMenu(std::optional<QString> displayUUID, std::function<void()> closeDropdown,
                     QWidget* parent = nullptr);
    ~WindowTilingMenu() override;

    static constexpr double actionDelay = 0.1;
    static const QString desktopSpaceMessage;

    const std::optional<QString>& displayUUID() const { return displayUUID_; }
    // The grid the layout button shows: the Space's grid (mirrored when shown so), else the
    // chosen grid.
    WindowGridLayout shownGrid() const;

    // The actions of the buttons and rows, as a click runs them.
    void toggleGridPicker();
    void toggleArrangeMenu();
    void showAllLayouts();
    void chooseLayout(const WindowGridLayout& layout);
    void editLayouts();
    void smartArrange();
    void arrangeOnce(const WindowGridLayout& layout);

    bool showingGridPicker() const { return gridPicker_ != nullptr; }
    bool showingArrangeMenu() const { return arrangeMenu_ != nullptr; }
    bool showingAllLayouts() const { return showingAllLayouts_; }
    QAbstractButton* layoutButton() const { return layoutButton_; }
    QAbstractButton* smartArrangeButton() const { return smartButton_; }
    QAbstractButton* arrangeOnceButton() const { return onceButton_; }
    Popover* gridPicker() const { return gridPicker_; }
    Popover* arrangeMenu() const { return arrangeMenu_; }

private:
    void refresh();
    void closeGridPicker();
    void closeArrangeMenu();
    void openPopover(QPointer<Popover>& slot, QWidget* content, QWidget* anchor);
    void closePopover(QPointer<Popover>& slot);
    void closeDropdownThen(std::function<void(WindowTilingManager&, std::optional<QString>)> action);
    QWidget* buildGridPicker();
    QWidget* buildArrangeContent();
    void rebuildArrangeContent();
    QRect globalBounds(QWidget* widget) const;

    std::optional<QString> displayUUID_;
    std::function<void()> closeDropdown_;
    QAbstractButton* layoutButton_ = nullptr;
    QAbstractButton* smartButton_ = nullptr;
    QAbstractButton* onceButton_ = nullptr;
    QPointer<Popover> gridPicker_;
    QPointer<Popover> arrangeMenu_;
    bool showingAllLayouts_ = false;
};

}  // namespace wendlow
