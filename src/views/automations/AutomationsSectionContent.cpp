#include "views/automations/AutomationsSectionContent.h"

#include "platform/Alerts.h"
#include "platform/Defaults.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "services/core/AppColors.h"
#include "services/core/AppearanceManager.h"
#include "services/settings/SettingsManager.h"
#include "views/automations/AddAutomationSheet.h"
#include "views/automations/AutomationPlacementRows.h"
#include "views/automations/AutomationViewKit.h"
#include "views/automations/EditAutomationSheet.h"
#include "views/automations/SpaceIdentityIcon.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/common/Tone.h"
#include "views/common/VisibleSwitchToggleStyle.h"
#include "views/settings/kit/SettingsEnvironment.h"
#include "views/settings/kit/SettingsGroup.h"
#include "views/settings/kit/SettingsRow.h"
#include "views/settings/kit/SettingsSegmentedControl.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace wendlow {

namespace {

const QString kInfo = QStringLiteral(
    "An automation is an action such as opening an app or folder, or running a Shortcut. Assign it to a Space and "
    "choose On Enter, On Exit or On Click for that Space. The same action can have a different trigger in each "
    "Space.\n\nFor complex workflows, build them as a Shortcut and choose Run Shortcut here. Wendlow handles when and "
    "where it runs.");

QPushButton* smallButton(const QString& text, const QString& symbol = {}) {
    // Shown as written: an "&" is text here, never a keyboard mnemonic.
    auto* button = new QPushButton(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
    button->setFont(settingsFont(11));
    // In the button's own text colour: the button keeps the system's face in either appearance.
    if (!symbol.isEmpty())
        button->setIcon(QIcon(QPixmap::fromImage(
            SymbolImages::image(symbol, 11, 500, button->palette().color(QPalette::ButtonText), 2.0))));
    return button;
}

platform::Defaults& defaults() { return platform::Platform::current().defaults->standard(); }

// A row with the page's hairline under it.
class DividedRow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRectF(0, height() - 1, width(), 1), withOpacity(qColor(AppColors::border()), 0.7));
    }
};

VisibleSwitchToggleStyle* makeEnabledSwitch(bool on) {
    auto* toggle = new VisibleSwitchToggleStyle;
    toggle->setOn(on);
    toggle->setToolTip(on ? QStringLiteral("Disable automation") : QStringLiteral("Enable automation"));
    QObject::connect(toggle, &VisibleSwitchToggleStyle::toggled, toggle, [toggle](bool now) {
        toggle->setToolTip(now ? QStringLiteral("Disable automation") : QStringLiteral("Enable automation"));
    });
    return toggle;
}

SymbolSquare* typeSquare(AutomationType type) {
    const QColor accent = pageAccent();
    return new SymbolSquare(automationTypeSymbol(type), 14, 28, 7, accent, withOpacity(accent, 0.1));
}

}  // namespace

AutomationLibraryRow::AutomationLibraryRow(const AutomationLibraryItem& item, const QString& summary, Actions actions,
                                           QWidget* parent)
    : QWidget(parent), item_(item), summary_(summary) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 10, 0, 10);
    row->setSpacing(12);
    row->addWidget(typeSquare(item.automation.type));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* name = automationLabel(item.automation.displayName(), 12, 600, qColor(AppColors::textPrimary()));
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(name);
    auto* summaryLabel = automationLabel(summary, 11, 400, qColor(AppColors::textSecondary()));
    summaryLabel->setWordWrap(true);
    summaryLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    summaryLabel->setMaximumHeight(summaryLabel->fontMetrics().lineSpacing() * 2 + 2);
    texts->addWidget(summaryLabel);
    row->addLayout(texts, 1);
    row->addSpacing(4);
    auto* assign = smallButton(QStringLiteral("Spaces & triggers\u2026"));
    connect(assign, &QPushButton::clicked, this, [f = actions.onAssign] {
        if (f) f();
    });
    assign_ = assign;
    row->addWidget(assign);
    auto* edit = smallButton(QStringLiteral("Edit"));
    connect(edit, &QPushButton::clicked, this, [f = actions.onEdit] {
        if (f) f();
    });
    edit_ = edit;
    row->addWidget(edit);
    auto* trash = new SymbolButton(QStringLiteral("trash"), 12, 400, qColor(AppColors::textSecondary()));
    trash->setToolTip(QStringLiteral("Delete automation from all Spaces"));
    connect(trash, &QAbstractButton::clicked, this, [f = actions.onDelete] {
        if (f) f();
    });
    delete_ = trash;
    row->addWidget(trash);
    switch_ = makeEnabledSwitch(item.automation.enabled);
    row->addWidget(switch_);
}

void AutomationLibraryRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRectF(0, height() - 1, width(), 1), withOpacity(qColor(AppColors::border()), 0.7));
}

AutomationsSectionContent::AutomationsSectionContent(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* group = new SettingsGroup(QStringLiteral("Space automations"),
                                    {QStringLiteral("Run an action when you enter, leave or click a Space."), true,
                                     true, std::nullopt});
    auto* add = smallButton(QStringLiteral("New automation\u2026"), QStringLiteral("plus"));
    newAutomation_ = add;
    connect(add, &QPushButton::clicked, this, &AutomationsSectionContent::newAutomation);
    group->addRow(new SettingsRow(QStringLiteral("New automation"), add, {std::nullopt, kInfo, false, nullptr}));
    picker_ = new SettingsSegmentedControl({QStringLiteral("By automation"), QStringLiteral("By Space")},
                                           showsBySpace() ? 1 : 0);
    connect(picker_, &SettingsSegmentedControl::selectedIndexChanged, this, [this](int index) {
        setViewMode(index == 1 ? QStringLiteral("space") : QStringLiteral("automation"));
    });
    group->addRow(new SettingsRow(QStringLiteral("View"), picker_));
    list_ = new QWidget;
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(0);
    group->addRow(list_);
    outer->addWidget(group);
    outer->addStretch(1);
    rebuild();

    SettingsManager& settings = SettingsManager::shared();
    for (auto signal : {&SettingsManager::spaceAutomationsChanged, &SettingsManager::spaceNamesChanged,
                        &SettingsManager::spaceIconsChanged, &SettingsManager::spaceColorsChanged})
        connect(&settings, signal, this, &AutomationsSectionContent::scheduleRebuild);
    connect(&SpaceTracker::shared(), &SpaceTracker::allSpacesChanged, this,
            &AutomationsSectionContent::scheduleRebuild);
    connect(&AppearanceManager::shared(), &AppearanceManager::appearanceChanged, this,
            &AutomationsSectionContent::scheduleRebuild);
}

bool AutomationsSectionContent::showsBySpace() const {
    return defaults().stringValue(viewModeKey, QStringLiteral("automation")) == QStringLiteral("space");
}

void AutomationsSectionContent::setViewMode(const QString& mode) {
    defaults().setValue(viewModeKey, mode);
    picker_->setSelectedIndex(mode == QStringLiteral("space") ? 1 : 0);
    scheduleRebuild();
}

QList<AutomationLibraryItem> AutomationsSectionContent::library() const {
    SettingsManager& settings = SettingsManager::shared();
    return buildAutomationLibrary(SpaceTracker::shared().allSpaces(),
                                  [&settings](qint64 id) { return settings.automations(id); });
}

void AutomationsSectionContent::scheduleRebuild() {
    if (rebuildPending_) return;
    rebuildPending_ = true;
    platform::Platform::current().scheduler->post(
        [this] {
            rebuildPending_ = false;
            rebuild();
        },
        this);
}

void AutomationsSectionContent::rebuild() {
    const QList<SpaceTracker::SpaceInfo> spaces = SpaceTracker::shared().allSpaces();
    newAutomation_->setEnabled(!spaces.isEmpty());
    while (QLayoutItem* item = listLayout_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    addButtons_.clear();
    if (showsBySpace()) buildBySpace(listLayout_, spaces);
    else buildLibrary(listLayout_, spaces);
}

void AutomationsSectionContent::buildLibrary(QVBoxLayout* list, const QList<SpaceTracker::SpaceInfo>& spaces) {
    const QList<AutomationLibraryItem> items = library();
    if (items.isEmpty()) {
        auto* empty = automationLabel(QStringLiteral("No automations yet"), 13, 400, qColor(AppColors::textSecondary()));
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(0, 28, 0, 28);
        list->addWidget(empty);
        return;
    }
    for (const AutomationLibraryItem& item : items) {
        AutomationLibraryRow::Actions actions;
        actions.onEdit = [this, item] { edit(item); };
        actions.onAssign = [this, item] { assign(item); };
        actions.onDelete = [this, item] { confirmDelete(item); };
        auto* row = new AutomationLibraryRow(item, placementSummary(item, spaces, spaceDisplayName), actions);
        connect(row->enabledSwitch(), &VisibleSwitchToggleStyle::toggled, this,
                [this, item](bool on) { setEnabled(item, on); });
        list->addWidget(row);
    }
}

void AutomationsSectionContent::buildBySpace(QVBoxLayout* list, const QList<SpaceTracker::SpaceInfo>& spaces) {
    SettingsManager& settings = SettingsManager::shared();
    const QList<int> displays = distinctDisplayIndexes(spaces);
    const QColor secondary = qColor(AppColors::textSecondary());
    for (int display : displays) {
        if (displays.size() >= 2) {
            auto* header = new DividedRow;
            auto* row = new QHBoxLayout(header);
            row->setContentsMargins(0, 10, 0, 10);
            row->setSpacing(4);
            row->addWidget(new SymbolSquare(display == 1 ? QStringLiteral("display") : QStringLiteral("display.2"), 11,
                                            14, 0, secondary, Qt::transparent));
            row->addWidget(automationLabel(QStringLiteral("Display %1").arg(display), 11, 600, secondary));
            row->addStretch(1);
            list->addWidget(header);
        }
        for (const SpaceTracker::SpaceInfo& space : spaces) {
            if (space.displayIndex != display) continue;
            const QColor color = spaceColor(space.id, space.indexOnDisplay);
            auto* block = new DividedRow;
            auto* column = new QVBoxLayout(block);
            column->setContentsMargins(0, 12, 0, 12);
            column->setSpacing(8);
            auto* header = new QHBoxLayout;
            header->setSpacing(9);
            header->addWidget(new SpaceNumberBadge(space.indexOnDisplay, color));
            header->addWidget(new SpaceIdentityIcon(space, color));
            header->addWidget(automationLabel(spaceDisplayName(space), 12, 600, qColor(AppColors::textPrimary())));
            header->addStretch(1);
            const QList<SpaceAutomation> automations = settings.automations(space.id);
            const qint64 id = space.id;
            auto* add = smallButton(QStringLiteral("Add"), QStringLiteral("plus"));
            connect(add, &QPushButton::clicked, this, [this, id] { addForSpace(id); });
            addButtons_.insert(id, add);
            if (!automations.isEmpty()) header->addWidget(add);
            column->addLayout(header);
            if (automations.isEmpty()) {
                auto* none = new QHBoxLayout;
                none->setContentsMargins(4, 0, 0, 0);
                none->addWidget(automationLabel(QStringLiteral("No automations"), 11, 400, secondary));
                none->addStretch(1);
                none->addWidget(add);
                column->addLayout(none);
            }
            for (const SpaceAutomation& automation : automations) {
                auto* box = new RoundedBox(9, qColor(AppColors::background()));
                auto* row = new QHBoxLayout(box);
                row->setContentsMargins(10, 10, 10, 10);
                row->setSpacing(12);
                row->addWidget(typeSquare(automation.type));
                auto* texts = new QVBoxLayout;
                texts->setSpacing(3);
                texts->addWidget(automationLabel(automation.displayName(), 12, 600, qColor(AppColors::textPrimary())));
                texts->addWidget(automationLabel(label(automation.trigger), 11, 400, secondary));
                row->addLayout(texts, 1);
                const AutomationLibraryItem item = libraryItemFor(automation, id);
                auto* edit = smallButton(QStringLiteral("Edit"));
                connect(edit, &QPushButton::clicked, this, [this, item] { this->edit(item); });
                row->addWidget(edit);
                auto* toggle = makeEnabledSwitch(automation.enabled);
                connect(toggle, &VisibleSwitchToggleStyle::toggled, this,
                        [this, item, id](bool on) { setEnabled(item, on, id); });
                row->addWidget(toggle);
                column->addWidget(box);
            }
            list->addWidget(block);
        }
    }
}

void AutomationsSectionContent::present(QDialog* sheet) {
    sheet_ = sheet;
}

void AutomationsSectionContent::newAutomation() {
    const QList<SpaceTracker::SpaceInfo> spaces = SpaceTracker::shared().allSpaces();
    if (spaces.isEmpty() || sheet_) return;
    AddAutomationSheet::Inputs inputs;
    inputs.spaceID = spaces.first().id;
    inputs.trigger = AutomationTrigger::manual;
    inputs.availableSpaces = spaces;
    present(AddAutomationSheet::present(this, inputs));
}

void AutomationsSectionContent::addForSpace(qint64 spaceID) {
    const QList<SpaceTracker::SpaceInfo> spaces = SpaceTracker::shared().allSpaces();
    if (spaces.isEmpty() || sheet_) return;
    AddAutomationSheet::Inputs inputs;
    inputs.spaceID = spaceID;
    inputs.trigger = AutomationTrigger::manual;
    inputs.availableSpaces = spaces;
    inputs.presetSpaceID = spaceID;
    present(AddAutomationSheet::present(this, inputs));
}

void AutomationsSectionContent::edit(const AutomationLibraryItem& item) {
    const std::optional<qint64> home = item.homeSpaceID(SpaceTracker::shared().allSpaces());
    // An item the By Space view built has its row's Space as its only entry.
    const std::optional<qint64> spaceID =
        home ? home : (item.triggersBySpace.size() == 1 ? std::optional(item.triggersBySpace.begin().key()) : std::nullopt);
    if (!spaceID || sheet_) return;
    present(EditAutomationSheet::present(this, *spaceID, item.automation));
}

void AutomationsSectionContent::assign(const AutomationLibraryItem& item) {
    if (sheet_) return;
    present(AutomationAssignmentSheet::present(this, item, SpaceTracker::shared().allSpaces()));
}

void AutomationsSectionContent::confirmDelete(const AutomationLibraryItem& item) {
    platform::Alert alert;
    alert.style = platform::AlertStyle::warning;
    alert.message = QStringLiteral("Delete automation?");
    alert.informativeText =
        QStringLiteral("This removes the automation from every Space. Your Spaces and other automations stay unchanged.");
    alert.buttons = {QStringLiteral("Delete"), QStringLiteral("Cancel")};
    const platform::AlertAnswer answer = platform::Platform::current().alerts->run(alert);
    if (answer.button == 0) SettingsManager::shared().removeAutomationEverywhere(item.automation.id);
}

void AutomationsSectionContent::setEnabled(const AutomationLibraryItem& item, bool enabled,
                                           std::optional<qint64> bySpaceRow) {
    const std::optional<qint64> spaceID = bySpaceRow ? bySpaceRow : item.homeSpaceID(SpaceTracker::shared().allSpaces());
    if (!spaceID) return;
    SpaceAutomation changed = item.automation;
    changed.enabled = enabled;
    SettingsManager::shared().updateAutomation(changed, *spaceID);
}

QList<AutomationLibraryRow*> AutomationsSectionContent::libraryRows() const {
    QList<AutomationLibraryRow*> rows;
    for (int i = 0; i < listLayout_->count(); ++i)
        if (auto* row = qobject_cast<AutomationLibraryRow*>(listLayout_->itemAt(i)->widget())) rows.append(row);
    return rows;
}

QAbstractButton* AutomationsSectionContent::addButton(qint64 spaceID) const { return addButtons_.value(spaceID); }

QStringList AutomationsSectionContent::listTexts() const {
    QStringList texts;
    for (int i = 0; i < listLayout_->count(); ++i) {
        QWidget* w = listLayout_->itemAt(i)->widget();
        if (!w) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) texts.append(label->text());
        for (QLabel* label : w->findChildren<QLabel*>()) texts.append(label->text());
    }
    return texts;
}

}  // namespace wendlow
