/*
 * Builds the dialog in which an automation is put together and handed to SettingsManager, and
 * draws the tiles that pick its action type. With no Spaces to choose from, one page collects the
 * action and adds it to a single Space; otherwise a second page maps Spaces to triggers before
 * anything is stored. The pages share fields_, triggers_ and groupNameText_, which the editors and
 * text fields write into as the user works. After such a change refreshButtons derives the visible
 * page, the subtitle and the enabled buttons anew. Next fills draft_ and Back clears it, so the
 * draft must be set or reset before that refresh.
 */
#include "views/automations/AddAutomationSheet.h"

#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "services/core/AppColors.h"
#include "services/settings/SettingsManager.h"
#include "views/automations/AutomationActionEditor.h"
#include "views/automations/AutomationLibrary.h"
#include "views/automations/AutomationViewKit.h"
#include "views/common/AccessibleControls.h"
#include "views/common/QtColor.h"
#include "views/common/SymbolImages.h"
#include "views/settingskit/SettingsEnvironment.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

// Inside a tile: padding at each side, the symbol and the gap after it.
constexpr double kTilePadding = 8;
constexpr double kTileSymbol = 13;
constexpr double kTileGap = 6;
constexpr double kTileTitlePoints = 11;
// A title shrinks to this much of its size before anything of it is cut.
constexpr double kTileMinimumScale = 0.85;

// What is left for the title: a tile 120 wide leaves 120 - 16 - 13 - 6 = 85. Below 35 the result
// is negative, which the callers have to allow for.
double titleRoom(double tileWidth) { return tileWidth - 2 * kTilePadding - kTileSymbol - kTileGap; }

}  // namespace

// The tile keeps no selected state of its own. It asks the callback at each paint, so whoever
// changes the selection must also call update() on the tiles. The button text doubles as the title
// that is measured and drawn.
AutomationTypeTile::AutomationTypeTile(AutomationType type, std::function<bool()> chosen, QWidget* parent)
    : QAbstractButton(parent), type_(type), chosen_(std::move(chosen)) {
    setText(label(type));
    setAccessibleName(text());
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(36);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize AutomationTypeTile::minimumSizeHint() const {
    // Never so narrow that the title would be cut.
    const double natural = QFontMetricsF(settingsFont(kTileTitlePoints)).horizontalAdvance(text());
    // A title 100 wide gives 85 + 16 + 13 + 6 = 120, the width at which titleScale comes to
    // exactly 0.85. Rounding up keeps the room from falling short by a fraction.
    return QSize(int(std::ceil(natural * kTileMinimumScale + 2 * kTilePadding + kTileSymbol + kTileGap)), 36);
}

// The width at which the title needs no shrinking: 135 for a title 100 wide.
QSize AutomationTypeTile::sizeHint() const {
    const double natural = QFontMetricsF(settingsFont(kTileTitlePoints)).horizontalAdvance(text());
    return QSize(int(std::ceil(natural + 2 * kTilePadding + kTileSymbol + kTileGap)), 36);
}

// Full size while the title fits, then just small enough to fit, but not below the minimum. For a
// title 100 wide, room 90 gives 0.9; room 60 gives 0.85, and shownTitle then has to cut the text.
double AutomationTypeTile::titleScale() const {
    const double natural = QFontMetricsF(settingsFont(kTileTitlePoints)).horizontalAdvance(text());
    const double room = titleRoom(width());
    // The second test keeps an empty title in a very narrow tile, where the room is negative, from
    // reaching the division by zero.
    if (natural <= room || natural <= 0) return 1.0;
    return std::max(kTileMinimumScale, room / natural);
}

QString AutomationTypeTile::shownTitle() const {
    const QFontMetricsF metrics(settingsFont(kTileTitlePoints));
    const double scale = titleScale();
    const double room = titleRoom(width());
    // Within rounding of the room counts as fitting.
    if (metrics.horizontalAdvance(text()) * scale <= room + 0.01) return text();
    // Eliding measures the font at full size, so the room is converted back to unscaled units: 60
    // at scale 0.85 allows 60 / 0.85, about 70.6. A negative room becomes 0.
    return metrics.elidedText(text(), Qt::ElideRight, std::max(0.0, room / scale));
}

void AutomationTypeTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool chosen = chosen_ && chosen_();
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(path, chosen ? pageAccent() : withOpacity(qColor(AppColors::border()), 0.5));
    const QColor content = chosen ? QColor(Qt::white) : qColor(AppColors::textPrimary());
    // The font keeps its pixel size; the painter shrinks the title, so it never grows by a
    // change of units.
    const QFont font = settingsFont(kTileTitlePoints);
    const double scale = titleScale();
    const QString shown = shownTitle();
    const double textWidth = QFontMetricsF(font).horizontalAdvance(shown) * scale;
    // Symbol, gap and title are centred as one group, using the title's width after shrinking. In
    // a tile 135 wide with a title drawn 85 wide, the group takes 104 and starts at 15.5.
    const double start = (width() - (kTileSymbol + kTileGap + textWidth)) / 2;
    // Drawn before the painter is scaled, so the symbol keeps its size when the title shrinks.
    SymbolImages::draw(p, QRectF(start, 0, kTileSymbol + 1, height()), automationTypeSymbol(type_), kTileSymbol, 400,
                       content);
    p.setPen(content);
    p.setFont(font);
    // The origin moves to the title's left edge at mid-height first, so that the scaling leaves
    // that point in place and the title stays vertically centred.
    p.translate(start + kTileSymbol + kTileGap, height() / 2.0);
    p.scale(scale, scale);
    // The text rectangle is given in scaled units, so its size is divided by the scale: height 36
    // at 0.85 becomes about 42.4 and covers 36 again once drawn. The extra 1 in width leaves slack
    // for rounding.
    const double h = height() / scale;
    p.drawText(QRectF(0, -h / 2, textWidth / scale + 1, h), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

// The header widgets and steps_ must exist before buildStepOne, because that ends in a
// refreshButtons call which uses them. Step one is built before step two so that their stack
// indexes are 0 and 1.
AddAutomationSheet::AddAutomationSheet(const Inputs& inputs, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), inputs_(inputs), dismiss_(std::move(dismiss)), groupNameText_(inputs.groupName.value_or(QString())) {
    // The preset Space starts On Enter, whatever the sheet's trigger.
    if (inputs_.presetSpaceID && triggers_.isEmpty()) triggers_.insert(*inputs_.presetSpaceID, AutomationTrigger::onEnter);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    subtitle_ = automationLabel(QString(), 12, 400, qColor(AppColors::textSecondary()));
    back_ = plainTextButton(QStringLiteral("Back"));
    connect(back_, &QAbstractButton::clicked, this, &AddAutomationSheet::back);
    cancel_ = plainTextButton(QStringLiteral("Cancel"));
    connect(cancel_, &QAbstractButton::clicked, this, [this] {
        if (dismiss_) dismiss_();
    });
    column->addWidget(sheetHeader(QStringLiteral("Add Automation"), subtitle_, {back_, cancel_}));
    column->addWidget(automationDivider());
    steps_ = new QStackedWidget;
    column->addWidget(steps_, 1);
    buildStepOne();
    if (isTwoStep()) buildStepTwo();
    // The refresh made while building step one ran before step two's widgets existed. This one
    // sets the Create button and the menu name field.
    refreshButtons();
}

void AddAutomationSheet::buildStepOne() {
    stepOne_ = new QWidget;
    auto* body = new QVBoxLayout(stepOne_);
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(20);
    const QColor secondary = qColor(AppColors::textSecondary());

    // Only a one-page manual automation asks for its group here. With two pages the name is asked
    // on the second, once it is known whether a Space uses the manual trigger.
    if (!isTwoStep() && inputs_.trigger == AutomationTrigger::manual) {
        auto* group = new QVBoxLayout;
        group->setSpacing(8);
        group->addWidget(automationLabel(QStringLiteral("Group"), 12, 500, secondary));
        groupField_ = new QLineEdit(groupNameText_);
        groupField_->setPlaceholderText(QStringLiteral("e.g. Setup Space, Close All"));
        groupField_->setAccessibleName(QStringLiteral("Group"));
        groupField_->setFont(settingsFont(12));
        // textEdited fires for typing but not for setText, so filling the field from code does not
        // come back through here.
        connect(groupField_, &QLineEdit::textEdited, this, [this](const QString& t) { groupNameText_ = t; });
        group->addWidget(groupField_);
        body->addLayout(group);
    }

    auto* picker = new QVBoxLayout;
    picker->setSpacing(8);
    picker->addWidget(automationLabel(QStringLiteral("Action Type"), 12, 500, secondary));
    // Tiles join tiles_ in the order they are made, which is also the order the arrow keys follow.
    // They get their parent when added to a layout.
    auto tile = [this](AutomationType type) {
        auto* t = new AutomationTypeTile(type, [this, type] { return selectedType_ == type; });
        connect(t, &QAbstractButton::clicked, this, [this, type] { selectType(type); });
        tiles_.append(t);
        return t;
    };
    // Run Shortcut and the Shortcuts app's button only where Shortcuts can be run.
    const platform::Capabilities* capabilities = platform::Platform::current().capabilities;
    if (capabilities && capabilities->hasShortcuts()) {
        auto* rowOne = new QHBoxLayout;
        rowOne->setSpacing(8);
        rowOne->addWidget(tile(AutomationType::runShortcut));
        auto* open = new RoundedBox(8, withOpacity(qColor(AppColors::border()), 0.5));
        open->setFixedSize(38, 36);
        auto* openLayout = new QHBoxLayout(open);
        openLayout->setContentsMargins(0, 0, 0, 0);
        auto* openButton =
            new SymbolButton(QStringLiteral("arrow.up.right.square"), 14, 400, qColor(AppColors::textPrimary()));
        openButton->setToolTip(QStringLiteral("Open Shortcuts"));
        openButton->setAccessibleName(QStringLiteral("Open Shortcuts"));
        // The workspace is looked up at the click, and without one the click does nothing.
        connect(openButton, &QAbstractButton::clicked, this, [] {
            if (platform::Workspace* workspace = platform::Platform::current().workspace)
                workspace->openURL(QUrl(QStringLiteral("shortcuts://")));
        });
        openLayout->addWidget(openButton, 0, Qt::AlignCenter);
        openShortcuts_ = openButton;
        rowOne->addWidget(open);
        picker->addLayout(rowOne);
    }
    auto* rowTwo = new QHBoxLayout;
    rowTwo->setSpacing(8);
    for (AutomationType type : {AutomationType::launchApp, AutomationType::openFolder, AutomationType::runScript})
        rowTwo->addWidget(tile(type));
    picker->addLayout(rowTwo);
    auto* rowThree = new QHBoxLayout;
    rowThree->addWidget(tile(AutomationType::arrangeWindows));
    picker->addLayout(rowThree);
    body->addLayout(picker);
    // The tiles are one choice: the arrows move it, as in a group of radio buttons.
    QList<QWidget*> tileWidgets;
    // Copied in the same order, so the index handed back by the arrow keys is valid for tiles_
    // too, whether or not the Run Shortcut tile was made.
    for (AutomationTypeTile* t : tiles_) tileWidgets.append(t);
    stepWithArrows(tileWidgets, [this](int index) { selectType(tiles_.at(index)->type()); });

    // An empty place between the tiles and the button. showEditor swaps its content, so the editor
    // stays there whichever type is picked.
    editorSlot_ = new QVBoxLayout;
    body->addLayout(editorSlot_);
    primary_ = new PrimaryButton(isTwoStep() ? QStringLiteral("Next: Choose Spaces") : QStringLiteral("Add Automation"));
    connect(primary_, &QAbstractButton::clicked, this, &AddAutomationSheet::primary);
    body->addWidget(primary_);
    body->addStretch(1);
    steps_->addWidget(automationScrollArea(stepOne_));
    // Comes last because it fills editorSlot_ and updates primary_, which must both exist by now.
    // It gives the page its first editor.
    selectType(selectedType_);
}

void AddAutomationSheet::buildStepTwo() {
    stepTwo_ = new QWidget;
    setWindowBackground(stepTwo_, AppColors::background());
    auto* body = new QVBoxLayout(stepTwo_);
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(14);
    auto* intro = automationLabel(QStringLiteral("Choose a trigger for each Space. Leave a Space unassigned if it should "
                                                 "not run this action."),
                                  12, 400, qColor(AppColors::textSecondary()));
    intro->setWordWrap(true);
    body->addWidget(intro);
    // The rows work directly on triggers_ through the pointer, and the callback only tells the
    // sheet to refresh.
    placement_ = new AutomationPlacementRows(inputs_.availableSpaces, &triggers_, [this] { triggersChanged(); });
    body->addWidget(placement_, 1);
    // Starts empty; primary() fills it on the way to this page. It edits the same groupNameText_
    // as the group field of the one-page form.
    menuNameField_ = new QLineEdit;
    menuNameField_->setPlaceholderText(QStringLiteral("On Click menu name"));
    menuNameField_->setAccessibleName(menuNameField_->placeholderText());
    menuNameField_->setFont(settingsFont(12));
    connect(menuNameField_, &QLineEdit::textEdited, this, [this](const QString& t) { groupNameText_ = t; });
    body->addWidget(menuNameField_);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* create = new QPushButton(QStringLiteral("Create Automation"));
    create->setDefault(true);
    create_ = create;
    connect(create, &QPushButton::clicked, this, &AddAutomationSheet::create);
    row->addWidget(create);
    body->addLayout(row);
    steps_->addWidget(stepTwo_);
}

// Leaves fields_ as it is, so what was entered for one type is still there after switching away
// and back. All tiles are repainted and announced, since picking one also unpicks another.
void AddAutomationSheet::selectType(AutomationType type) {
    selectedType_ = type;
    QAccessible::State checked;
    checked.checked = true;
    for (AutomationTypeTile* t : tiles_) {
        t->update();
        announceStateChange(t, checked);
    }
    showEditor();
    refreshButtons();
}

// Replaces the editor with a new one for the selected type. The entered values live in fields_,
// not in the editor, so they outlast it.
void AddAutomationSheet::showEditor() {
    if (editor_) {
        editorSlot_->removeWidget(editor_);
        // Gone from the screen and the accessibility tree now, not at the next turn.
        editor_->hide();
        // Deletion waits for the event loop, so the old editor stays valid if this call came from
        // within one of its own handlers.
        editor_->deleteLater();
    }
    editor_ = new AutomationActionEditor(selectedType_, AutomationActionEditor::Variant::add, &fields_,
                                         [this] { refreshButtons(); });
    editorSlot_->addWidget(editor_);
}

// Makes the editor anew from the present fields_, for values that were not entered through it.
void AddAutomationSheet::refreshFields() {
    showEditor();
    refreshButtons();
}

// Sets the stored name itself, because setText does not emit textEdited and the fields would not
// pass it on. Either field may be absent, depending on the form.
void AddAutomationSheet::setGroupNameText(const QString& text) {
    groupNameText_ = text;
    if (groupField_) groupField_->setText(text);
    if (menuNameField_) menuNameField_->setText(text);
}

void AddAutomationSheet::triggersChanged() { refreshButtons(); }

// Works only from current state and can be called at any time, also while the sheet is half built:
// the widgets of step two are tested for null first.
void AddAutomationSheet::refreshButtons() {
    const bool two = isOnStepTwo();
    steps_->setCurrentIndex(two ? 1 : 0);
    back_->setVisible(two);
    subtitle_->setText(isTwoStep() ? (two ? QStringLiteral("2 of 2 \u00B7 Choose Spaces and triggers")
                                          : QStringLiteral("1 of 2 \u00B7 Create the action"))
                                   : label(inputs_.trigger));
    primary_->setEnabled(isActionComplete(selectedType_, fields_));
    for (AutomationTypeTile* t : tiles_) t->update();
    if (create_) create_->setEnabled(!triggers_.isEmpty());
    if (menuNameField_) {
        // One manual trigger is enough to show the name field: with one Space on enter and another
        // manual it appears, with both on enter it hides. Hiding does not clear the name.
        bool anyOnClick = false;
        for (AutomationTrigger t : std::as_const(triggers_)) anyOnClick = anyOnClick || t == AutomationTrigger::manual;
        menuNameField_->setVisible(anyOnClick);
    }
}

void AddAutomationSheet::primary() {
    // Tested here as well as in the button's enabled state, so a direct call cannot add an
    // incomplete action.
    if (!isActionComplete(selectedType_, fields_)) return;
    SpaceAutomation automation;
    automation.id = QUuid::createUuid();
    automation.type = selectedType_;
    automation.trigger = inputs_.trigger;
    automation.enabled = true;
    automation.config = buildActionConfig(selectedType_, fields_, tilingLayoutTitle);
    if (!isTwoStep()) {
        if (inputs_.trigger == AutomationTrigger::manual) {
            // A name of blanks only counts as empty and becomes "Setup".
            const QString group = trimBlanks(groupNameText_);
            automation.config.insert(QStringLiteral("group"), group.isEmpty() ? QStringLiteral("Setup") : group);
        }
        SettingsManager::shared().addAutomation(automation, inputs_.spaceID);
        if (dismiss_) dismiss_();
        return;
    }
    // Offers the automation's display name only when no name is there, so one typed earlier
    // survives going Back and Next again.
    if (trimBlanks(groupNameText_).isEmpty()) groupNameText_ = automation.displayName();
    menuNameField_->setText(groupNameText_);
    // Nothing is stored yet; the automation waits here until create(). Each Next builds it afresh
    // from the fields, with a new id.
    draft_ = automation;
    refreshButtons();
}

void AddAutomationSheet::create() {
    if (!draft_ || triggers_.isEmpty()) return;
    // Works on a copy, so the group is not written into the draft.
    SpaceAutomation automation = *draft_;
    bool anyOnClick = false;
    for (AutomationTrigger t : std::as_const(triggers_)) anyOnClick = anyOnClick || t == AutomationTrigger::manual;
    // The group goes into the config only when some Space uses the manual trigger. A blank name
    // falls back to the display name here, not to "Setup".
    if (anyOnClick) {
        const QString group = trimBlanks(groupNameText_);
        automation.config.insert(QStringLiteral("group"), group.isEmpty() ? automation.displayName() : group);
    }
    // Holds all Spaces that were offered, not just those given a trigger. With Spaces 1, 2 and 3
    // offered and only 2 assigned, ids is {1, 2, 3} while triggers_ has the one entry.
    QSet<qint64> ids;
    for (const SpaceTracker::SpaceInfo& space : inputs_.availableSpaces) ids.insert(space.id);
    SettingsManager::shared().placeAutomation(automation, triggers_, ids);
    if (dismiss_) dismiss_();
}

// Drops only the draft. The fields, the triggers and the name stay, so Next returns to the same
// choices.
void AddAutomationSheet::back() {
    draft_.reset();
    refreshButtons();
}

QDialog* AddAutomationSheet::present(QWidget* parent, const Inputs& inputs) {
    const bool two = !inputs.availableSpaces.isEmpty();
    QDialog* sheet = makeAutomationSheet(parent, QStringLiteral("Add Automation"), two ? QSize(440, 540) : QSize(360, 450));
    // Becomes null when the dialog is destroyed, so a dismiss that arrives later does nothing
    // instead of touching a deleted object.
    QPointer<QDialog> guard(sheet);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AddAutomationSheet(inputs, [guard] {
        if (guard) guard->close();
    }));
    // Returns at once with the dialog still open, so the caller gets a live sheet and not a
    // result.
    sheet->open();
    return sheet;
}

}  // namespace wendlow

#include "moc_AddAutomationSheet.cpp"
