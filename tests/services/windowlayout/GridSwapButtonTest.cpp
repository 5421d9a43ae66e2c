/*
 * Checks when swap buttons appear between occupied cells, where they sit, how a hidden one is
 * replaced and how quick repeated clicks are limited. Tests open windows on the test desktop, call
 * the fixture's update and look a panel up by its key. The panels come from a factory that keeps
 * their state in plain fields and notes their deletion. Tests advance the time themselves to pass
 * the list, fade and click limits.
 */
#include "services/windowlayout/GridSwapButton.h"

#include "ArrangeDesktop.h"
#include "services/windowlayout/WindowTilingDragController.h"

namespace wendlow::test {
namespace WENDLOW_UNIT {

// A swap button's panel as the views would keep it.
class FakeSwapButton : public GridSwapButtonSurface {
public:
    // A panel that went is deleted: the factory's list says which panels went, without them.
    explicit FakeSwapButton(QList<const FakeSwapButton*>* gone) : gone_(gone) {}
    // The recorded address may only be compared afterwards, since the object behind it no longer
    // exists.
    ~FakeSwapButton() override { gone_->append(this); }
    QRectF frame() const override { return frame_; }
    void setFrame(const QRectF& frame) override {
        frame_ = frame;
        ++moves;
    }
    void setSymbol(const QString& s) override { symbol = s; }
    void setAction(std::function<void()> a) override { action = std::move(a); }
    bool shown() const override { return shown_; }
    void setShown(bool s) override { shown_ = s; }
    void setIgnoresMouse(bool i) override { ignoresMouse = i; }
    bool isOrderedIn() const override { return orderedIn; }
    void orderFront() override { orderedIn = true; }
    void orderOut() override { orderedIn = false; }
    QWindow* window() const override { return nullptr; }

    QList<const FakeSwapButton*>* gone_;
    QRectF frame_;
    int moves = 0;
    QString symbol;
    std::function<void()> action;
    bool shown_ = false;
    // Starts as true, so a test that finds false knows the controller turned the mouse on.
    bool ignoresMouse = true;
    bool orderedIn = false;
};

class FakeSwapFactory : public GridSwapFactory {
public:
    std::unique_ptr<GridSwapButtonSurface> makeSwapButton() override {
        auto b = std::make_unique<FakeSwapButton>(&gone);
        made.append(b.get());
        return b;
    }
    QList<FakeSwapButton*> made;
    QList<const FakeSwapButton*> gone;
};

// Cells are fractions of the screen, numbered row by row: 0 top left, 1 top right, 2 bottom left,
// 3 bottom right. The last two numbers in keys such as "D1-0-2" are these indexes.
const WindowGridLayout kQuarters = [] {
    WindowGridLayout l;
    l.id = "Q";
    l.title = "Quarters";
    l.cells = {QRectF(0, 0, 0.5, 0.5), QRectF(0.5, 0, 0.5, 0.5), QRectF(0, 0.5, 0.5, 0.5), QRectF(0.5, 0.5, 0.5, 0.5)};
    return l;
}();

class GridSwapButtonTest : public ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        // Without a gap neighbouring cells share an edge, which the expected button frames rely
        // on.
        tiling().setGap(0);
        buttons.attach(&env().platform(), &factory);
    }
    platform::ScreenInfo screen() { return desktop().platform().screens->screens().value(0); }
    // Runs the queued work as well, so the items can be read as soon as this returns.
    void update() {
        buttons.update(kQuarters, screen(), 0);
        env().runPending();
    }
    // Gives null when there is no item for the key. The cast holds because the attached factory
    // makes no other panel type. The item keeps ownership, so the pointer can dangle after the
    // panel is replaced.
    FakeSwapButton* button(const QString& key) {
        const auto item = buttons.items().value(key);
        return item ? static_cast<FakeSwapButton*>(item->panel.get()) : nullptr;
    }

    // Must be declared before the buttons: members are destroyed in reverse order, and panels that
    // go with the buttons still write to this factory's list.
    FakeSwapFactory factory;
    GridSwapButton buttons;
};

// Cell 3 stays empty, so of the neighbouring pairs only 0-1 and 0-2 have both cells occupied. The
// diagonal pair 1-2 gets no button.
TEST_F(GridSwapButtonTest, OccupiedNeighboursGetButtonsOnTheirBoundary) {
    open(1, 1, QRectF(0, 0, 800, 500));
    open(2, 2, QRectF(800, 0, 800, 500));
    open(3, 3, QRectF(0, 500, 800, 500));
    update();
    EXPECT_EQ(buttons.items().keys().size(), 2);
    FakeSwapButton* across = button("D1-0-1");
    FakeSwapButton* down = button("D1-0-2");
    ASSERT_TRUE(across && down);
    // A 44 point square centred on the middle of the shared edge: the edge is at x = 800 and runs
    // from y = 0 to 500, so the centre is (800, 250).
    EXPECT_EQ(across->frame(), QRectF(800 - 22, 250 - 22, 44, 44));
    EXPECT_EQ(across->symbol, "arrow.left.arrow.right");
    EXPECT_EQ(down->frame(), QRectF(400 - 22, 500 - 22, 44, 44));
    EXPECT_EQ(down->symbol, "arrow.up.arrow.down");
    EXPECT_TRUE(across->shown() && across->isOrderedIn() && !across->ignoresMouse);
    EXPECT_TRUE(buttons.contains(QPointF(800, 250)));
    EXPECT_FALSE(buttons.contains(QPointF(700, 250)));
}

TEST_F(GridSwapButtonTest, TheWindowListIsReadAtMostEveryFourTenthsOfASecond) {
    open(1, 1, QRectF(0, 0, 800, 500));
    open(2, 2, QRectF(800, 0, 800, 500));
    update();
    ASSERT_TRUE(button("D1-0-1"));
    open(3, 3, QRectF(800, 500, 800, 500));  // a new window in cell 3: not seen yet
    env().advance(0.3);
    update();
    EXPECT_EQ(buttons.items().size(), 1);
    // Now 0.5 s have passed since the list was read, so it is read again and the pair 1-3 appears.
    env().advance(0.2);
    update();
    EXPECT_TRUE(button("D1-0-1"));
    EXPECT_TRUE(button("D1-1-3"));
}

TEST_F(GridSwapButtonTest, SmallWindowsAndOurOwnWindowsOccupyNothing) {
    open(1, 1, QRectF(0, 0, 800, 500));
    // The window has the full height and left edge of cell 1, so only its width can keep it from
    // counting.
    open(2, 2, QRectF(800, 0, 80, 500));  // 80 pt wide
    update();
    EXPECT_TRUE(buttons.items().isEmpty()) << "one occupied cell is not a pair";
}

TEST_F(GridSwapButtonTest, AHiddenButtonWantedAgainGetsANewPanel) {
    open(1, 1, QRectF(0, 0, 800, 500));
    open(2, 2, QRectF(800, 0, 800, 500));
    update();
    FakeSwapButton* first = button("D1-0-1");
    ASSERT_TRUE(first);
    buttons.hideAll();
    EXPECT_FALSE(first->shown());
    EXPECT_TRUE(first->ignoresMouse);
    EXPECT_TRUE(first->isOrderedIn()) << "it fades first";
    // Short enough that the first panel is still fading. Were it already deleted, the new one
    // could get the same address and the comparison below would mean nothing.
    env().advance(0.1);
    update();
    FakeSwapButton* second = button("D1-0-1");
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    env().advance(0.2);
    EXPECT_TRUE(factory.gone.contains(first)) << "the faded panel goes";
    EXPECT_TRUE(second->isOrderedIn() && second->shown());
}

TEST_F(GridSwapButtonTest, ClicksWithinEightTenthsOfASecondStartOneSwap) {
    tiling().setTilingEnabled(false);  // the manager logs the request and stops
    open(1, 1, QRectF(0, 0, 800, 500));
    open(2, 2, QRectF(800, 0, 800, 500));
    update();
    FakeSwapButton* b = button("D1-0-1");
    ASSERT_TRUE(b && b->action);
    const auto clicks = [&] { return logged("[Swap] click").size(); };
    // Both calls come at the same moment, so the second falls within the 0.8 s and is dropped.
    b->action();
    b->action();
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(logged("[Swap] click").value(0),
              "[Swap] click first=(0.0, 0.0, 800.0, 500.0) second=(800.0, 0.0, 800.0, 500.0)");
    // At 0.9 s the limit has passed. The second accepted click sends its own request, which makes
    // two requests for three calls.
    env().advance(0.9);
    b->action();
    EXPECT_EQ(clicks(), 2);
    EXPECT_EQ(logged("[Swap] request").size(), 2);
}

}  // namespace
}  // namespace wendlow::test
