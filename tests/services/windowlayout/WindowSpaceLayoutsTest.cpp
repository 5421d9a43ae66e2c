/*
 * Covers the layouts a Space owns: assigning one to several Spaces, offering choices for a Space,
 * choosing its grid, arranging it once, and finding a layout by its cells. The state involved is
 * the window defaults and last grid stored per Space key, next to one chosen grid with its
 * mirrored flag. Some tests change the shared manager and read it back, while the table of choices
 * seeds the settings and makes a new manager per row. After the simulated Spaces change, the
 * tracker has to be updated and its queued work run before the manager sees the new current Space.
 */
#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowTilingManager.h"

#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace wendlow;

namespace WENDLOW_UNIT {

// The current Space of the first display, and two Spaces that are not on screen.
const QString kSpace4 = QStringLiteral("uuid:B1F3C2D4-0001-4A5B-9C7D-000000000004");
const QString kOtherA = QStringLiteral("uuid:00000000-0000-4000-8000-00000000000A");
const QString kOtherB = QStringLiteral("uuid:00000000-0000-4000-8000-00000000000B");
// This Space starts without a window default, so assigning a layout to it has to create the entry.
const QString kNew = QStringLiteral("uuid:00000000-0000-4000-8000-00000000000C");

class WindowSpaceLayoutsTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        SpaceTracker::shared();
        env().runPending();
    }
    WindowTilingManager& tiling() { return WindowTilingManager::shared(); }
    // Writes through the shared manager's own store. It returns nothing because ASSERT_TRUE can
    // only be used in a function returning void.
    void storeDefaults(const QMap<QString, SpaceWindowDefaults>& defaults) {
        QString error;
        ASSERT_TRUE(tiling().layoutStore().saveSpaceWindowDefaults(defaults, &error)) << error.toStdString();
    }
    // Seeds the stored lists and the chosen grid for a manager made afterwards.
    void seed(const QStringList& spaceRecent, const QStringList& overall, const std::optional<QString>& spaceDefault,
              const QString& preferred) {
        env().defaults().setValue("tiling.recentLayoutsBySpace", QVariantMap{{kSpace4, spaceRecent}});
        env().defaults().setValue("tiling.recentLayoutsOverall", overall);
        env().defaults().setValue("tiling.preferredLayoutID", preferred);
        QJsonObject defaults;
        // Without a default an empty object is stored, so a row does not inherit the one before
        // it.
        if (spaceDefault) defaults.insert(kSpace4, QJsonObject{{"layoutID", *spaceDefault}, {"mode", "arrange"}});
        env().defaults().setValue("tiling.spaceWindowDefaults", QJsonDocument(defaults).toJson(QJsonDocument::Compact));
    }
    // Keeps the order of the layouts, so comparisons with the expected lists check the order too.
    static QStringList ids(const QList<WindowGridLayout>& layouts) {
        QStringList out;
        for (const WindowGridLayout& l : layouts) out << l.id;
        return out;
    }
};

TEST_F(WindowSpaceLayoutsTest, AssigningALayoutSetsExactlyTheChosenSpaces) {
    // The current mode differs from the "arrange" stored below, which shows whether a Space kept
    // its own mode or was given the current one.
    tiling().setArrangementMode("drag");
    // The four entries cover a Space that already has the layout, one with another layout, one
    // that will not be chosen, and a key that is not a Space's.
    storeDefaults({{kSpace4, {"builtin.columns", "arrange"}},
                   {kOtherA, {"builtin.quarters", "arrange"}},
                   {kOtherB, {"builtin.columns", "drag"}},
                   {"legacy-key", {"builtin.columns", "arrange"}}});

    // The list is the complete set of Spaces that shall have columns. The first stays as it is,
    // the second changes from quarters, the new one is added, and the Space left out loses its
    // entry because it held this same layout.
    tiling().assignLayout("builtin.columns", {kSpace4, kOtherA, kNew});
    const QMap<QString, SpaceWindowDefaults> after = tiling().spaceWindowDefaults();
    EXPECT_EQ(after.value(kSpace4), (SpaceWindowDefaults{"builtin.columns", "arrange"})) << "kept as it was";
    EXPECT_FALSE(tiling().lastGridBySpace().contains(kSpace4)) << "its last grid untouched";
    EXPECT_EQ(after.value(kOtherA), (SpaceWindowDefaults{"builtin.columns", "arrange"})) << "keeps its mode";
    EXPECT_EQ(after.value(kNew), (SpaceWindowDefaults{"builtin.columns", "drag"})) << "the current mode";
    EXPECT_EQ(tiling().lastGridBySpace().value(kNew).layoutID, "builtin.columns");
    EXPECT_FALSE(after.contains(kOtherB)) << "no longer chosen";
    EXPECT_TRUE(after.contains("legacy-key")) << "keys of another shape are not Spaces";

    // An empty list takes the layout away from every Space that had it.
    tiling().assignLayout("builtin.columns", {});
    EXPECT_EQ(tiling().spaceWindowDefaults().keys(), QStringList{"legacy-key"});
}

TEST_F(WindowSpaceLayoutsTest, TheSpacesChoicesAndTheToolbarStrip) {
    // The recent list holds up to two layouts and leaves out the Space's default. The strip shows
    // the default, then the recent ones, and must include the current layout: at width 500 there
    // is room for two, so in the first row quarters takes the place that horizontal would have
    // had. At 924 there is room for four. The last row has just two candidates, so its strip stays
    // short of what the width allows.
    const struct {
        const char* name;
        QStringList spaceRecent;
        QStringList overall;
        std::optional<QString> spaceDefault;
        QString preferred;
        double width;
        std::optional<QString> expectedDefault;
        QStringList expectedRecent;
        QStringList expectedStrip;
    } cases[] = {
        {"only the default in its own list: the overall list",
         {"builtin.leftStack"},
         {"builtin.horizontal", "builtin.leftStack", "builtin.columns", "builtin.topStack"},
         "builtin.leftStack",
         "builtin.quarters",
         500,
         "builtin.leftStack",
         {"builtin.horizontal", "builtin.columns"},
         {"builtin.leftStack", "builtin.quarters"}},
        {"one of its own: never overall ones",
         {"builtin.columns", "builtin.leftStack"},
         {"builtin.horizontal", "builtin.topStack"},
         "builtin.leftStack",
         "builtin.leftStack",
         500,
         "builtin.leftStack",
         {"builtin.columns"},
         {"builtin.leftStack", "builtin.columns"}},
        {"a wide strip keeps four, the current one among them",
         {"builtin.columns", "builtin.horizontal", "builtin.quarters", "builtin.topStack"},
         {},
         "builtin.leftStack",
         "builtin.quarters",
         924,
         "builtin.leftStack",
         {"builtin.columns", "builtin.horizontal"},
         {"builtin.leftStack", "builtin.columns", "builtin.horizontal", "builtin.quarters"}},
        {"no default, stale ids skipped",
         {"gone", "builtin.topStack"},
         {},
         std::nullopt,
         "builtin.columns",
         800,
         std::nullopt,
         {"builtin.topStack"},
         {"builtin.topStack", "builtin.columns"}},
    };
    for (const auto& c : cases) {
        seed(c.spaceRecent, c.overall, c.spaceDefault, c.preferred);
        WindowTilingManager manager(env().platform());
        const WindowTilingManager::SpaceLayoutChoices choices = manager.spaceLayoutChoices(std::nullopt);
        // The layout is reduced to its id, and a missing one to nullopt, so that a row can also
        // expect that there is no default.
        EXPECT_EQ(choices.spaceLayout ? std::optional(choices.spaceLayout->id) : std::nullopt, c.expectedDefault)
            << c.name;
        EXPECT_EQ(ids(choices.recent), c.expectedRecent) << c.name;
        EXPECT_EQ(ids(manager.stripLayouts(std::nullopt, c.width)), c.expectedStrip) << c.name;
    }
}

// A layout chosen for the Space becomes its own: its window default (its mode kept), the
// chosen grid and its last grid. Choosing the one it shows flips mirroring, another clears
// it. A Space without a key only gets the grid; with no desktop Space the user is told.
TEST_F(WindowSpaceLayoutsTest, ALayoutChosenForTheSpaceBecomesItsOwn) {
    const WindowGridLayout leftStack = *tiling().layout("builtin.leftStack");
    const WindowGridLayout columns = *tiling().layout("builtin.columns");
    // The steps below flip mirroring on leftStack, which needs a layout that can be mirrored.
    ASSERT_TRUE(leftStack.canMirror());
    tiling().setArrangementMode("arrange");
    // The stored mode "drag" differs from the current "arrange", so finding "drag" after each step
    // proves that the mode was kept.
    storeDefaults({{kSpace4, {"builtin.quarters", "drag"}}});
    const SpaceTracker::SpaceInfo space = *tiling().currentSpace(std::nullopt);
    // The checks below read the stored maps at kSpace4, so the current Space must really have that
    // key.
    ASSERT_EQ(tiling().spaceKey(space, SpaceTracker::shared().allSpaces()), kSpace4);

    // The steps build on each other and their order matters. The Space starts on quarters, so the
    // first step is a change and comes out plain; each repeat of leftStack then toggles the flag,
    // giving false, true, false, true, and columns clears it.
    const struct {
        const char* name;
        WindowGridLayout layout;
        bool mirrored;
    } steps[] = {
        {"another layout", leftStack, false},
        {"the one it shows: mirrored", leftStack, true},
        {"the one it shows again: back", leftStack, false},
        {"mirrored once more", leftStack, true},
        {"then another layout: not mirrored", columns, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        tiling().setSpaceGrid(step.layout, std::nullopt);
        EXPECT_EQ(tiling().spaceWindowDefaults().value(kSpace4), (SpaceWindowDefaults{step.layout.id, "drag"}));
        EXPECT_EQ(tiling().preferredLayoutID(), step.layout.id);
        EXPECT_EQ(tiling().gridMirrored(), step.mirrored);
        EXPECT_EQ(tiling().lastGridBySpace().value(kSpace4), (SpaceGridSelection{step.layout.id, step.mirrored}));
        // The layout comes back in its plain form with the mirroring as a separate flag.
        EXPECT_EQ(tiling().spaceGrid(space), std::pair(step.layout, step.mirrored));
    }
    EXPECT_TRUE(tiling().message().isEmpty());

    // Two desktops without an identity on one display: neither has a key.
    QVariantList raw = desktop().windowServer.copyManagedDisplaySpaces().toList();
    // toMap and toList return copies, so the edited display has to be put back into the list and
    // the list handed to the window server again.
    QVariantMap display = raw[0].toMap();
    const QVariantMap plain{{"ManagedSpaceID", 901}, {"id64", 901}, {"type", 0}};
    display["Spaces"] = display["Spaces"].toList() << plain << QVariantMap{{"ManagedSpaceID", 902}, {"id64", 902}, {"type", 0}};
    display["Current Space"] = plain;
    raw[0] = display;
    desktop().windowServer.setManagedDisplaySpaces(raw);
    // Changing the simulated window server is not enough: the tracker reads the Spaces again here,
    // and its result arrives with the queued work.
    SpaceTracker::shared().updateCurrentSpace();
    env().runPending();
    const SpaceTracker::SpaceInfo keyless = *tiling().currentSpace(std::nullopt);
    ASSERT_EQ(keyless.id, 901);
    ASSERT_FALSE(tiling().spaceKey(keyless, SpaceTracker::shared().allSpaces()));
    const QMap<QString, SpaceWindowDefaults> stored = tiling().spaceWindowDefaults();
    // The chosen grid is still columns from the last step, so leftStack is a change and comes out
    // plain. Choosing it a second time flips it.
    tiling().setSpaceGrid(leftStack, std::nullopt);
    EXPECT_EQ(tiling().preferredLayoutID(), leftStack.id);
    EXPECT_FALSE(tiling().gridMirrored());
    tiling().setSpaceGrid(leftStack, std::nullopt);
    EXPECT_TRUE(tiling().gridMirrored()) << "the same mirroring rule";
    EXPECT_EQ(tiling().spaceWindowDefaults(), stored) << "no window default without a key";
    EXPECT_TRUE(tiling().message().isEmpty());

    // A full-screen Space is no desktop: nothing changes, and the message stays 8 s.
    const qint64 fullScreen = desktop().windowServer.addSpace(0, 4);
    ASSERT_TRUE(desktop().windowServer.setCurrentSpace(fullScreen));
    SpaceTracker::shared().updateCurrentSpace();
    env().runPending();
    // The layout asked for differs from the chosen leftStack, so a change would show in the
    // preferred id.
    tiling().setSpaceGrid(columns, std::nullopt);
    EXPECT_EQ(tiling().preferredLayoutID(), leftStack.id);
    EXPECT_EQ(tiling().spaceWindowDefaults(), stored);
    EXPECT_EQ(tiling().message(), "Switch to a desktop Space to choose its grid.");
    // The two steps bracket the 8 s limit: the message is still there at 7.9 s and gone at 8.1 s.
    env().advance(7.9);
    EXPECT_FALSE(tiling().message().isEmpty());
    env().advance(0.2);
    EXPECT_TRUE(tiling().message().isEmpty());
}

// Arranging once smart-arranges the Space's windows with a layout, mirrored only when the
// Space's last grid is that layout mirrored, and leaves the Space's own layout as it was.
TEST_F(WindowSpaceLayoutsTest, ArrangingOnceLeavesTheSpacesOwnLayout) {
    QList<WindowTilingManager::ArrangeRequest> arranged;
    // The recorder stands in for the real arranging, so no window moves. It calls `done` at once,
    // which ends each request before the next one is made.
    tiling().arrangeRequests().setArrangeOperation(
        [&](const WindowTilingManager::ArrangeRequest& request, std::function<void()> done) {
            arranged.append(request);
            done();
        });
    tiling().setTilingEnabled(true);
    const WindowGridLayout leftStack = *tiling().layout("builtin.leftStack");
    const WindowGridLayout columns = *tiling().layout("builtin.columns");
    storeDefaults({{kSpace4, {"builtin.quarters", "arrange"}}});
    const SpaceTracker::SpaceInfo space = *tiling().currentSpace(std::nullopt);

    tiling().arrangeCurrentSpace(leftStack, std::nullopt);
    env().runPending();
    ASSERT_EQ(arranged.size(), 1);
    EXPECT_TRUE(arranged[0].smart);
    // Cells are compared because they tell a mirrored layout from its plain form.
    EXPECT_EQ(arranged[0].layout.cells, leftStack.cells);
    EXPECT_EQ(tiling().spaceWindowDefaults().value(kSpace4).layoutID, "builtin.quarters");
    EXPECT_EQ(tiling().spaceGrid(space).first.id, "builtin.quarters") << "the Space's own layout stays";

    // Its last grid is that layout mirrored: mirrored; any other layout is not.
    tiling().setGridMirrored(true);
    // The flag is set before this call, as the saved entry takes the grid with its mirroring as it
    // stands at that moment.
    tiling().saveLastGrid(std::nullopt);
    tiling().arrangeCurrentSpace(leftStack, std::nullopt);
    env().runPending();
    ASSERT_EQ(arranged.size(), 2);
    EXPECT_EQ(arranged[1].layout.cells, leftStack.mirrored().cells);
    // The mirrored flag is still set, but the last grid is leftStack, so columns is arranged
    // plain.
    tiling().arrangeCurrentSpace(columns, std::nullopt);
    env().runPending();
    ASSERT_EQ(arranged.size(), 3);
    EXPECT_EQ(arranged[2].layout.cells, columns.cells);

    // A layout no longer offered is ignored; a full-screen Space is told to the user.
    WindowGridLayout gone = leftStack;
    // The cells stay valid and only the id is unknown, so the id alone decides that the request is
    // ignored.
    gone.id = "custom.gone";
    tiling().arrangeCurrentSpace(gone, std::nullopt);
    env().runPending();
    EXPECT_EQ(arranged.size(), 3);
    const qint64 fullScreen = desktop().windowServer.addSpace(0, 4);
    ASSERT_TRUE(desktop().windowServer.setCurrentSpace(fullScreen));
    SpaceTracker::shared().updateCurrentSpace();
    env().runPending();
    tiling().arrangeCurrentSpace(columns, std::nullopt);
    env().runPending();
    EXPECT_EQ(arranged.size(), 3);
    EXPECT_EQ(tiling().message(), "Switch to a desktop Space to arrange its windows.");
}

TEST_F(WindowSpaceLayoutsTest, MatchingCellsInAnyOrder) {
    const WindowGridLayout quarters = *tiling().layout("builtin.quarters");
    // The cells are reversed, so a match by position in the list would fail.
    QList<QRectF> shuffled(quarters.cells.rbegin(), quarters.cells.rend());
    // Both horizontal edges move by 0.004, which shifts the cell and keeps its width. That is
    // within the tolerance of 0.005.
    shuffled[0].adjust(0.004, 0, 0.004, 0);
    EXPECT_EQ(tiling().layoutMatchingCells(shuffled, std::nullopt)->id, "builtin.quarters");
    // The second argument names a layout to leave out of the search, and no other layout has these
    // cells.
    EXPECT_FALSE(tiling().layoutMatchingCells(shuffled, QString("builtin.quarters")));
    // The shifts add up to 0.004 + 0.002 = 0.006, just past the tolerance.
    shuffled[0].adjust(0.002, 0, 0.002, 0);
    EXPECT_FALSE(tiling().layoutMatchingCells(shuffled, std::nullopt)) << "beyond 0.005";
}

}  // namespace
