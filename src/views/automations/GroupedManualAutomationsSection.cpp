/*
 * Shows a Space's click-run automations as one card per group, and carries out the group actions:
 * create, rename, describe, copy and delete. The constructor builds all widgets from the list of
 * automations it is given, and nothing here redraws them later, so a changed list needs a new
 * section. Group names are drawn from both that list and the descriptions in the settings store,
 * which lets a group exist without actions. Changes go straight to the store, while editing or
 * adding an action is handed to the owner's callbacks.
 */
#include "views/automations/GroupedManualAutomationsSection.h"

#include "platform/Alerts.h"
#include "platform/Platform.h"
#include "services/automations/ToastManager.h"
#include "services/core/AppColors.h"
#include "services/settings/SettingsManager.h"
#include "views/automations/AutomationGroups.h"
#include "views/automations/AutomationRow.h"
#include "views/automations/AutomationViewKit.h"
#include "views/common/Popover.h"
#include "views/common/QtColor.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace wendlow {

namespace {

// These texts are also lookup keys: cardButton() finds a card's button by comparing its tooltip,
// so the four must stay different from one another.
const QString kRenameTip = QStringLiteral("Rename group");
const QString kCopyTip = QStringLiteral("Copy this group (with all actions) to another space");
const QString kAddTip = QStringLiteral("Add action to this group");
const QString kDeleteTip = QStringLiteral("Delete this group and its actions");

// The confirm button comes first in the list, which is why callers treat answer 0 as confirmed and
// anything else as cancelled. Both typed texts come back in the answer untrimmed.
platform::AlertAnswer askGroup(const QString& title, const QString& name, const QString& description,
                               const QString& confirm) {
    platform::Alert alert;
    alert.message = title;
    alert.buttons = {confirm, QStringLiteral("Cancel")};
    alert.textField = name;
    alert.textFieldPlaceholder = QStringLiteral("Group name");
    alert.secondTextField = description;
    alert.secondTextFieldPlaceholder = QStringLiteral("Description (optional)");
    return platform::Platform::current().alerts->run(alert);
}

}  // namespace

GroupedManualAutomationsSection::GroupedManualAutomationsSection(const QList<SpaceAutomation>& automations,
                                                                 qint64 spaceID,
                                                                 std::function<void(const SpaceAutomation&)> onEdit,
                                                                 std::function<void(const QString&)> onAddAction,
                                                                 QWidget* parent)
    : QWidget(parent), automations_(automations), spaceID_(spaceID), onEdit_(std::move(onEdit)),
      onAddAction_(std::move(onAddAction)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const QColor accent = pageAccent();
    const QColor tertiary = qColor(AppColors::textTertiary());

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new SymbolSquare(QStringLiteral("play.circle.fill"), 12, 16, 0, accent, Qt::transparent));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(automationLabel(QStringLiteral("On Click"), 13, 600, qColor(AppColors::textPrimary())));
    auto* hint = automationLabel(
        QStringLiteral("Run these from the system tray: click the Wendlow icon, then press \u25B6 next to the group"), 10.5,
        400, qColor(AppColors::textSecondary()));
    hint->setWordWrap(true);
    titles->addWidget(hint);
    header->addLayout(titles, 1);
    addGroup_ = new AddButton(QStringLiteral("Add Group"));
    connect(addGroup_, &QAbstractButton::clicked, this, &GroupedManualAutomationsSection::newGroup);
    header->addWidget(addGroup_, 0, Qt::AlignTop);
    column->addLayout(header);

    const QStringList names = groupNames();
    if (names.isEmpty()) {
        auto* empty = new RoundedBox(8, withOpacity(qColor(AppColors::border()), 0.3));
        auto* inner = new QVBoxLayout(empty);
        inner->setContentsMargins(12, 12, 12, 12);
        auto* text = automationLabel(QStringLiteral("Create a group of actions (open folders, launch apps, \u2026) and "
                                                    "run it from the \u25B6 button in the menu."),
                                     12, 400, tertiary);
        text->setWordWrap(true);
        inner->addWidget(text);
        column->addWidget(empty);
        // Without groups no card is built, so cardButtons_ stays empty and cardButton() returns
        // null for every name.
        return;
    }

    SettingsManager& settings = SettingsManager::shared();
    for (const QString& name : names) {
        auto* card = new RoundedBox(8, withOpacity(qColor(AppColors::border()), 0.25));
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(10, 10, 10, 10);
        cardColumn->setSpacing(6);
        auto* top = new QHBoxLayout;
        top->setSpacing(6);
        top->addWidget(new SymbolSquare(QStringLiteral("play.fill"), 9, 12, 0, tertiary, Qt::transparent));
        top->addWidget(automationLabel(name, 12, 600, qColor(AppColors::textPrimary())));
        // Creates a card button and files it under the group's name for cardButton(). It captures
        // by reference, which is fine because it is only called within this pass of the loop.
        auto button = [&](const QString& symbol, double points, int weight, const QColor& color, const QString& tip) {
            auto* b = new SymbolButton(symbol, points, weight, color);
            b->setToolTip(tip);
            cardButtons_[name].append(b);
            return b;
        };
        auto* rename = button(QStringLiteral("pencil"), 9, 400, tertiary, kRenameTip);
        // The name is captured by value, since the loop variable is gone by the time of a click.
        connect(rename, &QAbstractButton::clicked, this, [this, name] { editGroup(name); });
        top->addWidget(rename);
        auto* copy = button(QStringLiteral("doc.on.doc"), 9, 400, tertiary, kCopyTip);
        // The targets are gathered at the click, so the popover lists the Spaces as they are then.
        // The choice arrives through a later callback, and the guarded pointer makes it do nothing
        // if this section has been destroyed meanwhile.
        connect(copy, &QAbstractButton::clicked, this, [this, name, copy] {
            QPointer<GroupedManualAutomationsSection> self(this);
            popover_ = showDuplicatePopover(copy, duplicateTargetGroups(), [self, name](qint64 target) {
                if (self) self->copyGroup(name, target);
            });
        });
        top->addWidget(copy);
        top->addStretch(1);
        auto* addAction = button(QStringLiteral("plus"), 10, 600, accent, kAddTip);
        connect(addAction, &QAbstractButton::clicked, this, [this, name] {
            if (onAddAction_) onAddAction_(name);
        });
        top->addWidget(addAction);
        auto* remove = button(QStringLiteral("trash"), 9, 400, tertiary, kDeleteTip);
        connect(remove, &QAbstractButton::clicked, this, [this, name] { deleteGroup(name); });
        top->addWidget(remove);
        cardColumn->addLayout(top);

        // A group without a stored description is treated like one with an empty description: no
        // label is added.
        const QString description = settings.groupDescription(name, spaceID_).value_or(QString());
        if (!description.isEmpty()) {
            auto* text = automationLabel(description, 11, 400, qColor(AppColors::textSecondary()));
            text->setWordWrap(true);
            // Limits the wrapped description to about two lines: with a line spacing of 14 the
            // label is at most 30 high, and further text is cut off.
            text->setMaximumHeight(text->fontMetrics().lineSpacing() * 2 + 2);
            cardColumn->addWidget(text);
        }
        const QList<SpaceAutomation> members = automationsInGroup(automations_, name);
        if (members.isEmpty()) {
            auto* none = automationLabel(QStringLiteral("No actions yet \u2014 tap + to add one"), 11, 400, tertiary);
            none->setContentsMargins(0, 6, 0, 6);
            cardColumn->addWidget(none);
        }
        for (const SpaceAutomation& automation : members) {
            AutomationRow::Actions actions;
            // A local copy of the ID lets the toggle and delete callbacks work without capturing
            // this, so they don't depend on the section still existing. The edit callback does
            // need it, to reach onEdit_.
            const qint64 spaceID = spaceID_;
            actions.onToggle = [automation, spaceID](bool on) {
                // The captured automation is const inside the lambda, so the new state is set on a
                // copy. What is stored is the automation as it was when the row was built, with
                // only its enabled flag replaced.
                SpaceAutomation changed = automation;
                changed.enabled = on;
                SettingsManager::shared().updateAutomation(changed, spaceID);
            };
            actions.onEdit = [this, automation] {
                if (onEdit_) onEdit_(automation);
            };
            actions.onDelete = [automation, spaceID] {
                SettingsManager::shared().removeAutomation(automation.id, spaceID);
            };
            cardColumn->addWidget(new AutomationRow(automation, {}, actions));
        }
        column->addWidget(card);
    }
}

// Combines the automations given at construction with descriptions read from the store on each
// call. The result can therefore include a group added after the cards were built.
QStringList GroupedManualAutomationsSection::groupNames() const {
    return automationGroupNames(automations_, SettingsManager::shared().groupDescriptions(spaceID_));
}

QList<SpaceAutomation> GroupedManualAutomationsSection::automations(const QString& inGroup) const {
    return automationsInGroup(automations_, inGroup);
}

QString GroupedManualAutomationsSection::nextDefaultGroupName() const {
    // The namespace qualifier is required: the member of the same name hides the free function,
    // and the member takes no arguments.
    return wendlow::nextDefaultGroupName(groupNames());
}

// An unknown group yields an empty list, and so null, just like a tooltip that no button on the
// card has.
QAbstractButton* GroupedManualAutomationsSection::cardButton(const QString& group, const QString& tooltip) const {
    for (QAbstractButton* b : cardButtons_.value(group))
        if (b->toolTip() == tooltip) return b;
    return nullptr;
}

// The search is recursive, so it finds the rows although they are children of the cards and not of
// this widget.
QList<AutomationRow*> GroupedManualAutomationsSection::rows() const { return findChildren<AutomationRow*>(); }

// The suggested name is worked out from the groups that exist before the dialog opens, and the
// typed name is checked against the same list.
void GroupedManualAutomationsSection::newGroup() {
    const QStringList existing = groupNames();
    const platform::AlertAnswer answer =
        askGroup(QStringLiteral("New Group"), wendlow::nextDefaultGroupName(existing), QString(), QStringLiteral("Create"));
    if (answer.button != 0) return;
    const QString name = trimBlanks(answer.text);
    // A blank or already used name ends here without a message and nothing is stored. The
    // comparison is case-sensitive, so "work" is accepted next to "Work".
    if (name.isEmpty() || existing.contains(name)) return;
    SettingsManager::shared().addGroup(name, answer.secondText, spaceID_);
}

void GroupedManualAutomationsSection::editGroup(const QString& name) {
    const QString description = SettingsManager::shared().groupDescription(name, spaceID_).value_or(QString());
    const platform::AlertAnswer answer = askGroup(QStringLiteral("Edit Group"), name, description, QStringLiteral("Save"));
    if (answer.button != 0) return;
    // The raw text is passed on, because applyGroupEdit() does the trimming.
    applyGroupEdit(name, answer.text, answer.secondText);
}

// Applies a new name and description to a group. A name that is blank after trimming drops the
// whole edit, including the description. If the trimmed name is unchanged, as when " Mail " is
// typed for "Mail", only the description is written.
void GroupedManualAutomationsSection::applyGroupEdit(const QString& oldName, const QString& typedName,
                                                     const QString& description) {
    const QString newName = trimBlanks(typedName);
    if (newName.isEmpty()) return;
    SettingsManager& settings = SettingsManager::shared();
    if (newName != oldName) {
        // Only this Space's copies change group: the store keeps other Spaces' "group".
        for (const SpaceAutomation& automation : automations_) {
            // Membership lives in each automation's own config, so renaming a group means
            // rewriting every member. The loop runs over this section's own list and changes
            // copies, leaving that list as it was.
            if (automation.groupName() != oldName) continue;
            SpaceAutomation renamed = automation;
            renamed.config.insert(QStringLiteral("group"), newName);
            settings.updateAutomation(renamed, spaceID_);
        }
        settings.renameGroupDescription(oldName, newName, spaceID_);
    }
    // This comes after the rename so that the typed description ends up under the new name, in
    // place of the one carried over from the old.
    settings.setGroupDescription(description, newName, spaceID_);
}

// Copies a group to another Space under the same name. The members keep their config, and with it
// their group, so they need no regrouping there.
void GroupedManualAutomationsSection::copyGroup(const QString& name, qint64 toSpaceID) {
    SettingsManager& settings = SettingsManager::shared();
    const QList<SpaceAutomation> members = automationsInGroup(automations_, name);
    for (SpaceAutomation copy : members) {
        // A fresh ID makes the copy an automation of its own. With the old ID, the store would see
        // it as the same automation in two Spaces, and later edits to one could reach the other.
        copy.id = QUuid::createUuid();
        copy.trigger = AutomationTrigger::manual;
        settings.addAutomation(copy, toSpaceID);
    }
    // The group is also registered by itself, so that one without members still appears in the
    // target Space. Its description is read from this Space.
    settings.addGroup(name, settings.groupDescription(name, spaceID_).value_or(QString()), toSpaceID);
    const QString message = members.isEmpty() ? QStringLiteral("Group copied (empty)")
                                              : QStringLiteral("Group copied (%1 actions)").arg(members.size());
    ToastManager::shared().post(message, QStringLiteral("doc.on.doc"), 256, 2);
}

// Removes the group's automations from this Space and then its description. The second step
// matters because stored descriptions feed groupNames(), so a leftover one could keep the group
// listed with no actions.
void GroupedManualAutomationsSection::deleteGroup(const QString& name) {
    SettingsManager& settings = SettingsManager::shared();
    for (const SpaceAutomation& automation : automations_)
        if (automation.groupName() == name) settings.removeAutomation(automation.id, spaceID_);
    settings.removeGroupDescription(name, spaceID_);
}

}  // namespace wendlow

#include "moc_GroupedManualAutomationsSection.cpp"
