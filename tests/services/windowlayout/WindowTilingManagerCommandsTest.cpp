/*
 * Checks the tiling manager's commands and what it remembers: messages with their lifetime, the
 * gate that lets one window command run at a time, settings, the layouts chosen per Space, and
 * recent layouts. The tests drive the shared manager and move the test environment's clock and
 * event queue by hand. Messages reach a toast, and commands start, on a later turn, so a test has
 * to run the pending work before it looks. Tests that depend on the current Space publish the
 * Spaces first.
 */
#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowCommandGate.h"
#include "services/windowlayout/WindowTilingManager.h"

#include "services/core/Shared.h"
#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace wendlow;

namespace WENDLOW_UNIT {

using Space = SpaceTracker::SpaceInfo;
// The key under which data for the current Space, id 4, is stored: "uuid:" followed by the Space's
// UUID.
const QString kSpace4 = QStringLiteral("uuid:B1F3C2D4-0001-4A5B-9C7D-000000000004");

class WindowTilingManagerCommandsTest : public test::WendlowTest {
protected:
    // Looked up on each call, because some tests reset the registry and a kept reference would
    // still mean the manager from before.
    WindowTilingManager& tiling() { return WindowTilingManager::shared(); }
    // The tracker publishes its first read on the next turn of the main queue.
    void publishSpaces() {
        // Called for its effect: the first access creates the tracker, and the pending turn then
        // delivers its first read.
        SpaceTracker::shared();
        env().runPending();
    }
    QStringList toasts;
    // Call it before the first message, since toasts requested earlier are not collected.
    void watchToasts() {
        QObject::connect(&tiling(), &WindowTilingManager::messageToastRequested, &tiling(),
                         [this](const QString& m) { toasts << m; });
    }
};

TEST_F(WindowTilingManagerCommandsTest, MessagesShowAToastAndClearAfterTheirLifetime) {
    watchToasts();
    tiling().setMessage("first");
    EXPECT_TRUE(toasts.isEmpty());  // after the current event
    env().runPending();
    EXPECT_EQ(toasts, QStringList{"first"});

    // Each step first moves the clock by its number of seconds. The second message is set at 1 s.
    // At 5.9 s the first's 5 s are long over and "second" still stands; at 6 s it goes.
    const struct {
        double after;
        QString expected;
    } timeline[] = {
        {1, "first"},
        {0, "second"},  // set below, one second after the first
        {4.9, "second"},
        {0.1, ""},      // 5 s after its own assignment; the first's clearing was cancelled
    };
    for (const auto& step : timeline) {
        env().advance(step.after);
        if (step.after == 0) tiling().setMessage("second");
        EXPECT_EQ(tiling().message(), step.expected);
    }

    // A longer lifetime holds for the next message only, also when that one is empty.
    tiling().setNextMessageLifetime(8);
    tiling().setMessage("long");
    env().advance(7.9);
    EXPECT_EQ(tiling().message(), "long");
    env().advance(0.1);
    EXPECT_EQ(tiling().message(), "");
    tiling().setMessage("short");
    env().advance(5);
    EXPECT_EQ(tiling().message(), "");
    // The empty message uses up the 8 s, so the one after it is gone after the usual 5 s.
    tiling().setNextMessageLifetime(8);
    tiling().setMessage("");
    tiling().setMessage("after an empty one");
    env().advance(5);
    EXPECT_EQ(tiling().message(), "");
    // Neither the empty message nor the clearing of a message asks for a toast.
    EXPECT_EQ(toasts, (QStringList{"first", "second", "long", "short", "after an empty one"}));
}

TEST_F(WindowTilingManagerCommandsTest, TheCommandGate) {
    const struct {
        const char* name;
        bool busy;
        bool suspended;
        bool canMove;
        QString reason;
        bool runs;
        QString message;
    } cases[] = {
        {"allowed", false, false, true, "", true, ""},
        {"busy: dropped silently, no prompt", true, false, true, "", false, "earlier"},
        {"suspended", false, true, true, "", false, WindowCommandGate::remoteControlMessage},
        {"no window control", false, false, false, "No window manager is running.", false,
         "No window manager is running."},
        {"no reason given", false, false, false, "", false, WindowCommandGate::noWindowControlMessage},
    };
    for (const auto& c : cases) {
        desktop().capabilities.edit([&](platform::CapabilityValues& v) {
            v.canMoveOtherWindows = c.canMove;
            v.cannotMoveOtherWindowsReason = c.reason;
        });
        tiling().setSuspended(c.suspended);
        std::function<void()> finish;
        // The first command is held open by keeping its done callback in finish, so the next one
        // meets a busy gate.
        if (c.busy) {
            tiling().runWindowCommand([&](std::function<void()> done) { finish = done; });
            env().runPending();
            // Withdrawn after the first command has started, which needs it. The message staying
            // "earlier" then shows that busy is checked before window control.
            desktop().capabilities.edit([](platform::CapabilityValues& v) { v.canMoveOtherWindows = false; });
        }
        // Set after the preparations, so any other text below was put there by the gate for the
        // command under test.
        tiling().setMessage("earlier");

        int runs = 0;
        std::function<void()> done;
        tiling().runWindowCommand([&](std::function<void()> d) {
            ++runs;
            done = d;
        });
        EXPECT_EQ(runs, 0) << c.name;  // it starts on a later turn
        env().runPending();
        EXPECT_EQ(runs, c.runs ? 1 : 0) << c.name;
        EXPECT_EQ(tiling().message(), c.message) << c.name;
        if (c.runs) {
            EXPECT_TRUE(tiling().busy()) << c.name;
            done();
            done();  // a second call changes nothing
        }
        // Ends the command held open in the busy case; otherwise the gate would stay busy for the
        // next round.
        if (finish) finish();
        EXPECT_FALSE(tiling().busy()) << c.name;
    }
}

TEST_F(WindowTilingManagerCommandsTest, SettingsLoadWithTheirFallbacksAndWriteThrough) {
    // An empty QVariant means the key is absent. In the third row an unknown kind gives the tray
    // with the preferred layout, "Drag" fails on its capital letter, and the string "false" is not
    // a bool, so tiling stays on. The fourth has broken JSON and numbers where a string and a bool
    // belong, and gets the same values as the first.
    const struct {
        QVariant repeat, mode, preferred, enabled;
        WindowRepeatAction expectedRepeat;
        QString expectedMode;
        bool expectedEnabled;
    } cases[] = {
        {{}, {}, {}, {}, {WindowRepeatAction::Kind::tray, "builtin.quarters"}, "arrange", true},
        {QByteArray(R"({"kind":"position","value":"leftThird"})"), "drag", "builtin.columns", false,
         {WindowRepeatAction::Kind::position, "leftThird"}, "drag", false},
        {QByteArray(R"({"kind":"sideways","value":"x"})"), "Drag", "builtin.columns", "false",
         {WindowRepeatAction::Kind::tray, "builtin.columns"}, "arrange", true},
        {QByteArray("not json"), 1, {}, 0, {WindowRepeatAction::Kind::tray, "builtin.quarters"}, "arrange", true},
    };
    // Removes the key for an empty value, so that nothing from the row before is left behind.
    auto put = [&](const QString& key, const QVariant& v) {
        if (v.isValid())
            env().defaults().setValue(key, v);
        else
            env().defaults().remove(key);
    };
    for (const auto& c : cases) {
        // The manager reads its settings when it is created, so the reset comes first, then the
        // values, and only then the first call to tiling().
        SharedRegistry::resetAll();
        put("tiling.repeatAction", c.repeat);
        put("tiling.arrangementMode", c.mode);
        put("tiling.preferredLayoutID", c.preferred);
        put("tiling.enabled", c.enabled);
        EXPECT_EQ(tiling().repeatAction(), c.expectedRepeat);
        EXPECT_EQ(tiling().arrangementMode(), c.expectedMode);
        EXPECT_EQ(tiling().tilingEnabled(), c.expectedEnabled);
    }

    tiling().setRepeatAction({WindowRepeatAction::Kind::arrange, "builtin.vertical"});
    tiling().setArrangementMode("drag");
    tiling().setTilingEnabled(false);
    // Compares the exact bytes, so the order of the keys and the lack of spaces count too.
    EXPECT_EQ(env().defaults().dataValue("tiling.repeatAction"), R"({"kind":"arrange","value":"builtin.vertical"})");
    EXPECT_EQ(env().defaults().value("tiling.arrangementMode"), QVariant("drag"));
    EXPECT_EQ(env().defaults().value("tiling.enabled"), QVariant(false));
}

TEST_F(WindowTilingManagerCommandsTest, SpaceKeys) {
    auto space = [](qint64 id, const QString& display, std::optional<QString> uuid, bool fullscreen = false) {
        Space s;
        s.id = id;
        s.displayUUID = display;
        s.uuid = std::move(uuid);
        s.isFullscreen = fullscreen;
        return s;
    };
    const Space withUUID = space(1, "D1", QStringLiteral("U1"));
    const Space full = space(2, "D1", QStringLiteral("U2"), true);
    const Space loneA = space(3, "D2", std::nullopt);
    const Space emptyUUID = space(4, "D3", QString());
    const Space twinA = space(5, "D4", std::nullopt);
    const Space twinB = space(6, "D4", QString());
    const QList<Space> all{withUUID, full, loneA, emptyUUID, twinA, twinB};
    // A UUID gives the key, but a full-screen Space has none even with a UUID. An empty UUID
    // counts as missing. Without one, the display's name serves if the Space is alone in that on
    // its display; the two on D4 could not be told apart, so both go without.
    const struct {
        Space space;
        std::optional<QString> key;
    } cases[] = {
        {withUUID, "uuid:U1"},
        {full, std::nullopt},
        {loneA, "display-desktop:D2"},
        {emptyUUID, "display-desktop:D3"},
        {twinA, std::nullopt},
        {twinB, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(WindowTilingManager::spaceKey(c.space, all), c.key) << c.space.id;
    // A Space that is missing from the list gets no display key either.
    EXPECT_EQ(WindowTilingManager::spaceKey(loneA, {}), std::nullopt);
}

TEST_F(WindowTilingManagerCommandsTest, ChoosingLayoutsPerSpace) {
    publishSpaces();
    const WindowGridLayout quarters = *tiling().layout("builtin.quarters");
    const WindowGridLayout leftStack = *tiling().layout("builtin.leftStack");
    const WindowGridLayout columns = *tiling().layout("builtin.columns");

    // Nothing known: the preferred layout.
    EXPECT_EQ(tiling().gridLayout(std::nullopt).id, "builtin.quarters");
    // A layout nobody knows changes nothing.
    WindowGridLayout unknown = columns;
    unknown.id = "nobody";
    tiling().selectLayout(unknown, std::nullopt);
    EXPECT_TRUE(tiling().lastGridBySpace().isEmpty());

    // Turned on beforehand to show that choosing a different layout switches mirroring off.
    tiling().setGridMirrored(true);
    tiling().selectLayout(leftStack, std::nullopt);
    EXPECT_EQ(tiling().preferredLayoutID(), "builtin.leftStack");
    EXPECT_FALSE(tiling().gridMirrored());
    // The first 4 is the Space's id, the second a number of cells.
    EXPECT_EQ(tiling().previousGridCellCountBySpace(), (QMap<qint64, int>{{4, 4}}));
    EXPECT_EQ(QJsonDocument::fromJson(env().defaults().dataValue("tiling.lastGridBySpace")).object(),
              QJsonObject({{kSpace4, QJsonObject{{"layoutID", "builtin.leftStack"}, {"mirrored", false}}}}));
    // Choosing it again keeps the mirroring and still saves the last grid.
    tiling().setGridMirrored(true);
    tiling().selectLayout(leftStack, std::nullopt);
    EXPECT_TRUE(tiling().gridMirrored());
    EXPECT_TRUE(tiling().lastGridBySpace().value(kSpace4).mirrored);
    EXPECT_EQ(tiling().gridLayout(std::nullopt), leftStack.mirrored());

    // Window defaults: the arrange takes them first, the grid the last grid.
    QString error;
    // Written through the store directly. Arranging now uses columns, while the grid still prefers
    // the last one shown on this Space.
    ASSERT_TRUE(tiling().layoutStore().saveSpaceWindowDefaults({{kSpace4, {"builtin.columns", "arrange"}}}, &error));
    EXPECT_EQ(tiling().arrangeLayout(std::nullopt), columns);
    EXPECT_EQ(tiling().gridLayout(std::nullopt), leftStack.mirrored());
    // The other display's current Space has no last grid: its window defaults... none, so the preferred one.
    EXPECT_EQ(tiling().gridLayout(QStringLiteral("9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B")), tiling().currentLayout());
    // The lookup the other way round: from a layout to the Spaces that have it as their window
    // default.
    EXPECT_EQ(tiling().spaceKeys("builtin.columns"), QSet<QString>{kSpace4});
    EXPECT_TRUE(tiling().spaceKeys("builtin.quarters").isEmpty());
    (void)quarters;
}

TEST_F(WindowTilingManagerCommandsTest, RecentLayouts) {
    publishSpaces();
    // Six are noted and five kept, newest first, so "a" drops out.
    for (const char* id : {"a", "b", "c", "d", "e", "f"}) tiling().noteRecentLayout(id);
    const Space current = SpaceTracker::shared().allSpaces().first();
    EXPECT_EQ(tiling().recentLayoutIDs(current).space, (QStringList{"f", "e", "d", "c", "b"}));
    EXPECT_EQ(tiling().recentLayoutIDs(current).overall, (QStringList{"f", "e", "d", "c", "b"}));
    EXPECT_EQ(env().defaults().value("tiling.recentLayoutsOverall").toStringList(), (QStringList{"f", "e", "d", "c", "b"}));

    // The same layout again writes nothing.
    env().defaults().remove("tiling.recentLayoutsOverall");
    tiling().noteRecentLayout("f");
    EXPECT_FALSE(env().defaults().contains("tiling.recentLayoutsOverall"));

    // Nothing was chosen on this display, so the preferred layout is what gets noted. It also
    // moves to the front of the overall list.
    tiling().spaceLayouts().noteRecentLayoutOnDisplay(QStringLiteral("9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B"));
    const Space other = SpaceTracker::shared().allSpaces()[3];
    // The index relies on the order of the test desktop's Spaces; this stops the test if that
    // order changes.
    ASSERT_EQ(other.id, 8);
    EXPECT_EQ(tiling().recentLayoutIDs(other).space, QStringList{"builtin.quarters"});
    EXPECT_EQ(tiling().recentLayoutIDs(current).overall.first(), "builtin.quarters");

    // What was stored reads back in the next run.
    SharedRegistry::resetAll();
    // The new tracker has to publish before the manager is asked. The Space held in other is a
    // copy and outlives the reset.
    publishSpaces();
    EXPECT_EQ(tiling().recentLayoutIDs(other).space, QStringList{"builtin.quarters"});
}

TEST_F(WindowTilingManagerCommandsTest, GridSnapAndArrangeEntries) {
    publishSpaces();
    tiling().setTilingEnabled(false);
    const WindowGridLayout columns = *tiling().layout("builtin.columns");
    tiling().openGrid(columns);
    EXPECT_EQ(tiling().message(), WindowTilingManager::openGridTilingOffMessage);
    tiling().snap(WindowTile::leftThird, false);
    EXPECT_EQ(tiling().message(), WindowTilingManager::snapTilingOffMessage);
    // Past the usual 5 s, so the message still being there shows the longer lifetime.
    env().advance(7.9);
    EXPECT_EQ(tiling().message(), WindowTilingManager::snapTilingOffMessage);  // 8 s
    // A snap that was refused leaves the repeat action alone; the one that runs further down sets
    // it to the position.
    EXPECT_EQ(tiling().repeatAction().kind, WindowRepeatAction::Kind::tray);
    EXPECT_FALSE(tiling().dropLayout());

    tiling().setTilingEnabled(true);
    // Opening a grid does more than show it: it switches the mode to "drag" and makes this layout
    // both the repeat action and the preferred one.
    tiling().openGrid(columns);
    EXPECT_EQ(tiling().dropLayout(), columns);
    EXPECT_EQ(tiling().arrangementMode(), "drag");
    EXPECT_EQ(tiling().repeatAction(), (WindowRepeatAction{WindowRepeatAction::Kind::manual, "builtin.columns"}));
    EXPECT_EQ(tiling().preferredLayoutID(), "builtin.columns");
    tiling().closeGrid(true);
    EXPECT_FALSE(tiling().dropLayout());

    tiling().snap(WindowTile::leftThird, true);
    env().runPending();
    EXPECT_EQ(tiling().repeatAction(), (WindowRepeatAction{WindowRepeatAction::Kind::position, "leftThird"}));
    // Waits at most 100 × 0.1 = 10 s of test time, so a snap that does not finish fails the test
    // instead of hanging it.
    for (int i = 0; i < 100 && tiling().busy(); ++i) env().advance(0.1);
    EXPECT_FALSE(tiling().busy());

    // A stand-in arrange operation gets the request inside the gate.
    std::optional<WindowTilingManager::ArrangeRequest> seen;
    std::function<void()> finish;
    tiling().arrangeRequests().setArrangeOperation([&](const WindowTilingManager::ArrangeRequest& r, std::function<void()> done) {
        seen = r;
        finish = done;
    });
    // The two calls differ in display and in keepGridOpen, so the request that was seen tells
    // which of them ran.
    tiling().arrange(columns, QStringLiteral("D"), false, true, false);
    tiling().arrange(columns, std::nullopt, false, false, false);  // dropped while the first runs
    env().runPending();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->displayUUID, "D");
    EXPECT_TRUE(seen->keepGridOpen);
    EXPECT_TRUE(tiling().busy());
    // The gate stays busy until the operation itself reports that it is done, however many turns
    // that takes.
    finish();
    EXPECT_FALSE(tiling().busy());
}

}  // namespace
