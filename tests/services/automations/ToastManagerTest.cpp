#include "services/automations/ToastManager.h"

#include "support/TestEnvironment.h"

#include <cmath>

using namespace wendlow;

namespace WENDLOW_UNIT {

// Records what the views would draw; a message holding "\n" needs two lines.
struct RecordingPresenter final : ToastPresenter {
    QStringList calls;
    double fittedHeight(const QString& message, const std::optional<QString>&, double) override {
        return message.contains('\n') ? 61.5 : 40;
    }
    void present(quint64 id, const QString& message, const std::optional<QString>&, const QRectF& frame,
                 double fade) override {
        calls << QStringLiteral("present %1 %2 %3,%4 %5x%6 fade %7")
                     .arg(id).arg(message).arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()).arg(fade);
    }
    void fadeOut(quint64 id, double fade) override { calls << QStringLiteral("fadeOut %1 %2").arg(id).arg(fade); }
    void close(quint64 id) override { calls << QStringLiteral("close %1").arg(id); }
};

class ToastManagerTest : public test::WendlowTest {
protected:
    void SetUp() override {
        test::WendlowTest::SetUp();
        ToastManager::shared().setPresenter(&presenter);
    }
    void TearDown() override {
        ToastManager::shared().setPresenter(nullptr);
        test::WendlowTest::TearDown();
    }
    ToastManager& toasts() { return ToastManager::shared(); }
    QList<double> offsets() {
        QList<double> out;
        for (const ToastManager::Toast& t : toasts().toastWindows()) out << t.slotOffset;
        return out;
    }
    RecordingPresenter presenter;
};

// The main screen's visible frame is (0, 33, 1512, 949): slots start 16 below its top, 16
// from its right edge.
TEST_F(ToastManagerTest, SlotsStackDownwardsAndFreeOnlyWhenAllHaveClosed) {
    const struct {
        double at;            // seconds since the start
        const char* show;     // a toast shown now, or nothing
        QList<double> openSlots;  // the open toasts' slot offsets afterwards
        double nextOffset;
    } steps[] = {
        {0.0, "one", {0}, 52},
        {0.5, "two", {0, 52}, 104},
        {1.5, "three", {0, 52, 104}, 156},
        {2.29, nullptr, {0, 52, 104}, 156},  // the first is fading out
        {2.3, nullptr, {52, 104}, 156},      // and closed: its slot is not given back
        {2.4, "four", {52, 104, 156}, 208},
        {2.8, nullptr, {104, 156}, 208},
        {3.8, nullptr, {156}, 208},
        {4.7, nullptr, {}, 0},  // "four" has faded out: 2.4 + 2 + 0.3
    };
    double now = 0;
    for (const auto& s : steps) {
        env().advance(s.at - now);
        now = s.at;
        if (s.show) toasts().show(s.show, QStringLiteral("bolt"), 260, 2);
        EXPECT_EQ(offsets(), s.openSlots) << "at " << s.at;
        EXPECT_EQ(toasts().currentYOffset(), s.nextOffset) << "at " << s.at;
    }
    // After the last toast has closed the next one takes the first slot again.
    toasts().show("five", std::nullopt, 260, 2);
    EXPECT_EQ(toasts().toastWindows().first().frame, QRectF(1512 - 260 - 16, 49, 260, 44));
}

TEST_F(ToastManagerTest, GeometryFollowsTheMainScreenAndTheFittedHeight) {
    const struct {
        QString message;
        double width;
        QRectF frame;
    } cases[] = {
        {"plain", 260, {1236, 49, 260, 44}},
        // Wider than the visible width less 40: reduced to it.
        {"wide", 5000, {24, 101, 1472, 44}},
        // Two lines: 62 high, reaching down from the top of its slot.
        {"two\nlines", 400, {1096, 153, 400, 62}},
        // The next slot starts below it.
        {"after", 260, {1236, 153 + 62 + 8, 260, 44}},
    };
    for (const auto& c : cases) {
        toasts().show(c.message, std::nullopt, c.width, 2);
        EXPECT_EQ(toasts().toastWindows().last().frame, c.frame) << c.message.toStdString();
    }
}

// Many failures at once: none covers another, none reaches past the visible frame (33 to
// 982), and those without room wait for the stack to close, then appear in order.
TEST_F(ToastManagerTest, ToastsNeverOverlapOrLeaveTheScreenAndWaitForRoom) {
    QStringList asked;
    for (int i = 0; i < 20; ++i) {
        asked << (i % 3 == 0 ? QStringLiteral("failure %1\nsecond line").arg(i) : QStringLiteral("failure %1").arg(i));
        toasts().show(asked.last(), QStringLiteral("exclamationmark.triangle.fill"), 260, 2);
    }
    QStringList shown;
    for (int round = 0; round < 3 && shown.size() < asked.size(); ++round) {
        const QList<ToastManager::Toast> open = toasts().toastWindows();
        ASSERT_FALSE(open.isEmpty());
        for (qsizetype i = 0; i < open.size(); ++i) {
            const QRectF f = open[i].frame;
            EXPECT_GE(f.top(), 33 + 16) << f.top();
            EXPECT_LE(f.bottom(), 982);
            if (i > 0) {
                EXPECT_GE(f.top(), open[i - 1].frame.bottom() + 8);
            }
            shown << open[i].message;
        }
        EXPECT_EQ(toasts().waitingMessages(), asked.mid(shown.size()));
        env().advance(2.3);
    }
    EXPECT_EQ(shown, asked);
    EXPECT_TRUE(toasts().toastWindows().isEmpty());
}

// A failure stays until the user has been at the keyboard or mouse since it appeared; one
// who comes back later gets its whole duration to read it. Input is checked every second.
TEST_F(ToastManagerTest, AFailureStaysUntilTheUserHasSeenIt) {
    const struct {
        const char* name;
        ToastManager::Hold hold;
        double inputAt;   // seconds after the toast appeared; < 0: none
        double fadesAt;
    } cases[] = {
        {"timed, nobody there", ToastManager::Hold::timed, -1, 2},
        {"failure, user busy", ToastManager::Hold::untilSeen, 1.5, 2},
        {"failure, user away", ToastManager::Hold::untilSeen, -1, -1},
        {"failure, user back", ToastManager::Hold::untilSeen, 10.3, 11 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop().input.setSecondsSinceLastInput(600);
        presenter.calls.clear();
        toasts().show(c.name, std::nullopt, 260, 2, c.hold);
        double now = 0;
        double fadedAt = -1;
        for (; now < 60 && fadedAt < 0; now = std::round((now + 0.1) * 10) / 10) {
            if (c.inputAt >= 0 && std::abs(now - c.inputAt) < 0.05) desktop().input.markInput();
            if (presenter.calls.last().startsWith("fadeOut")) fadedAt = now;
            env().advance(0.1);
        }
        EXPECT_NEAR(fadedAt, c.fadesAt, 0.05);
        // Whatever is left closes once seen, so the next case starts on an empty stack.
        desktop().input.markInput();
        env().advance(5);
        EXPECT_TRUE(toasts().toastWindows().isEmpty());
    }
}

TEST_F(ToastManagerTest, TimingOnTheSchedulerFromShowToTheEndOfTheFade) {
    toasts().show("Keep holding", QStringLiteral("hand.draw"), 400, 4.5);
    EXPECT_EQ(presenter.calls, QStringList{"present 1 Keep holding 1096,49 400x44 fade 0.2"});
    env().advance(4.49);
    EXPECT_EQ(presenter.calls.size(), 1);
    env().advance(0.01);
    EXPECT_EQ(presenter.calls.last(), "fadeOut 1 0.3");
    EXPECT_EQ(toasts().toastWindows().first().phase, ToastManager::Toast::Phase::fadingOut);
    env().advance(0.29);
    EXPECT_EQ(toasts().toastWindows().size(), 1);
    env().advance(0.01);
    EXPECT_EQ(presenter.calls.last(), "close 1");
    EXPECT_TRUE(toasts().toastWindows().isEmpty());
}

TEST_F(ToastManagerTest, PostedToastsWaitForTheQueueAndNoMainScreenShowsNothing) {
    toasts().post("later", std::nullopt, 260, 2);
    EXPECT_TRUE(toasts().toastWindows().isEmpty());
    env().runPending();
    EXPECT_EQ(toasts().toastWindows().size(), 1);
    env().advance(2.3);

    desktop().screens.setScreens({});
    toasts().show("nowhere", std::nullopt, 260, 2);
    EXPECT_TRUE(toasts().toastWindows().isEmpty());
    EXPECT_EQ(toasts().currentYOffset(), 0);
    EXPECT_EQ(presenter.calls.size(), 3);  // the posted toast only
}

}  // namespace
