#pragma once

#include "platform/Platform.h"
#include "views/menubar/AutomationGroupRow.h"

#include <QPointer>
#include <QMenu>
#include <QToolButton>

#include <memory>
#include <optional>



namespace wendlow {

class Panel;

// The dropdown header's automation button: it pops up a menu with one row per On Click
// group (running it), and "Add/Edit Automation…". A row's info button shows the group's
// description on a panel above the button that never takes the keyboard or the mouse.
class AutomationDropdownButton : public QToolButton {
    Q_OBJECT
public:
    static const QString addEditTitle;

    AutomationDropdownButton(const QList<AutomationGroupRow>& groups, qint64 spaceID, qint64 spaceIndex,
                             const QColor& foreground, const QColor& background, bool dark,
                             platform::Platform& platform = platform::Platform::current(), QWidget* parent = nullptr);
    ~AutomationDropdownButton() override;

    void update(const QList<AutomationGroupRow>& groups, qint64 spaceID, qint64 spaceIndex);

    // Builds the menu and pops it up 2 below the button's bottom-left corner.
    void popupMenu();
    // Builds a fresh menu without showing it (the menu popupMenu() shows).
    QMenu* buildMenu();
    QMenu* currentMenu() const { return currentMenu_; }
    void newAutomationTapped();
    // Shows the description of a group above the button, centred on the pressed info
    // button; a second press for the same group hides it.
    void showInfoPanel(const QString& group, const QString& description, const QRect& infoButtonOnScreen);
    void hideInfoPanel();
    QWidget* infoPanel() const;
    std::optional<QString> infoPanelGroupName() const { return infoPanelGroupName_; }

    // Where the info panel of `size` goes: 6 above the anchor, centred on the info button,
    // kept 8 inside the visible frame when there is one. Global coordinates, y down.
    static QPoint infoPanelOrigin(const QRect& infoButton, const QRect& anchor, const QSize& size,
                                  std::optional<QRect> visibleFrame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<AutomationGroupRow> groups_;
    qint64 spaceID_;
    qint64 spaceIndex_;
    QColor foreground_;
    QColor background_;
    bool dark_;
    platform::Platform& platform_;
    QPointer<QMenu> currentMenu_;
    std::unique_ptr<Panel> infoPanel_;
    std::optional<QString> infoPanelGroupName_;
};

}  // namespace wendlow
