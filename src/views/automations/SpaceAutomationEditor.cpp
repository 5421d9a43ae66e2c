/*
 * Shows the automations of one Space and rebuilds the whole view from SettingsManager whenever
 * relevant settings or the appearance change. Controls do not update the view directly: their
 * callbacks write to SettingsManager or open a sheet, and its change signals lead through
 * scheduleRebuild() to rebuild(). Since a rebuild replaces nearly every widget, the keyboard focus
 * is recorded as a text key beforehand and restored by placeFocusAfterRebuild(). The set of
 * automation IDs from the last build tells that step which rows are new.
 */
#include "views/automations/SpaceAutomationEditor.h"

#include "platform/Alerts.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "services/core/AppColors.h"
#include "services/core/AppearanceManager.h"
#include "services/settings/SettingsManager.h"
#include "views/automations/AddAutomationSheet.h"
#include "views/automations/AutomationRow.h"
#include "views/automations/AutomationTriggerSectionWithAdd.h"
#include "views/automations/AutomationViewKit.h"
#include "views/automations/EditAutomationSheet.h"
#include "views/automations/GroupedManualAutomationsSection.h"
#include "views/automations/TemplateCard.h"
#include "views/common/QtColor.h"
#include "views/common/Tone.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace wendlow {

namespace {

// What tells a control of the content apart from the others once the content is made anew:
// its name, its description and its place among the controls that share them.
QString focusKey(QWidget* content, QWidget* focus) {
    // An empty key means that the focus was not inside the content, and placeFocusAfterRebuild()
    // then leaves it alone.
    if (!content || !focus || !content->isAncestorOf(focus)) return {};
    const auto identity = [](QWidget* w) { return w->accessibleName() + QLatin1Char('\n') + w->accessibleDescription(); };
    // Counts the earlier controls with the same name and description. The third of three buttons
    // named "Delete" gets ordinal 2, which holds after a rebuild as long as the widgets are
    // created in the same order.
    int ordinal = 0;
    for (QWidget* w : content->findChildren<QWidget*>()) {
        if (w == focus) break;
        if (identity(w) == identity(focus)) ++ordinal;
    }
    return identity(focus) + QLatin1Char('\n') + QString::number(ordinal);
}

QList<SpaceAutomation> withTrigger(const QList<SpaceAutomation>& all, AutomationTrigger trigger) {
    QList<SpaceAutomation> kept;
    for (const SpaceAutomation& a : all)
        if (a.trigger == trigger) kept.append(a);
    return kept;
}

}  // namespace

SpaceAutomationEditor::SpaceAutomationEditor(qint64 spaceID, qint64 spaceIndex, std::function<void()> dismiss,
                                             QWidget* parent)
    : QWidget(parent), spaceID_(spaceID), spaceIndex_(spaceIndex), dismiss_(std::move(dismiss)) {
    setMinimumSize(400, 500);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    setWindowBackground(this, AppColors::background());
    // The first build runs at once, so content_ and the sections exist when the constructor
    // returns; later ones go through scheduleRebuild().
    rebuild();
    SettingsManager& settings = SettingsManager::shared();
    // The braced list gives the loop variable a single pointer-to-member type, so a signal with
    // different parameters cannot join it and needs a connect of its own.
    for (auto signal : {&SettingsManager::spaceAutomationsChanged, &SettingsManager::spaceGroupMetaChanged,
                        &SettingsManager::templatesChanged, &SettingsManager::spaceColorsChanged,
                        &SettingsManager::spaceIconsChanged, &SettingsManager::spaceNamesChanged})
        connect(&settings, signal, this, &SpaceAutomationEditor::scheduleRebuild);
    connect(&AppearanceManager::shared(), &AppearanceManager::appearanceChanged, this,
            &SpaceAutomationEditor::scheduleRebuild);
}

void SpaceAutomationEditor::scheduleRebuild() {
    // On a later turn: the change may come from a control that the rebuild replaces.
    if (rebuildPending_) return;
    // Folds several changes into one rebuild. If both additions of addQuickAction() signal within
    // one turn, the second finds the flag set and returns.
    rebuildPending_ = true;
    platform::Platform::current().scheduler->post(
        [this] {
            // Cleared before the rebuild, so a change signalled while it runs can schedule another
            // one rather than being dropped.
            rebuildPending_ = false;
            rebuild();
        },
        this);
}

// Decides whether the header offers "Save". One of the three is enough: a Space with just a colour
// qualifies, while one with nothing but a name does not.
bool SpaceAutomationEditor::hasTemplateContent() const {
    SettingsManager& settings = SettingsManager::shared();
    return !settings.automations(spaceID_).isEmpty() || settings.icon(spaceID_).has_value() ||
           settings.colorIndex(spaceID_).has_value();
}

QList<SpaceTemplate> SpaceAutomationEditor::templateList() {
    return SpaceTemplate::builtIns() + SettingsManager::shared().templates();
}

QList<TemplateCard*> SpaceAutomationEditor::templateCards() const {
    return content_ ? content_->findChildren<TemplateCard*>() : QList<TemplateCard*>();
}

void SpaceAutomationEditor::rebuild() {
    // Has to run before content_ is replaced, because the key is worked out from the old widgets.
    const QString focusedKey = focusKey(content_, focusWidget());
    // Keeps the IDs of the previous build before the set is refilled, so that rows missing from it
    // can be recognised as new.
    const QSet<QUuid> shownBefore = shownIDs_;
    shownIDs_.clear();
    for (const SpaceAutomation& a : SettingsManager::shared().automations(spaceID_)) shownIDs_.insert(a.id);
    if (content_) {
        layout_->removeWidget(content_);
        // Deletion waits for the event loop, as a control in the old content may still be further
        // up the call stack. Pointers into the old content are replaced below.
        content_->deleteLater();
    }
    content_ = new QWidget;
    layout_->addWidget(content_);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    SettingsManager& settings = SettingsManager::shared();
    const QColor secondary = qColor(AppColors::textSecondary());

    // Header.
    auto* header = new QWidget;
    setWindowBackground(header, AppColors::cardBackground());
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 20, 20, 20);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(automationLabel(QStringLiteral("Automations"), 18, 700, qColor(AppColors::textPrimary())));
    titles->addWidget(automationLabel(settings.name(spaceID_, spaceIndex_), 13, 400, secondary));
    headerRow->addLayout(titles);
    headerRow->addStretch(1);
    // Reset on each build, since the button is not made again once the Space has nothing to save,
    // and the old pointer would outlive its widget.
    save_ = nullptr;
    if (hasTemplateContent()) {
        auto* save = new SymbolButton(QStringLiteral("square.and.arrow.down"), 10, 400, secondary,
                                      QStringLiteral("Save"), 11);
        save->setToolTip(QStringLiteral("Save as template"));
        auto* saveBox = new RoundedBox(5, withOpacity(qColor(AppColors::border()), 0.5));
        auto* saveLayout = new QHBoxLayout(saveBox);
        saveLayout->setContentsMargins(8, 5, 8, 5);
        saveLayout->addWidget(save);
        connect(save, &QAbstractButton::clicked, this, &SpaceAutomationEditor::saveAsTemplate);
        save_ = save;
        headerRow->addWidget(saveBox);
    }
    auto* done = new QPushButton(QStringLiteral("Done"));
    done->setDefault(true);
    fillWithTone(done, currentSettingsTone());
    connect(done, &QPushButton::clicked, this, [this] {
        if (dismiss_) dismiss_();
    });
    done_ = done;
    headerRow->addWidget(done);
    column->addWidget(header);
    column->addWidget(automationDivider());

    // The sections and templates.
    auto* body = new QWidget;
    auto* sections = new QVBoxLayout(body);
    sections->setContentsMargins(20, 20, 20, 20);
    sections->setSpacing(20);

    const QList<SpaceAutomation> all = settings.automations(spaceID_);
    const qint64 spaceID = spaceID_;
    groups_ = new GroupedManualAutomationsSection(
        withTrigger(all, AutomationTrigger::manual), spaceID_, [this](const SpaceAutomation& a) { openEdit(a); },
        [this](const QString& group) { openAdd({QUuid::createUuid(), AutomationTrigger::manual, group}); });
    sections->addWidget(groups_);

    // Makes the callbacks for one trigger section. Those that only change settings capture the
    // Space's ID by value, while those that open sheets or add a pair need the editor itself.
    auto sectionActions = [this, spaceID](AutomationTrigger trigger) {
        AutomationTriggerSectionWithAdd::Actions actions;
        // Works on a copy with just the enabled flag changed; the view follows when the settings
        // signal the update.
        actions.onToggle = [spaceID](const SpaceAutomation& a, bool on) {
            SpaceAutomation changed = a;
            changed.enabled = on;
            SettingsManager::shared().updateAutomation(changed, spaceID);
        };
        actions.onEdit = [this](const SpaceAutomation& a) { openEdit(a); };
        actions.onDelete = [spaceID](const SpaceAutomation& a) {
            SettingsManager::shared().removeAutomation(a.id, spaceID);
        };
        actions.onAddCustom = [this, trigger] { openAdd({QUuid::createUuid(), trigger, std::nullopt}); };
        // Set for On Enter alone, because one quick action adds both the enter and the exit
        // automation. On Exit leaves the callback empty.
        if (trigger == AutomationTrigger::onEnter)
            actions.onAddQuickAction = [this](const AutomationRunner::QuickAction& q) { addQuickAction(q); };
        return actions;
    };
    onEnter_ = new AutomationTriggerSectionWithAdd(QStringLiteral("On Enter"), QStringLiteral("arrow.right.circle.fill"),
                                                   AutomationTrigger::onEnter,
                                                   withTrigger(all, AutomationTrigger::onEnter), spaceID_, true,
                                                   sectionActions(AutomationTrigger::onEnter));
    sections->addWidget(onEnter_);
    onExit_ = new AutomationTriggerSectionWithAdd(QStringLiteral("On Exit"), QStringLiteral("arrow.left.circle.fill"),
                                                  AutomationTrigger::onExit, withTrigger(all, AutomationTrigger::onExit),
                                                  spaceID_, false, sectionActions(AutomationTrigger::onExit));
    sections->addWidget(onExit_);
    sections->addWidget(automationDivider());

    auto* templates = new QVBoxLayout;
    templates->setSpacing(10);
    templates->addWidget(automationLabel(QStringLiteral("Templates"), 13, 600, qColor(AppColors::textPrimary())));
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    grid->setHorizontalSpacing(8);
    int i = 0;
    for (const SpaceTemplate& t : templateList()) {
        // Stays empty for a built-in template, so its card has no delete action to call.
        std::function<void()> onDelete;
        if (!t.isBuiltIn) {
            const QUuid id = t.id;
            onDelete = [id] { SettingsManager::shared().deleteTemplate(id); };
        }
        auto* card = new TemplateCard(
            t, [t, spaceID] { SettingsManager::shared().applyTemplate(t, spaceID); }, onDelete);
        // Two cards to a row: the fourth has i = 3 and goes to row 1, column 1.
        grid->addWidget(card, i / 2, i % 2);
        ++i;
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    templates->addLayout(grid);
    sections->addLayout(templates);
    sections->addStretch(1);
    column->addWidget(automationScrollArea(body), 1);
    // Comes last because it searches the finished content for rows and controls.
    placeFocusAfterRebuild(focusedKey, shownBefore);
}

// Tries a row that was not there before, then the control with the same key as the one that had
// the focus. If neither is found, no focus is set. On the first build the key is empty, which
// keeps the existing rows from all counting as new.
void SpaceAutomationEditor::placeFocusAfterRebuild(const QString& key, const QSet<QUuid>& shownBefore) {
    if (key.isEmpty()) return;
    // After an Add (here or in its sheet), the keyboard goes to what was added.
    for (AutomationRow* row : content_->findChildren<AutomationRow*>()) {
        if (shownBefore.contains(row->automation().id)) continue;
        // Picks the first control in the row that Tab can reach; a new row without one is passed
        // over.
        for (QWidget* w : row->findChildren<QWidget*>())
            if (w->focusPolicy() & Qt::TabFocus) return w->setFocus(Qt::OtherFocusReason);
    }
    // The key goes by position, so after the second of three "Delete" buttons is removed, ordinal
    // 1 matches the former third one and the focus moves on to it.
    for (QWidget* w : content_->findChildren<QWidget*>())
        if (focusKey(content_, w) == key) return w->setFocus(Qt::OtherFocusReason);
}

// Stores two separate automations, the On Enter one first. They can be edited, switched off or
// deleted independently afterwards.
void SpaceAutomationEditor::addQuickAction(const AutomationRunner::QuickAction& action) {
    SettingsManager& settings = SettingsManager::shared();
    settings.addAutomation(AutomationRunner::automation(action, AutomationTrigger::onEnter), spaceID_);
    settings.addAutomation(AutomationRunner::automation(action, AutomationTrigger::onExit), spaceID_);
}

void SpaceAutomationEditor::saveAsTemplate() {
    platform::Alert alert;
    alert.message = QStringLiteral("Save as Template");
    alert.informativeText = QStringLiteral("Save this space's icon, color, and automations as a reusable template.");
    alert.buttons = {QStringLiteral("Save"), QStringLiteral("Cancel")};
    // Offers the Space's name as the starting text, so confirming without typing saves the
    // template under that name.
    alert.textField = SettingsManager::shared().name(spaceID_, spaceIndex_);
    alert.textFieldPlaceholder = QStringLiteral("Template name");
    const platform::AlertAnswer answer = platform::Platform::current().alerts->run(alert);
    // Button 0 is "Save", the first entry of alert.buttons, so reordering them means changing this
    // test. An empty name ends the command just as Cancel does, with no message.
    if (answer.button != 0 || answer.text.isEmpty()) return;
    SettingsManager::shared().saveAsTemplate(spaceID_, answer.text);
}

// While addSheet_ still points to a sheet, further requests are ignored, so a second click cannot
// stack another one on top. The request's trigger and optional group become the sheet's inputs;
// its ID is not passed on.
void SpaceAutomationEditor::openAdd(const AddAutomationRequest& request) {
    if (addSheet_) return;
    AddAutomationSheet::Inputs inputs;
    inputs.spaceID = spaceID_;
    inputs.trigger = request.trigger;
    inputs.groupName = request.group;
    addSheet_ = AddAutomationSheet::present(this, inputs);
}

// Has its own guard, separate from the add sheet's: an open edit sheet blocks just further edit
// requests, including those for a different automation.
void SpaceAutomationEditor::openEdit(const SpaceAutomation& automation) {
    if (editSheet_) return;
    editSheet_ = EditAutomationSheet::present(this, spaceID_, automation);
}

}  // namespace wendlow

#include "moc_SpaceAutomationEditor.cpp"
