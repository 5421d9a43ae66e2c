// The notes of the real app, started as a child process on this X session and driven with
// xdotool as a user would: the note hotkey, typing, a drag by the title bar, a restart.

#include "X11LaunchedApp.h"

#include "platform/x11/X11WindowServer.h"
#include "services/notes/SpaceNotesManager.h"
#include "support/StoredNotes.h"

#include <QElapsedTimer>

#include <xcb/xcb.h>

namespace wendlow::test {
namespace WENDLOW_UNIT {

class X11NotesTest : public X11AppTest {
protected:
    void SetUp() override {
        X11AppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Earlier tests of this session may have left another desktop current.
        tool("wmctrl", {"-s", "0"});
        tool("xdotool", {"mousemove", "400", "300"});
        // The one-time tip about dragging windows between Spaces is not what these tests are about.
        startApp(R"({"hasCompletedOnboarding": {"t": "bool", "v": true},
                    "dragToSwitchTipShown": {"t": "bool", "v": true}})");
        ASSERT_FALSE(HasFatalFailure());
        waitForHotkeys();
        ASSERT_FALSE(HasFatalFailure());
    }

    // The app's note nubs (found by their window name), or its large windows: the note windows.
    // Other small panels of the app (anchors, labels, a tip growing in) are neither.
    QList<quint32> appWindows(bool nubs) {
        QList<quint32> found;
        for (quint32 w : x().cardinals(x().root(), ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW)) {
            if (x().cardinal(w, ewmh()->_NET_WM_PID) != quint32(app_.processId())) continue;
            const QString name = windowName(w);
            if (nubs) {
                if (name == QLatin1String("Wendlow Note Nub")) found << w;
                continue;
            }
            if (name == QLatin1String("Wendlow Space Label") || name == QLatin1String("Wendlow Note Nub")) continue;
            if (rootGeometry(w).width() > 100) found << w;
        }
        return found;
    }
    QString windowName(quint32 w) { return xdotool({"getwindowname", QString::number(w)}).trimmed(); }
    // The text of every text tab the app has stored so far.
    QStringList storedNoteTexts() { return test::storedNoteTexts(home_.path() + "/data/Wendlow/records.sqlite"); }
    // Shows the current desktop's note (the default chord is Ctrl+Alt+N) and waits for it.
    quint32 showNote() {
        quint32 note = 0;
        for (int attempt = 0; attempt < 5 && !note; ++attempt) {
            tool("xdotool", {"key", "ctrl+alt+n"});
            waitFor([&] {
                for (quint32 w : appWindows(false))
                    if (viewable(w)) note = w;
                return note != 0;
            }, 2000);
        }
        return note;
    }
};

TEST_F(X11NotesTest, ANoteIsViewableOnlyWhileItsDesktopIsCurrent) {
    const quint32 note = showNote();
    ASSERT_NE(note, 0u) << output_.toStdString();
    // The window list shows it as the app's, above normal windows.
    QVariantMap entry;
    ASSERT_TRUE(waitFor([&] {
        for (const QVariant& v : desktop_->windowServer().copyWindowList(platform::WindowListOptions::OnScreenOnly).toList())
            if (v.toMap().value(platform::WindowKeys::Number).toLongLong() == note) entry = v.toMap();
        return !entry.isEmpty();
    }));
    EXPECT_EQ(entry.value(platform::WindowKeys::OwnerName).toString(), "Wendlow");
    EXPECT_EQ(entry.value(platform::WindowKeys::Layer).toInt(), 3);
    tool("wmctrl", {"-s", "1"});
    EXPECT_TRUE(waitFor([&] { return !viewable(note); }, 4000)) << "hidden on another desktop";
    tool("wmctrl", {"-s", "0"});
    EXPECT_TRUE(waitFor([&] { return viewable(note); }, 4000)) << "back on its own desktop";
}

TEST_F(X11NotesTest, KeysTypedAsSoonAsTheNoteIsActiveAreStored) {
    const quint32 note = showNote();
    ASSERT_NE(note, 0u) << output_.toStdString();
    ASSERT_TRUE(waitFor([&] { return active() == note; }));
    tool("xdotool", {"type", "--delay", "20", "typed at once"});
    EXPECT_TRUE(waitFor([&] { return storedNoteTexts().contains("typed at once"); }))
        << storedNoteTexts().join(" | ").toStdString();
}

// Escape in the switcher and the note hotkey at once, inside the switcher's 0.3 s hand-back
// to the window the user was in: the note keeps the keyboard and what is typed goes into it.
TEST_F(X11NotesTest, EscapeFromTheSwitcherThenTheNoteHotkeyKeepsTheTypingInTheNote) {
    if (QStandardPaths::findExecutable("xlogo").isEmpty()) GTEST_SKIP() << "xlogo is not installed";
    const QList<quint32> before = x().cardinals(x().root(), ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW);
    ASSERT_TRUE(startProgram("xlogo"));
    quint32 logo = 0;
    ASSERT_TRUE(waitFor([&] {
        for (quint32 w : x().cardinals(x().root(), ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW))
            if (!before.contains(w)) logo = w;
        return logo != 0;
    }));
    ASSERT_EQ(tool("wmctrl", {"-i", "-a", hex(logo)}), 0);
    ASSERT_TRUE(waitFor([&] { return active() == logo; }));

    // The switcher, once the first-run check lets it open (each turning away met with a press).
    const auto switcherActive = [&] { return active() && windowName(active()) == QLatin1String("Quick Switcher"); };
    qsizetype blocked = printedCount("blocked during onboarding");
    tool("xdotool", {"key", "super+0"});
    ASSERT_TRUE(waitFor([&] {
        if (printedCount("blocked during onboarding") > blocked) {
            blocked = printedCount("blocked during onboarding");
            tool("xdotool", {"key", "super+0"});
        }
        return switcherActive();
    }, 30000)) << output_.toStdString();

    tool("xdotool", {"key", "Escape", "ctrl+alt+n"});
    // Past the hand-back's moment: dropped for the note, or run before the note asked.
    ASSERT_TRUE(waitFor([&] { return printed("[SpacePicker] hand-back dropped") || printed("handing the keyboard back"); }))
        << output_.toStdString();
    quint32 note = 0;
    ASSERT_TRUE(waitFor([&] {
        for (quint32 w : appWindows(false))
            if (viewable(w) && active() == w && windowName(w) != QLatin1String("Quick Switcher")) note = w;
        return note != 0;
    })) << output_.toStdString();
    tool("xdotool", {"type", "--delay", "20", "kept in the note"});
    EXPECT_TRUE(waitFor([&] { return storedNoteTexts().contains("kept in the note"); }))
        << storedNoteTexts().join(" | ").toStdString();
    EXPECT_EQ(active(), note);
}

TEST_F(X11NotesTest, DraggedAgainstTheRightEdgeItDocksAndANubComesBackAfterARestart) {
    const quint32 note = showNote();
    ASSERT_NE(note, 0u) << output_.toStdString();
    ASSERT_TRUE(waitFor([&] { return active() == note; }));
    // The editor takes the keyboard a moment after the window turns active; keys typed before
    // that are lost, and a blank note is dropped when it docks.
    QElapsedTimer focusWait;
    focusWait.start();
    waitFor([&] { return focusWait.elapsed() >= 500; });
    tool("xdotool", {"type", "--delay", "20", "dock me"});
    const QRect client = rootGeometry(note);
    const QRect area = workArea();
    // The title bar sits just above the client area.
    const QPoint grab(client.left() + 60, client.top() - 8);
    tool("xdotool", {"mousemove", QString::number(grab.x()), QString::number(grab.y())});
    tool("xdotool", {"mousedown", "1"});
    for (int step = 1; step <= 12; ++step) {
        const int x = grab.x() + (area.right() - client.right() + 10) * step / 12;
        tool("xdotool", {"mousemove", QString::number(x), QString::number(grab.y())});
        settle();
    }
    tool("xdotool", {"mouseup", "1"});
    quint32 nub = 0;
    ASSERT_TRUE(waitFor([&] {
        for (quint32 w : appWindows(true))
            if (viewable(w)) nub = w;
        return nub != 0 && !viewable(note);
    })) << output_.toStdString();
    const QRect nubFrame = rootGeometry(nub);
    EXPECT_EQ(nubFrame.right(), area.right());

    stopApp();
    startAppWithHotkeys();
    quint32 restored = 0;
    ASSERT_TRUE(waitFor([&] {
        for (quint32 w : appWindows(true))
            if (viewable(w)) restored = w;
        return restored != 0;
    })) << output_.toStdString();
    EXPECT_EQ(rootGeometry(restored).right(), area.right());
    EXPECT_TRUE(appWindows(false).isEmpty()) << "the note comes back as a nub, not as a window";
}

}  // namespace
}  // namespace wendlow::test
