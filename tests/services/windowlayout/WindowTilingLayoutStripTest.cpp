/*
 * Checks the row of layout tiles: its order, stepping through it with the new-grid slot at its
 * end, choosing, and deleting. The tests act on the drag controller and the tiling manager
 * together: recent and open layouts on the manager decide what the row holds, while the controller
 * remembers the row per display in stripSnapshots. Stepping needs an open grid or a drag, so those
 * tests open a grid first.
 */
#include "StripDesktop.h"
#include "services/layoutmodel/WindowLayoutStore.h"

#include <QSignalSpy>

namespace wendlow::test {
namespace WENDLOW_UNIT {

class LayoutStripTest : public StripTest {
protected:
    // The row A, B, C on the display under the pointer, from the recent layouts.
    void recentABC() {
        // The most recently noted layout comes first, so the ids are noted backwards to get A, B,
        // C.
        for (const char* id : {"C", "B", "A"}) tiling().noteRecentLayout(id);
    }
    QStringList rowIDs(const std::optional<QString>& display = QStringLiteral("D1")) {
        QStringList ids;
        for (const WindowGridLayout& l : drag().stripLayouts(display)) ids.append(l.id);
        return ids;
    }
};

TEST_F(LayoutStripTest, RowFollowsTheManagersOrderThenStaysPut) {
    recentABC();
    EXPECT_EQ(rowIDs(), (QStringList{"A", "B", "C"}));
    // Reading the row is also what fills the snapshot, so the calls to rowIDs here are not free of
    // side effects.
    EXPECT_EQ(drag().stripSnapshots.value("D1").ids, (QStringList{"A", "B", "C"}));
    // Using D elsewhere does not reorder the remembered row; choosing it appends it.
    tiling().noteRecentLayout("D");
    EXPECT_EQ(rowIDs(), (QStringList{"A", "B", "C"}));
    tiling().selectLayout(D, std::nullopt);
    EXPECT_EQ(rowIDs(), (QStringList{"A", "B", "C", "D"}));
    // A narrow toolbar keeps two tiles: the last one other than the shown layout drops out.
    drag().stripPanelWidth = 867;
    EXPECT_EQ(rowIDs(), (QStringList{"A", "D"}));
    // Another Space on the display: the manager's order again.
    drag().stripSnapshots["D1"].space = 999;
    // With the width back at 1000 there is room for all four, so the new order comes from the
    // Space mismatch alone. D leads because it was used last.
    drag().stripPanelWidth = 1000;
    EXPECT_EQ(rowIDs(), (QStringList{"D", "A", "B", "C"}));
}

TEST_F(LayoutStripTest, ArrowsStepThroughTheRowAndThePlusSlotWithTheGridOpen) {
    recentABC();
    tiling().openGrid(A);
    struct Step {
        int by;
        QString shown;  // "+" for the new grid
    };
    // Starts from A, which is shown. The "+" slot lies between the last and the first tile, so
    // stepping forward goes B, C, "+", A, and one step back from A lands on "+" again.
    const Step steps[] = {{+1, "B"}, {+1, "C"}, {+1, "+"}, {+1, "A"}, {-1, "+"}, {-1, "C"}, {-1, "B"}};
    for (const Step& s : steps) {
        drag().stepLayout(s.by);
        if (s.shown == "+") {
            EXPECT_TRUE(drag().plusTileActive());
            EXPECT_TRUE(drag().liveGridEditing());
            ASSERT_TRUE(drag().newGridDraft);
            EXPECT_EQ(drag().newGridDraft->title, "New grid");
            EXPECT_EQ(drag().newGridDraft->cells, (QList<QRectF>{QRectF(0, 0, 1, 1)}));
        } else {
            EXPECT_FALSE(drag().plusTileActive()) << s.shown.toStdString();
            EXPECT_FALSE(drag().liveGridEditing());
            EXPECT_FALSE(drag().newGridDraft);
            EXPECT_EQ(shown(), s.shown);
        }
    }
    EXPECT_FALSE(tiling().gridMirrored()) << "leaving the \"+\" slot for the shown layout does not mirror it";
}

TEST_F(LayoutStripTest, TheOpenLayoutJoinsTheRowAndNothingStepsWithoutGridOrDrag) {
    tiling().openGrid(D);
    // The 4 is the current Space's id. With another id the remembered row would be dropped and
    // rebuilt from the manager's order.
    drag().stripSnapshots.insert("D1", {4, {"B", "C"}});
    drag().stripPanelWidth = 867;  // room for two: the open layout pushes C out
    EXPECT_EQ(rowIDs(), (QStringList{"B", "D"}));
    drag().stepLayout(1);
    EXPECT_TRUE(drag().plusTileActive()) << "D is the last tile";
    drag().endLiveGridEditing();
    tiling().closeGrid(false);
    // With a grid open this same step would have gone from D to the "+" slot, as it did above.
    drag().stepLayout(1);
    EXPECT_EQ(shown(), "D") << "no grid and no drag: nothing to step";
    EXPECT_FALSE(drag().plusTileActive());
}

TEST_F(LayoutStripTest, ChoosingTheShownLayoutMirrorsItUnlessLeavingThePlusTile) {
    tiling().openGrid(A);
    drag().selectLayout(A);
    EXPECT_TRUE(tiling().gridMirrored());
    // Choosing the shown layout again toggles, so the second choice takes the mirroring back.
    drag().selectLayout(A);
    EXPECT_FALSE(tiling().gridMirrored());
    drag().startNewGrid();
    ASSERT_TRUE(drag().plusTileActive());
    // A is still the shown layout behind the "+" slot, yet this choice just leaves the slot.
    // Without that exception it would toggle mirroring as above.
    drag().selectLayout(A);
    EXPECT_FALSE(drag().plusTileActive());
    EXPECT_FALSE(drag().liveGridEditing());
    EXPECT_FALSE(tiling().gridMirrored());
    // Another layout: shown, and the save control goes.
    drag().setHasGridChangesToSave(true);
    drag().selectLayout(B);
    EXPECT_EQ(shown(), "B");
    EXPECT_FALSE(drag().hasGridChangesToSave());
}

TEST_F(LayoutStripTest, DeletingATilePassesTheShownLayoutToItsNeighbour) {
    recentABC();
    struct Case {
        QString shownBefore;
        QString deleted;
        QString shownAfter;
        QStringList row;
    };
    const Case cases[] = {
        {"C", "C", "B", {"A", "B"}},  // the third tile shown: the second
        {"A", "A", "B", {"B", "C"}},  // the first tile shown: the new first
        {"A", "B", "A", {"A", "C"}},  // another tile: only that tile goes
    };
    for (const Case& c : cases) {
        // The round before deleted one of the three, so all are stored again.
        for (const WindowGridLayout& l : {A, B, C}) ASSERT_TRUE(tiling().saveLayout(l));
        tiling().openGrid(*stored(c.shownBefore));
        // The row is set by hand, so it does not depend on the recent layouts that earlier rounds
        // changed.
        drag().stripSnapshots.insert("D1", {4, {"A", "B", "C"}});
        // A new spy per round counts the signals of one deletion.
        QSignalSpy changed(&drag(), &WindowTilingDragController::stripChanged);
        drag().deleteStripLayout(c.deleted, QStringLiteral("D1"));
        EXPECT_FALSE(stored(c.deleted)) << c.deleted.toStdString();
        EXPECT_EQ(shown(), c.shownAfter) << c.deleted.toStdString();
        EXPECT_EQ(drag().stripSnapshots.value("D1").ids, c.row);
        EXPECT_EQ(changed.count(), 1);
        tiling().closeGrid(false);
    }
}

TEST_F(LayoutStripTest, TheLastLayoutCannotBeDeleted) {
    for (const WindowGridLayout& l : tiling().layouts())
        if (l.id != "A") {
            ASSERT_TRUE(tiling().deleteLayout(l.id));
        }
    tiling().openGrid(A);
    QSignalSpy changed(&drag(), &WindowTilingDragController::stripChanged);
    drag().deleteStripLayout("A", std::nullopt);
    EXPECT_TRUE(stored("A"));
    EXPECT_EQ(shown(), "A");
    EXPECT_EQ(tiling().message(), WindowLayoutStoreError::lastLayoutMessage);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(LayoutStripTest, LayoutChangedEndsThePlusTileAndDetachesWindowsOutsideEditing) {
    tiling().openGrid(A);
    drag().startNewGrid();
    drag().numberedSlot = 2;
    // Read after the new grid has started, so a later difference can come from layoutChanged
    // alone.
    const qint64 epoch = tiling().attachments().gridAttachmentEpoch();
    drag().layoutChanged();
    EXPECT_FALSE(drag().plusTileActive());
    EXPECT_FALSE(drag().newGridDraft);
    EXPECT_FALSE(drag().numberedSlot);
    EXPECT_EQ(tiling().attachments().gridAttachmentEpoch(), epoch) << "still editing: the attachments stay";
    drag().endLiveGridEditing();
    // The same call as before, but with editing over it raises the epoch by exactly one.
    drag().layoutChanged();
    EXPECT_EQ(tiling().attachments().gridAttachmentEpoch(), epoch + 1);
}

}  // namespace
}  // namespace wendlow::test
