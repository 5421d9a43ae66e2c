/*
 * Checks the workspace cards and the helpers that produce their text. The first tests call the
 * helpers directly: counts, shortened lists, note previews and layout choices. The later ones
 * store layouts, automations or notes through the shared managers, build the page, find a card's
 * controls by object name and operate them. The effects are then read from the managers, the
 * navigator's pending request, the defaults and a fake note window controller, so data is followed
 * both from store to card and back.
 */
#include "views/spacesettings/WorkspacesSectionContent.h"

#include "services/notes/NoteDoc.h"
#include "services/notes/RichTextCodec.h"
#include "services/notes/SpaceNotesManager.h"
#include "services/settings/SettingsManager.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/SpacesOnDesktop.h"
#include "support/TestEnvironment.h"
#include "support/fakes/FakeSpaceNoteWindowController.h"
#include "views/common/VisibleSwitchToggleStyle.h"
#include "views/settingskit/SettingsNavigator.h"
#include "views/spacesettings/WorkspaceSummary.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTextDocument>

using namespace wendlow;
using namespace wendlow::workspacetext;

namespace WENDLOW_UNIT {

class WorkspacesSectionContentTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        test::publishSpaces(env());
    }
    // An unknown id yields a default-constructed SpaceInfo instead of a failure, so callers must
    // pass one of the published ids.
    static SpaceTracker::SpaceInfo space(qint64 id) {
        for (const SpaceTracker::SpaceInfo& s : SpaceTracker::shared().allSpaces())
            if (s.id == id) return s;
        return {};
    }
    // Starts from the built-in quarters arrangement and replaces id, title and apps, so the grid
    // itself is valid and tests vary just what they look at.
    static WindowGridLayout userLayout(const QString& id, const QString& title, QMap<int, QStringList> apps = {}) {
        WindowGridLayout layout = WindowGridLayout::builtin(WindowArrangement::quarters, false);
        layout.id = id;
        layout.title = title;
        layout.apps = std::move(apps);
        return layout;
    }
    // Writes through the codec to get encoded note data, in contrast to the damaged note below,
    // which gets plain bytes.
    static QByteArray rtf(const QString& text) {
        QTextDocument doc;
        doc.setPlainText(text);
        return RichTextCodec::write(doc);
    }
};

TEST_F(WorkspacesSectionContentTest, TextAndListRules) {
    EXPECT_EQ(countPhrase(0, "automation"), "No automations");
    EXPECT_EQ(countPhrase(1, "automation"), "1 automation");
    EXPECT_EQ(countPhrase(5, "automation"), "5 automations");
    // The limit is the number of names shown: three names with a limit of 2 leave one to be
    // counted, while two names fit and get no suffix.
    EXPECT_EQ(joinedList({"A", "B", "C"}, 2), "A, B +1 more");
    EXPECT_EQ(joinedList({"A", "B"}, 2), "A, B");
    EXPECT_EQ(joinedList({}, 2), "");
    // Lines are trimmed and blank ones dropped before counting, so the empty second line does not
    // use up one of the three.
    EXPECT_EQ(firstLines("  first\n\n second \t\nthird\nfourth", 3), "first\nsecond\nthird");
    // No-break spaces are trimmed like ordinary ones, and a line holding nothing else but a space
    // counts as blank.
    EXPECT_EQ(firstLines("\u00a0x\u00a0\n \n", 3), "x");
    // Keys are taken in ascending order and the first sighting of an id wins: 0 gives a and c, 1
    // adds d, 2 adds b.
    EXPECT_EQ(uniqueAppIDs({{2, {"b", "a"}}, {0, {"a", "c"}}, {1, {"c", "d"}}}), (QStringList{"a", "c", "d", "b"}));
}

TEST_F(WorkspacesSectionContentTest, NotePreviewTakesTheFirstNoteWithText) {
    NoteDoc empty;
    empty.tabs = {NoteTab{}};
    NoteDoc picture;
    // U+FFFC is the character that stands in for an embedded object such as an image, so this note
    // has content but no text to preview.
    picture.tabs.front().rtfData = rtf(QStringLiteral("\uFFFC"));
    NoteDoc text;
    text.tabs.front().rtfData = rtf(QStringLiteral("  first\n\n second \nthird\nfourth"));
    NoteDoc checklist;
    NoteTab todo;
    todo.kind = NoteTab::Kind::todo;
    todo.todos = {TodoItem{QUuid::createUuid(), "open", false}, TodoItem{QUuid::createUuid(), "done", true}};
    checklist.tabs = {todo};
    NoteDoc damaged;
    damaged.tabs.front().rtfData = QByteArray("not rich text");

    EXPECT_FALSE(notePreview({empty, picture, damaged}));
    // The empty and the damaged note are passed over without ending the search, and the text note
    // wins over the checklist because it comes first.
    const auto fromText = notePreview({empty, damaged, text, checklist});
    ASSERT_TRUE(fromText);
    EXPECT_EQ(fromText->docID, text.id);
    EXPECT_EQ(fromText->text, "first\nsecond\nthird");
    const auto fromList = notePreview({checklist});
    ASSERT_TRUE(fromList);
    // A checklist becomes one line per item, with an empty or a ticked box in front according to
    // the item's done state.
    EXPECT_EQ(fromList->text, "\u2610 open\n\u2611 done");
}

TEST_F(WorkspacesSectionContentTest, LayoutChoiceStoredMissingAliasAndLastUsed) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    ASSERT_TRUE(manager.saveLayout(userLayout("user-q", "Four quarters", {{0, {"org.a"}}, {1, {"org.b", "org.a"}}})));
    const SpaceTracker::SpaceInfo five = space(5);

    // Nothing stored, nothing used: "No layout".
    WorkspaceLayoutChoice choice = WorkspaceLayoutChoice::of(five);
    EXPECT_FALSE(choice.hasDefaults);
    EXPECT_FALSE(choice.deleted);
    EXPECT_FALSE(WorkspaceSummary::of(five).layout);
    EXPECT_TRUE(choice.options.front().id == "user-q");  // user layouts first

    // A built-in id that is not offered resolves to the user layout titled like it.
    manager.setSpaceWindowDefaults(QStringLiteral("builtin.quarters"), "arrange", five);
    // The choice is a value worked out at the time of the call, so it is fetched again after each
    // change to the defaults.
    choice = WorkspaceLayoutChoice::of(five);
    // The alias applies only while the manager does not offer the built-in layout; where it does,
    // there is nothing to resolve and the checks are skipped.
    if (!manager.layout("builtin.quarters")) {
        EXPECT_EQ(choice.selectedID, "user-q");
        EXPECT_FALSE(choice.deleted);
    }

    // A stored id that is gone is "missing".
    manager.setSpaceWindowDefaults(QStringLiteral("gone"), "drag", five);
    choice = WorkspaceLayoutChoice::of(five);
    EXPECT_TRUE(choice.deleted);
    EXPECT_EQ(choice.effectiveID, "gone");
    WorkspacesSectionContent page;
    auto* picker = page.card(5)->findChild<QComboBox*>("layoutPicker");
    EXPECT_EQ(picker->currentText(), "Layout missing");
    EXPECT_EQ(page.card(5)->findChild<QLabel*>("status")->text(), "This layout was deleted. Pick another.");

    // Picking a layout stores it with the Space's mode; "No layout" removes the defaults.
    picker->activated(picker->findData("user-q"));
    // The mode "drag" was stored together with the missing layout and survives the new pick; only
    // the layout id is replaced.
    EXPECT_EQ(manager.effectiveWindowDefaults(five), (SpaceWindowDefaults{"user-q", "drag"}));
    const WorkspaceSummary summary = WorkspaceSummary::of(five);
    EXPECT_TRUE(summary.isSpaceDefault);
    EXPECT_EQ(summary.appIDs, (QStringList{"org.a", "org.b"}));
    picker->activated(picker->findData(QString()));
    EXPECT_FALSE(manager.hasSpaceWindowDefaults(five));
}

TEST_F(WorkspacesSectionContentTest, CardsByDisplayWithoutFullScreenSpaces) {
    WorkspacesSectionContent page;
    EXPECT_EQ(page.cardSpaceIDs(), (QList<qint64>{4, 5, 6, 8, 9}));
    EXPECT_EQ(page.displayHeaders(), (QStringList{"Display 1", "Display 2"}));
    EXPECT_TRUE(page.card(5)->findChild<QAbstractButton*>("addNote"));
    EXPECT_EQ(page.card(5)->findChild<QAbstractButton*>("automations")->text(), "No automations");
    // With no automations there is no label for their names at all, not an empty one.
    EXPECT_FALSE(page.card(5)->findChild<QLabel*>("automationNames"));
}

TEST_F(WorkspacesSectionContentTest, TheAppsStripShowsEightAndCountsTheRest) {
    WindowTilingManager& manager = WindowTilingManager::shared();
    QMap<int, QStringList> apps;
    // Spreads eleven ids over the keys 0 to 3, so the strip has to gather them from several lists.
    for (int i = 0; i < 11; ++i) apps[i % 4].append(QStringLiteral("app.%1").arg(i));
    apps[3].append(QStringLiteral("app.0"));  // listed twice, shown once
    ASSERT_TRUE(manager.saveLayout(userLayout("many", "Many", apps)));
    manager.setSpaceWindowDefaults(QStringLiteral("many"), "arrange", space(6));
    WorkspacesSectionContent page;
    auto* strip = page.card(6)->findChild<QAbstractButton*>("apps");
    ASSERT_TRUE(strip);
    // Eleven distinct apps less the eight shown leave 3. Counting app.0 twice would give +4.
    EXPECT_EQ(strip->text(), "+3");
    EXPECT_FALSE(page.card(6)->findChild<QLabel*>("status"));  // stored defaults: no status line
}

TEST_F(WorkspacesSectionContentTest, TheArrangeSwitchKeepsOneAutomationInStep) {
    const SpaceTracker::SpaceInfo eight = space(8);
    SettingsManager& s = SettingsManager::shared();
    SpaceAutomation disabled;
    disabled.id = QUuid::createUuid();
    disabled.type = AutomationType::arrangeWindows;
    disabled.trigger = AutomationTrigger::onEnter;
    disabled.enabled = false;
    disabled.config = {{"layoutID", "x"}, {"other", "y"}};
    SpaceAutomation launch;
    launch.id = QUuid::createUuid();
    launch.config = {{"displayName", "Mail"}};
    s.addAutomation(launch, 8);
    // Added second, so the arrange automation sits at index 1 and the unrelated one at index 0 in
    // the checks below.
    s.addAutomation(disabled, 8);

    WorkspacesSectionContent page;
    auto* toggle = page.card(8)->findChild<VisibleSwitchToggleStyle*>("arrange");
    EXPECT_FALSE(toggle->isOn());
    toggle->setOn(true);
    QList<SpaceAutomation> list = s.automations(8);
    ASSERT_EQ(list.size(), 2);
    // The same id shows that switching on revived the disabled automation instead of adding
    // another beside it. Its old config is replaced, so the "other" entry is gone.
    EXPECT_EQ(list[1].id, disabled.id);
    EXPECT_TRUE(list[1].enabled);
    EXPECT_EQ(list[1].config, (QMap<QString, QString>{{"layoutID", ""}}));

    // Switching off through the manager removes the arrange automation instead of disabling it,
    // which is why the next switch-on yields a new id.
    WindowTilingManager::shared().setArrangeOnEnter(false, eight);
    list = s.automations(8);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].id, launch.id);  // other automations stay

    WindowTilingManager::shared().setArrangeOnEnter(true, eight);
    list = s.automations(8);
    ASSERT_EQ(list.size(), 2);
    EXPECT_NE(list[1].id, disabled.id);
    EXPECT_TRUE(WindowTilingManager::shared().hasEnabledArrangeAutomation(eight));

    // The card's refresh is still pending after the store changes, so it is run before the labels
    // are read.
    env().runPending();
    EXPECT_EQ(page.card(8)->findChild<QAbstractButton*>("automations")->text(), "2 automations");
    EXPECT_EQ(page.card(8)->findChild<QLabel*>("automationNames")->text(), "Mail, Arrange windows");
}

TEST_F(WorkspacesSectionContentTest, NoteLinksAndRequests) {
    test::FakeSpaceNoteWindowController& notes = test::FakeSpaceNoteWindowController::install();
    SpaceNotesManager& store = SpaceNotesManager::shared();
    NoteDoc blank = store.createDoc(9, NoteTab::Kind::text);
    NoteDoc second = store.createDoc(9, NoteTab::Kind::text);
    // This changes the local copy; updateDoc() below is what puts the text into the store.
    second.tabs.front().rtfData = rtf("Hello");
    store.updateDoc(second, 9);
    WorkspacesSectionContent page;
    EXPECT_EQ(page.card(9)->findChild<QLabel*>("notePreview")->text(), "Hello");
    page.card(9)->findChild<QAbstractButton*>("openNote")->click();
    // The link opens the note the preview came from, the second one, and not simply the first note
    // of the Space, which is blank.
    EXPECT_EQ(notes.calls.last(), QStringLiteral("openNote:%1:9").arg(uuidText(second.id)));
    page.card(9)->findChild<QAbstractButton*>("allNotes")->click();
    EXPECT_EQ(SettingsNavigator::shared().pendingRequest()->section, SettingsSection::Notes);
    page.card(4)->findChild<QAbstractButton*>("addNote")->click();
    EXPECT_EQ(notes.calls.last(), "createNote:4:text");
    page.card(4)->findChild<QAbstractButton*>("automations")->click();
    // Copied right after the click, because the next click puts another request in its place.
    const SettingsRequest request = *SettingsNavigator::shared().pendingRequest();
    EXPECT_EQ(request.section, SettingsSection::Automations);
    EXPECT_EQ(request.automationSpaceID, 4);
    page.card(4)->findChild<QAbstractButton*>("thumbnail")->click();
    EXPECT_EQ(SettingsNavigator::shared().pendingRequest()->windowPage, WindowSettingsPage::Layouts);
    EXPECT_EQ(env().defaults().value("layoutsViewMode").toString(), "space");
    Q_UNUSED(blank);
}

}  // namespace
