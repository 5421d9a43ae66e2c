#pragma once

#include "services/automations/AutomationRunner.h"
#include "services/settings/SpaceAutomation.h"

#include <QWidget>

#include <functional>

class QAbstractButton;

namespace wendlow {

// The small sheet of a trigger section's "Add": the quick actions (each a ready pair of On
// Enter and On Exit scripts) where the section offers them, and three custom choices that
// lead to the full add sheet. Focus Mode needs two Shortcuts; while they are missing its
// tile starts their installation instead.
class QuickAddAutomationSheet : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const AutomationRunner::QuickAction&)> onAddQuickAction;
        std::function<void()> onAddCustom;
        std::function<void()> dismiss;
    };
    QuickAddAutomationSheet(AutomationTrigger trigger, bool showQuickActions, Actions actions,
                            QWidget* parent = nullptr);

    bool focusShortcutsExist() const { return focusShortcutsExist_; }
    // The quick-action tiles in the order of the runner's list; the custom buttons.
    QList<QAbstractButton*> quickActionTiles() const { return tiles_; }
    QList<QAbstractButton*> customButtons() const { return custom_; }
    QAbstractButton* cancelButton() const { return cancel_; }

    // What a tile's click does.
    void choose(const AutomationRunner::QuickAction& action);

private:
    Actions actions_;
    bool focusShortcutsExist_ = true;
    QList<QAbstractButton*> tiles_;
    QList<QAbstractButton*> custom_;
    QAbstractButton* cancel_ = nullptr;
};

}  // namespace wendlow
