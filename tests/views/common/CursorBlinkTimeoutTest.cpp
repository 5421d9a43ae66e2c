/*
 * Checks that the text cursor stops blinking after a time without input and blinks again on a key
 * or click. The tests send events to a watched view, move the test clock by hand and read the
 * application-wide cursor flash time, where 1000 means blinking and 0 a cursor that stays lit. As
 * that value is shared by the whole application, the fixture saves the desktop's own and puts it
 * back.
 */
#include "views/common/CursorBlinkTimeout.h"

#include "support/TestEnvironment.h"
#include "views/notes/NoteTextView.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>
#include <QTextEdit>

namespace wendlow::test {
namespace WENDLOW_UNIT {

class CursorBlinkTimeoutTest : public WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        desktopFlash = flash();
        hints()->setCursorFlashTime(1000);
    }
    void TearDown() override {
        WendlowTest::TearDown();
        hints()->setCursorFlashTime(desktopFlash);
    }
    int desktopFlash = 0;
    static QStyleHints* hints() { return QGuiApplication::styleHints(); }
    static int flash() { return hints()->cursorFlashTime(); }
    // Receivers cast an event by its type, so focus events must be real QFocusEvent objects; a
    // plain QEvent would be read as something it is not.
    static void send(QWidget* view, QEvent::Type type) {
        if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
            QFocusEvent e(type, Qt::ActiveWindowFocusReason);
            QCoreApplication::sendEvent(view, &e);
        } else {
            QEvent e(type);
            QCoreApplication::sendEvent(view, &e);
        }
    }
};

TEST_F(CursorBlinkTimeoutTest, BlinksWhileTypingAndRestsAfterTheTimeoutOrWhenTheViewIsLeft) {
    auto blink = std::make_unique<CursorBlinkTimeout>(env().platform());
    QTextEdit view;
    blink->watch(&view);
    send(&view, QEvent::FocusIn);
    EXPECT_EQ(flash(), 1000);

    // Each key starts the wait again; then the cursor stays lit.
    env().advance(CursorBlinkTimeout::timeout - 1);
    QTest::keyClick(&view, Qt::Key_A);
    // By now 2 * timeout - 2 has passed in all, but only timeout - 1 since the key, so the cursor
    // still blinks. The next 1.5 brings the wait to timeout + 0.5.
    env().advance(CursorBlinkTimeout::timeout - 1);
    EXPECT_EQ(flash(), 1000);
    env().advance(1.5);
    EXPECT_EQ(flash(), 0);
    EXPECT_FALSE(blink->isBlinking());
    EXPECT_EQ(env().clock().pendingCount(), 0u) << "nothing wakes the resting app";

    // A click brings the blink back; losing the keyboard or the window rests it at once.
    for (QEvent::Type leave : {QEvent::FocusOut, QEvent::WindowDeactivate}) {
        // Each round has to start from a blinking cursor, as the one before ended at rest.
        QTest::mouseClick(view.viewport(), Qt::LeftButton);
        EXPECT_EQ(flash(), 1000) << leave;
        send(&view, leave);
        EXPECT_EQ(flash(), 0) << leave;
        EXPECT_EQ(env().clock().pendingCount(), 0u) << leave;
    }

    // Gone, it gives the application its own blink back.
    blink.reset();
    EXPECT_EQ(flash(), 1000);
}

TEST_F(CursorBlinkTimeoutTest, ADesktopWithoutBlinkKeepsItOffAndNotesAreWatched) {
    hints()->setCursorFlashTime(0);
    {
        CursorBlinkTimeout blink(env().platform());
        QTextEdit view;
        blink.watch(&view);
        QTest::keyClick(&view, Qt::Key_A);
        EXPECT_EQ(flash(), 0);
    }
    // Destruction puts back the 0 found at the start, not a default blink.
    EXPECT_EQ(flash(), 0);

    hints()->setCursorFlashTime(1000);
    NoteTextView note;
    // The test never calls watch for the note, so the rest and the blink below show that the view
    // is watched without it.
    QTest::keyClick(&note, Qt::Key_A);
    env().advance(CursorBlinkTimeout::timeout + 0.5);
    EXPECT_EQ(flash(), 0);
    QTest::keyClick(&note, Qt::Key_B);
    EXPECT_EQ(flash(), 1000);
}

}  // namespace WENDLOW_UNIT
}  // namespace wendlow::test
