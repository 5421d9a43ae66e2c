#pragma once

#include "services/settings/SpaceAutomation.h"
#include "views/automations/DuplicateTargets.h"
#include "views/common/Popover.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

namespace wendlow {

class Popover;
class VisibleSwitchToggleStyle;

// The list of copy targets, by display; a click on a Space hands its ID to `onPick`.
class DuplicateTargetsPopover : public QWidget {
    Q_OBJECT
public:
    DuplicateTargetsPopover(const QList<DuplicateDisplayGroup>& groups, std::function<void(qint64)> onPick,
                            QWidget* parent = nullptr);
    const QList<DuplicateDisplayGroup>& groups() const { return groups_; }
    // The target buttons in order (their tooltips are the Space names).
    QList<QAbstractButton*> targetButtons() const { return buttons_; }

private:
    QList<DuplicateDisplayGroup> groups_;
    QList<QAbstractButton*> buttons_;
};

// Opens a copy popover under `anchor`; `onPick` runs after the popover has closed.
Popover* showDuplicatePopover(QWidget* anchor, const QList<DuplicateDisplayGroup>& groups,
                              std::function<void(qint64)> onPick);

// One automation of a Space in the per-Space editor: its kind, title, and edit, duplicate,
// delete and an on/off switch. Every control calls its host; the row stores nothing.
class AutomationRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(bool)> onToggle;
        std::function<void()> onEdit;
        std::function<void()> onDelete;
        // Absent: no duplicate button.
        std::function<void(qint64)> onDuplicate;
    };
    AutomationRow(const SpaceAutomation& automation, const QList<DuplicateDisplayGroup>& duplicateGroups,
                  Actions actions, QWidget* parent = nullptr);

    const SpaceAutomation& automation() const { return automation_; }
    bool isEnabledState() const { return isEnabled_; }
    QAbstractButton* editButton() const { return edit_; }
    QAbstractButton* duplicateButton() const { return duplicate_; }
    QAbstractButton* deleteButton() const { return delete_; }
    VisibleSwitchToggleStyle* enabledSwitch() const { return switch_; }
    Popover* duplicatePopover() const { return popover_; }

private:
    void refreshLook();

    SpaceAutomation automation_;
    QList<DuplicateDisplayGroup> groups_;
    Actions actions_;
    bool isEnabled_;
    QWidget* icon_ = nullptr;
    QLabel* type_ = nullptr;
    QAbstractButton* edit_ = nullptr;
    QAbstractButton* duplicate_ = nullptr;
    QAbstractButton* delete_ = nullptr;
    VisibleSwitchToggleStyle* switch_ = nullptr;
    QPointer<Popover> popover_;
};

}  // namespace wendlow
