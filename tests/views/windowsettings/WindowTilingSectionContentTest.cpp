/*
 * Checks the window tiling settings: the pages, the layout editor they open and the helpers that
 * format or validate their values. Layout links travel through the shared SettingsNavigator and
 * stay pending until the Layouts page takes them. Edits go to the shared WindowTilingManager, and
 * pages that are already built must follow its changes. The tests therefore change either side,
 * run pending work or move the clock where the reaction is delayed, and compare the two.
 */
#include "views/windowsettings/WindowTilingSectionContent.h"

#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/TestEnvironment.h"
#include "views/clips/ClipWatchGroup.h"
#include "views/settingskit/SettingsNavigator.h"
#include "views/common/VisibleSwitchToggleStyle.h"
#include "views/settingskit/SettingsBanner.h"
#include "views/settingskit/SettingsGroup.h"
#include "views/settingskit/SettingsSliderRow.h"
#include "views/windowsettings/GridDesignSection.h"
#include "views/windowsettings/LayoutsBySpaceList.h"
#include "views/windowsettings/TileDiagram.h"
#include "views/windowsettings/WindowArrangePage.h"
#include "views/windowsettings/WindowDraggingPage.h"
#include "views/windowsettings/WindowLayoutsPage.h"
#include "views/windowsettings/WindowShortcutGroups.h"
#include "views/windowsettings/WindowSpaceDefaultsView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace wendlow;

namespace WENDLOW_UNIT {

const QString kDisplay1 = QStringLiteral("37D8832A-2D66-02CA-B9F7-8F30A301B230");

// Builds an unsaved layout with an id of its own, so saving it adds a layout and does not
// overwrite a built-in one.
WindowGridLayout layout(const QString& title, const QList<QRectF>& cells, QMap<int, QStringList> apps = {}) {
    WindowGridLayout l;
    l.id = WindowGridLayout::newID();
    l.title = title;
    l.cells = cells;
    l.apps = std::move(apps);
    return l;
}

class WindowTilingSectionContentTest : public test::WendlowTest {
protected:
    // The base set-up comes first because env() belongs to it. Running the pending work fills the
    // tracker, and the tests rely on that when they take the first Space without checking for an
    // empty list.
    void SetUp() override {
        WendlowTest::SetUp();
        SpaceTracker::shared();
        env().runPending();
    }
    WindowTilingManager& manager() { return WindowTilingManager::shared(); }
    const QList<SpaceTracker::SpaceInfo>& spaces() { return SpaceTracker::shared().allSpaces(); }
    // The key under which a Space's defaults are stored. It is worked out against the whole list
    // of Spaces, and the Space must have one, as the result is dereferenced unchecked.
    QString key(const SpaceTracker::SpaceInfo& s) { return *WindowTilingManager::spaceKey(s, spaces()); }
    // Posts a link as other parts of the app would, then runs pending work so that a live page has
    // reacted before the caller checks it.
    void link(const WindowLayoutRequest& request) {
        SettingsNavigator::shared().setPendingLayoutRequest(request);
        env().runPending();
    }
};

TEST_F(WindowTilingSectionContentTest, LayoutLinksWaitForTheLayoutsTabAndAreTakenOnce) {
    WindowLayoutRequest request;
    request.spaceID = spaces().first().id;
    request.displayUUID = kDisplay1;
    request.autofill = true;
    {
        // The inner scope destroys this page before the Layouts page is made, so the link can only
        // be waiting in the navigator.
        WindowTilingSectionContent arrange(WindowSettingsPage::Overview);
        link(request);
        EXPECT_FALSE(arrange.editorRequest());
        EXPECT_TRUE(SettingsNavigator::shared().pendingLayoutRequest()) << "still pending off the Layouts tab";
    }
    // No new link is posted here: the page picks up the pending one while it is being built. It is
    // held by pointer so that it can be destroyed before the loop below, where it would otherwise
    // compete for the links.
    auto layoutsPage = std::make_unique<WindowTilingSectionContent>(WindowSettingsPage::Layouts);
    WindowTilingSectionContent& layouts = *layoutsPage;
    ASSERT_TRUE(layouts.editorRequest());
    // Read only until the editor is rejected, because closing the editor clears the request.
    const LayoutEditorRequest& opened = *layouts.editorRequest();
    EXPECT_TRUE(opened.isNew);
    EXPECT_TRUE(opened.autofill);
    EXPECT_TRUE(opened.layout.title.isEmpty());
    // A new layout starts from the grid the display uses now, without a title, and with the linked
    // Space already ticked.
    EXPECT_EQ(opened.layout.cells, manager().gridLayout(kDisplay1).cells);
    EXPECT_EQ(opened.spaces, QSet<QString>{key(spaces().first())});
    EXPECT_FALSE(SettingsNavigator::shared().pendingLayoutRequest()) << "taken once";
    ASSERT_TRUE(layouts.editor());
    layouts.editor()->reject();
    env().runPending();
    EXPECT_FALSE(layouts.editorRequest()) << "closing the editor clears the request";
    layoutsPage.reset();

    // In spaces, nullopt means the editor opens on an existing layout and makes no choice of
    // Spaces, while an empty set means a new layout with no Space ticked. A Space id that no
    // longer exists ends up as the empty set.
    struct Case {
        const char* name;
        WindowLayoutRequest link;
        bool opens;
        std::optional<QSet<QString>> spaces;
    } cases[] = {
        {"a known layout", {QUuid::createUuid(), "builtin.quarters", std::nullopt, std::nullopt, false, std::nullopt}, true,
         std::nullopt},
        {"an unknown layout", {QUuid::createUuid(), "nothing-like-it", std::nullopt, std::nullopt, false, std::nullopt},
         false, std::nullopt},
        {"a new layout without a Space", {}, true, QSet<QString>()},
        {"a new layout for a Space that is gone", {QUuid::createUuid(), std::nullopt, 999, std::nullopt, false, std::nullopt},
         true, QSet<QString>()},
    };
    for (const Case& c : cases) {
        WindowTilingSectionContent page(WindowSettingsPage::Layouts);
        link(c.link);
        EXPECT_EQ(page.editorRequest().has_value(), c.opens) << c.name;
        // A link is used up even when it opens nothing, so an unknown layout id cannot come back
        // on the next visit.
        EXPECT_FALSE(SettingsNavigator::shared().pendingLayoutRequest()) << c.name;
        if (page.editorRequest()) {
            EXPECT_EQ(page.editorRequest()->spaces, c.spaces) << c.name;
        }
        // The unknown layout opens no editor, hence the test. Closing the others and running
        // pending work leaves nothing open for the next row.
        if (page.editor()) page.editor()->reject();
        env().runPending();
    }
}

TEST_F(WindowTilingSectionContentTest, AnUnreadableStoreConsumesLinksWithoutAnEditor) {
    const QString file = QDir(platform::Platform::current().folders.applicationSupport)
                             .filePath(QStringLiteral("WindowLayout/layouts-v2.json"));
    QDir().mkpath(QFileInfo(file).path());
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // A lone bracket is incomplete JSON, so the store cannot be read. The file is written before
    // the page is built, and the page must then turn off creating and restoring.
    damaged.write("[");
    damaged.close();
    WindowTilingSectionContent page(WindowSettingsPage::Layouts);
    link({});
    EXPECT_FALSE(page.editorRequest());
    EXPECT_FALSE(SettingsNavigator::shared().pendingLayoutRequest());
    EXPECT_TRUE(page.layoutsPage()->hasStorageNotice());
    EXPECT_FALSE(page.layoutsPage()->createButton()->isEnabled());
    EXPECT_FALSE(page.layoutsPage()->restoreButton()->isEnabled());
}

TEST_F(WindowTilingSectionContentTest, ANewLayoutIsStoredBesideItsGridThenHighlightedForAMoment) {
    WindowTilingSectionContent page(WindowSettingsPage::Layouts);
    const WindowGridLayout columns = *manager().layout(QStringLiteral("builtin.columns"));
    const QString firstID = manager().layouts().first().id;
    // It has the same cells as the columns layout, and that is what places it in that layout's
    // group.
    const WindowGridLayout withApps = layout("Mail and code", columns.cells, {{0, {"org.mail"}}});
    ASSERT_TRUE(manager().saveLayout(withApps));
    const QStringList ids = page.layoutsPage()->rowIDs();
    ASSERT_EQ(ids.indexOf(withApps.id), ids.indexOf(columns.id) + 1) << "listed under its grid";
    QStringList stored;
    // The page shows the grouped order, and the manager must hold the same order, otherwise the
    // two would drift apart.
    for (const WindowGridLayout& l : manager().layouts()) stored << l.id;
    EXPECT_EQ(stored, ids) << "the grouped order is stored";
    EXPECT_EQ(stored.first(), firstID);
    // The highlight starts late and ends by itself. Counted from the save it is off at 0.2 s, on
    // at 0.3 s, still on at 1.8 s and off again at 2.0 s.
    env().advance(0.2);
    EXPECT_FALSE(page.highlightedLayout());
    env().advance(0.1);
    EXPECT_EQ(page.highlightedLayout(), withApps.id);
    env().advance(1.5);
    EXPECT_TRUE(page.highlightedLayout());
    env().advance(0.2);
    EXPECT_FALSE(page.highlightedLayout());
}

TEST_F(WindowTilingSectionContentTest, MovesAndDeletesGoThroughTheManager) {
    WindowTilingSectionContent page(WindowSettingsPage::Layouts);
    const QStringList before = page.layoutsPage()->rowIDs();
    // Moving the first row one place down swaps it with the second: A, B, C becomes B, A, C.
    page.layoutsPage()->move(0, std::nullopt, 1);
    QStringList expected = before;
    expected.swapItemsAt(0, 1);
    EXPECT_EQ(page.layoutsPage()->rowIDs(), expected);

    // A copy, so its id can still be looked up after the layout is deleted.
    const WindowGridLayout doomed = *manager().layout(expected.last());
    // Asking only raises the alert and remembers the layout. resolveDelete(false) forgets it and
    // keeps the layout, resolveDelete(true) deletes it, and both leave no layout waiting for
    // removal.
    page.requestDelete(doomed);
    ASSERT_TRUE(page.deleteAlert());
    EXPECT_EQ(page.deleteAlert()->text(), "Delete layout?");
    page.resolveDelete(false);
    EXPECT_FALSE(page.layoutToRemove());
    EXPECT_TRUE(manager().layout(doomed.id));
    page.requestDelete(doomed);
    page.resolveDelete(true);
    EXPECT_FALSE(manager().layout(doomed.id));
    EXPECT_FALSE(page.layoutToRemove());
}

TEST_F(WindowTilingSectionContentTest, PagesCarryTheirClipsAndTheArrangePageFollowsTiling) {
    EXPECT_EQ(WindowTilingSectionContent::clips(WindowSettingsPage::Layouts),
              QStringList({"4-edit-grid", "3-pick-layout-drag"}));
    WindowTilingSectionContent shortcuts(WindowSettingsPage::Shortcuts);
    EXPECT_FALSE(shortcuts.clipGroup());
    WindowTilingSectionContent arrange(WindowSettingsPage::Overview);
    ASSERT_TRUE(arrange.clipGroup());
    auto* page = qobject_cast<WindowArrangePage*>(arrange.content());
    ASSERT_TRUE(page);
    manager().setTilingEnabled(false);
    // isHidden reports whether a widget was hidden explicitly, so it works here although the page
    // is never shown. With tiling off the first group stays and the next three go.
    EXPECT_FALSE(page->groups().at(0)->isHidden());
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(page->groups().at(i)->isHidden());
    // Automatic placing is turned off before tiling comes back on, so the hidden row below is due
    // to that setting and not to tiling.
    manager().setAutoPlaceEnabled(false);
    manager().setTilingEnabled(true);
    EXPECT_TRUE(page->whichRow()->isHidden());
    EXPECT_EQ(page->gapRow()->valueText(), "2 pt");

    const QString plain = WindowArrangePage::tilingInfoText({});
    EXPECT_TRUE(plain.endsWith("or with the grid shortcut."));
    const KeyboardShortcut chord{24, 0x100};
    // The chord is named only when the picker has one bound; with an empty map the sentence ends
    // without brackets.
    EXPECT_TRUE(WindowArrangePage::tilingInfoText({{"layout.picker", chord}})
                    .endsWith("or with the grid shortcut (" + chord.displayString() + ")."));
}

TEST_F(WindowTilingSectionContentTest, MessagesShowAsABanner) {
    WindowTilingSectionContent page(WindowSettingsPage::Overview);
    EXPECT_FALSE(page.banner());
    // The page already exists when the message changes, so the banner has to follow the manager.
    // An empty message removes the banner altogether.
    manager().setMessage("Restored 2 default layouts.");
    ASSERT_TRUE(page.banner());
    EXPECT_EQ(page.banner()->text(), "Restored 2 default layouts.");
    manager().setMessage(QString());
    EXPECT_FALSE(page.banner());
}

TEST(WindowDraggingKeysTest, DragKeyOverlapsSpaceMoveOnlyForTheSameKey) {
    using M = DragSwitchModifier;
    // With "hold" the modifier setting decides: "controlOption" overlaps with either control or
    // option, but not with command or shift. With "tap" the command key overlaps even under
    // "controlOption". When spaceMove is false there is no overlap, even for the same key.
    struct Case {
        QString activation, modifier;
        bool spaceMove;
        M key;
        bool overlaps;
    } cases[] = {
        {"tap", "controlOption", true, M::command, true},   {"tap", "command", true, M::shift, false},
        {"hold", "command", true, M::command, true},        {"hold", "controlOption", true, M::option, true},
        {"hold", "controlOption", true, M::control, true},  {"hold", "controlOption", true, M::command, false},
        {"hold", "controlOption", true, M::shift, false},   {"tap", "command", false, M::command, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dragKeyOverlapsSpaceMove(c.activation, c.modifier, c.spaceMove, c.key), c.overlaps)
            << c.activation.toStdString() << " " << c.modifier.toStdString();
}

TEST(WindowShortcutValidationTest, NeedsCommandOrControlAndNoOtherActionsChord) {
    const QMap<QString, KeyboardShortcut> bound{{"snap.left", {123, 0x1000 | 0x800}}};
    // An expected nullopt means the chord is accepted. The same chord is refused for "snap.right"
    // but allowed for "snap.left", because an action may keep the chord it already has.
    struct Case {
        KeyboardShortcut chord;
        QString action;
        std::optional<QString> expected;
    } cases[] = {
        {{37, 0x800 | 0x200}, "snap.right", QStringLiteral("Include ⌘ or ⌃ in this shortcut.")},
        {{123, 0x1000 | 0x800}, "snap.right", QStringLiteral("Another window action already uses this shortcut.")},
        {{123, 0x1000 | 0x800}, "snap.left", std::nullopt},
        {{124, 0x100}, "snap.right", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(validateWindowShortcut(c.chord, c.action, bound), c.expected);
}

TEST_F(WindowTilingSectionContentTest, ShortcutsPageFollowsTheSwitchAndWideColumns) {
    WindowShortcutGroups page;
    EXPECT_TRUE(page.recorders().contains("layout.picker"));
    EXPECT_TRUE(page.recorders().contains("workspace.5"));
    EXPECT_EQ(page.tileRows().size(), 17);
    // Position of the diagram in the page's list, so reordering the tiles means changing it. Its
    // first tile is 0.3 of the width normally and 0.25 with wide columns, and the existing page
    // must redraw when the setting changes.
    const int leftThird = 8;
    EXPECT_NEAR(page.diagrams().at(leftThird)->fractions().first().width(), 0.3, 1e-9);
    manager().setWideColumns(true);
    EXPECT_NEAR(page.diagrams().at(leftThird)->fractions().first().width(), 0.25, 1e-9);
    // Turning the shortcuts off hides their rows without rebuilding the page.
    manager().setShortcutsEnabled(false);
    EXPECT_TRUE(page.gridRow()->isHidden());
    EXPECT_TRUE(page.groups().at(1)->isHidden());
}

TEST_F(WindowTilingSectionContentTest, GridDesignEditsMakeTheLookCustom) {
    GridDesignSection section;
    section.chooseLook("thin");
    EXPECT_FALSE(section.editorShown());
    EXPECT_FALSE(section.blurb().isEmpty());
    section.chooseLook("classic");
    // Switching to custom keeps the look just chosen as the starting point: the template name
    // changes and the style values stay those of "classic".
    section.chooseCustom();
    EXPECT_EQ(manager().gridStyleTemplate(), "custom");
    EXPECT_EQ(manager().gridStyle(), GridStyleTemplate::named("classic")->style) << "only the template changes";
    EXPECT_TRUE(section.editorShown());
    // Back to a named template, so that the slider edit below has to make the change to custom by
    // itself.
    manager().setGridStyleTemplate("classic");
    // Emitting the row's signal stands for a drag of the slider. Only the fill opacity may differ
    // from "classic" afterwards, apart from the clamping done on storing.
    emit section.fillRow()->valueChanged(0.9);
    GridStyle expected = GridStyleTemplate::named("classic")->style;
    expected.fillOpacity = 0.9;
    EXPECT_EQ(manager().gridStyleTemplate(), "custom");
    EXPECT_EQ(manager().gridStyle(), expected.clamped()) << "the edited copy, stored clamped";
    // Hue 0 at full saturation and value is pure red, so red is 1 and green is 0. Picking a colour
    // also stops the grid from following the accent colour.
    section.pickColor(QColor::fromHsvF(0, 1, 1));
    EXPECT_FALSE(manager().gridStyle().useAccent);
    EXPECT_NEAR(manager().gridStyle().lineColor.r, 1, 1e-6);
    EXPECT_NEAR(manager().gridStyle().lineColor.g, 0, 1e-6);
    EXPECT_EQ(section.wellColor(), QColor::fromRgbF(1, 0, 0));
    // Resetting goes to "thin", not to the template that was edited, and it closes the custom
    // editor.
    section.resetToDefault();
    EXPECT_EQ(manager().gridStyleTemplate(), "thin");
    EXPECT_FALSE(section.editorShown());

    // Percentages are rounded to whole numbers, so 0.065 gives 6.5 and shows as 7%. Thickness
    // keeps two decimals, so 2.5 shows as 2.50.
    EXPECT_EQ(GridDesignSection::percentText(0.065), "7%");
    EXPECT_EQ(GridDesignSection::percentText(0.25), "25%");
    EXPECT_EQ(GridDesignSection::radiusText(16), "16 pt");
    EXPECT_EQ(GridDesignSection::highlightText(1.2), "1.2x");
    EXPECT_EQ(GridDesignSection::thicknessText(2.5), "2.50 pt");
}

TEST_F(WindowTilingSectionContentTest, SpaceDefaultsPanelSwitchesBetweenFollowingAndOwnDefaults) {
    const SpaceTracker::SpaceInfo current = spaces().first();
    WindowSpaceDefaultsView view(current);
    EXPECT_FALSE(view.specificSwitch()->isOn());
    // Taken before the switch is turned on, to show that a Space starts with exactly the defaults
    // it was following and nothing changes for the user.
    const SpaceWindowDefaults followed = manager().effectiveWindowDefaults(current);
    EXPECT_TRUE(view.summary().endsWith(" · " + manager().layout(followed.layoutID)->title));
    view.setSpecific(true);
    EXPECT_EQ(manager().spaceWindowDefaults().value(key(current)), followed) << "the followed defaults become its own";
    EXPECT_TRUE(view.modeControl());
    EXPECT_TRUE(view.summary().isEmpty());
    view.chooseMode("drag");
    EXPECT_EQ(view.activateButton()->text(), "Toggle this layout grid");
    // Turning the switch off removes the stored entry, so the Space follows the general defaults
    // again.
    view.setSpecific(false);
    EXPECT_FALSE(manager().hasSpaceWindowDefaults(current));

    // This Space is not the current one, so the view offers a hint in place of the activate
    // button.
    const SpaceTracker::SpaceInfo other = spaces().at(1);
    WindowSpaceDefaultsView notCurrent(other);
    EXPECT_EQ(notCurrent.hint(), "Switch to this Space to activate its layout.");
    EXPECT_FALSE(notCurrent.activateButton());
}

TEST_F(WindowTilingSectionContentTest, BySpaceRowsResolveStoredLastUsedMissingAndBuiltInTitles) {
    const SpaceTracker::SpaceInfo space = spaces().first();
    SpaceLayoutRowState state = spaceLayoutRowState(space);
    EXPECT_FALSE(state.stored);

    // No layout has this id. The row must still count as stored, but be marked missing with
    // nothing to show.
    manager().setSpaceWindowDefaults(QStringLiteral("gone-layout"), "arrange", space);
    state = spaceLayoutRowState(space);
    EXPECT_TRUE(state.stored);
    EXPECT_TRUE(state.missing);
    EXPECT_FALSE(state.shown);

    // A built-in id no layout has any more is found by its title.
    WindowGridLayout quarters = *manager().layout("builtin.quarters");
    // The copy was taken before the deletion. Saved again under a new id it keeps its title, so
    // the stored "builtin.quarters" can only be matched by title, and the row then reports the new
    // id as selected.
    ASSERT_TRUE(manager().deleteLayout("builtin.quarters"));
    quarters.id = WindowGridLayout::newID();
    ASSERT_TRUE(manager().saveLayout(quarters));
    manager().setSpaceWindowDefaults(QStringLiteral("builtin.quarters"), "arrange", space);
    state = spaceLayoutRowState(space);
    EXPECT_FALSE(state.missing);
    EXPECT_EQ(state.selectedID, quarters.id);
    ASSERT_TRUE(state.shown);
    EXPECT_EQ(state.shown->id, quarters.id);

    LayoutsBySpaceList list(spaces(), [](const WindowGridLayout&) {});
    EXPECT_EQ(list.headers(), QStringList({"Display 1", "Display 2"}));
    // Choosing no layout clears the Space's own defaults.
    list.chooseDefault(space, QString());
    EXPECT_FALSE(manager().hasSpaceWindowDefaults(space));
    // Arranging on entry is kept as an automation under the Space's id, and switching it on must
    // add exactly one.
    list.setArrangeOnEnter(space, true);
    EXPECT_TRUE(SettingsManager::shared().automations(space.id).size() == 1);
}

}  // namespace
