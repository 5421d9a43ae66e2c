/*
 * Drives the popup that lists the window layouts against a simulated desktop, with a fake panel in
 * place of a real one. SetUp hands the shared popup a maker and a chooser: the maker logs the
 * frame and layout ids it is given and returns a FakePanel, and the chooser logs the layout
 * picked. The tests then open, click, choose or close, and read the result from the popup's state
 * and these logs, which outlive the panels.
 */
#include "services/windowlayout/AllLayoutsPopup.h"

#include "ArrangeDesktop.h"

namespace wendlow::test {
namespace WENDLOW_UNIT {

struct PanelLog {
    QList<QRectF> frames;
    QList<QStringList> lists;
    int dismissed = 0;
};

class FakePanel : public AllLayoutsPopupSurface {
public:
    explicit FakePanel(PanelLog* log) : log_(log) {}
    QWindow* nativeWindow() const override { return const_cast<QWindow*>(&window_); }
    void dismiss() override {
        ++log_->dismissed;
        // The panel frees itself here, so whoever holds the unique_ptr from the maker must release
        // it before calling dismiss(), or the panel would be deleted twice. The count goes up
        // first because log_ is a member.
        delete this;
    }

private:
    PanelLog* log_;
    QWindow window_;
};

class AllLayoutsPopupTest : public ArrangeTest {
protected:
    void SetUp() override {
        ArrangeTest::SetUp();
        popup().setMaker([this](const QRectF& frame, const QList<WindowGridLayout>& layouts) {
            log.frames.append(frame);
            QStringList ids;
            for (const WindowGridLayout& l : layouts) ids.append(l.id);
            log.lists.append(ids);
            return std::make_unique<FakePanel>(&log);
        });
        popup().setChooser([this](const WindowGridLayout& l) { chosen.append(l.id); });
    }
    AllLayoutsPopup& popup() { return AllLayoutsPopup::shared(); }
    void click(QPointF at, platform::MouseButton button = platform::MouseButton::Left, QWindow* own = nullptr) {
        // The pointer position and the event's location are kept equal, so the outcome doesn't
        // depend on which of the two is read.
        desktop().input.setMouseLocation(at);
        platform::GlobalInputEvent e;
        e.kind = platform::InputKind::ButtonDown;
        e.location = at;
        e.button = button;
        e.ownWindow = own;
        desktop().globalInput.play(e);
    }
    const QRectF anchor{782, 900, 36, 40};
    PanelLog log;
    QStringList chosen;
};

TEST_F(AllLayoutsPopupTest, OpensAboveTheButtonWithEveryLayout) {
    popup().show(workArea(), anchor);
    ASSERT_TRUE(popup().isOpen());
    EXPECT_TRUE(popup().watchesClicks());
    EXPECT_EQ(popup().anchor(), anchor);
    const int count = int(tiling().layouts().size());
    ASSERT_EQ(log.frames.size(), 1);
    EXPECT_EQ(log.frames[0].bottom(), anchor.top() - 10);
    // Seven layouts give 7 * 46 + 62 = 384; eight would give 430, so from there on the height
    // stays at 420.
    EXPECT_EQ(log.frames[0].height(), std::min(count * 46.0 + 62, 420.0));
    EXPECT_EQ(log.lists[0].size(), count);
}

TEST_F(AllLayoutsPopupTest, OpeningAgainReplacesThePopupAndItsClickWatch) {
    popup().show(workArea(), anchor);
    popup().show(workArea(), anchor);
    EXPECT_EQ(log.dismissed, 1);
    EXPECT_TRUE(popup().isOpen());
    popup().close();
    EXPECT_EQ(log.dismissed, 2);
    EXPECT_FALSE(popup().watchesClicks());
    // The global watch for button presses has to end with the popup, not just the popup's own
    // flag.
    EXPECT_EQ(desktop().globalInput.activeKinds() & platform::InputKind::ButtonDown, 0u);
    // Closing a closed popup changes nothing.
    popup().close();
    EXPECT_EQ(log.dismissed, 2);
}

TEST_F(AllLayoutsPopupTest, ClicksOutsideClose) {
    struct Case {
        const char* name;
        QPointF at;
        platform::MouseButton button;
        bool onPanel;
        bool closes;
    };
    const Case cases[] = {
        {"left click elsewhere", {100, 100}, platform::MouseButton::Left, false, true},
        {"right click elsewhere", {100, 100}, platform::MouseButton::Right, false, true},
        {"middle click elsewhere", {100, 100}, platform::MouseButton::Middle, false, false},
        {"on the All button", {790, 910}, platform::MouseButton::Left, false, false},
        {"inside the popup", {800, 700}, platform::MouseButton::Left, true, false},
    };
    for (const Case& c : cases) {
        popup().show(workArea(), anchor);
        // A click inside the popup is told apart by the event's own window, not by its position.
        click(c.at, c.button, c.onPanel ? popup().panelWindow() : nullptr);
        EXPECT_EQ(!popup().isOpen(), c.closes) << c.name;
        // Cases that leave the popup open need this to start the next one closed; for the others
        // it does nothing.
        popup().close();
    }
}

TEST_F(AllLayoutsPopupTest, ChoosingTheCurrentLayoutOnlyCloses) {
    const QList<WindowGridLayout> layouts = tiling().layouts();
    ASSERT_GE(layouts.size(), 2);
    const QString current = AllLayoutsPopup::currentLayoutID();
    const WindowGridLayout other = layouts[0].id == current ? layouts[1] : layouts[0];
    popup().show(workArea(), anchor);
    popup().choose(*tiling().layout(current));
    EXPECT_FALSE(popup().isOpen());
    EXPECT_TRUE(chosen.isEmpty());
    popup().show(workArea(), anchor);
    popup().choose(other);
    EXPECT_FALSE(popup().isOpen());
    EXPECT_EQ(chosen, QStringList{other.id});
}

}  // namespace
}  // namespace wendlow::test
