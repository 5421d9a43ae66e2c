/*
 * Drives real key chords through xdotool into this X session and checks who receives them, the
 * app's global hotkey or a focused shortcut recorder. The fixture makes the test desktop's
 * platform current and collects printed log lines, and the hotkey's firings are counted from those
 * lines. One test runs a hotkey coordinator and a recorder against the same settings store, so a
 * chord passes from hotkey to recorder and back. The other needs no coordinator and checks which
 * chords the recorder itself refuses on a German layout. Keys go to whatever has the focus, so
 * each recording waits for the capture view's focus before a chord is pressed.
 */
#include "X11GuiTest.h"

#include "app/HotkeyCoordinator.h"
#include "services/core/Log.h"
#include "services/core/Shared.h"
#include "services/settings/SettingsManager.h"
#include "views/settingskit/ShortcutRecorder.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

namespace wendlow::test {
namespace WENDLOW_UNIT {

// The app's hotkeys on this X session, with the settings store and the delegate's suspension.
class X11ShortcutRecorderTest : public X11GuiTest {
protected:
    void SetUp() override {
        X11GuiTest::SetUp();
        if (IsSkipped()) return;
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
        platform::Platform::setCurrent(&desktop_->platform());
        setPrintTap([this](const QString& line) { printed << line; });
    }
    // Runs after a skipped set-up too, so each step has to cope with nothing having been set. The
    // tap goes first because it captures this fixture, and the coordinator goes before the
    // platform it was built on.
    void TearDown() override {
        setPrintTap({});
        hotkeys_.reset();
        SharedRegistry::resetAll();
        platform::Platform::setCurrent(nullptr);
        X11GuiTest::TearDown();
    }

    // Counts only lines equal to this whole text, so rewording the log message leaves the count at
    // 0.
    int toggles() const { return int(printed.count("[Hotkey] Toggle last two spaces hotkey detected")); }
    void press(const QString& chord) { ASSERT_EQ(tool("xdotool", {"key", chord}), 0); }

    std::unique_ptr<app::HotkeyCoordinator> hotkeys_;
    QStringList printed;
};

TEST_F(X11ShortcutRecorderTest, AGlobalChordPressedWhileRecordingIsCapturedAndWorksAgainOnceStored) {
    SettingsManager& settings = SettingsManager::shared();
    const KeyboardShortcut controlGrave{50, 0x1000};
    // The first press below comes before anything is stored, so the default has to be this chord
    // already.
    ASSERT_EQ(settings.toggleShortcut(), controlGrave);
    hotkeys_ = std::make_unique<app::HotkeyCoordinator>(desktop_->platform());
    hotkeys_->setupGlobalHotkey();
    hotkeys_->listenToRecorders();

    // Grabbed: the chord reaches the app's hotkey wherever the focus is.
    press("ctrl+grave");
    ASSERT_TRUE(waitUntil([&] { return toggles() == 1; }));

    QWidget window;
    window.setWindowTitle("Wendlow Settings");
    window.setGeometry(300, 200, 420, 160);
    std::optional<KeyboardShortcut> captured;
    // The window owns the recorder and deletes it.
    auto* recorder = new ShortcutRecorder({.shortcut = controlGrave,
                                           .placeholder = "Record",
                                           .validate = [](const KeyboardShortcut&) { return std::nullopt; },
                                           .onSet =
                                               [&](const KeyboardShortcut& chord) {
                                                   captured = chord;
                                                   // Stores the same chord again, so the last step
                                                   // tests that the hotkey resumes, not that it
                                                   // changes.
                                                   settings.setToggleShortcut(chord);
                                               }},
                                          &window);
    recorder->move(40, 40);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.windowHandle()->isExposed(); }));
    ASSERT_EQ(tool("xdotool", {"windowactivate", "--sync", hex(idOf(window))}), 0);
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &window; }));

    QTest::mouseClick(recorder->chordField(), Qt::LeftButton);
    ASSERT_TRUE(recorder->isRecording());
    ASSERT_TRUE(waitUntil([&] { return recorder->captureView() && recorder->captureView()->hasFocus(); }));
    // If the grab still stood at the next press, the hotkey would take the chord: toggles would
    // reach 2 and nothing would be captured.
    settle();

    // Ungrabbed while recording: the chord reaches the focused recorder, not the hotkey.
    press("ctrl+grave");
    ASSERT_TRUE(waitUntil([&] { return captured.has_value(); }));
    EXPECT_EQ(*captured, controlGrave);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(toggles(), 1);

    // Stored and resumed: it is a global hotkey again, and the recorder no longer records.
    captured.reset();
    press("ctrl+grave");
    EXPECT_TRUE(waitUntil([&] { return toggles() == 2; }));
    EXPECT_FALSE(captured.has_value());
}

// Pressed on a German keyboard, a chord with AltGr is refused with the reason rather than
// stored without it, and Shift with a letter is refused as typing; a chord with Ctrl is kept.
TEST_F(X11ShortcutRecorderTest, AltGrAndTypingChordsAreRefusedAsPressed) {
    if (QStandardPaths::findExecutable("setxkbmap").isEmpty()) GTEST_SKIP() << "setxkbmap is not installed";
    ASSERT_EQ(tool("setxkbmap", {"de"}), 0);
    desktop_->keyboard().start();
    ASSERT_TRUE(waitUntil([&] { return desktop_->keyboard().currentLayoutCode() == "de"; }));
    QWidget window;
    window.setWindowTitle("Wendlow Settings");
    window.setGeometry(300, 200, 520, 160);
    std::optional<KeyboardShortcut> stored;
    // The validator objects to nothing, so every refusal below comes from the recorder's own
    // rules.
    auto* recorder = new ShortcutRecorder({.placeholder = "Record",
                                           .validate = [](const KeyboardShortcut&) { return std::nullopt; },
                                           .onSet = [&](const KeyboardShortcut& chord) { stored = chord; }},
                                          &window);
    recorder->move(40, 40);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.windowHandle()->isExposed(); }));
    ASSERT_EQ(tool("xdotool", {"windowactivate", "--sync", hex(idOf(window))}), 0);
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &window; }));
    // Refusals are compared as prefixes. A missing error counts as empty text, so the accepted
    // Ctrl+Ö row passes with its empty refusal and is judged by the stored chord.
    const struct {
        const char* chord;  // as xdotool names the keys
        std::optional<KeyboardShortcut> stored;
        const char* refusal;
    } cases[] = {
        {"ctrl+ISO_Level3_Shift+q", std::nullopt, "Ctrl+AltGr+Q cannot be a shortcut: AltGr only picks characters"},
        {"shift+a", std::nullopt, "Shift+A types text in other apps."},
        {"shift+odiaeresis", std::nullopt, "Shift+Ö types text in other apps."},
        {"ctrl+odiaeresis", KeyboardShortcut{41, 0x1000}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chord);
        stored.reset();
        QTest::mouseClick(recorder->chordField(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return recorder->captureView() && recorder->captureView()->hasFocus(); }));
        press(c.chord);
        // Recording ends on a refusal as well as on a stored chord, so this one wait serves every
        // row.
        ASSERT_TRUE(waitUntil([&] { return !recorder->isRecording(); }));
        EXPECT_EQ(stored, c.stored);
        EXPECT_TRUE(recorder->error().value_or("").startsWith(c.refusal)) << recorder->error().value_or("").toStdString();
    }
    // The layout belongs to the whole X session and would outlast this test.
    tool("setxkbmap", {"us"});
}

}  // namespace
}  // namespace wendlow::test
