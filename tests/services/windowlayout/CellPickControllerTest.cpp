/*
 * Tests the picker that places a window into a grid cell, and the launcher circles that open it,
 * without real windows. The fake factory gives each surface a shared state object and keeps a
 * second reference, so a test can look at a panel or launcher after the controller has dropped it.
 * The fixture installs that factory and records open and close notices in `told`. Opening a picker
 * starts a load of rows that ends on virtual time, so tests advance the clock before they read
 * rows or the end of a fade.
 */
#include "services/windowlayout/CellPickController.h"

#include "ArrangeDesktop.h"

#include <QPointer>

namespace wendlow::test {
namespace WENDLOW_UNIT {

// What the controller did to a panel or launcher, kept by the factory after the controller
// has freed the surface.
struct PanelState {
    QRectF frame;
    // Not owned: the pointer is good only as long as the controller keeps the model.
    CellPickModel* model = nullptr;
    bool orderedIn = false;
};

struct LauncherState {
    QRectF frame() const { return frame_; }
    QRectF frame_;
    // Counts calls to setFrame, including the first placement, so a launcher left where it was
    // stays at 1.
    int moves = 0;
    std::function<void()> action;
    bool orderedIn = false;
};

class FakePickPanel : public CellPickPanelSurface {
public:
    explicit FakePickPanel(std::shared_ptr<PanelState> state) : state_(std::move(state)) {}
    void open(const QRectF& f, CellPickModel* m, quint32) override {
        state_->frame = f;
        state_->model = m;
        state_->orderedIn = true;
    }
    void orderOut() override { state_->orderedIn = false; }
    QWindow* window() const override { return nullptr; }

private:
    std::shared_ptr<PanelState> state_;
};

class FakeLauncher : public CellPickLauncherSurface {
public:
    explicit FakeLauncher(std::shared_ptr<LauncherState> state) : state_(std::move(state)) {}
    QRectF frame() const override { return state_->frame_; }
    void setFrame(const QRectF& f) override {
        state_->frame_ = f;
        ++state_->moves;
    }
    void setAction(std::function<void()> a) override { state_->action = std::move(a); }
    bool isOrderedIn() const override { return state_->orderedIn; }
    void orderFront() override { state_->orderedIn = true; }
    void orderOut() override { state_->orderedIn = false; }
    QWindow* window() const override { return nullptr; }

private:
    std::shared_ptr<LauncherState> state_;
};

class FakePickFactory : public CellPickFactory {
public:
    std::unique_ptr<CellPickPanelSurface> makePanel() override {
        // States are appended in creation order and not removed, so an index into the list names
        // the nth surface made, whether or not it still exists.
        panels.append(std::make_shared<PanelState>());
        return std::make_unique<FakePickPanel>(panels.last());
    }
    std::unique_ptr<CellPickLauncherSurface> makeLauncher() override {
        launchers.append(std::make_shared<LauncherState>());
        return std::make_unique<FakeLauncher>(launchers.last());
    }
    QList<std::shared_ptr<PanelState>> panels;
    QList<std::shared_ptr<LauncherState>> launchers;
};

class CellPickControllerTest : public ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        // The controller gets a plain pointer to a fixture member, so the factory has to be set
        // again for each test's fixture.
        picker().setFactory(&factory);
        picker().openChanged = [this](bool open) { told.append(open); };
    }
    CellPickController& picker() { return CellPickController::shared(); }
    platform::ScreenInfo screen() { return desktop().platform().screens->screens().value(0); }
    void settleRows() {
        using namespace std::chrono_literals;
        // Gives up after 200 steps of 5 ms, one virtual second, and reports nothing; the caller
        // checks loading() itself.
        for (int i = 0; i < 200 && picker().model() && picker().model()->loading(); ++i) env().clock().advance(5ms);
    }

    FakePickFactory factory;
    QList<bool> told;
};

// The panel is 352 × 372 and keeps 6 pt from the badge. For a badge at x 100 and 40 wide, the
// panel starts at 146; its top is the badge's centre less half the height, 420 - 186 = 234. At x
// 1400 the right side would end at 1798, past 1600, so it goes left: 1400 - 6 - 352 = 1042. Near
// the bottom, 970 - 186 = 784 is pulled up to 1000 - 372 = 628.
TEST(CellPickPanelFrame, OpensBesideTheBadgeInsideTheVisibleFrame) {
    const QRectF visible(0, 25, 1600, 975);
    const struct {
        const char* what;
        QRectF badge;
        QRectF panel;
    } cases[] = {
        {"right of the badge", QRectF(100, 400, 40, 40), QRectF(146, 234, 352, 372)},
        {"left of it near the right edge", QRectF(1400, 400, 40, 40), QRectF(1042, 234, 352, 372)},
        {"near the top", QRectF(100, 30, 40, 40), QRectF(146, 25, 352, 372)},
        {"near the bottom", QRectF(100, 950, 40, 40), QRectF(146, 628, 352, 372)},
    };
    for (const auto& c : cases) EXPECT_EQ(CellPickController::panelFrame(visible, c.badge), c.panel) << c.what;
    // Room on neither side: centred on the badge, kept inside.
    EXPECT_EQ(CellPickController::panelFrame(QRectF(0, 0, 600, 800), QRectF(280, 380, 40, 40)),
              QRectF(124, 214, 352, 372));
    EXPECT_EQ(CellPickController::panelFrame(QRectF(0, 0, 400, 800), QRectF(10, 380, 40, 40)),
              QRectF(0, 214, 352, 372));
    // The anchor is the point of the panel nearest the badge, as a fraction of the panel's size: x
    // is 0 with the panel on the right and 1 on the left, y is the badge's centre, (420 - 234) /
    // 372 = 0.5.
    EXPECT_EQ(CellPickController::anchor(QRectF(146, 234, 352, 372), QRectF(100, 400, 40, 40)), QPointF(0, 186.0 / 372));
    EXPECT_EQ(CellPickController::anchor(QRectF(1042, 234, 352, 372), QRectF(1400, 400, 40, 40)), QPointF(1, 0.5));
}

TEST_F(CellPickControllerTest, ListsTheWindowsMostlyOnTheScreen) {
    open(1, 1, QRectF(100, 100, 600, 400));
    open(2, 2, QRectF(1300, 100, 600, 400));   // exactly half inside
    open(3, 3, QRectF(1299, 500, 600, 400));   // a bit more than half
    std::optional<quint32> placed;
    picker().open(2, screen(), QRectF(100, 100, 40, 40), [&](const CellPickRow& r) { placed = r.window.id; });
    ASSERT_TRUE(picker().isOpen());
    EXPECT_EQ(picker().openCell(), 2);
    // Cells count from 0 in the controller, while the model's number counts from 1.
    EXPECT_EQ(picker().model()->cellNumber(), 3);
    EXPECT_TRUE(picker().model()->loading());
    EXPECT_FALSE(picker().model()->shown()) << "drawn hidden first";
    env().runPending();
    EXPECT_TRUE(picker().model()->shown());
    settleRows();
    ASSERT_FALSE(picker().model()->loading());
    QList<quint32> listed;
    for (const CellPickRow& r : picker().model()->rows()) listed.append(r.window.id);
    // Window 2 has 300 of its 600 pt on the screen and is left out; window 3 has 301 and is
    // listed. The order is front to back, so the window opened last comes first.
    EXPECT_EQ(listed, (QList<quint32>{3, 1}));
    EXPECT_EQ(picker().model()->rows().value(1).appName, "App 1");
    EXPECT_EQ(told, (QList<bool>{true}));
    // The argument is an index into the rows {3, 1}, not a window id; index 1 happens to be window
    // 1.
    picker().model()->choose(1);
    EXPECT_EQ(placed, 1u);
    EXPECT_FALSE(picker().isOpen());
    EXPECT_EQ(told, (QList<bool>{true, false}));
    // The picker already counts as closed and the notice has gone out, yet the panel stays on
    // screen until the fade ends.
    EXPECT_TRUE(factory.panels.value(0)->orderedIn) << "it fades out first";
    env().advance(0.2);
    EXPECT_FALSE(factory.panels.value(0)->orderedIn);
}

TEST_F(CellPickControllerTest, ReopeningReplacesAtOnceAndClosedPickersGetNoRows) {
    open(1, 1, QRectF(100, 100, 600, 400));
    picker().open(0, screen(), QRectF(100, 100, 40, 40), {});
    CellPickModel* first = picker().model();
    picker().open(1, screen(), QRectF(800, 100, 40, 40), {});
    // The first picker's close is told before the second one's opening, so a listener sees them in
    // turn.
    EXPECT_EQ(told, (QList<bool>{true, false, true}));
    EXPECT_FALSE(factory.panels.value(0)->orderedIn) << "replaced without the fade";
    // A QPointer turns null when the model is deleted, so the check below can tell a kept model
    // from a freed one.
    const QPointer<CellPickModel> second = picker().model();
    picker().close(true);
    picker().close(true);
    EXPECT_EQ(told, (QList<bool>{true, false, true, false})) << "closing a closed picker tells nobody";
    Q_UNUSED(first);
    using namespace std::chrono_literals;
    // This is 100 ms: time for the rows to arrive, but too short for the fade to end and take the
    // model with it.
    for (int i = 0; i < 20; ++i) env().clock().advance(5ms);
    ASSERT_TRUE(second) << "kept while it fades";
    EXPECT_TRUE(second->loading()) << "rows of a closed picker are dropped";
    EXPECT_TRUE(second->rows().isEmpty());
}

TEST_F(CellPickControllerTest, AClickOutsideClosesThePicker) {
    picker().open(0, screen(), QRectF(100, 100, 40, 40), {});
    platform::GlobalInputEvent click;
    click.kind = platform::InputKind::ButtonDown;
    // The badge is near the top left, which puts the panel at (146, 0, 352, 372), well away from
    // this point.
    click.location = QPointF(900, 900);
    desktop().globalInput.play(click);
    env().runPending();
    EXPECT_FALSE(picker().isOpen());
}

TEST_F(CellPickControllerTest, LaunchersAreKeptByKeyAndMovedOnlyWhenTheirBadgeMoves) {
    using Circle = CellPickController::Circle;
    QList<qint64> pressed;
    const auto action = [&](const Circle& c) { pressed.append(c.cell); };
    picker().showLaunchers({Circle{"0-0", 0, QRectF(100, 100, 30, 30), screen()},
                            Circle{"0-1", 1, QRectF(900, 100, 30, 30), screen()}},
                           action);
    ASSERT_EQ(factory.launchers.size(), 2);
    const std::shared_ptr<LauncherState> first = factory.launchers[0];
    // The launcher's frame reaches 4 pt beyond the 30-pt circle on each side.
    EXPECT_EQ(first->frame(), QRectF(96, 96, 38, 38));
    EXPECT_TRUE(first->orderedIn);
    picker().showLaunchers({Circle{"0-0", 0, QRectF(100, 100, 30, 30), screen()},
                            Circle{"0-2", 2, QRectF(500, 500, 30, 30), screen()}},
                           action);
    // Three were made in all: "0-0" is reused, "0-2" is new, and the factory still holds the state
    // of the removed "0-1".
    EXPECT_EQ(factory.launchers.size(), 3);
    EXPECT_EQ(first->moves, 1);
    // Sorted because the test doesn't rely on the order of the keys.
    QStringList keys = picker().launcherKeys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"0-0", "0-2"})) << "the launcher of 0-1 went away";
    first->action();
    factory.launchers[2]->action();
    EXPECT_EQ(pressed, (QList<qint64>{0, 2}));
    picker().hideLaunchers();
    EXPECT_FALSE(first->orderedIn);
    EXPECT_TRUE(picker().launcherKeys().isEmpty());
}

}  // namespace
}  // namespace wendlow::test
