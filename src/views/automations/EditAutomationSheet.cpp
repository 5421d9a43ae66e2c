/*
 * Shows a form for one automation and writes the result back to the settings store. The automation
 * is unpacked into a set of fields, which the editor works on through a pointer, and each change
 * it reports re-evaluates whether "Save" is enabled. Saving merges the fields into the automation,
 * stores it for the given Space and then calls the dismiss callback; cancelling only calls the
 * callback.
 */
#include "views/automations/EditAutomationSheet.h"

#include "services/core/AppColors.h"
#include "services/settings/SettingsManager.h"
#include "views/automations/AutomationActionEditor.h"
#include "views/automations/AutomationViewKit.h"
#include "views/common/QtColor.h"

#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

namespace wendlow {

EditAutomationSheet::EditAutomationSheet(qint64 spaceID, const SpaceAutomation& automation,
                                         std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), spaceID_(spaceID), automation_(automation), dismiss_(std::move(dismiss)),
      fields_(AutomationActionFields::fromConfig(automation.config)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    cancel_ = plainTextButton(QStringLiteral("Cancel"));
    connect(cancel_, &QAbstractButton::clicked, this, [this] {
        if (dismiss_) dismiss_();
    });
    column->addWidget(sheetHeader(QStringLiteral("Edit ") + label(automation.type), nullptr, {cancel_}));
    column->addWidget(automationDivider());
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(20);
    // The editor is built before save_ exists, so the button's first state is set by the explicit
    // refreshButtons() call at the end of the constructor.
    editor_ = new AutomationActionEditor(automation.type, AutomationActionEditor::Variant::edit, &fields_,
                                         [this] { refreshButtons(); });
    body->addWidget(editor_);
    save_ = new PrimaryButton(QStringLiteral("Save"));
    connect(save_, &QAbstractButton::clicked, this, &EditAutomationSheet::save);
    body->addWidget(save_);
    column->addLayout(body);
    column->addStretch(1);
    refreshButtons();
}

void EditAutomationSheet::refreshButtons() { save_->setEnabled(isActionComplete(automation_.type, fields_)); }

void EditAutomationSheet::save() {
    // The check is repeated here because save() is public and can be called without the button,
    // whose disabled state would otherwise be the only barrier.
    if (!isActionComplete(automation_.type, fields_)) return;
    SettingsManager::shared().updateAutomation(applyActionFields(automation_, fields_, tilingLayoutTitle), spaceID_);
    if (dismiss_) dismiss_();
}

QDialog* EditAutomationSheet::present(QWidget* parent, qint64 spaceID, const SpaceAutomation& automation) {
    QDialog* sheet = makeAutomationSheet(parent, QStringLiteral("Edit Automation"), QSize(340, 280));
    // The size is fixed by type: 330 high for the three types named here and 280 for the others.
    sheet->setFixedSize(QSize(340, automation.type == AutomationType::arrangeWindows ||
                                           automation.type == AutomationType::runShortcut ||
                                           automation.type == AutomationType::runScript
                                       ? 330
                                       : 280));
    // The callback holds a guarded pointer, which turns null once the dialog is destroyed, so a
    // late dismissal does nothing.
    QPointer<QDialog> guard(sheet);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new EditAutomationSheet(spaceID, automation, [guard] {
        if (guard) guard->close();
    }));
    // open() returns at once, so the caller receives the dialog while it is still showing.
    sheet->open();
    return sheet;
}

}  // namespace wendlow

#include "moc_EditAutomationSheet.cpp"
