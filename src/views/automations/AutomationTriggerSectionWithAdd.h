#pragma once

#include "services/automations/AutomationRunner.h"
#include "services/settings/SpaceAutomation.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;


namespace wendlow {

class AutomationRow;
class QuickAddAutomationSheet;

// One trigger section of the per-Space editor (On Enter or On Exit): its automations as rows
// and "Add", which offers the quick actions first where the section shows them. Duplicating
// a row to another Space is done here; the rest goes to the editor.
class AutomationTriggerSectionWithAdd : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const SpaceAutomation&, bool)> onToggle;
        std::function<void(const SpaceAutomation&)> onEdit;
        std::function<void(const SpaceAutomation&)> onDelete;
        std::function<void(const AutomationRunner::QuickAction&)> onAddQuickAction;
        std::function<void()> onAddCustom;
    };
    AutomationTriggerSectionWithAdd(const QString& title, const QString& icon, AutomationTrigger trigger,
                                    const QList<SpaceAutomation>& automations, qint64 spaceID, bool showQuickActions,
                                    Actions actions, QWidget* parent = nullptr);

    // Copies the automation (new UUID) to the Space and confirms with a toast.
    static void duplicateAutomation(const SpaceAutomation& automation, qint64 toSpaceID);

    QAbstractButton* addButton() const { return add_; }
    QList<AutomationRow*> rows() const;
    QDialog* quickActionsSheet() const { return sheet_; }

private:
    void add();

    AutomationTrigger trigger_;
    bool showQuickActions_;
    Actions actions_;
    QAbstractButton* add_ = nullptr;
    QPointer<QDialog> sheet_;
};

}  // namespace wendlow
