/*
 * Tests how the monitor hands global input events to its subscribers and how the kinds the backend
 * listens to follow from the union of all subscriptions. Events are fed in with play(),
 * activeKinds() gives the current union as a bit mask, and listenChanges() counts how often the
 * backend was told to listen to something else. Much of this concerns handlers that end or replace
 * their own subscription while an event is being delivered.
 */
#include "platform/GlobalInputMonitor.h"

#include "support/TestEnvironment.h"

#include <QWindow>

#include <functional>
#include <memory>

using namespace wendlow;
using namespace wendlow::platform;

namespace WENDLOW_UNIT {

// The monitor belongs to the simulated desktop, so events played into it can also be checked
// against that desktop's input state.
class GlobalInputMonitorTest : public test::WendlowTest {
protected:
    sim::SimGlobalInputMonitor& monitor() { return desktop().globalInput; }
    static GlobalInputEvent event(quint32 kind, QPointF at = QPointF(5, 5)) {
        GlobalInputEvent e;
        e.kind = kind;
        e.location = at;
        return e;
    }
};

TEST_F(GlobalInputMonitorTest, EachSubscriberGetsItsKindsOnceAndNothingAfterTheLastLeaves) {
    QList<quint32> mouse, keys;
    // The two masks overlap in ButtonDown, so one press has to reach both handlers, once each.
    const auto m = monitor().subscribe(InputKind::ButtonDown | InputKind::ButtonUp,
                                       [&](const GlobalInputEvent& e) { mouse << e.kind; });
    const auto k = monitor().subscribe(InputKind::Keys | InputKind::ButtonDown,
                                       [&](const GlobalInputEvent& e) { keys << e.kind; });
    EXPECT_EQ(monitor().activeKinds(), InputKind::ButtonDown | InputKind::ButtonUp | InputKind::Keys);

    // Motion is in neither mask and must reach nobody.
    for (quint32 kind : {InputKind::ButtonDown, InputKind::Motion, InputKind::KeyDown, InputKind::ButtonUp})
        monitor().play(event(kind));
    EXPECT_EQ(mouse, (QList<quint32>{InputKind::ButtonDown, InputKind::ButtonUp}));
    EXPECT_EQ(keys, (QList<quint32>{InputKind::ButtonDown, InputKind::KeyDown}));

    // Keys stop being listened to as soon as their only subscriber leaves.
    monitor().unsubscribe(k);
    // ButtonDown stays in the union because the first subscriber still wants it, although the one
    // that left had it too.
    EXPECT_EQ(monitor().activeKinds(), InputKind::ButtonDown | InputKind::ButtonUp);
    monitor().unsubscribe(m);
    EXPECT_EQ(monitor().activeKinds(), 0u);
    const int changes = monitor().listenChanges();
    for (quint32 kind : {InputKind::ButtonDown, InputKind::KeyDown}) monitor().play(event(kind));
    // Two events each from the first round; the presses played after both had left add nothing.
    EXPECT_EQ(mouse.size() + keys.size(), 4);
    monitor().unsubscribe(m);  // twice is harmless
    EXPECT_EQ(monitor().listenChanges(), changes);
}

TEST_F(GlobalInputMonitorTest, SubscriptionsEndWithTheirContextOrFromTheirOwnHandler) {
    int once = 0, others = 0;
    // Held by pointer so that the test can destroy the context midway while the monitor lives on.
    auto context = std::make_unique<QObject>();
    monitor().subscribe(InputKind::Motion, [&](const GlobalInputEvent&) { ++others; }, context.get());
    // Declared before the call because the handler needs the id that subscribe returns only later;
    // it reads it through the reference when an event arrives.
    GlobalInputMonitor::SubscriptionId self = 0;
    self = monitor().subscribe(InputKind::Motion, [&](const GlobalInputEvent&) {
        ++once;
        monitor().unsubscribe(self);
    });
    monitor().play(event(InputKind::Motion));
    monitor().play(event(InputKind::Motion));
    // The first event reaches both handlers; the second finds only the one bound to the context,
    // hence 1 and 2.
    EXPECT_EQ(once, 1);
    EXPECT_EQ(others, 2);
    context.reset();
    EXPECT_EQ(monitor().activeKinds(), 0u);
    monitor().play(event(InputKind::Motion));
    EXPECT_EQ(others, 2);
}

// One subscriber swaps its subscription for a wider one from its handler, as a gesture watcher
// does when a press starts a gesture; another subscriber shares the press.
TEST_F(GlobalInputMonitorTest, ASubscriptionSwappedFromAHandlerReachesTheBackendOnceAndOthersSeeEveryEvent) {
    QList<quint32> watcher, other;
    GlobalInputMonitor::SubscriptionId watch = 0;
    // A named std::function lets the handler subscribe itself again. It and the id are captured by
    // reference, so both must stay in scope while events are played.
    std::function<void(const GlobalInputEvent&)> handler = [&](const GlobalInputEvent& e) {
        watcher << e.kind;
        if (e.kind != InputKind::ButtonDown) return;
        // Nobody else wants Keys, so between these two calls the union lacks it. Passing that on
        // at once would cost the backend two changes and a gap in the keys.
        monitor().unsubscribe(watch);
        watch = monitor().subscribe(InputKind::Keys | InputKind::ButtonDown | InputKind::ButtonUp | InputKind::DragMotion,
                                    handler);
    };
    watch = monitor().subscribe(InputKind::Keys | InputKind::ButtonDown, handler);
    monitor().subscribe(InputKind::ButtonDown | InputKind::ModifiersChanged,
                        [&](const GlobalInputEvent& e) { other << e.kind; });
    const int changes = monitor().listenChanges();

    monitor().play(event(InputKind::ButtonDown));
    // Keys stayed wanted throughout: no moment without them, one change to the wider union.
    EXPECT_EQ(monitor().listenChanges(), changes + 1);
    EXPECT_EQ(monitor().activeKinds(), InputKind::Keys | InputKind::ButtonDown | InputKind::ButtonUp |
                                           InputKind::DragMotion | InputKind::ModifiersChanged);
    // The closing press runs the swap a second time, now with an identical mask.
    for (quint32 kind : {InputKind::DragMotion, InputKind::KeyDown, InputKind::ButtonUp, InputKind::ButtonDown})
        monitor().play(event(kind));
    // Five events were played and five arrived: the new subscription also asks for ButtonDown, but
    // is not given the very press during which it was made.
    EXPECT_EQ(watcher, (QList<quint32>{InputKind::ButtonDown, InputKind::DragMotion, InputKind::KeyDown,
                                       InputKind::ButtonUp, InputKind::ButtonDown}));
    EXPECT_EQ(other, (QList<quint32>{InputKind::ButtonDown, InputKind::ButtonDown}));
    // The same swap again changes nothing the backend listens to.
    EXPECT_EQ(monitor().listenChanges(), changes + 1);

    // A handler that leaves as the last one: the backend stops after the delivery.
    monitor().unsubscribe(watch);
    watch = monitor().subscribe(InputKind::Motion, [&](const GlobalInputEvent&) { monitor().unsubscribe(watch); });
    // Read after subscribing, so that adding Motion is not counted and the single change is its
    // removal.
    const int before = monitor().listenChanges();
    monitor().play(event(InputKind::Motion));
    EXPECT_EQ(monitor().listenChanges(), before + 1);
    EXPECT_EQ(monitor().activeKinds(), InputKind::ButtonDown | InputKind::ModifiersChanged);
}

TEST_F(GlobalInputMonitorTest, PointerEventsNameOurWindowUnderThePointerAndTheInputStateFollows) {
    QWindow panel;
    // The panel spans x from 100 to 299 and y from 100 to 199, so the press at (150, 150) falls
    // inside it and the release at (10, 10) outside.
    panel.setGeometry(100, 100, 200, 100);
    panel.show();
    QList<GlobalInputEvent> seen;
    monitor().subscribe(InputKind::All, [&](const GlobalInputEvent& e) { seen << e; });

    monitor().play(event(InputKind::ButtonDown, QPointF(150, 150)));
    monitor().play(event(InputKind::ButtonUp, QPointF(10, 10)));
    GlobalInputEvent key = event(InputKind::KeyDown);
    key.keyCode = 53;
    monitor().play(key);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].ownWindow, &panel);
    // The button state belongs to each event: the press already counts its own button, and the
    // release no longer does.
    EXPECT_EQ(seen[0].buttons, 1u);
    EXPECT_EQ(seen[1].ownWindow, nullptr);
    EXPECT_EQ(seen[1].buttons, 0u);
    EXPECT_TRUE(desktop().input.isKeyDown(53));
    // No time was advanced after the key went down, so the age is exactly zero.
    EXPECT_EQ(desktop().input.secondsSinceLastKeyDown(), 0);
}

}  // namespace
