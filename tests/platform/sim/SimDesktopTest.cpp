/*
 * Checks the simulated desktop that other tests stand on: its default displays and spaces, its
 * seed loading, its windows and its hotkeys. Window tests follow a window from creation through
 * its spaces to the display that switches for it. Hotkey tests register chords under a signature
 * and install a handler for that signature; a press needs both to be delivered.
 */
#include "support/TestEnvironment.h"

#include <QVariantMap>

#include <functional>

using wendlow::test::WendlowTest;

namespace WENDLOW_UNIT {

using SimDesktopTest = WendlowTest;

TEST_F(SimDesktopTest, DefaultDesktopHasTwoDisplaysWithThreeAndTwoSpaces) {
    const QVariantList displays = desktop().windowServer.copyManagedDisplaySpaces().toList();
    ASSERT_EQ(displays.size(), 2);
    EXPECT_EQ(displays[0].toMap().value("Spaces").toList().size(), 3);
    EXPECT_EQ(displays[1].toMap().value("Spaces").toList().size(), 2);
    EXPECT_EQ(desktop().screens.screens().size(), 2);
    // One current space per display, in display order.
    EXPECT_EQ(desktop().windowServer.currentSpaceIDs(), (QList<qint64>{4, 8}));
}

// Odd entries inside the list pass through unchanged, so code that reads the raw list can be
// tested against them. A seed of the wrong overall shape, or a window whose bounds lack two
// numbers, is refused with an error.
TEST_F(SimDesktopTest, SeedKeepsMalformedEntriesAndRejectsBadShapes) {
    QString error;
    ASSERT_TRUE(desktop().loadSeed(R"({"managedDisplaySpaces": [{"Spaces": "oops"}, 7]})", &error)) << qPrintable(error);
    const QVariantList raw = desktop().windowServer.copyManagedDisplaySpaces().toList();
    ASSERT_EQ(raw.size(), 2);
    EXPECT_EQ(raw[0].toMap().value("Spaces").toString(), "oops");

    EXPECT_FALSE(desktop().loadSeed("[1,2]", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(desktop().loadSeed(R"({"windows": [{"bounds": [1, 2]}]})", &error));
    EXPECT_FALSE(desktop().loadSeed("not json", &error));
}

TEST_F(SimDesktopTest, FocusingABoundAnchorWindowSwitchesItsDisplay) {
    // The underscore avoids Qt's signals macro.
    int signals_ = 0;
    QObject::connect(&desktop().workspace, &wendlow::platform::Workspace::activeSpaceDidChange, [&] { ++signals_; });
    auto anchor = desktop().windowServer.createAnchorWindow(QRectF(0, 0, 1, 1));
    // The window gets a positive number only once it has been ordered in.
    EXPECT_LE(anchor->windowNumber(), 0);
    anchor->orderFront();
    const qint64 n = anchor->windowNumber();
    ASSERT_GT(n, 0);
    // The new window opens on current space 4. Taking it off there and adding it to 6 leaves it on
    // a space that is not showing, so focusing it must switch the display.
    desktop().windowServer.removeWindowsFromSpaces({n}, {4});
    desktop().windowServer.addWindowsToSpaces({n}, {6});
    EXPECT_EQ(desktop().windowServer.copySpacesForWindows(7, {n}).toList(), (QVariantList{qint64(6)}));
    anchor->makeKeyAndOrderFront();
    // Only the first display moves, from 4 to 6; the second stays on 8. The one switch sends one
    // signal.
    EXPECT_EQ(desktop().windowServer.currentSpaceIDs(), (QList<qint64>{6, 8}));
    EXPECT_EQ(signals_, 1);
}

TEST_F(SimDesktopTest, WindowListIsFrontToBackOnCurrentSpaces) {
    const QVariantList list = desktop().windowServer.copyWindowList(17).toList();
    QList<qint64> numbers;
    for (const QVariant& w : list) numbers << w.toMap().value("kCGWindowNumber").toLongLong();
    // The order matters as much as the contents: 5001 lies in front of 5003.
    EXPECT_EQ(numbers, (QList<qint64>{5001, 5003}));
    EXPECT_EQ(list[0].toMap().value("kCGWindowOwnerPID").toLongLong(), 200);
}

// Events as "SIGN id down|up time", in the order their owner saw them.
QString describe(const wendlow::platform::HotkeyEvent& e) {
    // Unpacks the four characters from the highest byte down and ends them with a zero, so the
    // code for "SLAB" prints as SLAB.
    const char sig[5] = {char(e.signature >> 24), char(e.signature >> 16), char(e.signature >> 8), char(e.signature), 0};
    return QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(sig)).arg(e.id).arg(e.pressed ? "down" : "up").arg(e.timestamp);
}

TEST_F(SimDesktopTest, HotkeysRefuseTakenChordsAndDispatchPresses) {
    using wendlow::platform::fourCharCode;
    using wendlow::platform::HotkeyStatus::EventNotHandled;
    using wendlow::platform::HotkeyStatus::HotKeyExists;
    auto& hk = desktop().hotkeys;
    wendlow::platform::Hotkeys::Ref ref = 0;
    EXPECT_EQ(hk.registerHotkey(49, 0x100, fourCharCode("SLAB"), 1, &ref), 0);
    // A chord is a key with its modifiers, so another signature cannot take it either.
    EXPECT_EQ(hk.registerHotkey(49, 0x100, fourCharCode("TOGL"), 1, nullptr), HotKeyExists);
    // A reserved chord is refused although no one registered it here.
    hk.reserveChord(0, 0x800);
    EXPECT_EQ(hk.registerHotkey(0, 0x800, 1, 1, nullptr), HotKeyExists);
    EXPECT_EQ(hk.press(49, 0x100), EventNotHandled) << "registered, but nobody owns the signature";
    // An empty handler is refused and leaves the signature without an owner.
    EXPECT_EQ(hk.installHandler(fourCharCode("SLAB"), {}), wendlow::platform::HotkeyStatus::ParamError);
    ASSERT_EQ(hk.installHandler(fourCharCode("SLAB"), [](const auto&) { return 0; }), 0);
    EXPECT_EQ(hk.press(49, 0x100), 0);
    EXPECT_EQ(hk.unregisterHotkey(ref), 0);
    // A reference works once; the second attempt finds nothing to remove.
    EXPECT_EQ(hk.unregisterHotkey(ref), wendlow::platform::HotkeyStatus::ParamError);
    // The handler is still installed, but the chord no longer leads to it.
    EXPECT_EQ(hk.press(49, 0x100), EventNotHandled);
}

TEST_F(SimDesktopTest, EachHotkeyOwnerGetsOnlyItsOwnChordsWithTheirTimes) {
    using wendlow::platform::fourCharCode;
    using wendlow::platform::HotkeyStatus::EventNotHandled;
    auto& hk = desktop().hotkeys;
    QStringList app, grid;
    // The handler keeps a reference to its list, so the list must outlive the last event. Its 0 is
    // what the press or release returns.
    auto recordInto = [](QStringList& seen) {
        return [&seen](const wendlow::platform::HotkeyEvent& e) {
            seen << describe(e);
            return 0;
        };
    };
    ASSERT_EQ(hk.installHandler(fourCharCode("SLAB"), recordInto(app)), 0);
    // Only this owner asks for releases; without the flag, a release reports that it was not
    // handled.
    ASSERT_EQ(hk.installHandler(fourCharCode("WLGD"), recordInto(grid), /*releases=*/true), 0);
    wendlow::platform::Hotkeys::Ref digit = 0;
    ASSERT_EQ(hk.registerHotkey(29, 0x100, fourCharCode("SLAB"), 1, nullptr), 0);
    ASSERT_EQ(hk.registerHotkey(53, 0, fourCharCode("WLGD"), 3, nullptr), 0);
    ASSERT_EQ(hk.registerHotkey(18, 0, fourCharCode("WLGD"), 101, &digit), 0);
    // Registered without a handler, for the step where nobody owns the signature.
    ASSERT_EQ(hk.registerHotkey(0, 0x1000, fourCharCode("ZZZZ"), 1, nullptr), 0);

    // The steps build on each other and must run in this order: a release only counts while its
    // press is held, and dropping the digit or the grid affects what follows. Storing them as
    // functions keeps them from running while the table is built.
    const struct {
        const char* step;
        std::function<int()> act;
        int status;
    } steps[] = {
        {"the app's chord", [&] { return hk.press(29, 0x100, 1000); }, 0},
        {"its release: the app takes none", [&] { return hk.release(29, 1090); }, EventNotHandled},
        {"the grid's Escape", [&] { return hk.press(53, 0, 2000); }, 0},
        {"released", [&] { return hk.release(53, 2075); }, 0},
        {"a key no press is holding", [&] { return hk.release(53, 2080); }, EventNotHandled},
        {"a digit, dropped while held", [&] { return hk.press(18, 0, 3000); }, 0},
        {"its release after the drop", [&] { return hk.unregisterHotkey(digit), hk.release(18, 3050); }, EventNotHandled},
        {"a signature nobody owns", [&] { return hk.press(0, 0x1000, 4000); }, EventNotHandled},
        {"the grid gone", [&] { return hk.removeHandler(fourCharCode("WLGD")), hk.press(53, 0, 5000); }, EventNotHandled},
    };
    for (const auto& s : steps) EXPECT_EQ(s.act(), s.status) << s.step;
    EXPECT_EQ(app, QStringList{"SLAB 1 down 1000"});
    // The digit has a press but no release, because it was unregistered while held. The press
    // after the handler was removed is absent too.
    EXPECT_EQ(grid, (QStringList{"WLGD 3 down 2000", "WLGD 3 up 2075", "WLGD 101 down 3000"}));
}

}  // namespace
