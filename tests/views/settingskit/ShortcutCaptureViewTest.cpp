/*
 * Tests the view that listens for a shortcut while a recorder is recording. The view learns
 * through three callbacks whether recording is on, stops it and delivers the chord, and it pauses
 * the global hotkeys meanwhile. A chord is accepted at once by handleKey() but delivered on a
 * later turn, so tests run the pending work before they look at the result. Pauses and resumptions
 * are counted through a receiver on the shared hotkey suspension.
 */
#include "views/settingskit/ShortcutCaptureView.h"

#include "services/core/HotkeySuspension.h"
#include "support/TestEnvironment.h"

#include <QLineEdit>
#include <QTest>

using namespace wendlow;

namespace WENDLOW_UNIT {

class ShortcutCaptureViewTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        HotkeySuspension::setRecordingReceiver([this](bool r) { (r ? suspensions : resumptions)++; });
    }
    void TearDown() override {
        // The receiver captures the fixture, so it is taken out before the fixture goes away.
        HotkeySuspension::setRecordingReceiver({});
        WendlowTest::TearDown();
    }

    // Recorder callbacks in order: read the recording flag, write it, take the chord. They work on
    // the fixture's fields, so a test can stop or restart recording by setting the flag.
    ShortcutCaptureView::Recorder side() {
        return {[this] { return recording; }, [this](bool r) { recording = r; },
                [this](const KeyboardShortcut& c) { captured.append(c); }};
    }

    bool recording = true;
    QList<KeyboardShortcut> captured;
    int suspensions = 0;
    int resumptions = 0;
};

// Keys typed into the focused capture view: the first with ⇧, ⌃, ⌥ or ⌘ becomes the chord
// (Ctrl is ⌃, Alt is ⌥, Super is ⌘); anything else travels on to the page.
TEST_F(ShortcutCaptureViewTest, TheFirstKeyWithAModifierBecomesTheChord) {
    // The second number of a chord adds up its modifiers: 0x100 Super, 0x200 Shift, 0x800 Alt,
    // 0x1000 Ctrl. Ctrl-Alt gives 0x1800, and the four together give 0x1B00; 0x1e000000 is the
    // same four as Qt flags. A modifier key pressed by itself is no chord, even though its own
    // flag is set.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::optional<KeyboardShortcut> chord;
    } cases[] = {
        {"Ctrl-Alt-N", Qt::Key_N, Qt::ControlModifier | Qt::AltModifier, KeyboardShortcut{45, 0x1800}},
        {"Super-Shift-1", Qt::Key_1, Qt::MetaModifier | Qt::ShiftModifier, KeyboardShortcut{18, 0x300}},
        {"Shift-Escape", Qt::Key_Escape, Qt::ShiftModifier, KeyboardShortcut{53, 0x200}},
        {"Shift-Tab stays a chord", Qt::Key_Tab, Qt::ShiftModifier, KeyboardShortcut{48, 0x200}},
        {"Ctrl-Super-Alt-Shift-F5", Qt::Key_F5, Qt::KeyboardModifiers(0x1e000000), KeyboardShortcut{96, 0x1B00}},
        {"Super-Left", Qt::Key_Left, Qt::MetaModifier, KeyboardShortcut{123, 0x100}},
        {"a letter alone", Qt::Key_A, Qt::NoModifier, std::nullopt},
        {"a digit alone", Qt::Key_5, Qt::NoModifier, std::nullopt},
        {"Escape alone", Qt::Key_Escape, Qt::NoModifier, std::nullopt},
        {"Super alone", Qt::Key_Meta, Qt::MetaModifier, std::nullopt},
        {"Ctrl alone", Qt::Key_Control, Qt::ControlModifier, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget page;
        auto* field = new QLineEdit(&page);  // what the page does with keys the view passes on
        auto* view = new ShortcutCaptureView(side(), &page);
        page.show();
        view->setFocus();
        recording = true;
        captured.clear();
        QTest::keyClick(view, c.key, c.modifiers);
        // Delivers the chord, which the view holds back until after the key event.
        env().runPending();
        if (c.chord) {
            EXPECT_EQ(captured, QList<KeyboardShortcut>{*c.chord});
            EXPECT_FALSE(recording) << "the recorder is stopped before it gets the chord";
            EXPECT_TRUE(field->text().isEmpty());
        } else {
            EXPECT_TRUE(captured.isEmpty());
            EXPECT_TRUE(recording);
        }
    }

    // Caps lock, the keypad and fn marks are neither a modifier nor part of the mask.
    using namespace platform::KeyFlag;
    // The last case above captured nothing, so recording is still true and this view listens.
    ShortcutCaptureView view(side());
    // handleKey() returns whether it took the key; false lets the key travel on.
    EXPECT_FALSE(view.handleKey({0, CapsLock | NumericPad | Function, {}, {}}));
    EXPECT_TRUE(view.handleKey({0, Command | CapsLock | Function, {}, {}}));
    env().runPending();
    // Only Command survives in the mask, as 0x100; the lock and fn marks are dropped.
    EXPECT_EQ(captured.last(), (KeyboardShortcut{0, 0x100}));
}

TEST_F(ShortcutCaptureViewTest, PausesOnceAndResumesOnlyAfterTheHandOver) {
    QWidget page;
    auto* view = new ShortcutCaptureView(side(), &page);
    page.show();
    // Each refresh finds recording still on; none of the five may pause the hotkeys a second time.
    for (int i = 0; i < 5; ++i) view->refresh(side());
    EXPECT_EQ(suspensions, 1);
    EXPECT_TRUE(view->hasDisabledHotkeys());

    // Resumed after the chord reached the recorder, never by the view going away.
    ShortcutCaptureView::Recorder r = side();
    r.onCapture = [this](const KeyboardShortcut& c) {
        // Runs inside the hand-over and proves that the hotkeys are still paused while the
        // recorder handles the chord.
        EXPECT_EQ(resumptions, 0);
        captured.append(c);
    };
    // A refresh also replaces the callbacks, so the chord below reaches this recorder and not the
    // one given at construction.
    view->refresh(r);
    EXPECT_TRUE(view->handleKey({45, platform::KeyFlag::Control, {}, {}}));
    env().runPending();
    EXPECT_EQ(captured.size(), 1);
    EXPECT_EQ(resumptions, 1);
    view->refresh(side());  // an update that finds the recorder stopped
    EXPECT_FALSE(view->hasDisabledHotkeys());
    // The pause has already been ended, so destroying the view must not resume a second time.
    delete view;
    EXPECT_EQ(resumptions, 1);
    EXPECT_EQ(suspensions, 1);

    // Not recording: nothing is paused.
    recording = false;
    ShortcutCaptureView idle(side());
    idle.refresh(side());
    EXPECT_EQ(suspensions, 1);
}

}  // namespace
