/*
 * Runs the shared notch panel manager against simulated screens and a factory whose panels write
 * every call into one common log. Because the notch panel and the top bars share that log, the
 * tests can compare the order of calls across panels and not just their number. Each check follows
 * the same path: set the screens, let the manager rebuild or refresh, then read the log. The last
 * two tests leave the panels aside and look at the calls sent to the private Space and at the
 * notch size worked out from a screen.
 */
#include "services/notch/NotchSpacePanelManager.h"

#include "services/notch/NotchSpaceManager.h"
#include "services/notch/NotchSpaceViewModel.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace wendlow {
namespace WENDLOW_UNIT {

using platform::ScreenInfo;

struct Recorder {
    QStringList calls;
};

// The visible flag is public so that a test can change it without logging a call, as if something
// outside the manager had hidden the panel.
class RecordingNotchPanel : public NotchPanelHandle {
public:
    explicit RecordingNotchPanel(Recorder& r) : r_(r) {}
    void show() override { r_.calls << "notch.show"; visible = true; }
    void hide() override { r_.calls << "notch.hide"; visible = false; }
    bool isVisible() const override { return visible; }
    bool visible = false;

private:
    Recorder& r_;
};

// Calls are prefixed with the screen's name, which tells several bars apart in the shared log. The
// window is a real QWindow owned by the bar, so its address is good only while the bar lives.
class RecordingTopBar : public TopBarPanelHandle {
public:
    RecordingTopBar(Recorder& r, QString name) : r_(r), name_(std::move(name)) {}
    void positionWindow() override { r_.calls << name_ + ".position"; }
    void cancelShrink() override { r_.calls << name_ + ".cancelShrink"; }
    void orderFrontRegardless() override { r_.calls << name_ + ".front"; }
    void orderOut() override { r_.calls << name_ + ".out"; }
    QWindow* window() override { return &window_; }

private:
    Recorder& r_;
    QString name_;
    QWindow window_;
};

// Hands out the same notch panel on every request but a new top bar per call. The bars keep a
// reference to the recorder, so the factory has to outlive them.
class RecordingFactory : public NotchPanelFactory {
public:
    NotchPanelHandle& notchPanel() override { return notch; }
    std::unique_ptr<TopBarPanelHandle> makeTopBarPanel(const ScreenInfo& screen) override {
        return std::make_unique<RecordingTopBar>(recorder, screen.name);
    }
    // Declared before notch, which binds to it: members are built in this order and destroyed in
    // reverse.
    Recorder recorder;
    RecordingNotchPanel notch{recorder};
};

// An inset of 0 describes a screen without a notch. Tests with two screens pass 2 as the second
// display number, since the default of 1 would give both the same one.
ScreenInfo screen(const QString& name, QRectF frame, double inset = 0, quint32 number = 1) {
    ScreenInfo s;
    s.name = name;
    s.displayNumber = number;
    s.frame = frame;
    s.visibleFrame = frame;
    s.topSafeAreaInset = inset;
    return s;
}

class NotchSpacePanelManagerTest : public test::WendlowTest {
protected:
    // Installs the fixture's factory on first use and leaves it alone afterwards, so tests can
    // call this as often as they like. The manager gets a plain pointer to a fixture member.
    NotchSpacePanelManager& manager() {
        NotchSpacePanelManager& m = NotchSpacePanelManager::shared();
        if (!m.panelFactory()) m.setPanelFactory(&factory);
        return m;
    }
    QStringList& calls() { return factory.recorder.calls; }
    RecordingFactory factory;
};

TEST_F(NotchSpacePanelManagerTest, BuildsANotchPanelAndATopBarForEveryOtherScreen) {
    struct Case {
        QList<ScreenInfo> screens;
        bool notchShown;
        QStringList topBars;
        QString line;
    };
    const Case cases[] = {
        {{screen("Built-in", {0, 0, 1512, 982}, 38)}, true, {}, "notch=true topBars=0 screens=1"},
        {{screen("Built-in", {0, 0, 1512, 982}, 38), screen("DP-1", {1512, 0, 1920, 1080}, 0, 2)},
         true, {"DP-1"}, "notch=true topBars=1 screens=2"},
        {{screen("A", {0, 0, 1920, 1080}), screen("B", {1920, 0, 1920, 1080}, 0, 2)}, false, {"A", "B"},
         "notch=false topBars=2 screens=2"},
        // Only the first screen with an inset is the notch screen.
        {{screen("N1", {0, 0, 1512, 982}, 38), screen("N2", {1512, 0, 1512, 982}, 38, 2)}, true, {"N2"},
         "notch=true topBars=1 screens=2"},
        {{}, false, {}, "notch=false topBars=0 screens=0"},
    };
    for (const Case& c : cases) {
        desktop().screens.setScreens(c.screens);
        // Called for its side effect: the factory must be in place before the log is cleared, so
        // that nothing from the setup lands in the calls compared below.
        manager();
        calls().clear();
        manager().rebuildPanels();
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(factory.notch.visible, c.notchShown);
        // A rebuild hides the notch panel first even when it is shown again right after. Then each
        // bar is positioned before it is brought to the front.
        QStringList expected{"notch.hide"};
        if (c.notchShown) expected << "notch.show";
        for (const QString& t : c.topBars) expected << t + ".position" << t + ".front";
        QStringList got = calls();
        // The bars of the previous row are taken down during this rebuild. Their calls depend on
        // the row before, so they are dropped here; the refresh test checks them exactly.
        got.erase(std::remove_if(got.begin(), got.end(),
                                 [](const QString& s) { return s.endsWith(".out") || s.endsWith(".cancelShrink"); }),
                  got.end());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(manager().topBarPanelCount(), c.topBars.size());
        EXPECT_TRUE(env().logContains("[TopBarPanel] panels rebuilt: " + c.line));
    }
}

TEST_F(NotchSpacePanelManagerTest, RefreshRebuildsOnlyWhenThePanelsNoLongerMatch) {
    desktop().screens.setScreens({screen("Built-in", {0, 0, 1512, 982}, 38), screen("DP-1", {1512, 0, 1920, 1080}, 0, 2)});
    manager().rebuildPanels();
    calls().clear();
    manager().refreshPanelsIfNeeded();
    // Panels that still match the screens must cause no calls at all, not even a harmless
    // repositioning.
    EXPECT_TRUE(calls().isEmpty());
    factory.notch.visible = false;  // hidden by something else
    manager().refreshPanelsIfNeeded();
    EXPECT_TRUE(calls().contains("notch.show"));

    // A screen change: the old top bar leaves the private Space and one rebuild follows.
    calls().clear();
    desktop().screens.setScreens({screen("A", {0, 0, 1920, 1080})});
    // The rebuild after a screen change is deferred, so time has to pass before the log is read.
    // Comparing the full list also proves that a second rebuild did not follow.
    env().advance(0.01);
    EXPECT_EQ(calls(), (QStringList{"notch.hide", "DP-1.cancelShrink", "DP-1.out", "A.position", "A.front"}));
    // One window means that DP-1's was taken out and A's put in; a leftover from the old bar would
    // make it two.
    EXPECT_EQ(NotchSpaceManager::shared().windows().size(), 1);
}

TEST_F(NotchSpacePanelManagerTest, ThePrivateSpaceSendsEachChangeAsRemoveThenAdd) {
    auto& space = desktop().privateSpace;
    NotchSpaceManager& m = NotchSpaceManager::shared();
    // Fatal on purpose, because the at() calls below need both entries to exist.
    ASSERT_GE(space.calls.size(), 2);
    EXPECT_EQ(space.calls.at(0).name, "create");
    EXPECT_EQ(space.calls.at(0).level, 2147483647);
    EXPECT_EQ(space.calls.at(1).name, "show");
    QWindow a, b;
    space.calls.clear();
    m.addWindow(&a);
    m.addWindow(&a);  // already in: both lists empty
    m.setWindows({&b});
    using Calls = QList<std::pair<QString, QList<QWindow*>>>;
    Calls got;
    for (const auto& c : space.calls) {
        EXPECT_EQ(c.spaces, QList<quint64>{m.identifier()});
        got.append({c.name, c.windows});
    }
    // Three calls give three remove and add pairs, sent even when a list is empty. Going from {a}
    // to {b} removes a and adds b.
    EXPECT_EQ(got, (Calls{{"remove", {}}, {"add", {&a}}, {"remove", {}}, {"add", {}}, {"remove", {&a}}, {"add", {&b}}}));
}

TEST_F(NotchSpacePanelManagerTest, TheNotchSizeComesFromTheInsetAndTheAreasBesideIt) {
    ScreenInfo s = screen("Built-in", {0, 0, 1512, 982}, 38);
    EXPECT_EQ(NotchSpaceViewModel::notchSize(s), QSizeF(185, 38));
    s.auxiliaryTopLeftWidth = 651;
    EXPECT_EQ(NotchSpaceViewModel::notchSize(s), QSizeF(185, 38));  // both areas or none
    s.auxiliaryTopRightWidth = 651;
    // The areas leave 1512 - 651 - 651 = 210 between them, and the result is 4 wider. The height
    // is the inset, or 32 when there is no screen.
    EXPECT_EQ(NotchSpaceViewModel::notchSize(s), QSizeF(214, 38));
    EXPECT_EQ(NotchSpaceViewModel::notchSize(std::nullopt), QSizeF(185, 32));
}

}  // namespace
}  // namespace wendlow
