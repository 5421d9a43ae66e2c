/*
 * Checks editing a grid in place: which layout an edit goes into, what title it gets, when it is
 * refused, and how changes are saved or copied. A test opens a grid on the tiling manager, begins
 * live editing on the drag controller, and sends gestures through edit(), then reads the stored
 * layouts back. The last tests replace the real editors with ShownEditors to see when an editor is
 * put on screen, which happens on a later turn of the event loop than the start of editing.
 */
#include "StripDesktop.h"
#include "platform/GlobalInputMonitor.h"
#include "platform/KeyCodes.h"
#include "services/windowlayout/LiveGridEditorFactory.h"
#include "services/layoutmodel/WindowLayoutStore.h"

#include <QtGlobal>

namespace wendlow::test {
namespace WENDLOW_UNIT {

// Shapes none of the built-in layouts has.
const QList<QRectF> kHalves{QRectF(0, 0, 0.45, 1), QRectF(0.45, 0, 0.55, 1)};
// The cells of each shape cover the unit square exactly, here 0.35 + 0.65 = 1 in width. An edit to
// cells with a gap would be refused, so keep the sums at 1 when changing a number.
const QList<QRectF> kWideRight{QRectF(0, 0, 0.35, 1), QRectF(0.35, 0, 0.65, 1)};
const QList<QRectF> kThirds{QRectF(0, 0, 0.4, 1), QRectF(0.4, 0, 0.35, 1), QRectF(0.75, 0, 0.25, 1)};

class LiveEditingTest : public StripTest {
protected:
    // One edit gesture of the live editor, from the shown cells to `cells`.
    void edit(const QList<QRectF>& cells) {
        // A failed ASSERT leaves this helper but not the test that called it, so the expectations
        // after the call still run.
        ASSERT_TRUE(drag().liveEditLayout);
        // A gesture reports the cells it starts from before it reports the result.
        drag().liveGridEditBegan(drag().liveEditLayout->cells);
        drag().liveGridEdited(cells);
    }
};

TEST_F(LiveEditingTest, EditingABuiltInStoresACopyAndLeavesTheBuiltInAlone) {
    for (const char* id : {"A", "B", "C", "D"}) tiling().deleteLayout(id);  // the last one stays
    const WindowGridLayout builtin = WindowGridLayout::builtin(WindowArrangement::vertical, false);
    // The built-in is stored as well, so that stored(builtin.id) can show later that the edit did
    // not touch it.
    ASSERT_TRUE(tiling().saveLayout(builtin));
    ASSERT_TRUE(tiling().saveLayout(layout("T", "Two columns copy", kThirds)));  // the plain copy title is taken
    tiling().openGrid(builtin);
    drag().beginLiveGridEditing();
    ASSERT_TRUE(drag().liveGridEditing());
    ASSERT_TRUE(drag().liveEditLayout);
    // The copy's id and title are settled when editing begins, before the first edit stores
    // anything. "Two columns copy" is taken, so the number 2 is added.
    EXPECT_NE(drag().liveEditLayout->id, builtin.id);
    EXPECT_EQ(drag().liveEditLayout->title, "Two columns copy 2");
    edit(kWideRight);
    const std::optional<WindowGridLayout> copy = storedTitled("Two columns copy 2");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->cells, kWideRight);
    EXPECT_TRUE(copy->apps.isEmpty());
    EXPECT_EQ(stored(builtin.id)->cells, builtin.cells);
    EXPECT_EQ(shown(), copy->id);
    EXPECT_FALSE(drag().hasGridChangesToSave()) << "the first edit creates the copy";
    // This gesture goes into the copy, which is now the shown, stored layout, so it counts as a
    // change to save.
    edit({QRectF(0, 0, 0.38, 1), QRectF(0.38, 0, 0.62, 1)});
    EXPECT_TRUE(drag().hasGridChangesToSave()) << "later edits are changes to save";
}

TEST_F(LiveEditingTest, MirroredAndStoredLayoutsAreEditedAsTheirPartSays) {
    tiling().openGrid(A);
    drag().selectLayout(A);  // mirrored
    ASSERT_TRUE(tiling().gridMirrored());
    drag().beginLiveGridEditing();
    ASSERT_TRUE(drag().liveEditLayout);
    // A mirrored grid is edited under a new id, so A itself keeps its cells.
    EXPECT_EQ(drag().liveEditLayout->title, A.mirrored().title + " (edited)");
    EXPECT_NE(drag().liveEditLayout->id, "A");
    drag().endLiveGridEditing();
    drag().selectLayout(A);  // back to unmirrored
    drag().beginLiveGridEditing();
    EXPECT_EQ(drag().liveEditLayout->id, "A");
    edit(kHalves);
    // The edit is in the store at once, before any save. The baseline keeps the cells from before
    // it, and saving as a copy uses that to put A back.
    EXPECT_EQ(stored("A")->cells, kHalves);
    EXPECT_EQ(stored("A")->title, "Wide left") << "a title of the user's stays";
    EXPECT_TRUE(drag().hasGridChangesToSave());
    ASSERT_TRUE(drag().editBaseline);
    EXPECT_EQ(drag().editBaseline->cells, A.cells);
}

TEST_F(LiveEditingTest, ThePlusTileStoresItsFirstRealSplitUnderAnAutomaticTitle) {
    // Takes the automatic title for two cells, so the new grid has to become "Custom · 2 cells 2".
    ASSERT_TRUE(tiling().saveLayout(layout("X", "Custom · 2 cells", kThirds)));
    tiling().openGrid(A);
    drag().startNewGrid();
    ASSERT_TRUE(drag().plusTileActive());
    const int before = int(tiling().layouts().size());
    // The draft already consists of this one full cell, so the gesture ends where it began.
    edit({QRectF(0, 0, 1, 1)});
    EXPECT_EQ(tiling().layouts().size(), before) << "an edit that changes nothing stores nothing";
    edit(kWideRight);
    const std::optional<WindowGridLayout> made = storedTitled("Custom · 2 cells 2");
    ASSERT_TRUE(made);
    EXPECT_EQ(shown(), made->id);
    EXPECT_FALSE(drag().plusTileActive());
    EXPECT_TRUE(drag().liveGridEditing()) << "editing goes on";
    EXPECT_FALSE(drag().hasGridChangesToSave());
    EXPECT_EQ(tiling().recentLayoutsOverall().value(0), made->id);
}

TEST_F(LiveEditingTest, AutomaticTitlesFollowTheCellCount) {
    ASSERT_TRUE(tiling().saveLayout(layout("auto", "Custom · 2 cells", kHalves)));
    WindowGridLayout withApps = layout("apps", "Custom · 2 cells 2", kWideRight);
    // Apps are listed by cell index: one in cell 0 and one in cell 1.
    withApps.apps = {{0, {bundle(1)}}, {1, {bundle(2)}}};
    ASSERT_TRUE(tiling().saveLayout(withApps));
    // "auto" goes from two cells to three and its title follows the count. "apps" is named after
    // its apps, since a numbered automatic title is replaced too. "Columns" is not an automatic
    // title, so it stays although the cells change.
    const struct {
        QString id;
        QString title;
    } cases[] = {{"auto", "Custom · 3 cells"}, {"apps", "App 1 + App 2"}, {"D", "Columns"}};
    for (const auto& c : cases) {
        tiling().openGrid(*stored(c.id));
        drag().beginLiveGridEditing();
        // "apps" takes the cells that "auto" got one round earlier. That is accepted, because a
        // stored layout may end up with the same shape as another.
        edit(c.id == "D" ? kHalves : kThirds);
        EXPECT_EQ(stored(c.id)->title, c.title) << c.id.toStdString();
        drag().endLiveGridEditing();
        tiling().closeGrid(false);
    }
}

TEST_F(LiveEditingTest, RefusedEditsSayWhyAndEndEditing) {
    ASSERT_TRUE(tiling().saveLayout(WindowGridLayout::builtin(WindowArrangement::vertical, false)));
    // In the first case the left cell ends at 0.5 and the right one starts at 0.6, which leaves a
    // strip 0.1 wide uncovered. The second would store a copy of the built-in with B's cells, a
    // duplicate. The third puts the same cells into A itself, which is allowed.
    const struct {
        QString shown;
        QList<QRectF> cells;
        QString message;
        bool stored;  // the edit went into the layout anyway
    } cases[] = {
        {"A", {QRectF(0, 0, 0.5, 1), QRectF(0.6, 0, 0.4, 1)}, "This grid edit would leave a gap or overlap.", false},
        {"builtin.vertical", B.cells, "This grid already exists.", false},
        {"A", B.cells, "", true},  // a stored layout may take another's shape
    };
    for (const auto& c : cases) {
        const WindowGridLayout before = *stored(c.shown);
        tiling().openGrid(before);
        // Cleared so that the message checked below can only come from this edit; the third case
        // expects none.
        tiling().setMessage(QString());
        drag().beginLiveGridEditing();
        edit(c.cells);
        EXPECT_EQ(tiling().message(), c.message);
        EXPECT_EQ(stored(c.shown)->cells == c.cells, c.stored);
        if (!c.stored) {
            EXPECT_EQ(stored(c.shown)->cells, before.cells);
            EXPECT_FALSE(drag().liveGridEditing());
        }
        if (c.shown == "builtin.vertical") {
            EXPECT_EQ(shown(), "B") << "the existing layout is shown";
        }
        // A refusal has already ended editing; the accepted third case still needs this call
        // before the grid closes.
        drag().endLiveGridEditing();
        tiling().closeGrid(false);
    }
}

TEST_F(LiveEditingTest, SaveAsCopyRestoresTheEditedLayoutAndShowsTheCopy) {
    tiling().openGrid(A);
    drag().beginLiveGridEditing();
    edit(kHalves);
    ASSERT_TRUE(drag().hasGridChangesToSave());
    // Two layouts change here: the copy gets the edited cells, and A gets its baseline back.
    drag().saveGridAsCopy();
    const std::optional<WindowGridLayout> copy = storedTitled("Wide left copy");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->cells, kHalves);
    EXPECT_EQ(stored("A")->cells, A.cells) << "the edited layout is back as it was";
    EXPECT_EQ(shown(), copy->id);
    EXPECT_FALSE(drag().hasGridChangesToSave());
    EXPECT_FALSE(drag().editBaseline);
    EXPECT_EQ(tiling().message(), "Saved as a new copy.");
    EXPECT_EQ(tiling().nextMessageLifetime(), std::nullopt) << "the 8 s lifetime was used by the message";
}

TEST_F(LiveEditingTest, AFailedCopyKeepsTheEdits) {
    // A title that leaves no room for " copy" makes the copy invalid.
    const QString longTitle(78, QLatin1Char('w'));
    // The title is 78 characters long and accepted as it is; with " copy" it would be 83, which
    // the store refuses.
    ASSERT_TRUE(tiling().saveLayout(layout("L", longTitle, A.cells)));
    tiling().openGrid(*stored("L"));
    drag().beginLiveGridEditing();
    edit(kHalves);
    ASSERT_TRUE(drag().editBaseline);
    drag().saveGridAsCopy();
    EXPECT_EQ(tiling().message(), "Could not save grid: " + WindowLayoutStoreError::invalidLayoutMessage);
    EXPECT_EQ(stored("L")->cells, kHalves) << "the edits are not lost";
    // The flag and the baseline both survive the failure, so the changes still count as unsaved.
    EXPECT_TRUE(drag().hasGridChangesToSave());
    EXPECT_TRUE(drag().editBaseline);
    EXPECT_FALSE(storedTitled(longTitle + " copy"));
}

TEST_F(LiveEditingTest, SaveChangesStoresOrRefusesByTheShownLayout) {
    // A layout with another's cells is not saved again: the other one is shown.
    ASSERT_TRUE(tiling().saveLayout(layout("B2", "Rows again", B.cells)));
    tiling().openGrid(*stored("B2"));
    // Nothing was edited here; the flag is set by hand so that its clearing can be seen. B2 has
    // B's cells, which makes saving it a duplicate.
    drag().setHasGridChangesToSave(true);
    drag().saveGridChanges();
    EXPECT_EQ(tiling().message(), "This grid already exists.");
    EXPECT_EQ(shown(), "B");
    EXPECT_FALSE(drag().hasGridChangesToSave());
    tiling().closeGrid(false);

    // A mirrored grid is saved as a new layout with an automatic title.
    tiling().openGrid(A);
    // Choosing the shown layout mirrors it. No editing is under way, and saving still stores the
    // mirrored cells as a layout of their own.
    drag().selectLayout(A);
    ASSERT_TRUE(tiling().gridMirrored());
    drag().saveGridChanges();
    const std::optional<WindowGridLayout> saved = storedTitled("Custom · 2 cells");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->cells, A.mirrored().cells);
    EXPECT_EQ(stored("A")->cells, A.cells);
    EXPECT_EQ(shown(), saved->id);
    EXPECT_EQ(tiling().message(), "Grid saved.");
}

TEST_F(LiveEditingTest, EditingStartsOnlyOverAnOpenGridWithNothingElseGoingOn) {
    drag().beginLiveGridEditing();
    drag().startNewGrid();
    EXPECT_FALSE(drag().liveGridEditing()) << "no grid";
    tiling().openGrid(A);
    // The two flags are set directly, one at a time, and taken back before the next check, so each
    // refusal has a single cause.
    drag().editingGrid = true;
    drag().startNewGrid();
    EXPECT_FALSE(drag().plusTileActive()) << "the grid builder is open";
    drag().editingGrid = false;
    drag().tracking = true;
    drag().beginLiveGridEditing();
    EXPECT_FALSE(drag().liveGridEditing()) << "a drag is under way";
    drag().tracking = false;
    drag().beginLiveGridEditing();
    EXPECT_TRUE(drag().liveGridEditing());
    drag().endLiveGridEditing();
    EXPECT_FALSE(drag().liveGridEditing());
    EXPECT_FALSE(drag().liveEditLayout);
}

TEST_F(LiveEditingTest, HelpTextNamesTheLayoutAndItsSpaces) {
    EXPECT_EQ(drag().saveChangesHelp(), "Save the edited grid to reuse it");
    tiling().openGrid(A);
    EXPECT_EQ(drag().saveChangesHelp(), "Save the changes to \"Wide left\"");
    // The defaults below are stored for this Space, so the test stops here if none is known.
    const std::optional<SpaceTracker::SpaceInfo> space = tiling().currentSpace(std::nullopt);
    ASSERT_TRUE(space);
    tiling().setSpaceWindowDefaults("A", "drag", *space);
    EXPECT_EQ(drag().saveChangesHelp(), "Save the changes to \"Wide left\" · Used on 1 Space");
}

// Editors that only remember whether they are shown.
class ShownEditors : public LiveGridEditorFactory {
public:
    // Keeps the two facts the tests ask about and ignores the cells, callbacks and pointer it is
    // given.
    class Editor : public LiveGridEditorSurface {
    public:
        void show(const QRectF&, const QList<QRectF>&, const QSizeF&, Callbacks) override {
            visible = true;
            ++shows;
        }
        void hide() override { visible = false; }
        bool isVisible() const override { return visible; }
        void followPointer(QPointF, quint32) override {}
        bool clearRemovalChoice() override { return false; }
        QWindow* window() const override { return nullptr; }
        bool visible = false;
        // Tells an editor that was shown and hidden again from one that was never shown; visible
        // is false for both.
        int shows = 0;
    };
    // The caller owns the editor. The list keeps plain pointers, which are valid just as long as
    // the caller keeps the editors alive.
    std::unique_ptr<LiveGridEditorSurface> makeLiveEditor() override {
        auto editor = std::make_unique<Editor>();
        made.append(editor.get());
        return editor;
    }
    QList<Editor*> made;
};

// At namespace scope because Qt takes a plain function as message handler, which cannot capture a
// local list. A test has to clear it before use.
QStringList qtWarnings;
void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) qtWarnings.append(message);
}

TEST_F(LiveEditingTest, TheEditorsLeaveWithTheGridHoweverOftenTheirFactoryIsInstalled) {
    ShownEditors editors;
    qtWarnings.clear();
    // The handler is in place for the two installs alone, so warnings from elsewhere in the test
    // do not count.
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    drag().setLiveGridEditorFactory(&editors);
    // Installing the same factory twice must neither log a warning nor stop the editors from
    // leaving with the grid.
    drag().setLiveGridEditorFactory(&editors);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(qtWarnings.isEmpty()) << qPrintable(qtWarnings.join('\n'));
    tiling().openGrid(A);
    drag().beginLiveGridEditing();
    env().runPending();
    // Needed before all_of and none_of, which are both true for an empty list and would then prove
    // nothing.
    ASSERT_FALSE(editors.made.isEmpty());
    EXPECT_TRUE(std::all_of(editors.made.cbegin(), editors.made.cend(), [](auto* e) { return e->visible; }));
    tiling().closeGrid(false);
    env().runPending();
    EXPECT_FALSE(drag().liveGridEditing());
    EXPECT_TRUE(std::none_of(editors.made.cbegin(), editors.made.cend(), [](auto* e) { return e->visible; }));
    // The factory is a local object, so the controller has to let go of its address before the
    // test returns.
    drag().setLiveGridEditorFactory(nullptr);
}

TEST_F(LiveEditingTest, SuperReturnAsOneChordArrangesAndNeverShowsTheEditor) {
    ShownEditors editors;
    drag().setLiveGridEditorFactory(&editors);
    QList<WindowTilingManager::ArrangeRequest> requests;
    tiling().arrangeRequests().setArrangeOperation([&](const WindowTilingManager::ArrangeRequest& r, std::function<void()> done) {
        requests.append(r);
        done();
    });
    tiling().openGrid(A);
    env().runPending();
    // Plays one raw input event. The modifiers are those held after the event, so 0 means that all
    // are up.
    auto input = [this](quint32 kind, quint32 modifiers, quint16 key = 0) {
        platform::GlobalInputEvent e;
        e.kind = kind;
        e.modifiers = modifiers;
        e.keyCode = key;
        desktop().globalInput.play(e);
    };
    namespace Kind = platform::InputKind;
    using platform::Modifier::Command;

    // Super and Return go down in one turn, reported by the raw input and by the grab.
    input(Kind::ModifiersChanged, Command);
    EXPECT_TRUE(drag().liveGridEditing()) << "editing follows Command at once";
    // The one key press arrives twice, through the grab and as raw input, and must still give a
    // single arrange request. No turn runs in between.
    desktop().hotkeys.press(36, Command);
    input(Kind::KeyDown, Command, 36);
    EXPECT_FALSE(drag().liveGridEditing()) << "any key ends it";
    env().runPending();
    EXPECT_EQ(requests.size(), 1);
    ASSERT_TRUE(editors.made.isEmpty() || editors.made.first()->shows == 0) << "nothing to show for a chord";
    desktop().hotkeys.release(36);
    // Command has to be reported up first, so that the next press counts as a new one.
    input(Kind::ModifiersChanged, 0);
    env().runPending();

    // Super held alone: the editor comes up on the next turn.
    input(Kind::ModifiersChanged, Command);
    EXPECT_TRUE(editors.made.isEmpty() || editors.made.first()->shows == 0);
    env().runPending();
    ASSERT_FALSE(editors.made.isEmpty());
    // The count runs over the whole test, so exactly 1 also shows that the chord before did not
    // bring the editor up.
    EXPECT_EQ(editors.made.first()->shows, 1);
    EXPECT_TRUE(editors.made.first()->visible);
    input(Kind::ModifiersChanged, 0);
    env().runPending();
    EXPECT_FALSE(editors.made.first()->visible);
    drag().setLiveGridEditorFactory(nullptr);
}

}  // namespace
}  // namespace wendlow::test
