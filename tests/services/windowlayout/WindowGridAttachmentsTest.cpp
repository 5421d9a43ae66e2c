#include "ArrangeDesktop.h"

using namespace std::chrono_literals;
using namespace wendlow;

namespace WENDLOW_UNIT {

QList<QRectF> columns(double divider) { return {QRectF(0, 0, divider, 1), QRectF(divider, 0, 1 - divider, 1)}; }

class WindowGridAttachmentsTest : public test::ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        tiling().start();
        tiling().setGap(0);
    }
    void request(const QList<QRectF>& cells, bool follow, bool sync) {
        tiling().requestGridAttachmentUpdate(cells, follow, sync);
    }
    void finishUpdates() {
        env().runPending();
        for (int i = 0; i < 20000 && tiling().attachments().gridUpdateRunning(); ++i) env().clock().advance(1ms);
        EXPECT_FALSE(tiling().attachments().gridUpdateRunning());
    }
    QList<int> attachedIDs() {
        QList<int> ids;
        for (quint32 id : tiling().attachments().gridAttachments().keys()) ids.append(int(id));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(WindowGridAttachmentsTest, AttachedWindowsFollowTheirCellsAndTheGap) {
    const TileWindow left = open(9001, 1, cellFrame(columns(0.5)[0]));
    // 20 points off its cell, still mostly over it: moved in exactly and attached.
    const TileWindow right = open(9002, 2, cellFrame(columns(0.5)[1]).translated(20, 0));
    // Laid by hand over both columns: in no cell.
    const QRectF across(400, 200, 800, 400);
    const TileWindow spanning = open(9003, 3, across);

    request(columns(0.5), false, true);
    finishUpdates();
    EXPECT_EQ(attachedIDs(), (QList<int>{9001, 9002}));
    EXPECT_EQ(frameOf(right), cellFrame(columns(0.5)[1]));
    EXPECT_EQ(tiling().attachedCells(workArea()), (QSet<int>{0, 1}));
    EXPECT_EQ(tiling().attachments().gridAttachmentCellCount(), 2);

    // The divider is dragged: both columns' windows follow, the one across them stays.
    request(columns(0.6), true, false);
    finishUpdates();
    EXPECT_EQ(frameOf(left), cellFrame(columns(0.6)[0]));
    EXPECT_EQ(frameOf(right), cellFrame(columns(0.6)[1]));
    EXPECT_EQ(frameOf(spanning), across);

    // A grid of another cell count moves nothing.
    request({QRectF(0, 0, 0.2, 1), QRectF(0.2, 0, 0.4, 1), QRectF(0.6, 0, 0.4, 1)}, true, false);
    finishUpdates();
    EXPECT_EQ(frameOf(left), cellFrame(columns(0.6)[0]));

    // The gap grows: the same cells, smaller frames. A window the user moved meanwhile is let go.
    control().setPosition(right.element, QPointF(1100, 300));
    const QRectF userPlaced = frameOf(right);
    tiling().setGap(8);
    request(columns(0.6), true, false);
    finishUpdates();
    EXPECT_EQ(frameOf(left), cellFrame(columns(0.6)[0]));
    EXPECT_LT(frameOf(left).width(), workArea().width() * 0.6);
    EXPECT_EQ(frameOf(right), userPlaced);
    EXPECT_EQ(attachedIDs(), (QList<int>{9001}));
    EXPECT_EQ(tiling().attachments().gridAttachmentGap(), 8.0);

    // Switched off, requests do nothing and the records stay until the next reset.
    tiling().setTilingEnabled(false);
    request(columns(0.5), true, false);
    EXPECT_FALSE(tiling().attachments().gridUpdateRunning());
    finishUpdates();
    EXPECT_EQ(frameOf(left), cellFrame(columns(0.6)[0]));
    EXPECT_EQ(attachedIDs(), (QList<int>{9001}));
    tiling().resetGridAttachments();
    EXPECT_TRUE(attachedIDs().isEmpty());
}

TEST_F(WindowGridAttachmentsTest, RequestsMergeWhileARunIsUnderWayAndAResetVoidsIt) {
    const TileWindow left = open(9001, 1, cellFrame(columns(0.5)[0]));
    const TileWindow right = open(9002, 2, cellFrame(columns(0.5)[1]));
    request(columns(0.5), false, true);
    finishUpdates();
    ASSERT_EQ(attachedIDs(), (QList<int>{9001, 9002}));

    // A run starts; two more requests wait as one: the newest cells, what either asked for.
    request(columns(0.4), true, false);
    EXPECT_TRUE(tiling().attachments().gridUpdateRunning());
    request(columns(0.3), true, false);
    request(columns(0.7), false, true);
    ASSERT_TRUE(tiling().attachments().gridUpdatePending());
    EXPECT_EQ(tiling().attachments().gridUpdatePending()->cells, columns(0.7));
    EXPECT_TRUE(tiling().attachments().gridUpdatePending()->follow);
    EXPECT_TRUE(tiling().attachments().gridUpdatePending()->sync);
    finishUpdates();
    EXPECT_EQ(frameOf(left), cellFrame(columns(0.7)[0]));
    EXPECT_EQ(frameOf(right), cellFrame(columns(0.7)[1]));
    EXPECT_FALSE(tiling().attachments().gridUpdatePending());

    // The grid closes while a follow runs: nothing more is committed, and the sync asked for
    // when it reopens is done by a run of its own.
    const qint64 epoch = tiling().attachments().gridAttachmentEpoch();
    request(columns(0.5), true, false);
    tiling().resetGridAttachments();
    EXPECT_EQ(tiling().attachments().gridAttachmentEpoch(), epoch + 1);
    EXPECT_TRUE(attachedIDs().isEmpty());
    request(columns(0.7), false, true);
    finishUpdates();
    EXPECT_EQ(frameOf(left), cellFrame(columns(0.7)[0])) << "the voided follow moved nothing";
    EXPECT_EQ(attachedIDs(), (QList<int>{9001, 9002}));

    // Two windows stacked in one cell, neither attached: the front one takes it.
    const TileWindow front = open(9003, 3, cellFrame(columns(0.7)[0]));
    tiling().resetGridAttachments();
    request(columns(0.7), false, true);
    finishUpdates();
    EXPECT_TRUE(tiling().attachments().gridAttachments().contains(front.id));
    EXPECT_FALSE(tiling().attachments().gridAttachments().contains(left.id));
}

}  // namespace
