/*
 * Checks the automations page in its two views, the library with one row per automation and the
 * list by Space, together with the sheet that edits an automation. An automation may be stored in
 * several Spaces under one id, and switching, editing and deleting must reach every copy while
 * each keeps its own trigger and group. The chosen view is kept in the defaults. The page reads
 * the store when it is rebuilt, so the tests rebuild it or run the pending work before they read
 * its rows. The last test looks at the lazy list: which rows get built, how high they are and
 * which survive a redraw.
 */
#include "views/automations/AutomationsSectionContent.h"

#include "AutomationTestData.h"

#include "views/automations/EditAutomationSheet.h"

#include "views/settingskit/LazyRowList.h"
#include "views/common/VisibleSwitchToggleStyle.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>

using namespace wendlow;
using T = AutomationTrigger;

namespace WENDLOW_UNIT {

class AutomationsSectionContentTest : public test::AutomationViewTest {
protected:
};

TEST_F(AutomationsSectionContentTest, TheLibraryListsEachAutomationOnceAndDeletesOnlyWhenConfirmed) {
    SettingsManager& settings = SettingsManager::shared();
    const SpaceAutomation shared = test::scriptAutomation(1, T::onEnter, {{"script", "make"}});
    settings.addAutomation(shared, spaces[0].id);
    SpaceAutomation onExit = shared;
    onExit.trigger = T::onExit;
    settings.addAutomation(onExit, spaces[2].id);
    settings.addAutomation(shared, 9999);  // a Space the tracker does not list
    settings.addAutomation(test::scriptAutomation(2, T::manual, {{"script", "deploy"}}), spaces[1].id);

    AutomationsSectionContent page;
    page.setViewMode("library");
    page.rebuild();
    EXPECT_FALSE(page.showsBySpace());
    ASSERT_EQ(page.libraryRows().size(), 2);
    EXPECT_EQ(page.libraryRows()[0]->assignButton()->text(), "Spaces && triggers\u2026") << "an ampersand, not a mnemonic";
    EXPECT_EQ(page.libraryRows()[0]->deleteButton()->accessibleName(), "Delete automation from all Spaces");
    // Named for what it is, so its checked state reads the right way round; the tooltip
    // says what a click does.
    EXPECT_EQ(page.libraryRows()[0]->enabledSwitch()->accessibleName(), "Automation enabled");
    EXPECT_EQ(page.libraryRows()[0]->enabledSwitch()->toolTip(), "Disable automation");
    EXPECT_EQ(page.library()[0].id(), shared.id);
    // Three copies are stored, but the one in Space 9999 is not counted, as the tracker does not
    // list that Space.
    EXPECT_EQ(page.library()[0].triggersBySpace.size(), 2);

    // Switched off in the library: every copy, each keeping its trigger.
    page.setEnabled(page.library()[0], false);
    EXPECT_FALSE(stored(spaces[0].id)[0].enabled);
    EXPECT_FALSE(stored(spaces[2].id)[0].enabled);
    EXPECT_EQ(stored(spaces[2].id)[0].trigger, T::onExit);

    // Cancel, or the alert closed without a choice, keeps it; "Delete" removes every copy.
    desktop().alerts.scriptAnswers({platform::AlertAnswer(1), platform::AlertAnswer(-1), platform::AlertAnswer(0)});
    // The two turns use up the answers 1 and -1, neither of which deletes. That leaves 0, the
    // "Delete" button, for the call after the loop.
    for (int i = 0; i < 2; ++i) {
        page.confirmDelete(page.library()[0]);
        EXPECT_EQ(stored(spaces[0].id).size(), 1) << i;
    }
    page.confirmDelete(page.library()[0]);
    // Each call must have asked, including the two that changed nothing.
    ASSERT_EQ(desktop().alerts.shown().size(), 3);
    EXPECT_EQ(desktop().alerts.shown()[0].message, "Delete automation?");
    EXPECT_TRUE(stored(spaces[0].id).isEmpty());
    EXPECT_TRUE(stored(spaces[2].id).isEmpty());
    EXPECT_TRUE(stored(9999).isEmpty()) << "also where the tracker does not look";
    page.rebuild();
    EXPECT_EQ(page.libraryRows().size(), 1);
}

TEST_F(AutomationsSectionContentTest, TheBySpaceViewAndItsStoredMode) {
    SettingsManager::shared().addAutomation(test::scriptAutomation(1, T::onEnter, {{"script", "make"}}), spaces[0].id);
    {
        // The inner scope destroys this page before the next one is made, so the view mode can
        // only come from the defaults.
        AutomationsSectionContent page;
        page.setViewMode("space");
        page.rebuild();
        EXPECT_TRUE(page.showsBySpace());
        // Only the first Space has an automation, so the placeholder text must come from the
        // others.
        const QStringList texts = page.listTexts();
        EXPECT_TRUE(texts.contains("No automations")) << texts.join(" | ").toStdString();
        // Two displays: each group starts with its header.
        EXPECT_EQ(texts.filter(QRegularExpression("^Display ")).size(), 2) << texts.join(" | ").toStdString();
        ASSERT_TRUE(page.addButton(spaces[1].id));
        page.addButton(spaces[1].id)->click();
        EXPECT_TRUE(page.openSheet());
    }
    // Kept across a new page (and a relaunch, through the defaults).
    EXPECT_EQ(env().defaults().value(AutomationsSectionContent::viewModeKey).toString(), "space");
    AutomationsSectionContent again;
    EXPECT_TRUE(again.showsBySpace());
    // A stored value that names neither view falls back to the library.
    env().defaults().setValue(AutomationsSectionContent::viewModeKey, "grid");
    AutomationsSectionContent unknown;
    EXPECT_FALSE(unknown.showsBySpace());
}

TEST_F(AutomationsSectionContentTest, EditingRewritesTheTypesKeysInEveryCopy) {
    SettingsManager& settings = SettingsManager::shared();
    SpaceAutomation original = test::scriptAutomation(3, T::manual, {{"script", "make"}});
    original.config.insert("group", "Build");
    original.config.insert("bundleID", "org.example.kept");  // another type's key
    original.config.insert("displayName", "Build it");
    settings.addAutomation(original, spaces[0].id);
    // The second copy keeps the id but differs in trigger and group, so the checks below can tell
    // values shared by all copies from those belonging to one.
    SpaceAutomation onEnter = original;
    onEnter.trigger = T::onEnter;
    onEnter.config.remove("group");
    settings.addAutomation(onEnter, spaces[1].id);

    int dismissed = 0;
    EditAutomationSheet sheet(spaces[0].id, original, [&] { ++dismissed; });
    EXPECT_EQ(sheet.fields().scriptContent, "make");
    // The field is changed directly and not by typing, so refreshButtons() has to be called for
    // the Save button to take the new value into account.
    sheet.fields().scriptContent = "make test";
    sheet.refreshButtons();
    ASSERT_TRUE(sheet.saveButton()->isEnabled());
    sheet.save();
    EXPECT_EQ(dismissed, 1);
    // The sheet was opened for the first Space only, yet the save must find the copy in the second
    // one by its id.
    const SpaceAutomation first = stored(spaces[0].id).value(0), second = stored(spaces[1].id).value(0);
    EXPECT_EQ(first.config.value("script"), "make test");
    EXPECT_EQ(second.config.value("script"), "make test");
    EXPECT_EQ(first.config.value("group"), "Build");
    EXPECT_FALSE(second.config.contains("group"));
    EXPECT_EQ(second.trigger, T::onEnter);
    // Only the keys that belong to the automation's type are rewritten. Replacing the whole config
    // would lose this one.
    EXPECT_EQ(first.config.value("bundleID"), "org.example.kept");
    EXPECT_EQ(first.displayName(), "Build it");

    // Emptied, the script cannot be saved.
    sheet.fields().scriptContent.clear();
    sheet.refreshButtons();
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
}

// The height a row asks for at `width`, as a layout would give it.
int naturalHeight(QWidget* row, int width) {
    // A row with wrapping text knows its height only for a given width, and its size hint would
    // ignore that width. The clamp then applies the row's limits as a layout does: a height of 30
    // with a minimum of 44 gives 44.
    const int height = row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
    return std::clamp(height, row->minimumHeight(), row->maximumHeight());
}

TEST_F(AutomationsSectionContentTest, BuildsTheRowsOnScreenEachAsHighAsItsContent) {
    SettingsManager& settings = SettingsManager::shared();
    // Long Space names make the summaries of the first automations wrap.
    for (int s = 1; s <= 3; ++s)
        settings.setName(QStringLiteral("A Space with a rather long name, number %1").arg(s), spaces[s].id);
    QList<SpaceAutomation> many;
    for (int i = 0; i < 120; ++i) many.append(test::scriptAutomation(100 + i, T::onEnter));
    settings.setAutomations(many, spaces[0].id);
    // The first five automations end up in four Spaces and the other 115 in one. Row 0 of the
    // library therefore has a long summary that wraps, while row 10 has a short one.
    for (int s = 1; s <= 3; ++s) settings.setAutomations(many.mid(0, 5), spaces[s].id);

    QScrollArea host;
    host.setWidgetResizable(true);
    // The scroll area takes ownership of the page in setWidget(), so the page is not deleted here.
    auto* page = new AutomationsSectionContent;
    host.setWidget(page);
    host.resize(700, 600);
    page->setViewMode("library");
    host.show();
    env().runPending();
    QCoreApplication::sendPostedEvents();
    LazyRowList* list = page->list();

    for (const char* mode : {"library", "space"}) {
        page->setViewMode(mode);
        env().runPending();
        QCoreApplication::sendPostedEvents();
        // The store holds 120 + 3 × 5 = 135 copies of 120 different automations, so 120 is the
        // lower bound that suits both views.
        EXPECT_GE(list->count(), 120) << mode;
        // A window 600 high shows only a few rows, and building all of them would defeat the
        // purpose of the lazy list. The bound leaves room for some rows beyond the visible ones.
        EXPECT_LT(list->builtCount(), 40) << mode;
        // Read again for each view and only after the events are handled, because the height of a
        // wrapping row depends on the final width.
        const int width = list->width();
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(list->rowRect(i).height(), naturalHeight(list->row(i), width)) << mode << " row " << i;
    }

    page->setViewMode("library");
    env().runPending();
    EXPECT_GT(list->rowRect(0).height(), list->rowRect(10).height()) << "a wrapped summary takes two lines";
    // A redraw keeps the rows that show the same; a changed automation gets a new row.
    const QPointer<QWidget> first = list->row(0), eleventh = list->row(10);
    // Nothing in the store has changed, so this redraw must hand back the same widget and not an
    // equal new one.
    page->rebuild();
    EXPECT_EQ(list->row(0), first.data());
    page->setEnabled(page->library()[0], false);
    env().runPending();
    // A widget released with deleteLater() is destroyed only when its DeferredDelete event is
    // delivered, so that event is asked for by type. Otherwise the replaced row could still exist
    // at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer turns null when its widget is destroyed, so this can be tested without touching
    // freed memory.
    EXPECT_FALSE(first);
    // The cast is unchecked and relies on the library view being set, where row 0 is an
    // automation's row.
    EXPECT_FALSE(static_cast<AutomationLibraryRow*>(list->row(0))->enabledSwitch()->isOn());
    // Only the changed automation's row may be replaced. Row 10 shows another one and must remain
    // the same widget.
    EXPECT_EQ(list->row(10), eleventh.data());
}

}  // namespace
