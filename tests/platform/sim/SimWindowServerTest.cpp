/*
 * Checks the simulated window server at its edges: Space lists with unusable or huge IDs, a
 * fullscreen window whose Space has to come forward when its app is activated, and anchor windows
 * that have no number until they are ordered. The tests feed values in and read the outcome back
 * through the server's queries. New Space IDs and window numbers have to stay positive, and
 * addSpace answers 0 when it adds nothing.
 */
#include "support/TestEnvironment.h"


#include <limits>

using wendlow::test::WendlowTest;

namespace WENDLOW_UNIT {

using SimWindowServerTest = WendlowTest;

TEST_F(SimWindowServerTest, SpaceIDsThatAreNoWholeNumbersAreIgnoredAndHugeOnesDoNotOverflow) {
    // Display A has no usable ID: 1e300 lies beyond qint64 and 2.5 is not whole. B has the largest
    // qint64, so simply counting on from the highest ID would overflow.
    const QVariantList raw = {
        QVariantMap{{"Display Identifier", "A"},
                    {"Current Space", QVariantMap{{"ManagedSpaceID", 1e300}}},
                    {"Spaces", QVariantList{QVariantMap{{"ManagedSpaceID", 1e300}}, QVariantMap{{"id64", 2.5}}}}},
        QVariantMap{{"Display Identifier", "B"},
                    {"Current Space", QVariantMap{{"ManagedSpaceID", std::numeric_limits<qint64>::max()}}},
                    {"Spaces", QVariantList{QVariantMap{{"ManagedSpaceID", std::numeric_limits<qint64>::max()}}}}}};
    auto& server = desktop().windowServer;
    server.setManagedDisplaySpaces(raw);
    EXPECT_EQ(server.currentSpaceIDs(), QList<qint64>{std::numeric_limits<qint64>::max()});
    EXPECT_EQ(server.displayOfSpace(std::numeric_limits<qint64>::max()), "B");
    const qint64 added = server.addSpace(0);
    EXPECT_GT(added, 0);
    EXPECT_EQ(server.displayOfSpace(added), "A");

    // Seeded one below the largest ID: no new Space, and no overflow.
    QVariantList nearMax = raw;
    // toMap returns a copy, so the changed map has to be written back into the list.
    QVariantMap b = nearMax[1].toMap();
    b["Spaces"] = QVariantList{QVariantMap{{"ManagedSpaceID", std::numeric_limits<qint64>::max() - 1}}};
    nearMax[1] = b;
    server.setManagedDisplaySpaces(nearMax);
    EXPECT_EQ(server.addSpace(1), 0);
    EXPECT_EQ(server.addSpace(1), 0);
    // A window numbered with the largest number leaves the next numbers as they were.
    wendlow::platform::sim::SimWindow huge;
    huge.number = std::numeric_limits<qint64>::max();
    EXPECT_EQ(server.addWindow(huge), std::numeric_limits<qint64>::max());
    const qint64 next = server.addWindow({});
    EXPECT_GT(next, 0);
    EXPECT_LT(next, std::numeric_limits<qint64>::max());
}

TEST_F(SimWindowServerTest, ActivatingTheOwnerOfAFullscreenWindowReachesItsSpace) {
    auto& server = desktop().windowServer;
    const qint64 fullscreen = server.addSpace(1, 4);
    wendlow::platform::sim::SimWindow w;
    w.pid = 300;
    w.bounds = QRectF(1512, 0, 1920, 1080);
    w.spaces = {fullscreen};
    server.addWindow(w);
    int signals_ = 0;
    QObject::connect(&desktop().workspace, &wendlow::platform::Workspace::activeSpaceDidChange, [&] { ++signals_; });

    // currentSpaceIDs has one entry per display: activating process 300 switches the second to the
    // new Space, leaves the first at 4 and signals the change once.
    EXPECT_TRUE(desktop().workspace.activate(300));
    EXPECT_EQ(server.currentSpaceIDs(), (QList<qint64>{4, fullscreen}));
    EXPECT_EQ(signals_, 1);
    EXPECT_EQ(desktop().workspace.frontmostApplication()->pid, 300);
    // The covering window is listed on screen, front to back, with its owner, layer and bounds.
    const QVariantMap first = server.copyWindowList(17).toList().value(0).toMap();
    EXPECT_EQ(first.value("kCGWindowOwnerPID").toLongLong(), 300);
    EXPECT_EQ(first.value("kCGWindowLayer").toInt(), 0);
    EXPECT_EQ(first.value("kCGWindowBounds").toMap().value("Width").toDouble(), 1920);
}

TEST_F(SimWindowServerTest, AnchorWindowsGetANumberOnlyWhenOrderedAndWhenAvailable) {
    auto& server = desktop().windowServer;
    auto anchor = server.createAnchorWindow(QRectF(-10000, -10000, 1, 1));
    EXPECT_LE(anchor->windowNumber(), 0);
    anchor->orderFront();
    EXPECT_GT(anchor->windowNumber(), 0);
    anchor->close();
    EXPECT_TRUE(server.anchorWindowNumbers().isEmpty());

    // With numbers unavailable, even ordering the window leaves its number at 0 or below, so code
    // using an anchor has to check for a positive number.
    server.setAnchorWindowNumbersAvailable(false);
    auto refused = server.createAnchorWindow(QRectF(-10000, -10000, 1, 1));
    refused->makeKeyAndOrderFront();
    EXPECT_LE(refused->windowNumber(), 0);
    EXPECT_EQ(server.currentSpaceIDs(), (QList<qint64>{4, 8}));
}

}  // namespace
