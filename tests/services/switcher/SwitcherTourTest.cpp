/*
 * Drives the shared tour through hooks that stand in for the switcher, the onboarding window, the
 * card panel and the actions. startIfUnseen() only schedules a start, and the simulated clock has
 * to move 0.5 s before the tour is active. From there advance() or a key passed to handleKey()
 * moves the steps, and the handler's answers decide whether dependent steps are shown. The
 * rectangles in targets give the hole, and the hole gives the card its place.
 */
#include "services/switcher/SwitcherTour.h"

#include "platform/Defaults.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

using namespace wendlow;
using Kind = SwitcherTourKind;
using Action = SwitcherTour::Action;
namespace KeyFlag = platform::KeyFlag;

namespace WENDLOW_UNIT {

class FakeCardPanel : public SwitcherTourCardPanel {
public:
    explicit FakeCardPanel(QRectF frame, int* fadedOut) : frame_(frame), fadedOut_(fadedOut) {}
    QRectF frame() const override { return frame_; }
    void setFrame(const QRectF& frame, bool) override { frame_ = frame; }
    // Deletes the panel itself, so the caller must have released its std::unique_ptr and must not
    // touch the panel afterwards. The counter lives in the fixture because it has to outlast the
    // panel.
    void fadeOutAndClose() override {
        ++*fadedOut_;
        delete this;
    }

private:
    QRectF frame_;
    int* fadedOut_;
};

platform::KeyEventInfo key(quint16 code, quint64 flags = 0) { return {code, flags, {}, {}}; }

class SwitcherTourTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        tour = &SwitcherTour::shared();
        // An empty optional means the switcher is hidden. The hooks read the fixture's members
        // when called, so a flag changed mid-test takes effect at once.
        tour->switcherWindowFrame = [this]() -> std::optional<QRectF> {
            if (!switcherVisible) return std::nullopt;
            return QRectF(400, 200, 600, 400);
        };
        tour->onboardingWindowVisible = [this] { return onboardingVisible; };
        tour->makeCardPanel = [this](const QRectF& frame) {
            ++panelsMade;
            return std::make_unique<FakeCardPanel>(frame, &panelsFaded);
        };
        // Records the requests in order and answers whether each could be carried out. After a
        // false answer the tour leaves out the steps that depend on that action.
        tour->handler = [this](Action a) {
            actions << a;
            if (a == Action::openSpacePage) return canOpenPage;
            if (a == Action::showWindowsTab) return canShowWindows;
            return true;
        };
        env().defaults().setValue("hasCompletedOnboarding", true);
        desktop().input.setSecondsSinceLastKeyDown(100);
    }

    bool seen() { return env().defaults().boolValue("switcher.tourSeen.v1", false); }

    // Every target of a switcher showing its Spaces list with three rows.
    void reportAllTargets() {
        // The rectangles are relative to the switcher window's top left corner, with y growing
        // downwards: the list at y 60 lies at 260 on the screen.
        tour->targets = {{"panel", {0, 0, 600, 400}},          {"list", {0, 60, 600, 300}},
                         {"search", {10, 10, 580, 40}},        {"windowsTab", {400, 10, 80, 30}},
                         {"space0", {4, 60, 590, 40}},         {"space1", {4, 100, 590, 40}},
                         {"selectedRow", {4, 60, 590, 40}},    {"layout0", {4, 60, 590, 40}},
                         {"pills", {400, 65, 120, 30}},        {"action0", {4, 300, 590, 40}}};
    }

    // The replay request bypasses the seen mark, so this works again after a run that set it. A
    // failing ASSERT leaves only this helper, not the calling test.
    void startNow() {
        tour->replayRequested = true;
        tour->startIfUnseen();
        env().advance(0.5);
        ASSERT_TRUE(tour->active());
    }

    SwitcherTour* tour = nullptr;
    bool switcherVisible = true;
    bool onboardingVisible = false;
    bool canOpenPage = true;
    bool canShowWindows = true;
    int panelsMade = 0;
    int panelsFaded = 0;
    QList<Action> actions;
};

TEST_F(SwitcherTourTest, StartDecision) {
    struct Case {
        const char* name;
        bool onboarded, seen, onboardingUp, replay;
        double typedAfter;  // seconds after the showing a key was pressed; < 0 for none
        bool starts;
    };
    const Case cases[] = {
        {"first time after onboarding", true, false, false, false, -1, true},
        {"onboarding not completed", false, false, false, false, -1, false},
        {"already seen", true, true, false, false, -1, false},
        {"onboarding window up", true, false, true, false, -1, false},
        {"replay overrides everything", false, true, true, true, 0.3, true},
        {"typed in the switcher meanwhile", true, false, false, false, 0.3, false},
        {"key within the slack", true, false, false, false, 0.04, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tour->stop();
        env().defaults().setValue("hasCompletedOnboarding", c.onboarded);
        env().defaults().setValue("switcher.tourSeen.v1", c.seen);
        onboardingVisible = c.onboardingUp;
        tour->replayRequested = c.replay;
        desktop().input.setSecondsSinceLastKeyDown(100);
        tour->startIfUnseen();
        // The call itself uses up the request, whether or not the tour starts later, so it cannot
        // carry over to another showing.
        EXPECT_FALSE(tour->replayRequested);
        if (c.typedAfter >= 0) {
            env().advance(c.typedAfter);
            desktop().input.setSecondsSinceLastKeyDown(0);
            env().advance(0.5 - c.typedAfter - 0.001);
            // The reading is set by hand just before the start falls due. A key pressed at 0.3 s
            // is then 0.2 s old and prevents the start; one at 0.04 s is 0.46 s old, near enough
            // to the full wait to be let pass.
            desktop().input.setSecondsSinceLastKeyDown(0.5 - c.typedAfter);
            env().advance(0.001);
        } else {
            env().advance(0.49);
            EXPECT_FALSE(tour->active());
            env().advance(0.01);
        }
        EXPECT_EQ(tour->active(), c.starts);
    }
    // A key typed while the start waits counts even where the desktop cannot tell.
    tour->stop();
    env().defaults().setValue("switcher.tourSeen.v1", false);
    desktop().input.setSecondsSinceLastKeyDown(100);
    tour->startIfUnseen();
    env().advance(0.2);
    // The desktop still reports 100 s since the last key, so only the press delivered to this
    // widget can hold the start back.
    QWidget target;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&target, &press);
    env().advance(0.3);
    EXPECT_FALSE(tour->active());
    // A hidden switcher never starts it, and a running tour is not restarted.
    switcherVisible = false;
    // Even a replay request, which overrides the other conditions, needs a visible switcher.
    tour->replayRequested = true;
    tour->startIfUnseen();
    env().advance(0.5);
    EXPECT_FALSE(tour->active());
}

TEST_F(SwitcherTourTest, StartSelectsTheFirstSpaceAndEscapeMarksSeen) {
    reportAllTargets();
    startNow();
    EXPECT_EQ(actions, (QList<Action>{Action::showSpacesTab, Action::selectFirstSpace}));
    EXPECT_EQ(tour->hole(), QRectF(10, 10, 580, 40));
    EXPECT_EQ(panelsMade, 1);
    // Escape sent to any widget of the app is taken by the tour.
    QWidget target;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(QCoreApplication::sendEvent(&target, &escape) || escape.isAccepted());
    EXPECT_FALSE(tour->active());
    EXPECT_TRUE(seen());
    EXPECT_EQ(panelsFaded, 1);
    // The fake deleted itself while fading, so the tour must have dropped its pointer by now.
    EXPECT_EQ(tour->cardPanel(), nullptr);
}

TEST_F(SwitcherTourTest, KeyFilter) {
    reportAllTargets();
    struct Case {
        const char* name;
        int step;
        platform::KeyEventInfo key;
        bool consumed;
        int stepAfter;
    };
    // A key that is not consumed still reaches the switcher; among these cases only step 0 lets
    // any through. Caps Lock is ignored when modifiers are matched, but Shift is not: with it,
    // Command+Return leaves step 2 unchanged.
    const Case cases[] = {
        {"letters filter the list", 0, key(0), false, 0},
        {"shifted letters too", 0, key(0, KeyFlag::Shift), false, 0},
        {"backspace too", 0, key(51), false, 0},
        {"return moves on", 0, key(36), true, 1},
        {"keypad enter moves on", 0, key(76), true, 1},
        {"tab does nothing", 0, key(48), true, 0},
        {"arrows do nothing", 0, key(125), true, 0},
        {"command letter swallowed", 0, key(0, KeyFlag::Command), true, 0},
        {"numbers step swallows digits", 1, key(18), true, 1},
        {"command return opens the page", 2, key(36, KeyFlag::Command | KeyFlag::CapsLock), true, 3},
        {"command shift return does nothing", 2, key(36, KeyFlag::Command | KeyFlag::Shift), true, 2},
        {"plain return does nothing", 2, key(36), true, 2},
        {"command 2 shows windows", 4, key(19, KeyFlag::Command), true, 5},
        {"plain 2 does nothing", 4, key(19), true, 4},
        {"return goes on where a step has no key of its own", 5, key(36), true, 6},
        {"shift return does not", 5, key(36, KeyFlag::Shift), true, 5},
        {"layouts swallow other keys", 5, key(0), true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tour->stop();
        // Each case starts again at step 0 and walks up to its step; the handler accepts every
        // action here, so none is skipped.
        startNow();
        while (tour->stepIndex() < c.step) tour->advance();
        EXPECT_EQ(tour->handleKey(c.key), c.consumed);
        EXPECT_EQ(tour->stepIndex(), c.stepAfter);
        EXPECT_TRUE(tour->active());
    }
    // With the switcher hidden every key passes.
    switcherVisible = false;
    EXPECT_FALSE(tour->handleKey(key(53)));
    EXPECT_TRUE(tour->active());
}

TEST_F(SwitcherTourTest, SkippedStepsShrinkTheCounter) {
    reportAllTargets();
    tour->targets.remove("space0");
    tour->targets.remove("space1");
    startNow();
    // The rows are already missing, but a step is counted until the tour reaches it and gives up
    // on it, so the count is still 8.
    EXPECT_EQ(tour->displayCount(), 8);
    tour->advance();  // to "Numbers", whose rows are missing
    EXPECT_EQ(tour->currentStep().kind, Kind::numbers);
    // The step waits for its rows before it is dropped: still shown after 0.8 s, gone by 1.0 s.
    env().advance(0.8);
    EXPECT_EQ(tour->currentStep().kind, Kind::numbers);
    env().advance(0.2);
    EXPECT_EQ(tour->currentStep().kind, Kind::spaceKey);
    EXPECT_EQ(tour->displayNumber(), 2);
    EXPECT_EQ(tour->displayCount(), 7);
    // The Space page cannot be opened: "On the Space page" is never shown.
    canOpenPage = false;
    tour->advance();
    EXPECT_EQ(tour->currentStep().kind, Kind::windowsTab);
    EXPECT_EQ(tour->displayNumber(), 2);  // "Numbers", "Space page" and its page step are hidden
    // Three of the eight steps are hidden by now, 8 - 3 = 5, and only the search step comes before
    // this one.
    EXPECT_EQ(tour->displayCount(), 5);
    // Without the Windows tab the tour is complete after it.
    canShowWindows = false;
    tour->advance();
    EXPECT_FALSE(tour->active());
    EXPECT_TRUE(seen());
}

TEST_F(SwitcherTourTest, LastStepRevealsTheBottomAndCompletes) {
    reportAllTargets();
    startNow();
    for (int i = 0; i < 7; ++i) tour->advance();
    EXPECT_EQ(tour->currentStep().kind, Kind::bottom);
    EXPECT_EQ(actions.last(), Action::revealBottom);
    EXPECT_EQ(tour->displayNumber(), tour->displayCount());
    // Reaching the last step is not enough; the mark is written when advance() leaves it.
    EXPECT_FALSE(seen());
    tour->advance();
    EXPECT_FALSE(tour->active());
    EXPECT_TRUE(seen());
    // Closing the switcher stops without marking seen.
    env().defaults().setValue("switcher.tourSeen.v1", false);
    startNow();
    tour->stop();
    EXPECT_FALSE(seen());
}

TEST_F(SwitcherTourTest, TargetRects) {
    const QHash<QString, QRectF> withList{{"list", {0, 100, 300, 200}},     {"search", {0, 0, 300, 30}},
                                          {"space0", {4, 90, 290, 40}},      {"space2", {4, 170, 290, 40}},
                                          {"selectedRow", {4, 299.5, 290, 40}}, {"panel", {0, 0, 300, 400}},
                                          {"layout0", {0, 100, 300, 40}},    {"layout1", {0, 140, 300, 40}},
                                          {"action0", {0, 320, 300, 40}}};
    using R = std::optional<QRectF>;
    EXPECT_EQ(SwitcherTour::targetRect(Kind::search, withList), R(QRectF(0, 0, 300, 30)));
    // The rows span y 90 to 210, with the missing space1 bridged, and clipping to the list, y 100
    // to 300, leaves 110. The strip is 24 wide and begins 8 inside the rows: 4 + 8 = 12.
    EXPECT_EQ(SwitcherTour::targetRect(Kind::numbers, withList), R(QRectF(12, 100, 24, 110)));
    EXPECT_EQ(SwitcherTour::targetRect(Kind::spaceKey, withList), std::nullopt) << "less than 1 pt inside the list";
    EXPECT_EQ(SwitcherTour::targetRect(Kind::page, withList), R(QRectF(6, 6, 288, 388)));
    EXPECT_EQ(SwitcherTour::targetRect(Kind::layouts, withList), R(QRectF(0, 100, 300, 80)));
    EXPECT_EQ(SwitcherTour::targetRect(Kind::bottom, withList), std::nullopt) << "below the list";
    EXPECT_EQ(SwitcherTour::targetRect(Kind::pills, withList), std::nullopt);
    QHash<QString, QRectF> noList = withList;
    noList.remove("list");
    // Without a list rectangle there is nothing to clip against, so the same row at y 320 counts
    // in full.
    EXPECT_EQ(SwitcherTour::targetRect(Kind::bottom, noList), R(QRectF(0, 320, 300, 40)));
    EXPECT_EQ(SwitcherTour::targetRect(Kind::numbers, {}), std::nullopt);
}

TEST_F(SwitcherTourTest, CardPlacement) {
    const QRectF screen(0, 0, 1600, 1000);
    struct Case {
        const char* name;
        QRectF window;
        QRectF hole;
        bool onRight;
        QPointF topLeft;
        double nubY;
    };
    // The card is 316 wide and stands 8 from the window. At window x 676 it ends at 676 + 600 + 8
    // + 316 = 1600 and just fits; at 677 it goes left, to 677 - 316 - 8 = 353. Its top is normally
    // 44 above the hole's centre: 200 + 120 - 44 = 276.
    const Case cases[] = {
        {"room on the right", {400, 200, 600, 400}, {0, 100, 600, 40}, true, {1008, 276}, 44},
        {"exactly enough room", {676, 200, 600, 400}, {0, 100, 600, 40}, true, {1284, 276}, 44},
        {"no room: left", {677, 200, 600, 400}, {0, 100, 600, 40}, false, {353, 276}, 44},
        {"near the top", {400, 0, 600, 400}, {0, 0, 600, 20}, true, {1008, 8}, 28},
        {"near the bottom", {400, 600, 600, 400}, {0, 360, 600, 40}, true, {1008, 712}, 130},
        {"left edge anyway", {0, 200, 1590, 400}, {0, 100, 600, 40}, false, {-324, 276}, 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Near the screen's edges the top is held between 8 and 1000 - 280 - 8 = 712, and the
        // pointer between 28 and 130: at the bottom the centre is 980 - 712 = 268 below the card's
        // top, yet nubY is 130. A card on the left may leave the screen, as at x -324.
        const SwitcherTourCardPlacement p = SwitcherTour::cardPlacement(c.window, screen, c.hole);
        EXPECT_EQ(p.onRight, c.onRight);
        EXPECT_EQ(p.frame.topLeft(), c.topLeft);
        EXPECT_EQ(p.frame.size(), QSizeF(316, 280));
        EXPECT_DOUBLE_EQ(p.nubY, c.nubY);
    }
}

TEST_F(SwitcherTourTest, CardFollowsTheHoleOnlyBeyondHalfAPoint) {
    platform::ScreenInfo screen;
    screen.displayNumber = 1;
    screen.frame = screen.visibleFrame = QRectF(0, 0, 1600, 1000);
    desktop().screens.setScreens({screen});
    reportAllTargets();
    startNow();
    ASSERT_NE(tour->cardPanel(), nullptr);
    EXPECT_TRUE(tour->cardOnRight());
    EXPECT_EQ(tour->cardPanel()->frame().left(), 1008);
    // Near the top the card is held 8 pt below the visible top and the pointer goes down.
    tour->targets["search"] = QRectF(0, -200, 600, 40);
    // The hole's centre is now at 200 - 200 + 20 = 20 on the screen, so the card's top would be 20
    // - 44 = -24 and is held at 8.
    tour->updateHole();
    const double nub = tour->nubY();
    EXPECT_EQ(tour->cardPanel()->frame().top(), 8);
    tour->targets["search"] = QRectF(0, -200.4, 600, 40);
    tour->updateHole();
    EXPECT_EQ(tour->nubY(), nub);
    EXPECT_EQ(panelsMade, 1);
}

}  // namespace
