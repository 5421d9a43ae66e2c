#include "support/TestEnvironment.h"

#include <QVariantMap>

using wendlow::test::WendlowTest;

namespace {

using SimDesktopTest = WendlowTest;

TEST_F(SimDesktopTest, DefaultDesktopHasTwoDisplaysWithThreeAndTwoSpaces) {
    const QVariantList displays = desktop().windowServer.copyManagedDisplaySpaces().toList();
    ASSERT_EQ(displays.size(), 2);
    EXPECT_EQ(displays[0].toMap().value("Spaces").toList().size(), 3);
    EXPECT_EQ(displays[1].toMap().value("Spaces").toList().size(), 2);
    EXPECT_EQ(desktop().screens.screens().size(), 2);
    EXPECT_EQ(desktop().windowServer.currentSpaceIDs(), (QList<qint64>{4, 8}));
}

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
    int signals_ = 0;
    QObject::connect(&desktop().workspace, &wendlow::platform::Workspace::activeSpaceDidChange, [&] { ++signals_; });
    auto anchor = desktop().windowServer.createAnchorWindow(QRectF(0, 0, 1, 1));
    EXPECT_LE(anchor->windowNumber(), 0);
    anchor->orderFront();
    const qint64 n = anchor->windowNumber();
    ASSERT_GT(n, 0);
    desktop().windowServer.removeWindowsFromSpaces({n}, {4});
    desktop().windowServer.addWindowsToSpaces({n}, {6});
    EXPECT_EQ(desktop().windowServer.copySpacesForWindows(7, {n}).toList(), (QVariantList{qint64(6)}));
    anchor->makeKeyAndOrderFront();
    EXPECT_EQ(desktop().windowServer.currentSpaceIDs(), (QList<qint64>{6, 8}));
    EXPECT_EQ(signals_, 1);
}

TEST_F(SimDesktopTest, WindowListIsFrontToBackOnCurrentSpaces) {
    const QVariantList list = desktop().windowServer.copyWindowList(17).toList();
    QList<qint64> numbers;
    for (const QVariant& w : list) numbers << w.toMap().value("kCGWindowNumber").toLongLong();
    EXPECT_EQ(numbers, (QList<qint64>{5001, 5003}));
    EXPECT_EQ(list[0].toMap().value("kCGWindowOwnerPID").toLongLong(), 200);
}

TEST_F(SimDesktopTest, HotkeysRefuseTakenChordsAndDispatchPresses) {
    auto& hk = desktop().hotkeys;
    quint32 seen = 0;
    ASSERT_EQ(hk.installHandler([&](quint32 sig, quint32 id) { seen = sig + id; return 0; }), 0);
    wendlow::platform::Hotkeys::Ref ref = 0;
    EXPECT_EQ(hk.registerHotkey(49, 0x100, wendlow::platform::fourCharCode("SLAB"), 1, &ref), 0);
    EXPECT_EQ(hk.registerHotkey(49, 0x100, wendlow::platform::fourCharCode("TOGL"), 1, nullptr),
              wendlow::platform::HotkeyStatus::HotKeyExists);
    hk.reserveChord(0, 0x800);
    EXPECT_EQ(hk.registerHotkey(0, 0x800, 1, 1, nullptr), wendlow::platform::HotkeyStatus::HotKeyExists);
    EXPECT_EQ(hk.press(49, 0x100), 0);
    EXPECT_EQ(seen, wendlow::platform::fourCharCode("SLAB") + 1);
    EXPECT_EQ(hk.unregisterHotkey(ref), 0);
    EXPECT_EQ(hk.press(49, 0x100), wendlow::platform::HotkeyStatus::EventNotHandled);
}

}  // namespace
