/*
 * Tests the shortcut recorder from the click that starts it to the moment the hotkeys are live
 * again. A fixture logs suspend, validate, set and resume in one list, so the tests can check
 * their order and not just their results. An accepted chord is validated and stored before the
 * hotkeys resume; a refused one leaves an error, and every way of ending a recording tested here
 * resumes them too. Only one recorder records at a time, tracked in a shared recording state.
 * Focus, key naming, the trailing button and accessibility are covered as well.
 */
#include "views/settingskit/ShortcutRecorder.h"

#include "app/HotkeyCoordinator.h"
#include "platform/KeyFormatter.h"
#include "services/core/HotkeySuspension.h"
#include "support/AccessibilityWalk.h"
#include "support/TestEnvironment.h"
#include "views/settingskit/SettingsKeyRow.h"
#include "views/common/AccessibleControls.h"
#include "views/settingskit/ShortcutRecordingState.h"
#include "views/settingskit/ShortcutSettingRow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace wendlow;

namespace WENDLOW_UNIT {

// Key code first, then the modifier mask: 45 is N, and 0x1800 is Ctrl (0x1000) plus Alt (0x800).
constexpr KeyboardShortcut kControlOptionN{45, 0x1800};
constexpr KeyboardShortcut kCommandZero{29, 0x100};

// A page around recorders that keeps the chord and writes down, in order, what reaches the
// hotkeys and the page.
class ShortcutRecorderTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        // The receiver writes into the same list as the setup callbacks below, which makes the
        // order between hotkeys and page visible.
        HotkeySuspension::setRecordingReceiver([this](bool recording) {
            trace.append(recording ? "suspend" : "resume");
        });
        window.resize(400, 200);
    }
    void TearDown() override {
        // Removed before the fixture dies, because the receiver captures it.
        HotkeySuspension::setRecordingReceiver({});
        WendlowTest::TearDown();
    }

    // Builds a shown recorder in the window. Callbacks a test leaves out are filled with ones that
    // log their call: validate answers with the current refusal, and onSet keeps the chord in
    // stored. A test that passes its own callback gets no log entry for it.
    ShortcutRecorder* recorder(ShortcutRecorderSetup setup = {}) {
        if (!setup.validate)
            setup.validate = [this](const KeyboardShortcut& c) -> std::optional<QString> {
                trace.append("validate");
                return refusal;
            };
        if (!setup.onSet)
            setup.onSet = [this](const KeyboardShortcut& c) {
                trace.append("set");
                stored = c;
            };
        auto* r = new ShortcutRecorder(std::move(setup), &window);
        // The new recorder already counts as a child, so in an empty window the first one sits at
        // 60 and the second at 120.
        r->move(0, 60 * int(window.children().size()));
        r->show();
        return r;
    }

    static void click(ShortcutRecorder* r) { QTest::mouseClick(r->chordField(), Qt::LeftButton); }
    // Feeds a key code straight into the capture view, which exists only during a recording.
    // ASSERT_TRUE leaves just this helper, so the test itself goes on after a failure here.
    static void type(ShortcutRecorder* r, quint16 keyCode, quint64 flags) {
        ASSERT_TRUE(r->captureView());
        EXPECT_TRUE(r->captureView()->handleKey({keyCode, flags, {}, {}}));
    }
    int count(const QString& what) const { return int(trace.count(what)); }

    QWidget window;
    QStringList trace;
    // Answer of the default validate: empty accepts the chord, a text refuses it with that reason.
    std::optional<QString> refusal;
    std::optional<KeyboardShortcut> stored;
};

using namespace platform::KeyFlag;

TEST_F(ShortcutRecorderTest, AnAcceptedChordIsCheckedAndStoredWhileTheHotkeysArePaused) {
    ShortcutRecorder* r = recorder({.shortcut = kCommandZero, .placeholder = "Record"});
    window.show();
    EXPECT_EQ(r->fieldText(), "⌘0");
    click(r);
    EXPECT_TRUE(r->isRecording());
    EXPECT_EQ(r->fieldText(), "Press shortcut…");
    EXPECT_EQ(r->trailing(), ShortcutRecorder::Trailing::Cancel);
    // The click alone pauses the hotkeys; focus follows on the next pending turn.
    EXPECT_EQ(trace, QStringList{"suspend"});
    env().runPending();
    EXPECT_EQ(window.focusWidget(), r->captureView()) << "the capture view takes the keyboard";

    type(r, 45, Control | Option);
    EXPECT_TRUE(r->isRecording()) << "the hand-over waits for a later turn";
    env().runPending();
    // Both callbacks run between the pause and the resumption, so the new chord cannot fire while
    // it is still being stored.
    EXPECT_EQ(trace, (QStringList{"suspend", "validate", "set", "resume"}));
    EXPECT_EQ(stored, kControlOptionN);
    EXPECT_FALSE(r->isRecording());
    EXPECT_EQ(r->captureView(), nullptr);
    EXPECT_FALSE(r->error());
    // onSet only wrote the chord into the fixture; it is handed back here, as the owner of the
    // setting would do.
    r->setShortcut(stored);
    EXPECT_EQ(r->fieldText(), "⌃⌥N");
}

TEST_F(ShortcutRecorderTest, ARefusedChordShowsWhyAndTheHotkeysResumeAnyway) {
    ShortcutRecorder* r = recorder({.shortcut = kCommandZero, .placeholder = "Record"});
    refusal = "Already used by the Quick Switcher.";
    click(r);
    type(r, 45, Control | Option);
    env().runPending();
    // No "set" after the refusal, yet the resumption still comes.
    EXPECT_EQ(trace, (QStringList{"suspend", "validate", "resume"}));
    EXPECT_FALSE(stored);
    EXPECT_FALSE(r->isRecording());
    EXPECT_EQ(r->fieldText(), "⌘0");
    EXPECT_EQ(r->error(), refusal);
    EXPECT_EQ(r->errorLabel()->text(), *refusal);
    // The label's width is capped, so a long reason cannot stretch the recorder.
    EXPECT_LE(r->errorLabel()->maximumWidth(), 240);

    // Cancelling keeps the error; the next click on the field clears it.
    click(r);
    EXPECT_FALSE(r->error());
}

// A global chord that is typing (no Ctrl, Alt or Super, with a key that types a character)
// would take that character from every app, and AltGr has no place in a stored chord: both
// are refused with the reason before the page sees them, on whichever layout is in use.
TEST_F(ShortcutRecorderTest, TypingAndAltGrChordsAreRefusedWithTheReason) {
    // Names keys in words, such as "Shift+A" instead of symbols, to match the expected reasons.
    // The environment keeps only a pointer, so this must live as long as the loop uses it.
    const platform::KeyFormatter words(platform::KeyFormatter::Style::words);
    env().platform().keyFormatter = &words;
    // Qt reports AltGr as the group switch modifier.
    const Qt::KeyboardModifiers altGr = Qt::GroupSwitchModifier;
    // Shift by itself is refused only with a key that types: Shift+A fails, while Shift+F5 and
    // Shift+Return are stored with mask 0x200. Adding Ctrl makes Ö acceptable, as 0x1000 + 0x200 =
    // 0x1200. AltGr is refused even together with Ctrl. The row for Shift+1 uses Key_Exclam, the
    // name Qt gives the shifted key, and the reason must still say 1.
    const struct {
        const char* name;
        const char* layout;  // "de": ö beside L
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::optional<KeyboardShortcut> stored;
        const char* reason;  // the refusal's start
    } cases[] = {
        {"Shift+A", "us", Qt::Key_A, Qt::ShiftModifier, std::nullopt, "Shift+A types text in other apps. Add Super, Ctrl or Alt to it."},
        {"Shift+1", "us", Qt::Key_Exclam, Qt::ShiftModifier, std::nullopt, "Shift+1 types text"},
        {"Shift+Space", "us", Qt::Key_Space, Qt::ShiftModifier, std::nullopt, "Shift+Space types text"},
        {"Shift+Ö", "de", Qt::Key_Odiaeresis, Qt::ShiftModifier, std::nullopt, "Shift+Ö types text"},
        {"Ctrl+AltGr+Q", "de", Qt::Key_Q, Qt::ControlModifier | altGr, std::nullopt,
         "Ctrl+AltGr+Q cannot be a shortcut: AltGr only picks characters. Use Super, Ctrl or Alt instead."},
        {"AltGr+E", "de", Qt::Key_E, altGr, std::nullopt, "AltGr+E cannot be a shortcut"},
        {"Shift+F5 types nothing", "us", Qt::Key_F5, Qt::ShiftModifier, KeyboardShortcut{96, 0x200}, ""},
        {"Shift+Return types nothing", "us", Qt::Key_Return, Qt::ShiftModifier, KeyboardShortcut{36, 0x200}, ""},
        {"Alt+A is no typing", "us", Qt::Key_A, Qt::AltModifier, KeyboardShortcut{0, 0x800}, ""},
        {"Ctrl+Shift+Ö", "de", Qt::Key_Odiaeresis, Qt::ControlModifier | Qt::ShiftModifier, KeyboardShortcut{41, 0x1200}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The German layout renames just the two key codes the cases need; the others keep their
        // default names.
        desktop().keyboard.setLayout(c.layout, QString(c.layout) == "de" ? QHash<quint16, QString>{{41, "ö"}, {6, "y"}}
                                                                          : QHash<quint16, QString>{});
        trace.clear();
        stored.reset();
        ShortcutRecorder* r = recorder({.placeholder = "Record"});
        window.show();
        click(r);
        env().runPending();
        ASSERT_TRUE(r->captureView());
        // Offscreen, a key press names its key by the Qt key on a US layout: the German ö is at
        // the US ; key, and AltGr+Q stands for the Q key whatever it types.
        const int key = c.key == Qt::Key_Odiaeresis ? Qt::Key_Semicolon : c.key;
        // Sent as a Qt event instead of through type(), so the translation from Qt key to key code
        // is tested too.
        QKeyEvent press(QEvent::KeyPress, key, c.modifiers, QString());
        QCoreApplication::sendEvent(r->captureView(), &press);
        env().runPending();
        EXPECT_FALSE(r->isRecording());
        EXPECT_EQ(stored, c.stored);
        // The typing and AltGr check comes first, so validate is logged exactly for the chords
        // that end up stored.
        EXPECT_EQ(trace.contains("validate"), c.stored.has_value()) << "a refused chord reaches no page check";
        EXPECT_EQ(trace.last(), "resume");
        const QString reason = r->error().value_or(QString());
        // Accepted chords must leave no error at all; refused ones are compared by the start of
        // the text only.
        EXPECT_TRUE(c.stored ? reason.isEmpty() : reason.startsWith(QString::fromUtf8(c.reason))) << reason.toStdString();
        // Removes the recorder, so that the next case starts in a window without one.
        delete r;
    }
}

// An open settings window names its chords in the layout in use: another layout renames
// them at once, and the field takes the width of its new name.
TEST_F(ShortcutRecorderTest, AnotherLayoutRenamesTheShownChord) {
    QWidget page;  // laid out as a settings row lays its recorder out
    auto* column = new QVBoxLayout(&page);
    // Key code 50 with Ctrl; the code stays the same below and only its name changes with the
    // layout.
    auto* r = new ShortcutRecorder({.shortcut = KeyboardShortcut{50, 0x1000}, .placeholder = "Record"});
    // Right alignment keeps the recorder at its own width, where the column would otherwise
    // stretch it across the page.
    column->addWidget(r, 0, Qt::AlignRight);
    page.resize(400, 100);
    page.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(r->fieldText(), "⌃`");
    const int before = r->chordField()->width();
    desktop().keyboard.setLayout("wide", {{50, "WWWWWWWW"}});
    // The field's new size reaches the page's layout through the recorder's, a turn later.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(r->fieldText(), "⌃WWWWWWWW");
    EXPECT_GT(r->chordField()->width(), before);
    // Growing is not enough: the field must match its new hint, so the long name is neither cut
    // nor padded.
    EXPECT_EQ(r->chordField()->width(), r->chordField()->sizeHint().width());
}

TEST_F(ShortcutRecorderTest, ClickingAgainAndCancelBothStopButOnlyCancelCallsBack) {
    int cancels = 0;
    ShortcutRecorder* r = recorder({.placeholder = "Record", .onCancel = [&] {
                                        trace.append("cancel");
                                        ++cancels;
                                    }});
    click(r);
    // The second click on the field stops the recording, and the trace shows no "cancel" for it.
    click(r);
    EXPECT_FALSE(r->isRecording());
    EXPECT_EQ(trace, (QStringList{"suspend", "resume"}));

    refusal = "No.";
    click(r);
    // Shift with this key is refused, which leaves an error for the next click to clear.
    type(r, 1, Shift);
    env().runPending();
    ASSERT_TRUE(r->error());
    click(r);
    EXPECT_FALSE(r->error()) << "starting with a click clears the error";
    // The recording has already started, so its "suspend" is wiped and only what the cancel button
    // does remains.
    trace.clear();
    QTest::mouseClick(r->trailingButton(), Qt::LeftButton);
    EXPECT_FALSE(r->isRecording());
    // The hotkeys are back before onCancel runs, so the callback already sees them live.
    EXPECT_EQ(trace, (QStringList{"resume", "cancel"}));
    EXPECT_EQ(cancels, 1);
}

TEST_F(ShortcutRecorderTest, ASecondRecorderTakesOverWithoutResumingInBetween) {
    ShortcutRecorder* first = recorder({.shortcut = kCommandZero, .placeholder = "Record"});
    ShortcutRecorder* second = recorder({.placeholder = "Record"});
    click(first);
    // Starting the second ends the first, but the pause carries over: a "resume" here would let
    // hotkeys fire in the middle of a recording.
    click(second);
    EXPECT_FALSE(first->isRecording());
    EXPECT_TRUE(second->isRecording());
    EXPECT_EQ(first->fieldText(), "⌘0");
    EXPECT_NE(first->trailing(), ShortcutRecorder::Trailing::Cancel);
    EXPECT_EQ(first->captureView(), nullptr);
    EXPECT_EQ(count("resume"), 0);

    // A stop of the first that comes late leaves the second recording.
    first->stopRecording();
    EXPECT_TRUE(second->isRecording());
    type(second, 18, Command | Shift);
    env().runPending();
    EXPECT_EQ(stored, (KeyboardShortcut{18, 0x300}));
    EXPECT_EQ(trace.last(), "resume");
    // Two recordings began, but they share one pause and therefore end with a single resumption.
    EXPECT_EQ(count("resume"), 1);
}

TEST_F(ShortcutRecorderTest, ARecorderThatGoesAwayWhileRecordingResumesTheHotkeys) {
    bool cancelled = false;
    const auto onCancel = [&] { cancelled = true; };
    // Must come first: a child shown inside a hidden window is not visible yet, and
    // startsRecording waits for the recorder to appear.
    window.show();
    // Hidden with its page, or destroyed with it.
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy);
        trace.clear();
        ShortcutRecorder* r = recorder({.placeholder = "Record", .startsRecording = true, .onCancel = onCancel});
        EXPECT_TRUE(r->isRecording()) << "starts when shown, without a click";
        if (destroy)
            delete r;
        else
            r->hide();
        EXPECT_EQ(trace, (QStringList{"suspend", "resume"}));
        // The shared state must forget the recorder, or it would keep naming one that is hidden or
        // gone.
        EXPECT_TRUE(ShortcutRecordingState::shared().activeID().isNull());
    }
    // Going away is no cancel, so the callback stays silent in both rounds.
    EXPECT_FALSE(cancelled);

    // A chord typed just before the recorder went away reaches nobody; the hotkeys resume.
    trace.clear();
    ShortcutRecorder* r = recorder({.placeholder = "Record"});
    click(r);
    // The chord is taken but not yet delivered; the recorder is deleted before the pending turn
    // that would hand it over.
    type(r, 45, Control | Option);
    delete r;
    env().runPending();
    // One suspend is followed by two resumes, so a receiver has to cope with a resume when nothing
    // is paused.
    EXPECT_EQ(trace, (QStringList{"suspend", "resume", "resume"}));
    EXPECT_FALSE(stored);
}

TEST_F(ShortcutRecorderTest, ManyUpdatesPauseOnceAndEachAsksForTheFocus) {
    // A real coordinator listens here, and the test reads its log lines instead of the fixture's
    // trace.
    app::HotkeyCoordinator delegate(env().platform());
    delegate.listenToRecorders();
    ShortcutRecorder* r = recorder({.placeholder = "Record"});
    ShortcutRecorder* other = recorder({.placeholder = "Other"});
    window.show();
    click(r);
    for (int i = 0; i < 20; ++i) {
        r->refresh();
        // Something else takes the keyboard; the next update brings it back.
        other->chordField()->setFocusPolicy(Qt::StrongFocus);
        // Takes the focus away on every round, so each pass proves that the update before it asked
        // for the focus again.
        other->chordField()->setFocus();
        env().runPending();
        // Asks the window for its focus child, which works without the window being active.
        ASSERT_EQ(window.focusWidget(), r->captureView()) << i;
    }
    EXPECT_TRUE(r->captureView()->hasDisabledHotkeys());
    EXPECT_EQ(env().logLines().count("Hotkeys suspended (recording shortcut)"), 1);
    // Key code 53 is Escape; with Shift it is a chord to record, not a cancel.
    type(r, 53, Shift);
    env().runPending();
    EXPECT_EQ(stored, (KeyboardShortcut{53, 0x200}));
    EXPECT_EQ(env().logLines().filter("Hotkeys"),
              (QStringList{"Hotkeys suspended (recording shortcut)", "Hotkeys resumed"}));
}

TEST_F(ShortcutRecorderTest, TheTrailingControlIsTheFirstThatApplies) {
    const auto noop = [] {};
    // The rules in order: clear needs a chord, clearable and onClear; remove is offered when clear
    // does not apply; otherwise there is nothing. With no chord set, the third case falls through
    // to remove although clear is configured.
    const struct {
        const char* name;
        ShortcutRecorderSetup setup;
        ShortcutRecorder::Trailing expected;
    } cases[] = {
        {"chord, clearable, clear", {.shortcut = kCommandZero, .clearable = true, .onClear = noop},
         ShortcutRecorder::Trailing::Clear},
        {"clear wins over remove", {.shortcut = kCommandZero, .clearable = true, .onClear = noop, .onRemove = noop},
         ShortcutRecorder::Trailing::Clear},
        {"no chord to clear", {.clearable = true, .onClear = noop, .onRemove = noop}, ShortcutRecorder::Trailing::Remove},
        {"not clearable", {.shortcut = kCommandZero, .clearable = false, .onClear = noop},
         ShortcutRecorder::Trailing::None},
        {"nothing", {.shortcut = kCommandZero}, ShortcutRecorder::Trailing::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShortcutRecorder* r = recorder(c.setup);
        EXPECT_EQ(r->trailing(), c.expected);
        // The window is never shown, so isVisible() would be false for every button; isVisibleTo()
        // asks only about the recorder.
        EXPECT_EQ(r->trailingButton()->isVisibleTo(r), c.expected != ShortcutRecorder::Trailing::None);
        click(r);
        // While recording, cancel replaces whatever the button offered before.
        EXPECT_EQ(r->trailing(), ShortcutRecorder::Trailing::Cancel);
        // Stops the recording again, so the next case starts from rest.
        click(r);
    }

    // Clear drops the error and calls back; remove keeps the error.
    QStringList calls;
    refusal = "No.";
    ShortcutRecorder* r = recorder({.shortcut = kCommandZero, .clearable = true,
                                    .onClear = [&] { calls.append("clear"); }, .onRemove = [&] { calls.append("remove"); }});
    click(r);
    type(r, 1, Shift);
    env().runPending();
    // Called directly, because clear wins the trailing button while both callbacks are set.
    r->removeShortcut();
    EXPECT_TRUE(r->error());
    // The button is clear again, since the recording has ended and the chord is still there.
    QTest::mouseClick(r->trailingButton(), Qt::LeftButton);
    EXPECT_FALSE(r->error());
    EXPECT_EQ(calls, (QStringList{"remove", "clear"}));
}

TEST_F(ShortcutRecorderTest, AShortcutRowRecordsAndAKeyRowNever) {
    bool cleared = false;
    ShortcutSettingRow row("Quick Switcher", SettingsRowOptions{QString("Opens the switcher"), std::nullopt, false, nullptr}, kCommandZero, "Record",
                           [](const KeyboardShortcut&) { return std::nullopt; }, [](const KeyboardShortcut&) {},
                           [&] { cleared = true; });
    EXPECT_EQ(row.recorder()->trailing(), ShortcutRecorder::Trailing::Clear);
    QTest::mouseClick(row.recorder()->trailingButton(), Qt::LeftButton);
    EXPECT_TRUE(cleared);
    // Without a clear callback the same row has no trailing button, even though a chord is set.
    ShortcutSettingRow withoutClear("Toggle", {}, kCommandZero, "Record",
                                    [](const KeyboardShortcut&) { return std::nullopt; }, [](const KeyboardShortcut&) {});
    EXPECT_EQ(withoutClear.recorder()->trailing(), ShortcutRecorder::Trailing::None);

    SettingsKeyRow keys("⌘W", "Close the note");
    keys.show();
    // A key row only displays its chord: clicking it must not register an active recorder or pause
    // anything.
    QTest::mouseClick(keys.control(), Qt::LeftButton);
    EXPECT_TRUE(ShortcutRecordingState::shared().activeID().isNull());
    EXPECT_TRUE(trace.isEmpty());
}

TEST_F(ShortcutRecorderTest, TheKeyboardEndsARecordingByEscapeOrByLeavingAndTheHotkeysResume) {
    // Ways to leave a recording. Escape alone counts as a cancel and calls onCancel; the others
    // merely move the focus away, and that is enough to stop.
    enum class Way { Escape, Tab, ShiftTab, Click, OtherWindow };
    const struct {
        const char* name;
        Way way;
        bool cancelled;
        const char* focusAfter;  // "field", "clear", "before" or "" (elsewhere)
    } cases[] = {
        {"Escape cancels and keeps the keyboard on the field", Way::Escape, true, "field"},
        {"Tab stops and goes on to clear", Way::Tab, false, "clear"},
        {"Shift+Tab stops and goes back", Way::ShiftTab, false, "before"},
        {"a click elsewhere stops", Way::Click, false, "before"},
        {"another window taking the keyboard stops", Way::OtherWindow, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget page;
        auto* before = new QLineEdit(&page);
        int cancels = 0;
        auto* r = new ShortcutRecorder({.shortcut = kCommandZero, .placeholder = "Record", .clearable = true,
                                        .validate = [](const KeyboardShortcut&) { return std::nullopt; },
                                        .onSet = [](const KeyboardShortcut&) {}, .onClear = [] {},
                                        .onCancel = [&] { ++cancels; }},
                                       &page);
        r->move(0, 40);
        // QApplication::focusWidget() is null unless a window is active, so the page has to be
        // activated before any focus check.
        ASSERT_TRUE(test::activate(&page));
        click(r);
        env().runPending();
        ASSERT_EQ(QApplication::focusWidget(), r->captureView());
        // Drops the "suspend" of the click, so what follows holds only the end of the recording.
        trace.clear();

        // Declared outside the switch so that it lives until the checks are done; destroyed
        // earlier, it could hand the focus back.
        QWidget other;
        switch (c.way) {
        case Way::Escape:
            QTest::keyClick(r->captureView(), Qt::Key_Escape);
            break;
        case Way::Tab:
            QTest::keyClick(r->captureView(), Qt::Key_Tab);
            break;
        case Way::ShiftTab:
            // Qt reports Shift+Tab as Key_Backtab, which leaves the field. Key_Tab with Shift is a
            // chord instead, as the capture view's tests show.
            QTest::keyClick(r->captureView(), Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        case Way::Click:
            before->setFocus(Qt::MouseFocusReason);
            break;
        case Way::OtherWindow:
            ASSERT_TRUE(test::activate(&other));
            break;
        }
        EXPECT_FALSE(r->isRecording());
        EXPECT_EQ(r->captureView(), nullptr);
        EXPECT_EQ(trace, QStringList{"resume"}) << "the hotkeys are back at once";
        EXPECT_EQ(cancels, c.cancelled ? 1 : 0);
        const QString focusAfter = c.focusAfter;
        // Null for the other window: the focus is then outside the page and is not compared.
        QWidget* expected = focusAfter == "field"    ? r->chordField()
                            : focusAfter == "clear"  ? static_cast<QWidget*>(r->trailingButton())
                            : focusAfter == "before" ? static_cast<QWidget*>(before)
                                                     : nullptr;
        if (expected) {
            EXPECT_EQ(QApplication::focusWidget(), expected);
        }
        // Runs updates still queued from the recording; one that asked for the focus now would
        // undo the user's move.
        env().runPending();
        EXPECT_FALSE(r->isRecording()) << "no late update takes the keyboard back";
        EXPECT_EQ(trace, QStringList{"resume"});
    }
}

TEST_F(ShortcutRecorderTest, TabReachesTheFieldAndClearWhichShowTheirFocusAndAreNamed) {
    installAccessibleControls();
    QWidget page;
    auto* before = new QLineEdit(&page);
    before->setAccessibleName("Name");
    bool cleared = false;
    auto* r = new ShortcutRecorder({.shortcut = kCommandZero, .placeholder = "Record", .clearable = true,
                                    .onClear = [&] { cleared = true; }},
                                   &page);
    r->setAccessibleName("Quick Switcher");
    r->move(0, 40);
    ASSERT_TRUE(test::activate(&page));
    before->setFocus();
    // The chain starts after the focused line edit, goes through the field and its clear button,
    // and wraps round to the edit.
    EXPECT_EQ(test::focusChain(&page), (QList<QWidget*>{r->chordField(), r->trailingButton(), before}));
    // An empty result means that no control on the page lacks a name.
    EXPECT_EQ(test::muteControls(&page), "");
    const QList<test::AccessibleNode> tree = test::accessibleTree(&page);
    // The field's name joins the recorder's accessible name and the shown chord, so a screen
    // reader gets both.
    EXPECT_TRUE(test::findNode(tree, QAccessible::Button, "Quick Switcher, ⌘0"));
    EXPECT_TRUE(test::findNode(tree, QAccessible::Button, "Clear shortcut"));

    EXPECT_EQ(test::actionlessControls(&page), "");
    for (QWidget* control : {static_cast<QWidget*>(r->chordField()), static_cast<QWidget*>(r->trailingButton())})
        EXPECT_TRUE(test::showsKeyboardFocus(control)) << control->metaObject()->className();
    r->trailingButton()->setFocus(Qt::TabFocusReason);
    // Return must press the focused button too, so clearing works without a mouse.
    QTest::keyClick(r->trailingButton(), Qt::Key_Return);
    EXPECT_TRUE(cleared);
}

}  // namespace
