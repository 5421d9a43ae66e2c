/*
 * Checks the onboarding controls from plain functions up to live windows: key cap order, footer
 * colours, button looks, and the whole course of recording a shortcut. The recording tests go
 * through FieldOwner, which plays the page: it holds the recording flag, collects captured chords
 * and logs each time the global hotkeys are suspended or resumed. A recording is started, ended by
 * some route, and pending work is run where the outcome arrives later; the flag, the chords and
 * the log are then compared.
 */
#include "views/onboarding/OnboardingControls.h"

#include "services/core/AppColors.h"
#include "services/core/HotkeySuspension.h"
#include "support/AccessibilityWalk.h"
#include "support/TestEnvironment.h"
#include "views/common/AccessibleControls.h"
#include "views/onboarding/ShortcutField.h"
#include "views/settingskit/ShortcutCaptureView.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace wendlow;

namespace WENDLOW_UNIT {

class OnboardingControlsTest : public test::WendlowTest {};

TEST_F(OnboardingControlsTest, KeyCapPartsPutTheModifiersInFixedOrderBeforeTheKey) {
    EXPECT_TRUE(keyCapParts(std::nullopt).isEmpty());
    // Key code 40 is K; 29 is 0.
    EXPECT_EQ(keyCapParts(KeyboardShortcut{40, 0x100 | 0x200 | 0x800 | 0x1000}),
              (QStringList{"⌃", "⌥", "⇧", "⌘", "K"}));
    EXPECT_EQ(keyCapParts(KeyboardShortcut{40, 0x800 | 0x100}), (QStringList{"⌥", "⌘", "K"}));
    EXPECT_EQ(keyCapParts(KeyboardShortcut{29, 0}), (QStringList{"0"}));
}

TEST_F(OnboardingControlsTest, FooterSegmentsFollowTheProgress) {
    const DynamicColor a = AppColors::accent(), b = AppColors::border();
    EXPECT_TRUE(OBFooter::segmentColors(std::nullopt).isEmpty());
    EXPECT_EQ(OBFooter::segmentColors(0), (QList<DynamicColor>{b, b, b}));
    // Progress is the number of filled segments out of three, and values outside that range are
    // clamped: -2 looks like 0 and 5 looks like 3.
    EXPECT_EQ(OBFooter::segmentColors(-2), (QList<DynamicColor>{b, b, b}));
    EXPECT_EQ(OBFooter::segmentColors(2), (QList<DynamicColor>{a, a, b}));
    EXPECT_EQ(OBFooter::segmentColors(5), (QList<DynamicColor>{a, a, a}));
}

TEST_F(OnboardingControlsTest, ButtonsLookByKindAndState) {
    OBButton primary("Continue", OBButton::Kind::Primary);
    primary.setHovering(true);
    EXPECT_EQ(primary.brightening(), 0.06);
    // Hovering is still on here, so this shows that the disabled state wins over it.
    primary.setEnabled(false);
    EXPECT_EQ(primary.labelColor(), qColor(AppColors::textTertiary()));
    EXPECT_EQ(primary.brightening(), 0) << "a disabled button does not brighten";
    OBButton text("Back", OBButton::Kind::Text);
    EXPECT_EQ(text.labelColor(), qColor(AppColors::textSecondary()));
    text.setHovering(true);
    EXPECT_EQ(text.labelColor(), qColor(AppColors::textPrimary()));
    EXPECT_EQ(text.brightening(), 0) << "a text button shows hover only in its label";
}

// The keyboard's focus shows on every kind of button: the pixels that change when the
// button takes the focus by Tab stand out from what was there before. A ring in the accent
// on a button filled with the accent would not.
TEST_F(OnboardingControlsTest, KeyboardFocusShowsOnEveryKindOfButton) {
    for (OBButton::Kind kind : {OBButton::Kind::Primary, OBButton::Kind::PrimarySmall, OBButton::Kind::Secondary}) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* button = new OBButton("Continue", kind);
        auto* other = new OBButton("Back", OBButton::Kind::Text);
        layout->addWidget(button);
        layout->addWidget(other);
        ASSERT_TRUE(test::activate(&window));
        // Focus starts on the other button so that the first picture shows this one without it.
        // The Tab reason matters, as a control may draw its focus differently after a click.
        other->setFocus(Qt::TabFocusReason);
        // Both pictures get the same opaque format, so their pixels can be compared channel by
        // channel.
        const QImage before = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        button->setFocus(Qt::TabFocusReason);
        const QImage after = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(before.size(), after.size());
        // The largest change found in a single pixel, summed over red, green and blue, from 0 to
        // 765. A change of 40 in each channel gives 120, which is just too little to pass.
        int strongest = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x) {
                const QRgb a = before.pixel(x, y), b = after.pixel(x, y);
                strongest = std::max(strongest, std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                                                    std::abs(qBlue(a) - qBlue(b)));
            }
        EXPECT_GT(strongest, 120) << "kind " << int(kind) << ": the focus barely shows";
    }
}

// A field with its owner's flag, as a page holds it.
struct FieldOwner {
    // The field keeps no flag of its own here: it reads and writes this one through the two
    // RecordingFlag functions.
    bool recording = false;
    QList<KeyboardShortcut> captured;
    // Declared after recording and captured, so it is destroyed before them and its callbacks
    // still find both alive.
    std::unique_ptr<ShortcutField> field;
    // One entry for each call of the receiver: true when the hotkeys are suspended, false when
    // they resume.
    QList<bool> suspension;
    FieldOwner() {
        // The receiver is shared by the whole process, so the newest FieldOwner gets the calls and
        // an older one stops logging.
        HotkeySuspension::setRecordingReceiver([this](bool on) { suspension << on; });
        field = std::make_unique<ShortcutField>(
            QStringList{}, KeyCaps::Size::Small, "Not set",
            ShortcutField::RecordingFlag{[this] { return recording; }, [this](bool v) { recording = v; }},
            std::nullopt, [this](const KeyboardShortcut& c) { captured << c; });
    }
    // This body runs before the members are destroyed, and suspension goes before field. Dropping
    // the receiver first keeps a field that is destroyed while recording from appending to a list
    // that no longer exists.
    ~FieldOwner() { HotkeySuspension::setRecordingReceiver({}); }
    // Hands the key straight to the capture view, past Qt's event delivery. Callers start a
    // recording first. The result tells whether the key was consumed, which is also true for a
    // chord that is then refused.
    bool press(quint16 keyCode, quint64 flags) {
        platform::KeyEventInfo key;
        key.keyCode = keyCode;
        key.flags = flags;
        return field->captureView()->handleKey(key);
    }
};

TEST_F(OnboardingControlsTest, ShortcutFieldResumesTheHotkeysOnEveryWayOut) {
    FieldOwner owner;
    ShortcutField& field = *owner.field;
    EXPECT_EQ(field.buttonTitle(), "Set shortcut");

    // A capture: recording ends before the chord is handed over, then the hotkeys resume.
    field.startRecording();
    EXPECT_EQ(field.buttonTitle(), "Cancel");
    EXPECT_TRUE(owner.suspension == QList<bool>{true});
    EXPECT_FALSE(owner.press(53, 0)) << "Escape alone never cancels";
    EXPECT_FALSE(owner.press(0, 0)) << "a letter alone is no chord";
    EXPECT_TRUE(owner.recording);
    EXPECT_TRUE(owner.press(96, platform::KeyFlag::Shift)) << "Shift+F5 types nothing";
    env().runPending();
    EXPECT_FALSE(owner.recording);
    ASSERT_EQ(owner.captured.size(), 1);
    // The captured chord uses the stored mask, where Shift is 0x200, and not the flag bits of the
    // key event.
    EXPECT_EQ(owner.captured.first().modifiers, 0x200u);
    EXPECT_EQ(owner.suspension, (QList<bool>{true, false}));

    // Cancel.
    field.startRecording();
    field.cancelRecording();
    EXPECT_EQ(owner.suspension, (QList<bool>{true, false, true, false}));

    // The field going away while idle changes nothing; while recording it resumes them.
    field.endRecordingIfNeeded();
    // Still the four entries from before: ending a recording that is not running must not send a
    // second resume.
    EXPECT_EQ(owner.suspension.size(), 4);
    field.startRecording();
    field.endRecordingIfNeeded();
    EXPECT_EQ(owner.suspension, (QList<bool>{true, false, true, false, true, false}));
    field.startRecording();
    // Destroying the field is itself a way out of recording. The reference named field dangles
    // from here on, so the rest of the test uses other owners.
    owner.field.reset();
    EXPECT_EQ(owner.suspension.last(), false);

    // With a shortcut shown the button offers a change, and a conflict shows under it.
    FieldOwner other;
    // Having parts to show is what turns the button's title from "Set shortcut" into "Change
    // shortcut".
    other.field->setParts({"⌘", "K"});
    other.field->setConflict(QString("Already used by Toggle Last Two Spaces"));
    EXPECT_EQ(other.field->buttonTitle(), "Change shortcut");
    EXPECT_EQ(other.field->conflictText(), "Already used by Toggle Last Two Spaces");

    // Plain typing and AltGr are refused with the reason, and the hotkeys resume all the same.
    for (const quint64 flags : {platform::KeyFlag::Shift, platform::KeyFlag::Control | platform::KeyFlag::AltGr}) {
        FieldOwner typing;
        typing.field->startRecording();
        // Key code 12 is Q. The key is consumed, but no chord reaches the owner; the reason
        // appears as the field's conflict text instead.
        EXPECT_TRUE(typing.press(12, flags));
        env().runPending();
        EXPECT_FALSE(typing.recording);
        EXPECT_TRUE(typing.captured.isEmpty());
        EXPECT_EQ(typing.suspension, (QList<bool>{true, false}));
        const QString reason = typing.field->conflictText().value_or(QString());
        EXPECT_TRUE(reason.startsWith(flags == platform::KeyFlag::Shift ? QString::fromUtf8("⇧Q types text")
                                                                        : QString::fromUtf8("⌃AltGr+Q cannot")))
            << reason.toStdString();
    }
}

// From the keyboard: Escape stops a recording and leaves the keyboard on the button; Tab or
// Shift+Tab leave it and stop it; a chord captured comes back as the button's name, the value
// of the field, where the keyboard lands.
TEST_F(OnboardingControlsTest, TheShortcutFieldStopsOnEscapeOrLeavingAndSaysItsChord) {
    installAccessibleControls();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // In the Tab chain in this order.
    auto* before = new QPushButton("Before", &window);
    // Declared after window so that it is destroyed first: the field then leaves its parent before
    // window deletes its children, and is not deleted twice.
    FieldOwner owner;
    owner.field->setParent(&window);
    auto* after = new QPushButton("After", &window);
    layout->addWidget(before);
    layout->addWidget(owner.field.get());
    layout->addWidget(after);
    ASSERT_TRUE(test::activate(&window));
    // Space on the focused button starts the recording, after which the capture view must hold the
    // focus. A failed ASSERT leaves just this lambda, so each caller checks HasFatalFailure()
    // before it goes on.
    const auto startFromTheKeyboard = [&] {
        owner.field->button()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(owner.field->button(), Qt::Key_Space);
        env().runPending();
        ASSERT_TRUE(owner.recording);
        ASSERT_NE(owner.field->captureView(), nullptr);
        ASSERT_EQ(QApplication::focusWidget(), owner.field->captureView());
    };

    struct Case {
        const char* way;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* lands;
    };
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
    const Case cases[] = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier, owner.field->button()},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, after},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        startFromTheKeyboard();
        if (HasFatalFailure()) return;
        // Sent to whichever widget has the focus, here the capture view, so the key takes the same
        // way as a real one.
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        env().runPending();
        EXPECT_FALSE(owner.recording);
        EXPECT_TRUE(owner.captured.isEmpty());
        EXPECT_EQ(owner.suspension.last(), false) << "the hotkeys are back";
        EXPECT_EQ(QApplication::focusWidget(), c.lands);
    }

    // The keyboard going elsewhere by a click ends it as well.
    startFromTheKeyboard();
    if (HasFatalFailure()) return;
    after->setFocus(Qt::MouseFocusReason);
    env().runPending();
    EXPECT_FALSE(owner.recording);

    startFromTheKeyboard();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(owner.press(40, platform::KeyFlag::Command));
    env().runPending();
    ASSERT_EQ(owner.captured.size(), 1);
    // The owner shows the new chord itself, as the field only hands it over. The button's
    // accessible name then joins the title and the parts, with a space between "Super" and "K".
    owner.field->setParts({"Super", "K"});
    EXPECT_EQ(QApplication::focusWidget(), owner.field->button());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(owner.field->button())->text(QAccessible::Name),
              "Change shortcut, Super K");
}

}  // namespace
