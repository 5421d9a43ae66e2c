/*
 * Builds one titled block of automation rows with an Add button and routes what the user does in
 * it. The constructor lays everything out once from the list it is given, and nothing here
 * refreshes the rows, so a changed list needs a new widget. Toggle, edit and delete go out through
 * the callbacks in actions_, while duplicating writes to the settings store and ends in a toast.
 * Add either calls the custom callback at once or opens a quick-action sheet, which sheet_ tracks
 * so that a second one can't open on top.
 */
#include "views/automations/AutomationTriggerSectionWithAdd.h"

#include "services/automations/ToastManager.h"
#include "services/core/AppColors.h"
#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "views/automations/AutomationRow.h"
#include "views/automations/AutomationViewKit.h"
#include "views/automations/QuickAddAutomationSheet.h"
#include "views/common/QtColor.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace wendlow {

AutomationTriggerSectionWithAdd::AutomationTriggerSectionWithAdd(const QString& title, const QString& icon,
                                                                 AutomationTrigger trigger,
                                                                 const QList<SpaceAutomation>& automations,
                                                                 qint64 spaceID, bool showQuickActions,
                                                                 Actions actions, QWidget* parent)
    : QWidget(parent), trigger_(trigger), showQuickActions_(showQuickActions), actions_(std::move(actions)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new SymbolSquare(icon, 12, 16, 0, pageAccent(), Qt::transparent));
    header->addWidget(automationLabel(title, 13, 600, qColor(AppColors::textPrimary())));
    header->addStretch(1);
    add_ = new AddButton(QStringLiteral("Add"));
    // The sections' buttons read alike: each is named for its section.
    add_->setAccessibleName(QStringLiteral("Add %1 automation").arg(title));
    connect(add_, &QAbstractButton::clicked, this, &AutomationTriggerSectionWithAdd::add);
    header->addWidget(add_);
    column->addLayout(header);

    if (automations.isEmpty()) {
        auto* empty = new RoundedBox(8, withOpacity(qColor(AppColors::border()), 0.3));
        auto* inner = new QVBoxLayout(empty);
        inner->setContentsMargins(12, 12, 12, 12);
        inner->addWidget(automationLabel(QStringLiteral("No automations"), 12, 400, qColor(AppColors::textTertiary())));
        column->addWidget(empty);
        return;
    }
    const QList<DuplicateDisplayGroup> targets = duplicateTargetGroups();
    auto* rows = new QVBoxLayout;
    rows->setSpacing(6);
    for (const SpaceAutomation& automation : automations) {
        AutomationRow::Actions rowActions;
        // Each callback holds its own copy of the automation, because the loop variable refers to
        // the caller's list. It therefore reports the values the row was built with. An unset
        // handler is skipped, since calling an empty std::function throws.
        rowActions.onToggle = [this, automation](bool on) {
            if (actions_.onToggle) actions_.onToggle(automation, on);
        };
        rowActions.onEdit = [this, automation] {
            if (actions_.onEdit) actions_.onEdit(automation);
        };
        rowActions.onDelete = [this, automation] {
            if (actions_.onDelete) actions_.onDelete(automation);
        };
        rowActions.onDuplicate = [automation](qint64 target) { duplicateAutomation(automation, target); };
        rows->addWidget(new AutomationRow(automation, targets, rowActions));
    }
    column->addLayout(rows);
    Q_UNUSED(spaceID);
}

// The search is recursive, so it finds rows however deep the layouts nest them. It is empty when
// the "No automations" box was built instead.
QList<AutomationRow*> AutomationTriggerSectionWithAdd::rows() const { return findChildren<AutomationRow*>(); }

void AutomationTriggerSectionWithAdd::add() {
    if (!showQuickActions_) {
        if (actions_.onAddCustom) actions_.onAddCustom();
        return;
    }
    // The sheet deletes itself on close and sheet_ is a QPointer, so it turns null by itself and
    // Add works again.
    if (sheet_) return;
    QDialog* sheet = makeAutomationSheet(this, QStringLiteral("Add Automation"), QSize(320, 340));
    QPointer<QDialog> guard(sheet);
    // The sheet belongs to the window, not to this section, and can outlive it. Its callbacks
    // therefore use copies and the guard, never `this`.
    auto onQuick = actions_.onAddQuickAction;
    auto onCustom = actions_.onAddCustom;
    QuickAddAutomationSheet::Actions sheetActions;
    // A quick action is stored first, then the sheet closes.
    sheetActions.onAddQuickAction = [guard, onQuick](const AutomationRunner::QuickAction& action) {
        if (onQuick) onQuick(action);
        if (guard) guard->close();
    };
    // The sheet closes first, so the add sheet opens once it is gone.
    sheetActions.onAddCustom = [guard, onCustom] {
        if (guard) guard->close();
        if (onCustom) onCustom();
    };
    sheetActions.dismiss = [guard] {
        if (guard) guard->close();
    };
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QuickAddAutomationSheet(trigger_, showQuickActions_, sheetActions));
    sheet_ = sheet;
    sheet->open();
}

void AutomationTriggerSectionWithAdd::duplicateAutomation(const SpaceAutomation& automation, qint64 toSpaceID) {
    // Trigger, enabled state and all other fields carry over; the id alone is replaced, so the two
    // can be told apart.
    SpaceAutomation copy = automation;
    copy.id = QUuid::createUuid();
    SettingsManager::shared().addAutomation(copy, toSpaceID);
    // Used when the target is not in the tracker's list. The copy is already stored by then, so
    // this affects the wording of the toast and nothing else.
    QString name = QStringLiteral("another space");
    for (const SpaceTracker::SpaceInfo& space : SpaceTracker::shared().allSpaces()) {
        if (space.id == toSpaceID) {
            name = SettingsManager::shared().name(space.id, space.indexOnDisplay);
            break;
        }
    }
    ToastManager::shared().post(QStringLiteral("Copied to \"%1\"").arg(name), QStringLiteral("doc.on.doc"), 256, 2);
}

}  // namespace wendlow

#include "moc_AutomationTriggerSectionWithAdd.cpp"
