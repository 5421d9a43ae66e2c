#pragma once

#include "services/automations/AutomationRunner.h"
#include "services/settings/SpaceAutomation.h"
#include "services/settings/SpaceTemplate.h"

#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

class QVBoxLayout;

namespace wendlow {

class AutomationTriggerSectionWithAdd;
class GroupedManualAutomationsSection;
class TemplateCard;

// A request to open the add sheet for a new automation of the editor's Space.
struct AddAutomationRequest {
    QUuid id = QUuid::createUuid();
    AutomationTrigger trigger = AutomationTrigger::manual;
    std::optional<QString> group;
};

// The automation editor of one Space, shown as a sheet of the settings window: the On Click
// groups, the On Enter and On Exit sections and the templates. It keeps no data: it reads
// the store whenever the store changes and writes every action through it at once.
class SpaceAutomationEditor : public QWidget {
    Q_OBJECT
public:
    SpaceAutomationEditor(qint64 spaceID, qint64 spaceIndex, std::function<void()> dismiss, QWidget* parent = nullptr);
    qint64 spaceID() const { return spaceID_; }
    qint64 spaceIndex() const { return spaceIndex_; }

    // Whether the Space has something a template can keep: automations, an icon or a colour.
    bool hasTemplateContent() const;
    // The header's save button: asks for a name (the Space's name at first) and saves.
    void saveAsTemplate();
    // Opens the add sheet for a request; the edit sheet for an automation of the Space.
    void openAdd(const AddAutomationRequest& request);
    void openEdit(const SpaceAutomation& automation);
    // The built-in and then the user's templates, as the grid shows them.
    static QList<SpaceTemplate> templateList();

    GroupedManualAutomationsSection* groupsSection() const { return groups_; }
    AutomationTriggerSectionWithAdd* onEnterSection() const { return onEnter_; }
    AutomationTriggerSectionWithAdd* onExitSection() const { return onExit_; }
    QList<TemplateCard*> templateCards() const;
    QAbstractButton* saveButton() const { return save_; }
    QAbstractButton* doneButton() const { return done_; }
    QDialog* addSheet() const { return addSheet_; }
    QDialog* editSheet() const { return editSheet_; }

    // Rebuilds the content now (it otherwise follows the store on a later turn).
    void rebuild();

private:
    void scheduleRebuild();
    void addQuickAction(const AutomationRunner::QuickAction& action);

    // Where the keyboard goes once the content is made anew: onto the row of an automation
    // just added, else back to the control it was on (`key`, see the source), else nowhere new.
    void placeFocusAfterRebuild(const QString& key, const QSet<QUuid>& shownBefore);

    qint64 spaceID_;
    qint64 spaceIndex_;
    std::function<void()> dismiss_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* content_ = nullptr;
    GroupedManualAutomationsSection* groups_ = nullptr;
    AutomationTriggerSectionWithAdd* onEnter_ = nullptr;
    AutomationTriggerSectionWithAdd* onExit_ = nullptr;
    QAbstractButton* save_ = nullptr;
    QAbstractButton* done_ = nullptr;
    QPointer<QDialog> addSheet_;
    QPointer<QDialog> editSheet_;
    bool rebuildPending_ = false;
    QSet<QUuid> shownIDs_;  // the automations the content shows
};

}  // namespace wendlow
