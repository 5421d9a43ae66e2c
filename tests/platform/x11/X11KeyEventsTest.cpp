/*
 * Types real key chords into a window and checks the key code, flags and characters reported for
 * each. Each test starts its own X session and a probe process in it, then waits for the probe's
 * "ready" line. From then on the probe writes one line per key event to its standard output, and
 * the tests turn that line back into a key event to compare. Keyboard state such as Caps Lock
 * carries over from chord to chord within a test, but not between tests.
 */
#include "TestXSession.h"

#include "platform/KeyEvents.h"
#include "support/Printers.h"
#include "TestPaths.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace wendlow::test {
namespace WENDLOW_UNIT {

using namespace platform::KeyFlag;

// Chords typed with xdotool into a focused window of Qt on xcb arrive as the expected key
// events. The window runs in its own process, since this suite's Qt runs offscreen.
class X11KeyEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestXSession::toolsInstalled() || QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "Xvfb, openbox or xdotool missing";
        QString error;
        session_ = TestXSession::start(&error);
        ASSERT_TRUE(session_) << error.toStdString();
        QProcessEnvironment env = session_->environment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        probe_.setProcessEnvironment(env);
        probe_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe_.start(WENDLOW_KEY_PROBE, {});
        ASSERT_TRUE(probe_.waitForStarted(10000));
        ASSERT_EQ(nextLine(), "ready");
    }

    // Runs after a skipped or failed SetUp too, hence the state check. Closing the probe's input
    // is its cue to quit; it is killed if still running 5 s later, and the last wait collects it.
    void TearDown() override {
        if (probe_.state() != QProcess::NotRunning) {
            probe_.closeWriteChannel();
            if (!probe_.waitForFinished(5000)) probe_.kill();
            probe_.waitForFinished(5000);
        }
    }

    // The probe's next line; empty after 10 s without one.
    QString nextLine() {
        QDeadlineTimer deadline(10000);
        while (!probe_.canReadLine() && !deadline.hasExpired())
            if (!probe_.waitForReadyRead(int(deadline.remainingTime()))) break;
        return QString::fromUtf8(probe_.readLine()).trimmed();
    }

    // Types the chord; the event of its last key (modifier presses of the chord are passed over).
    platform::KeyEventInfo type(const QString& chord) {
        // Not an ASSERT, which can't be used in a function that returns a value.
        EXPECT_EQ(session_->run("xdotool", {"key", chord}), 0) << chord.toStdString();
        QStringList parts;
        for (;;) {
            parts = nextLine().split(' ');
            // An empty line, from a timeout or an ended probe, splits into one part and gives a
            // default event.
            if (parts.size() < 2) return {};
            const uint code = parts[0].toUInt();
            // 57 is Caps Lock, which is returned as a key in its own right.
            const bool isModifier = code >= 54 && code <= 63 && code != 57;
            if (!isModifier) break;
        }
        platform::KeyEventInfo info;
        info.keyCode = quint16(parts[0].toUInt());
        info.flags = parts[1].toULongLong(nullptr, 16);
        // Trimming the line drops empty text fields at its end, so value() reads a missing one as
        // empty.
        info.characters = QString::fromUtf8(QByteArray::fromHex(parts.value(2).toLatin1()));
        info.charactersIgnoringModifiers = QString::fromUtf8(QByteArray::fromHex(parts.value(3).toLatin1()));
        return info;
    }

    std::unique_ptr<TestXSession> session_;
    QProcess probe_;
};

TEST_F(X11KeyEventsTest, ChordsArriveInStoredTerms) {
    struct Case {
        const char* chord;
        platform::KeyEventInfo expected;
    } cases[] = {
        {"a", {0, 0, "a", "a"}},
        {"shift+a", {0, Shift, "A", "a"}},
        {"super+shift+a", {0, Command | Shift, "A", "a"}},
        {"super+Return", {36, Command, "\r", ""}},
        {"ctrl+a", {0, Control, "\x01", "a"}},
        {"alt+Left", {123, Option | NumericPad | Function, "", ""}},
        {"super+alt+ctrl+shift+k", {40, Command | Option | Control | Shift, "\x0b", "k"}},
        {"KP_Add", {69, NumericPad, "+", "+"}},
        {"F5", {96, Function, "", ""}},
        {"shift+1", {18, Shift, "!", "1"}},
    };
    // For super+alt+ctrl+shift+k the modifier presses are passed over, and k arrives with all four
    // flags and the control character 0x0b, k being the 11th letter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chord);
        EXPECT_EQ(type(c.chord), c.expected);
    }
}

// The lock outlasts its key press: the next plain a comes as "A" with the CapsLock flag, until a
// second press turns it off.
TEST_F(X11KeyEventsTest, CapsLockComesFromTheKeyboardState) {
    EXPECT_EQ(type("Caps_Lock").keyCode, 57);
    EXPECT_EQ(type("a"), (platform::KeyEventInfo{0, CapsLock, "A", "a"}));
    EXPECT_EQ(type("Caps_Lock").keyCode, 57);
    EXPECT_EQ(type("a"), (platform::KeyEventInfo{0, 0, "a", "a"}));
}

}  // namespace
}  // namespace wendlow::test
