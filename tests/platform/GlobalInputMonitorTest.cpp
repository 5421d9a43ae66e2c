#include "platform/GlobalInputMonitor.h"

#include "support/TestEnvironment.h"

#include <QWindow>

#include <memory>

using namespace wendlow;
using namespace wendlow::platform;

namespace {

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
    const auto m = monitor().subscribe(InputKind::ButtonDown | InputKind::ButtonUp,
                                       [&](const GlobalInputEvent& e) { mouse << e.kind; });
    const auto k = monitor().subscribe(InputKind::Keys | InputKind::ButtonDown,
                                       [&](const GlobalInputEvent& e) { keys << e.kind; });
    EXPECT_EQ(monitor().activeKinds(), InputKind::ButtonDown | InputKind::ButtonUp | InputKind::Keys);

    for (quint32 kind : {InputKind::ButtonDown, InputKind::Motion, InputKind::KeyDown, InputKind::ButtonUp})
        monitor().play(event(kind));
    EXPECT_EQ(mouse, (QList<quint32>{InputKind::ButtonDown, InputKind::ButtonUp}));
    EXPECT_EQ(keys, (QList<quint32>{InputKind::ButtonDown, InputKind::KeyDown}));

    // Keys stop being listened to as soon as their only subscriber leaves.
    monitor().unsubscribe(k);
    EXPECT_EQ(monitor().activeKinds(), InputKind::ButtonDown | InputKind::ButtonUp);
    monitor().unsubscribe(m);
    EXPECT_EQ(monitor().activeKinds(), 0u);
    const int changes = monitor().listenChanges();
    for (quint32 kind : {InputKind::ButtonDown, InputKind::KeyDown}) monitor().play(event(kind));
    EXPECT_EQ(mouse.size() + keys.size(), 4);
    monitor().unsubscribe(m);  // twice is harmless
    EXPECT_EQ(monitor().listenChanges(), changes);
}

TEST_F(GlobalInputMonitorTest, SubscriptionsEndWithTheirContextOrFromTheirOwnHandler) {
    int once = 0, others = 0;
    auto context = std::make_unique<QObject>();
    monitor().subscribe(InputKind::Motion, [&](const GlobalInputEvent&) { ++others; }, context.get());
    GlobalInputMonitor::SubscriptionId self = 0;
    self = monitor().subscribe(InputKind::Motion, [&](const GlobalInputEvent&) {
        ++once;
        monitor().unsubscribe(self);
    });
    monitor().play(event(InputKind::Motion));
    monitor().play(event(InputKind::Motion));
    EXPECT_EQ(once, 1);
    EXPECT_EQ(others, 2);
    context.reset();
    EXPECT_EQ(monitor().activeKinds(), 0u);
    monitor().play(event(InputKind::Motion));
    EXPECT_EQ(others, 2);
}

TEST_F(GlobalInputMonitorTest, PointerEventsNameOurWindowUnderThePointerAndTheInputStateFollows) {
    QWindow panel;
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
    EXPECT_EQ(seen[0].buttons, 1u);
    EXPECT_EQ(seen[1].ownWindow, nullptr);
    EXPECT_EQ(seen[1].buttons, 0u);
    EXPECT_TRUE(desktop().input.isKeyDown(53));
    EXPECT_EQ(desktop().input.secondsSinceLastKeyDown(), 0);
}

}  // namespace
