#pragma once

#include "services/settings/SpaceAutomation.h"
#include "views/common/Popover.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace wendlow {

class AutomationRow;
class Popover;

// The On Click section of the per-Space editor: the Space's On Click automations in named
// groups, each a card that can be renamed (merging into a group of the new name), described,
// copied to a Space with its actions, given an action, and deleted with its actions.
class GroupedManualAutomationsSection : public QWidget {
    Q_OBJECT
public:
    GroupedManualAutomationsSection(const QList<SpaceAutomation>& automations, qint64 spaceID,
                                    std::function<void(const SpaceAutomation&)> onEdit,
                                    std::function<void(const QString&)> onAddAction, QWidget* parent = nullptr);

    QStringList groupNames() const;
    QList<SpaceAutomation> automations(const QString& inGroup) const;
    QString nextDefaultGroupName() const;

    // "Add Group": asks for a name and a description.
    void newGroup();
    // The rename button of a group: asks for its name and description.
    void editGroup(const QString& name);
    // Applies an edit of group `oldName` as the "Edit Group" alert's "Save" does.
    void applyGroupEdit(const QString& oldName, const QString& newName, const QString& description);
    // Copies the group's actions (new UUIDs, On Click) and its description to a Space.
    void copyGroup(const QString& name, qint64 toSpaceID);
    void deleteGroup(const QString& name);

    QAbstractButton* addGroupButton() const { return addGroup_; }
    // The buttons of a group card, by the tooltips they carry.
    QAbstractButton* cardButton(const QString& group, const QString& tooltip) const;
    QList<AutomationRow*> rows() const;
    Popover* copyPopover() const { return popover_; }

private:
    QList<SpaceAutomation> automations_;
    qint64 spaceID_;
    std::function<void(const SpaceAutomation&)> onEdit_;
    std::function<void(const QString&)> onAddAction_;
    QAbstractButton* addGroup_ = nullptr;
    QHash<QString, QList<QAbstractButton*>> cardButtons_;
    QPointer<Popover> popover_;
};

}  // namespace wendlow
