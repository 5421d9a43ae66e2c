/*
 * Builds one of two settings pages, chosen by the page value given at construction, as groups of
 * rows tied to SettingsManager. A control writes the user's choice to the store, and the store's
 * change signals set the control again, so edits made elsewhere show up here too. Rows are also
 * collected in one list and found by their label text. refresh uses that lookup to show, hide or
 * disable rows that depend on other settings, so it has to run after the rows are built, and a
 * label changed in a builder must be changed in refresh as well.
 */
#include "views/spacesettings/SpaceDisplayPreferencesContent.h"
#include "views/common/KeyText.h"

#include "services/core/SpaceTracker.h"
#include "services/settings/SettingsManager.h"
#include "views/switcherpages/SwitcherTourViews.h"
#include "views/settingskit/SettingsGroup.h"
#include "views/settingskit/SettingsMoreOptions.h"
#include "views/settingskit/SettingsSegmentedControl.h"
#include "views/settingskit/SettingsSwitchRow.h"
#include "views/spacesettings/MissionControlLabelsAppearanceSection.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace wendlow {

namespace {


using Getter = bool (SettingsManager::*)() const;
using Setter = void (SettingsManager::*)(bool);
using Signal = void (SettingsManager::*)();

// Bundles the texts of a row; std::nullopt leaves out the detail line or the info text. The
// dependent flag is only passed on to the row: hiding a row when its parent setting is off is done
// by refresh.
SettingsRowOptions options(std::optional<QString> detail, std::optional<QString> info, bool dependent = false) {
    SettingsRowOptions o;
    o.detail = std::move(detail);
    o.info = std::move(info);
    o.dependent = dependent;
    return o;
}

// A switch bound to one Boolean setting: it writes only a value the store does not hold, and
// shows every change of the setting.
SettingsSwitchRow* bound(QObject* owner, const QString& label, Getter get, Setter set, Signal changed,
                         const SettingsRowOptions& rowOptions) {
    auto* row = new SettingsSwitchRow(label, (SettingsManager::shared().*get)(), rowOptions);
    // The comparison ends the round trip. When the store turns a setting on, the row is set to on;
    // should that send toggled(true), the getter already returns true and nothing is written
    // again. With owner as context, the connection ends when the owner is destroyed.
    QObject::connect(row, &SettingsSwitchRow::toggled, owner, [get, set](bool on) {
        if ((SettingsManager::shared().*get)() != on) (SettingsManager::shared().*set)(on);
    });
    // The row is the context object here, so the long-lived settings object stops calling the
    // lambda once the row is gone.
    QObject::connect(&SettingsManager::shared(), changed, row, [row, get] { row->setOn((SettingsManager::shared().*get)()); });
    return row;
}

// A small pop-up menu over integer values.
QComboBox* valueMenu(QObject* owner, const QList<std::pair<QString, qint64>>& choices, qint64 (SettingsManager::*get)() const,
                     void (SettingsManager::*set)(qint64), Signal changed) {
    auto* menu = new QComboBox;
    menu->setAttribute(Qt::WA_MacSmallSize);
    menu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Each value is stored as a qint64 variant, the same type the getter returns, so findData
    // below compares like with like.
    for (const auto& [text, value] : choices) menu->addItem(text, QVariant::fromValue(value));
    // Selects the item holding the stored value, wherever it stands in the list. A value that is
    // not among the choices gives index -1 and leaves the menu without a selection: a stored width
    // of 300, for instance, matches none of 150, 250, 400 and 0.
    auto show = [menu, get] {
        const int index = menu->findData(QVariant::fromValue((SettingsManager::shared().*get)()));
        // Keeps the menu from announcing a selection that only mirrors the store.
        QSignalBlocker block(menu);
        menu->setCurrentIndex(index);
    };
    show();
    // activated is sent for the user's choices and not for setCurrentIndex, so show cannot cause a
    // write. Picking the item already selected does write the same value once more.
    QObject::connect(menu, &QComboBox::activated, owner, [menu, set](int index) {
        (SettingsManager::shared().*set)(menu->itemData(index).toLongLong());
    });
    QObject::connect(&SettingsManager::shared(), changed, menu, show);
    return menu;
}

}  // namespace

// The order matters: the builder fills groups_ and rows_, the loop puts the groups into the
// layout, and only then is refresh connected and run once to give the rows their first visibility.
SpaceDisplayPreferencesContent::SpaceDisplayPreferencesContent(SpaceSettingsPage page, QWidget* parent)
    : QWidget(parent), page_(page) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Any page other than MenuBar gets the Quick Switcher rows; refresh makes the same distinction
    // and must stay in step.
    if (page == SpaceSettingsPage::MenuBar) buildMenuBar();
    else buildQuickSwitcher();
    for (SettingsGroup* group : std::as_const(groups_)) layout->addWidget(group);

    // These are the settings that refresh reads for the tray page. A new condition there needs its
    // change signal in this list, or the rows would keep their old visibility until something else
    // triggers a refresh.
    for (Signal s : {&SettingsManager::showAllSpacesInMenuBarChanged, &SettingsManager::allSpacesMenuBarShapeChanged,
                     &SettingsManager::minimalMenuBarIconChanged, &SettingsManager::notchSpacesEnabledChanged,
                     &SettingsManager::missionControlLabelsEnabledChanged})
        connect(&SettingsManager::shared(), s, this, &SpaceDisplayPreferencesContent::refresh);
    // The number of displays decides whether "Only this display" is shown, so the row follows
    // screens being added or removed while the page is open.
    connect(&SpaceTracker::shared(), &SpaceTracker::allDisplaysChanged, this, &SpaceDisplayPreferencesContent::refresh);
    refresh();
}

void SpaceDisplayPreferencesContent::buildQuickSwitcher() {
    auto* group = new SettingsGroup(QStringLiteral("Quick Switcher"),
                                    framedGroup(QStringLiteral("What the switcher shows and how it behaves.")));
    // Records the row for lookup by label, then puts it into the fold-out if one is passed and
    // into the group otherwise. The default null pointer passes through qobject_cast as null and
    // so ends in the group.
    auto add = [&](SettingsRow* row, QWidget* into = nullptr) {
        rows_.append(row);
        if (auto* more = qobject_cast<SettingsMoreOptions*>(into)) more->addRow(row);
        else group->addRow(row);
        return row;
    };
    add(bound(this, QStringLiteral("Recent tab"), &SettingsManager::showRecentTab, &SettingsManager::setShowRecentTab,
              &SettingsManager::showRecentTabChanged,
              options(QStringLiteral("Recently visited Spaces in a tab"),
                      QStringLiteral("Adds a \"Recent\" tab to the Quick Switcher that lists your most recently visited "
                                     "Spaces. Useful for jumping back to where you just were."))));
    add(bound(this, QStringLiteral("Last Space row"), &SettingsManager::showLastSpaceRow,
              &SettingsManager::setShowLastSpaceRow, &SettingsManager::showLastSpaceRowChanged,
              options(QStringLiteral("Pin it above the list"),
                      QStringLiteral("Shows the Space you used before at the top of the Quick Switcher. Pressing 0 "
                                     "still jumps back to it when the row is hidden."))));
    add(bound(this, QStringLiteral("Space bar"), &SettingsManager::showSpaceBar, &SettingsManager::setShowSpaceBar,
              &SettingsManager::showSpaceBarChanged,
              options(QStringLiteral("Preview bar at the top of the screen"),
                      QStringLiteral("When you open the Quick Switcher, a bar appears at the top of the screen with all "
                                     "your Spaces as small rectangles. Use the arrow keys or click to pick one."))));
    add(bound(this, QStringLiteral("Hide dimmed Spaces"), &SettingsManager::hideDimmedSpaces,
              &SettingsManager::setHideDimmedSpaces, &SettingsManager::hideDimmedSpacesChanged,
              options(keyText(QStringLiteral("⌘D dims a Space in the switcher")),
                      keyText(QStringLiteral("Dim the Spaces you don't use right now: press ⌘D on one in the Quick Switcher, "
                                     "right-click it in the switcher or the menu and choose Mark Inactive, or click its "
                                     "moon in Your Spaces. This option then hides them in the Quick Switcher and the "
                                     "menu. Press ⌘. in the Quick Switcher to toggle it.")))));
    add(bound(this, QStringLiteral("Full names"), &SettingsManager::fullSpaceNames, &SettingsManager::setFullSpaceNames,
              &SettingsManager::fullSpaceNamesChanged,
              options(QStringLiteral("Long names wrap onto more lines"),
                      QStringLiteral("Shows the whole Space name in the Quick Switcher and the menu, on as many lines as "
                                     "it needs. Turn off to keep every Space on one line, with long names cut off."))));
    // Created here but added to the group only after its rows are in, which also places it below
    // the plain rows.
    auto* more = new SettingsMoreOptions(QStringLiteral("More options"));
    add(bound(this, QStringLiteral("Tips"), &SettingsManager::quickSwitcherTips, &SettingsManager::setQuickSwitcherTips,
              &SettingsManager::quickSwitcherTipsChanged,
              options(QStringLiteral("Shortcut hints and notes"),
                      keyText(QStringLiteral("Shows the Quick Switcher footer hints (navigation, search, ⌘↩ rename, ⌘D dim), "
                                     "the \"Or: <shortcut>\" hint on the Last Space row, and the \"Add new desktops\" "
                                     "note at the bottom of the tray dropdown. Turn off for a cleaner look.")))),
        more);
    add(bound(this, QStringLiteral("Stay open on arrow keys"), &SettingsManager::keepPopupOpenOnArrowNav,
              &SettingsManager::setKeepPopupOpenOnArrowNav, &SettingsManager::keepPopupOpenOnArrowNavChanged,
              options(QStringLiteral("← → don't close the switcher"),
                      QStringLiteral("Normally ← or → switches Space and closes the Quick Switcher. With this on, it "
                                     "stays open so you can step through Spaces one by one before closing it."))),
        more);
    // refresh looks this row up by its exact label and shows it only with two or more displays.
    add(bound(this, QStringLiteral("Only this display"), &SettingsManager::showOnlyCurrentDisplaySpaces,
              &SettingsManager::setShowOnlyCurrentDisplaySpaces, &SettingsManager::showOnlyCurrentDisplaySpacesChanged,
              options(QStringLiteral("Hide Spaces of other screens"),
                      QStringLiteral("With several monitors, the Quick Switcher normally lists Spaces from all displays. "
                                     "Turn this on to see only the Spaces of the screen where you opened it."))),
        more);
    auto* tour = new QPushButton(QStringLiteral("Show tour"));
    tour->setAttribute(Qt::WA_MacSmallSize);
    connect(tour, &QPushButton::clicked, this, [] { replaySwitcherTour(); });
    // A plain row around a button, with no setting behind it. It is in the row list like the
    // others, but switchRow and menu both return null for it.
    add(new SettingsRow(QStringLiteral("Quick Switcher tour"), tour, options(QStringLiteral("Walk through it again"), std::nullopt)),
        more);
    // The fold-out itself goes straight to the group and not through add, so the label lookup
    // finds the rows inside it but not the fold-out.
    group->addRow(more);
    groups_.append(group);
}

void SpaceDisplayPreferencesContent::buildMenuBar() {
    auto* menuBar = new SettingsGroup(QStringLiteral("Tray"), framedGroup(QStringLiteral("What the tray icon shows.")));
    // Takes the group as an argument because this page fills three of them; every row added this
    // way can be found by label.
    auto add = [&](SettingsGroup* group, SettingsRow* row) {
        rows_.append(row);
        group->addRow(row);
        return row;
    };
    add(menuBar, bound(this, QStringLiteral("Space name"), &SettingsManager::showMenuBarLabel,
                       &SettingsManager::setShowMenuBarLabel, &SettingsManager::showMenuBarLabelChanged,
                       options(QStringLiteral("Show the current Space's name"),
                               QStringLiteral("Shows the name of your current Space (for example \"Dev\" or \"Email\") "
                                              "next to the Wendlow icon. Turn off to save room in the panel."))));
    add(menuBar, bound(this, QStringLiteral("Space indicators"), &SettingsManager::showAllSpacesInMenuBar,
                       &SettingsManager::setShowAllSpacesInMenuBar, &SettingsManager::showAllSpacesInMenuBarChanged,
                       options(QStringLiteral("One mark for every Space"),
                               QStringLiteral("Adds small dots or rectangles for all your Spaces. The current Space is "
                                              "highlighted, so you always know where you are and how many Spaces you "
                                              "have."))));
    // Segment positions and shape values are turned into each other by plain casts, here and in
    // the two connections below. The three labels must therefore stand in the order of the
    // enumerators.
    shape_ = new SettingsSegmentedControl({QStringLiteral("Circles"), QStringLiteral("Rectangles"), QStringLiteral("None")},
                                          int(SettingsManager::shared().allSpacesMenuBarShape()));
    connect(shape_, &SettingsSegmentedControl::selectedIndexChanged, this, [](int index) {
        const auto shape = AllSpacesShape(index);
        // Writes only a real change, so a selection that merely follows the store does not go back
        // into it.
        if (SettingsManager::shared().allSpacesMenuBarShape() != shape) SettingsManager::shared().setAllSpacesMenuBarShape(shape);
    });
    connect(&SettingsManager::shared(), &SettingsManager::allSpacesMenuBarShapeChanged, shape_,
            [this] { shape_->setSelectedIndex(int(SettingsManager::shared().allSpacesMenuBarShape())); });
    // Marked dependent like the next rows: it belongs to "Space indicators", and refresh hides it
    // while that switch is off.
    add(menuBar, new SettingsRow(QStringLiteral("Shape"), shape_, options(std::nullopt, std::nullopt, true)));
    add(menuBar, bound(this, QStringLiteral("Show numbers"), &SettingsManager::allSpacesShowNumbers,
                       &SettingsManager::setAllSpacesShowNumbers, &SettingsManager::allSpacesShowNumbersChanged,
                       options(std::nullopt, std::nullopt, true)));
    // The values are codes at both ends of the list: 0 is stored for "None" and 6 for "All", so 6
    // does not mean six letters. Only 1 to 5 are plain counts.
    add(menuBar, new SettingsRow(QStringLiteral("Name letters"),
                                 valueMenu(this,
                                           {{QStringLiteral("None"), 0}, {QStringLiteral("1"), 1}, {QStringLiteral("2"), 2},
                                            {QStringLiteral("3"), 3}, {QStringLiteral("4"), 4}, {QStringLiteral("5"), 5},
                                            {QStringLiteral("All"), 6}},
                                           &SettingsManager::allSpacesNameLetters, &SettingsManager::setAllSpacesNameLetters,
                                           &SettingsManager::allSpacesNameLettersChanged),
                                 options(std::nullopt, std::nullopt, true)));
    // "Unlimited" is stored as 0, although it stands last after 400. The order of the items is
    // free because the selection is found by value, not by position.
    add(menuBar, new SettingsRow(QStringLiteral("Max width"),
                                 valueMenu(this,
                                           {{QStringLiteral("Small"), 150}, {QStringLiteral("Medium"), 250},
                                            {QStringLiteral("Large"), 400}, {QStringLiteral("Unlimited"), 0}},
                                           &SettingsManager::allSpacesMaxWidth, &SettingsManager::setAllSpacesMaxWidth,
                                           &SettingsManager::allSpacesMaxWidthChanged),
                                 options(std::nullopt, std::nullopt, true)));
    // Switching this makes the store send minimalMenuBarIconChanged, which runs refresh and shows
    // or hides the row that follows.
    add(menuBar, bound(this, QStringLiteral("Minimal icon"), &SettingsManager::minimalMenuBarIcon,
                       &SettingsManager::setMinimalMenuBarIcon, &SettingsManager::minimalMenuBarIconChanged,
                       options(QStringLiteral("Only the Wendlow icon"),
                               QStringLiteral("Replaces the Space name, badges and indicators with a single monochrome "
                                              "Wendlow icon for a cleaner panel."))));
    add(menuBar, bound(this, QStringLiteral("Only with several screens"), &SettingsManager::minimalMenuBarIconMultiDisplayOnly,
                       &SettingsManager::setMinimalMenuBarIconMultiDisplayOnly,
                       &SettingsManager::minimalMenuBarIconMultiDisplayOnlyChanged, options(std::nullopt, std::nullopt, true)));
    auto* more = new SettingsMoreOptions(QStringLiteral("More options"));
    auto* height = new SettingsRow(QStringLiteral("Dropdown max height"),
                                   valueMenu(this,
                                             {{QStringLiteral("Auto"), 0}, {QStringLiteral("400 px"), 400},
                                              {QStringLiteral("600 px"), 600}, {QStringLiteral("800 px"), 800}},
                                             &SettingsManager::menuBarMaxHeight, &SettingsManager::setMenuBarMaxHeight,
                                             &SettingsManager::menuBarMaxHeightChanged));
    // add accepts only a SettingsGroup, and this row goes into the fold-out, so it is recorded by
    // hand. Without this line menu("Dropdown max height") would return null.
    rows_.append(height);
    more->addRow(height);
    menuBar->addRow(more);
    // Groups appear on the page in the order they are appended: tray, top edge, desktop overview.
    groups_.append(menuBar);

    auto* notch = new SettingsGroup(QStringLiteral("Top edge hover"),
                                    framedGroup(QStringLiteral("See all Spaces from the top of the screen.")));
    add(notch, bound(this, QStringLiteral("Space strip on hover"), &SettingsManager::notchSpacesEnabled,
                     &SettingsManager::setNotchSpacesEnabled, &SettingsManager::notchSpacesEnabledChanged,
                     options(QStringLiteral("Hover the top edge"),
                             QStringLiteral("Hovering the top edge of a screen shows a small pill at the top center; it "
                                            "opens into a strip of all your Spaces. Click a Space to switch. Each screen "
                                            "shows only its own Spaces."))));
    // Visible only while "Space strip on hover" is on. It does not carry the dependent flag, yet
    // refresh hides it by label all the same.
    add(notch, bound(this, QStringLiteral("List below the top panel"), &SettingsManager::topBarBelowMenuBar,
                     &SettingsManager::setTopBarBelowMenuBar, &SettingsManager::topBarBelowMenuBarChanged,
                     options(QStringLiteral("Leave the top panel reachable"),
                             QStringLiteral("By default the list opens at the very top of the screen, over the top panel. "
                                            "Turn this on to open it just below it so the panel stays reachable."))));
    groups_.append(notch);

    // Kept in a member because refresh later adds the label appearance section to this group. The
    // group exists on the tray page alone, and refresh returns early on the other page before
    // using it.
    missionControl_ = new SettingsGroup(QStringLiteral("Desktop overview"),
                                        framedGroup(QStringLiteral("Show Space names in the desktop overview.")));
    add(missionControl_, bound(this, QStringLiteral("Overview labels"), &SettingsManager::missionControlLabelsEnabled,
                               &SettingsManager::setMissionControlLabelsEnabled,
                               &SettingsManager::missionControlLabelsEnabledChanged,
                               options(QStringLiteral("Name on every Space preview"),
                                       QStringLiteral("Shows your Space names directly on the Space previews of the "
                                                      "desktop overview so you can tell them apart at a glance. Shown "
                                                      "where the desktop has an overview of its Spaces."))));
    groups_.append(missionControl_);
}

// Compares the full label text and returns the first match in the order of adding, or null. Labels
// therefore have to be unique within a page; of two equal ones the second could not be reached.
SettingsRow* SpaceDisplayPreferencesContent::row(const QString& label) const {
    for (SettingsRow* row : rows_)
        if (row->label() == label) return row;
    return nullptr;
}

// Null both for an unknown label and for a row that is not a switch: "Shape", for example, is a
// plain row around a segmented control.
SettingsSwitchRow* SpaceDisplayPreferencesContent::switchRow(const QString& label) const {
    return qobject_cast<SettingsSwitchRow*>(row(label));
}

// The row is checked before its control is read, and a control of another kind gives null, so
// callers have to test the result.
QComboBox* SpaceDisplayPreferencesContent::menu(const QString& label) const {
    SettingsRow* found = row(label);
    return found ? qobject_cast<QComboBox*>(found->control()) : nullptr;
}

// Works out everything from the current settings and can run any number of times; several signals
// in a row only repeat the same result.
void SpaceDisplayPreferencesContent::refresh() {
    auto show = [this](const QString& label, bool visible) {
        // A label without a row is skipped silently, so a misspelt one shows up only as a row that
        // never changes its visibility.
        if (SettingsRow* r = row(label)) r->setVisible(visible);
    };
    if (page_ != SpaceSettingsPage::MenuBar) {
        show(QStringLiteral("Only this display"), SpaceTracker::shared().allDisplays().size() >= 2);
        return;
    }
    const bool indicators = SettingsManager::shared().showAllSpacesInMenuBar();
    // With indicators on and circles chosen, "Shape", "Show numbers" and "Max width" are visible
    // and "Name letters" is hidden. With the shape set to none, "Name letters" appears too, and
    // "Show numbers" stays visible but its switch is disabled. With indicators off, all four are
    // hidden.
    const bool noShape = SettingsManager::shared().allSpacesMenuBarShape() == AllSpacesShape::none;
    show(QStringLiteral("Shape"), indicators);
    show(QStringLiteral("Show numbers"), indicators);
    show(QStringLiteral("Name letters"), indicators && noShape);
    show(QStringLiteral("Max width"), indicators);
    if (SettingsSwitchRow* numbers = switchRow(QStringLiteral("Show numbers"))) numbers->setSwitchDisabled(noShape);
    show(QStringLiteral("Only with several screens"), SettingsManager::shared().minimalMenuBarIcon());
    show(QStringLiteral("List below the top panel"), SettingsManager::shared().notchSpacesEnabled());
    const bool labelsOn = SettingsManager::shared().missionControlLabelsEnabled();
    // labels_ doubles as the record of whether the section exists. The test keeps a refresh caused
    // by some other setting from adding a second section.
    if (labelsOn && !labels_) {
        labels_ = new MissionControlLabelsAppearanceSection;
        missionControl_->addRow(labels_);
    } else if (!labelsOn && labels_) {
        // Hidden at once, because deleteLater destroys the section only when control is back in
        // the event loop. Clearing the pointer lets the next switch-on build a new section and
        // keeps later refreshes away from the one about to be deleted.
        labels_->hide();
        labels_->deleteLater();
        labels_ = nullptr;
    }
}

}  // namespace wendlow

#include "moc_SpaceDisplayPreferencesContent.cpp"
