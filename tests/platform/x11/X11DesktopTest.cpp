/*
 * Checks the X11 backend against a live X server, with a real window manager answering most
 * requests: desktops shown as Spaces, anchors, windows and apps, hotkeys, key names and idle time.
 * A typical test changes something through wmctrl, xdotool or a second X connection, then polls
 * with waitUntil until the backend shows the change, because the window manager and the desktop's
 * event loop act later than the request. The state shared by these tests is the fixture's session
 * and desktop, which a test may reopen to imitate a restart. The plain tests need no display and
 * check EDID parsing and the identity file alone.
 */
#include "X11LiveDesktopTest.h"

#include "platform/KeyCodes.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11DesktopIdentities.h"
#include "services/layoutmodel/LayoutDisplay.h"
#include "support/FileSizeLimit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QSet>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <xcb/randr.h>

namespace wendlow::test {
namespace WENDLOW_UNIT {

using platform::HotkeyStatus::HotKeyExists;
using platform::HotkeyStatus::NoError;
using platform::x11::XcbReply;

// The helpers go through desktop_ and query again on each call. They can therefore be polled
// inside waitUntil, and after reopenDesktop() they read the new desktop instead of values kept
// from the old one.
class X11DesktopTest : public X11LiveDesktopTest {
protected:
    platform::x11::X11WindowServer& server() { return desktop_->windowServer(); }
    // An empty list gives an empty map, so the helpers below then return no ids or 0 and a poll
    // simply continues instead of failing on a missing element.
    QVariantMap display() { return server().copyManagedDisplaySpaces().toList().value(0).toMap(); }
    // The order matters: tests use the position in this list as the window manager's desktop
    // number, so spaceIDs()[2] is expected to be current after a switch to desktop 2.
    QList<qint64> spaceIDs() {
        QList<qint64> ids;
        for (const QVariant& s : display().value("Spaces").toList()) ids.append(s.toMap().value("ManagedSpaceID").toLongLong());
        return ids;
    }
    // Gives 0 when no current Space is reported, which no real Space may use as its id.
    qint64 currentSpaceID() { return display().value("Current Space").toMap().value("ManagedSpaceID").toLongLong(); }
    bool currentDesktopIs(quint32 d) { return server().currentDesktop() == d; }
    // Returns the tool's exit status, with 0 for success. The tool is a client of its own and only
    // asks the window manager for the change, so callers still have to wait for the effect.
    int wmctrl(const QStringList& args) { return session_->run("wmctrl", args); }
};

// Asked on the desktop's own connection, the probe says what one of its own connection says.
TEST_F(X11DesktopTest, TheProbeOnTheDesktopsConnectionAgreesWithItsOwn) {
    const platform::x11::X11Desktop::Probe own = platform::x11::X11Desktop::probe(session_->display());
    const platform::x11::X11Desktop::Probe shared = platform::x11::X11Desktop::probe(desktop_->connection());
    // Comes first because the comparisons below mean nothing if the display could not be reached
    // by name.
    ASSERT_TRUE(own.reachable) << qPrintable(own.error);
    EXPECT_TRUE(shared.reachable);
    EXPECT_TRUE(shared.ewmhDesktops);
    // Equality alone would also hold if both probes found nothing, hence the separate checks that
    // the shared one is true and names a window manager.
    EXPECT_EQ(shared.ewmhDesktops, own.ewmhDesktops);
    EXPECT_FALSE(shared.windowManager.isEmpty());
    EXPECT_EQ(shared.windowManager, own.windowManager);
}

TEST_F(X11DesktopTest, ReportsTheDesktopsAsSpacesOfOneDisplayWithStableIdentities) {
    const QVariantMap d = display();
    const QVariantList spaces = d.value("Spaces").toList();
    ASSERT_EQ(spaces.size(), 4);
    // Sets drop duplicates, so a size of 4 at the end proves that no two desktops share an id or a
    // uuid.
    QSet<qint64> ids;
    QSet<QString> uuids;
    for (const QVariant& v : spaces) {
        const QVariantMap s = v.toMap();
        EXPECT_NE(s.value("ManagedSpaceID").toLongLong(), 0);
        EXPECT_EQ(s.value("ManagedSpaceID"), s.value("id64"));
        EXPECT_EQ(s.value("type").toInt(), 0);
        ids.insert(s.value("ManagedSpaceID").toLongLong());
        uuids.insert(s.value("uuid").toString());
    }
    EXPECT_EQ(ids.size(), 4);
    EXPECT_EQ(uuids.size(), 4);
    // Compares the whole map and not just the id: the current Space must be described exactly as
    // it is in the list. The session starts on the first desktop.
    EXPECT_EQ(d.value("Current Space"), spaces.first());
    // The display is the primary monitor, as the screen list names it.
    const QList<platform::ScreenInfo> screens = desktop_->screens().screens();
    ASSERT_FALSE(screens.isEmpty());
    EXPECT_EQ(d.value("Display Identifier").toString(), screens.first().uuid);
    EXPECT_EQ(screens.first().frame, QRectF(0, 0, 1280, 800));
    // Panels may reduce the visible part, so it has to lie within the frame but need not equal it.
    EXPECT_TRUE(screens.first().frame.contains(screens.first().visibleFrame));
    EXPECT_EQ(desktop_->screens().mainDisplayID(), screens.first().displayNumber);

    // A restart keeps every position's identity.
    reopenDesktop();
    // Whole maps are compared in order, so id, uuid and type must each come back at the same
    // position.
    EXPECT_EQ(display().value("Spaces").toList(), spaces);
    EXPECT_EQ(display().value("Display Identifier"), d.value("Display Identifier"));
}

TEST_F(X11DesktopTest, DisplaysCarryAStableUUIDTheWorkAreaAndTheMonitorsEDIDNumbers) {
    const QList<LayoutDisplay> first = LayoutDisplay::currentDisplays(desktop_->screens());
    ASSERT_FALSE(first.isEmpty());
    // The uuid is optional; this stops the test before the dereference on the next line.
    ASSERT_TRUE(first[0].uuid);
    EXPECT_FALSE(first[0].uuid->isEmpty());
    EXPECT_TRUE(first[0].isMain);
    const platform::ScreenInfo screen = desktop_->screens().screens().first();
    EXPECT_EQ(first[0].visibleFrame.rect(), screen.visibleFrame);
    EXPECT_TRUE(screen.frame.contains(screen.visibleFrame));
    reopenDesktop();
    // If no display were listed, value(0) would give an entry without a uuid, and the comparison
    // would fail instead of reading past the end.
    EXPECT_EQ(LayoutDisplay::currentDisplays(desktop_->screens()).value(0).uuid, first[0].uuid);

    // A monitor that announces an EDID: manufacturer 0x10AC, product 0xA0B0, serial 0x01020304.
    ASSERT_TRUE(screen.displayNumber);
    OtherClient other(session_->display());
    // A basic EDID block is 128 bytes. Replacing 16 bytes with 16 others keeps that length and
    // leaves the rest zero.
    QByteArray edid(128, '\0');
    // After the eight header bytes the manufacturer is stored high byte first, so 10 ac reads
    // 0x10AC. Product and serial are stored low byte first: b0 a0 reads 0xA0B0, and 04 03 02 01
    // reads 0x01020304.
    edid.replace(0, 16, QByteArray::fromHex("00ffffffffffff0010acb0a004030201"));
    const xcb_atom_t edidAtom = other.atom("EDID");
    // The checked request is a round trip: once it returns, the server has either stored the
    // property or reported an error, and null means success. The refresh below therefore cannot
    // run ahead of the change. The property goes on the output whose id the screen reports as its
    // displayNumber.
    XcbReply<xcb_generic_error_t> error(xcb_request_check(
        other.c(), xcb_randr_change_output_property_checked(other.c(), *screen.displayNumber, edidAtom,
                                                            XCB_ATOM_INTEGER, 8, XCB_PROP_MODE_REPLACE,
                                                            quint32(edid.size()), edid.constData())));
    ASSERT_FALSE(error) << "the server refused the EDID property";
    // Asks for a new read of the monitors directly, so the test doesn't depend on an event for the
    // changed property arriving.
    desktop_->screens().refresh();
    const QList<LayoutDisplay> withEdid = LayoutDisplay::currentDisplays(desktop_->screens());
    ASSERT_FALSE(withEdid.isEmpty());
    EXPECT_EQ(withEdid[0].vendorID, 0x10ACu);
    EXPECT_EQ(withEdid[0].modelID, 0xA0B0u);
    EXPECT_EQ(withEdid[0].serialNumber, 0x01020304u);
    EXPECT_NE(withEdid[0].uuid, first[0].uuid);  // the UUID follows the monitor
}

TEST(X11ScreensTest, EDIDNumbersNeedTheFixedHeader) {
    // The first row is 17 bytes long and decodes as 06 10 to 0x0610, 31 96 to 0x9631 and 01 00 00
    // 00 to 1. The second stops after 15 bytes, one short of a complete serial number. The third
    // differs from the first only in the last header byte, 01 where 00 is required.
    const struct {
        const char* hex;
        quint32 vendor, model, serial;
    } cases[] = {
        {"00ffffffffffff0006103196010000000a", 0x0610, 0x9631, 1},
        {"00ffffffffffff0006103196010000", 0, 0, 0},  // too short
        {"00ffffffffffff0106103196010000000a", 0, 0, 0},
        {"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        platform::ScreenInfo s;
        // Starts from a value that no row expects, so a rejected EDID must actively reset the
        // vendor to 0 and can't pass by leaving the struct untouched.
        s.vendorID = 9;
        platform::x11::X11Screens::readEdidIdentity(QByteArray::fromHex(c.hex), &s);
        EXPECT_EQ(s.vendorID, c.vendor) << c.hex;
        EXPECT_EQ(s.modelID, c.model) << c.hex;
        EXPECT_EQ(s.serialNumber, c.serial) << c.hex;
    }
}

TEST(X11DesktopIdentitiesTest, KeepsIdentitiesPerPositionAndLeavesADamagedFileAlone) {
    QTemporaryDir dir;
    // The folder "sub" does not exist in the fresh temporary directory, so storing the identities
    // has to create it.
    const QString path = dir.filePath("sub/x11-desktops.json");
    QList<qint64> first;
    {
        platform::x11::X11DesktopIdentities ids(path);
        // The ids are taken inside a scope so that this object is gone before a second one opens
        // the same path; what that one knows can only come from the file.
        ids.ensure(3);
        for (int i = 0; i < 3; ++i) first.append(ids.at(i).id);
    }
    platform::x11::X11DesktopIdentities again(path);
    again.ensure(2);  // fewer desktops now: nothing is forgotten
    // ensure() only ever has to grow the list here: asked for 2 with 3 stored, it keeps 3, so a
    // desktop that is added back later gets its former id.
    ASSERT_EQ(again.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(again.at(i).id, first[i]);
    // positionOf() is the inverse of at(), counted from 0, and answers -1 for an id it doesn't
    // hold.
    EXPECT_EQ(again.positionOf(first[2]), 2);
    EXPECT_EQ(again.positionOf(12345), -1);

    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("{not json");
    damaged.close();
    platform::x11::X11DesktopIdentities broken(path);
    // With an unreadable file the object still hands out usable ids, but keeps them to itself.
    // Saving them would overwrite content that someone may still want to recover.
    broken.ensure(4);
    EXPECT_FALSE(broken.isReadable());
    EXPECT_NE(broken.at(3).id, 0);
    QFile check(path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    // The bytes must match exactly what was written above, so neither loading nor ensure() may
    // repair, replace or truncate the file.
    EXPECT_EQ(check.readAll(), QByteArray("{not json"));
}

TEST(X11DesktopIdentitiesTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x11-desktops.json");
    {
        platform::x11::X11DesktopIdentities ids(path);
        // A true result means the identities were stored, which gives the failing write below a
        // valid earlier file to preserve.
        ASSERT_TRUE(ids.ensure(2));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Forty identities cannot fit into 16 bytes, so the write breaks off partway. The call has to
    // report that, and the file from the first write must survive whole.
    EXPECT_EQ(test::runWithFileSizeLimit(16, [&] { return platform::x11::X11DesktopIdentities(path).ensure(40); }), false);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // Hidden files are listed too, so a temporary file left behind by the failed write would show
    // up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"x11-desktops.json"});
}

TEST_F(X11DesktopTest, AnAppInstalledWhileRunningIsKnownWithoutARestart) {
    const QString data = home_.path() + "/xdg-data";
    ASSERT_TRUE(QDir().mkpath(data + "/applications"));
    setDataHome(data);
    reopenDesktop();  // follows this home's applications folder from the start
    const QString id = QStringLiteral("org.wendlow.InstalledLater");
    // Establishes that the id is unknown first; otherwise the wait at the end could succeed
    // without the new file being noticed.
    EXPECT_FALSE(desktop_->workspace().applicationName(id));
    // The application id is the file's name without the .desktop suffix.
    QFile entry(data + "/applications/" + id + ".desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Installed Later\nExec=/bin/false\n");
    // Closing flushes the buffered text, so the complete entry is on disk before the wait begins.
    entry.close();
    EXPECT_TRUE(waitUntil([&] { return desktop_->workspace().applicationName(id) == QStringLiteral("Installed Later"); }));
}

TEST_F(X11DesktopTest, ADesktopChangeByAnotherClientRaisesTheActiveSpaceSignal) {
    const QList<qint64> ids = spaceIDs();
    // The spy is connected before the switch is requested, so a signal that comes quickly is still
    // counted.
    QSignalSpy spy(&desktop_->workspace(), &platform::Workspace::activeSpaceDidChange);
    ASSERT_EQ(wmctrl({"-s", "2"}), 0);
    // Waits for the signal and the new desktop together: the signal alone would not show that the
    // backend already reads desktop 2.
    ASSERT_TRUE(waitUntil([&] { return !spy.isEmpty() && currentDesktopIs(2); }));
    EXPECT_EQ(currentSpaceID(), ids[2]);
}

TEST_F(X11DesktopTest, AnAddedDesktopIsReportedAndAnAnchorCanBeBoundToIt) {
    QSignalSpy spy(&desktop_->workspace(), &platform::Workspace::activeSpaceDidChange);
    ASSERT_EQ(wmctrl({"-n", "5"}), 0);
    // The count of desktops changes while the current one stays, yet the same signal is expected,
    // because listeners use it to read the list of Spaces again.
    ASSERT_TRUE(waitUntil([&] { return !spy.isEmpty() && spaceIDs().size() == 5; }));
    const qint64 fifth = spaceIDs().last();

    auto anchor = server().createAnchorWindow(QRectF(-10000, -10000, 1, 1));
    // An anchor has no positive window number until it is first ordered front. The Space calls
    // take that number, so orderFront() must come before the binding.
    EXPECT_LE(anchor->windowNumber(), 0);
    anchor->orderFront();
    const qint64 number = anchor->windowNumber();
    ASSERT_GT(number, 0);
    server().addWindowsToSpaces({number}, {fifth});
    // The binding is read back after the anchor is hidden, which shows that it doesn't depend on
    // the window being on screen.
    anchor->orderOut();
    EXPECT_EQ(server().copySpacesForWindows(7, {number}).toList(), QVariantList{fifth});

    anchor->makeKeyAndOrderFront();
    // Desktop numbers start at 0, so the fifth desktop is number 4.
    ASSERT_TRUE(waitUntil([&] { return currentDesktopIs(4); }));
    EXPECT_EQ(currentSpaceID(), fifth);
}

TEST_F(X11DesktopTest, MakingAnAnchorKeySwitchesTheWindowManagerToItsDesktopUnobtrusively) {
    const QList<qint64> ids = spaceIDs();
    auto anchor = server().createAnchorWindow(QRectF(-10000, -10000, 1, 1));
    anchor->orderFront();
    const qint64 number = anchor->windowNumber();
    // Unbound, the anchor stays withdrawn rather than showing on the current desktop.
    EXPECT_FALSE(server().anchorShown());
    // Moves the anchor in two calls, off the first Space and onto the fourth. The read that
    // follows expects the fourth alone, so a leftover binding to the first would fail.
    server().removeWindowsFromSpaces({number}, {ids[0]});
    server().addWindowsToSpaces({number}, {ids[3]});
    EXPECT_EQ(server().copySpacesForWindows(7, {number}).toList(), QVariantList{ids[3]});
    // Hidden before it is made key, so that the next step shows the window anew on its bound
    // desktop, as a real switch does.
    anchor->orderOut();

    anchor->makeKeyAndOrderFront();
    ASSERT_TRUE(waitUntil([&] { return currentDesktopIs(3); }));
    // While shown it skips the taskbar and pager and keeps to its desktop. The desktop may
    // change before the window manager has taken the window on and written its state.
    platform::x11::X11Connection& x = desktop_->connection();
    QList<quint32> state;
    EXPECT_TRUE(waitUntil([&] {
        // Window states are atoms, which are 32-bit values like cardinals, so the same reader
        // serves once it is given the atom type.
        state = x.cardinals(xcb_window_t(number), x.ewmh()->_NET_WM_STATE, XCB_ATOM_ATOM);
        return state.contains(x.ewmh()->_NET_WM_STATE_SKIP_TASKBAR) && state.contains(x.ewmh()->_NET_WM_STATE_SKIP_PAGER);
    })) << state.size() << " states";
    EXPECT_EQ(server().copySpacesForWindows(7, {number}).toList(), QVariantList{ids[3]});

    anchor->orderOut();
    // The window manager lists the windows it manages in this root property. An anchor missing
    // from it has really been withdrawn, not just covered or moved.
    auto managed = [&] {
        return x.cardinals(x.root(), x.ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW).contains(quint32(number));
    };
    EXPECT_TRUE(waitUntil([&] { return !managed(); }));
    // Hiding the anchor must not send the user back: the switch it caused stays in force.
    EXPECT_TRUE(currentDesktopIs(3));
    // Withdrawn, it still answers for its Space, and a switch elsewhere and back works again.
    EXPECT_EQ(server().copySpacesForWindows(7, {number}).toList(), QVariantList{ids[3]});
    ASSERT_EQ(wmctrl({"-s", "0"}), 0);
    ASSERT_TRUE(waitUntil([&] { return currentDesktopIs(0); }));
    anchor->makeKeyAndOrderFront();
    EXPECT_TRUE(waitUntil([&] { return currentDesktopIs(3); }));
    anchor->close();
    // After close() the number is 0 again, so the old window id can't be used through the anchor
    // any more.
    EXPECT_EQ(anchor->windowNumber(), 0);
}

TEST_F(X11DesktopTest, ClientWindowsMakeTheWindowListAndTheRunningApps) {
    platform::x11::X11Workspace& ws = desktop_->workspace();
    qint64 activatedPid = 0;
    // Records the last app announced as active. The announcement comes from the window manager's
    // answer, so it arrives some time after activate() has returned.
    QObject::connect(&ws, &platform::Workspace::appActivated, &ws,
                     [&](const platform::RunningApp& app) { activatedPid = app.pid; });
    auto lastActivated = [&] { return activatedPid; };
    OtherClient other(session_->display());
    // The pid is simply a number the client announces for its window. The three windows use
    // different ones, so each counts as an app of its own.
    const xcb_window_t normal = other.mapWindow(4242, "Hello", "_NET_WM_WINDOW_TYPE_NORMAL", QRect(100, 100, 300, 200));
    const xcb_window_t dock = other.mapWindow(4343, "Panel", "_NET_WM_WINDOW_TYPE_DOCK", QRect(0, 0, 1280, 20));
    // Finds a window's entry by its X id. A window that isn't listed gives an empty map, which
    // lets the wait below test for presence. The dock must be found as well, although desktop
    // elements are excluded.
    auto entryOf = [&](xcb_window_t w) {
        for (const QVariant& v : server().copyWindowList(platform::WindowListOptions::OnScreenOnly |
                                                         platform::WindowListOptions::ExcludeDesktopElements)
                                     .toList())
            if (v.toMap().value(platform::WindowKeys::Number).toLongLong() == w) return v.toMap();
        return QVariantMap();
    };
    const xcb_window_t later = other.mapWindow(4444, "Later", "_NET_WM_WINDOW_TYPE_NORMAL", QRect(200, 200, 300, 200));
    // If the wait fails, the message prints the list taken without the filter options, which tells
    // a missing window from one that was filtered out.
    ASSERT_TRUE(waitUntil([&] { return !entryOf(normal).isEmpty() && !entryOf(dock).isEmpty() && !entryOf(later).isEmpty(); }))
        << QJsonDocument::fromVariant(server().copyWindowList(0)).toJson(QJsonDocument::Compact).toStdString();

    platform::x11::X11Connection& x = desktop_->connection();
    // The window manager writes the frame widths after it has taken the window on, in the order
    // left, right, top, bottom. Reading extents[0] to extents[3] needs all four to be there.
    ASSERT_TRUE(waitUntil([&] { return x.cardinals(normal, x.ewmh()->_NET_FRAME_EXTENTS).size() == 4; }));
    const QList<quint32> extents = x.cardinals(normal, x.ewmh()->_NET_FRAME_EXTENTS);
    const QVariantMap entry = entryOf(normal);
    EXPECT_EQ(entry.value(platform::WindowKeys::OwnerPID).toLongLong(), 4242);
    EXPECT_EQ(entry.value(platform::WindowKeys::Layer).toInt(), 0);
    EXPECT_EQ(entry.value(platform::WindowKeys::Name).toString(), "Hello");
    const QVariantMap bounds = entry.value(platform::WindowKeys::Bounds).toMap();
    // Bounds include the frame, not just the client's 300 by 200 area. With extents of 1, 1, 20
    // and 5, for example, the width would be 302 and the height 225.
    EXPECT_EQ(bounds.value("Width").toDouble(), 300 + extents[0] + extents[1]);
    EXPECT_EQ(bounds.value("Height").toDouble(), 200 + extents[2] + extents[3]);
    // Normal windows are on layer 0, so a panel can be told from them by its layer alone.
    EXPECT_NE(entryOf(dock).value(platform::WindowKeys::Layer).toInt(), 0);
    // No desktop was switched in this test, so the window belongs to the first one.
    EXPECT_EQ(server().copySpacesForWindows(7, {qint64(normal)}).toList(), QVariantList{spaceIDs().first()});

    bool listed = false;
    for (const platform::RunningApp& app : ws.runningApplications())
        if (app.pid == 4242) listed = app.bundleID == "TestApp" && app.localizedName == "TestApp";
    // Both the id and the shown name come from the window's class here, as no installed
    // application matches it.
    EXPECT_TRUE(listed);

    // Activation raises the app's window; the window manager's answer raises appActivated.
    for (qint64 pid : {4444, 4242}) {
        // The window mapped last may already be active, so the wait for 4444 can succeed at once.
        // Going on to 4242 is then certain to be a change, and it has to be announced.
        ASSERT_TRUE(ws.activate(pid));
        ASSERT_TRUE(waitUntil([&] { return lastActivated() == pid; })) << pid;
        EXPECT_EQ(ws.frontmostApplication()->pid, pid);
    }
    EXPECT_EQ(entryOf(later).value(platform::WindowKeys::OwnerPID).toLongLong(), 4444);
    // A pid that owns no window is refused at once, with nothing to wait for.
    EXPECT_FALSE(ws.activate(999999));
}

// Owners are kept per window between calls; a window that leaves the client list and comes
// back (as a new program's window may, under the same id) is read again, and one that names
// its class only after mapping is named once it does.
TEST_F(X11DesktopTest, RunningAppsFollowAWindowThatReturnsWithAnotherOwnerAndALateClass) {
    platform::x11::X11Workspace& ws = desktop_->workspace();
    platform::x11::X11Connection& x = desktop_->connection();
    OtherClient other(session_->display());
    xcb_connection_t* c = other.c();
    const xcb_window_t w = other.mapWindow(5151, "Owner", "_NET_WM_WINDOW_TYPE_NORMAL", QRect(100, 100, 300, 200));
    auto listed = [&] { return x.cardinals(x.root(), x.ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW).contains(w); };
    // Goes through the public list on each call, so the answers include whatever the workspace
    // keeps between calls, which is what this test is about.
    auto appOf = [&](qint64 pid) -> std::optional<platform::RunningApp> {
        for (const platform::RunningApp& app : ws.runningApplications())
            if (app.pid == pid) return app;
        return std::nullopt;
    };
    // Makes sure the first owner has been read and kept before the window leaves; only then can an
    // outdated owner appear later.
    ASSERT_TRUE(waitUntil([&] { return listed() && appOf(5151) && appOf(5151)->bundleID == "TestApp"; }));

    xcb_unmap_window(c, w);
    xcb_flush(c);
    // Unmapping only asks; the window counts as gone once the window manager has taken it off its
    // list.
    ASSERT_TRUE(waitUntil([&] { return !listed(); }));
    EXPECT_FALSE(appOf(5151));
    const quint32 newOwner = 6262;
    // Owner and class are changed while the window is off the list. The server handles one
    // client's requests in order, so both changes are in effect before the window is mapped again.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, other.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &newOwner);
    xcb_delete_property(c, w, XCB_ATOM_WM_CLASS);
    xcb_map_window(c, w);
    xcb_flush(c);
    ASSERT_TRUE(waitUntil([&] { return listed(); }));
    // Checked without a wait on purpose: as soon as the window is listed again, the first answer
    // must already name the new owner.
    ASSERT_TRUE(appOf(6262));
    EXPECT_FALSE(appOf(5151));
    // A window without a class still makes its process an app, with an empty id.
    EXPECT_EQ(appOf(6262)->bundleID, "");

    // WM_CLASS holds two strings, each ending in a zero byte. sizeof counts the literal's own
    // terminator, which gives 8 + 8 = 16 bytes as required; strlen would stop after "testapp". The
    // second string becomes the app's id.
    const char wmClass[] = "testapp\0TestApp";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wmClass, wmClass);
    xcb_flush(c);
    EXPECT_TRUE(waitUntil([&] { return appOf(6262) && appOf(6262)->bundleID == "TestApp"; }));
}

// What a process is (its app, its launch date) is kept while it shows a window and found by
// its pid alone, by the workspace and by window control alike; with its last window it is
// forgotten, and a window it shows again is read afresh (here of another class).
TEST_F(X11DesktopTest, AProcessIsFoundByItsPidWhileItShowsAWindow) {
    platform::x11::X11Workspace& ws = desktop_->workspace();
    platform::x11::X11WindowControl& control = *desktop_->windowControl();
    platform::x11::X11Connection& x = desktop_->connection();
    // A real process is needed because the launch date is looked up by pid. The sleep outlasts the
    // test, and QProcess kills it when it is destroyed.
    QProcess sleeper;
    sleeper.start("sleep", {"600"});
    ASSERT_TRUE(sleeper.waitForStarted());
    const auto pid = quint32(sleeper.processId());
    OtherClient other(session_->display());
    xcb_connection_t* c = other.c();
    const xcb_window_t first = other.mapWindow(pid, "First", "_NET_WM_WINDOW_TYPE_NORMAL", QRect(100, 100, 300, 200));
    // Two windows for one process, so that closing the first can be told apart from closing the
    // last.
    const xcb_window_t second = other.mapWindow(pid, "Second", "_NET_WM_WINDOW_TYPE_NORMAL", QRect(150, 150, 300, 200));
    auto listed = [&](xcb_window_t w) {
        return x.cardinals(x.root(), x.ewmh()->_NET_CLIENT_LIST, XCB_ATOM_WINDOW).contains(w);
    };
    auto fromList = [&]() -> std::optional<platform::RunningApp> {
        for (const platform::RunningApp& app : ws.runningApplications())
            if (app.pid == pid) return app;
        return std::nullopt;
    };
    // The workspace and window control are asked separately, and both must know the process before
    // their answers can be compared.
    ASSERT_TRUE(waitUntil([&] { return listed(first) && listed(second) && fromList() && control.application(pid); }));
    const platform::RunningApp app = *fromList();
    EXPECT_EQ(app.bundleID, "TestApp");
    EXPECT_TRUE(app.launchDate.isValid());
    // Compared with a fresh lookup by pid, so the kept date must be the process's own start and
    // not the moment its window was seen.
    EXPECT_EQ(app.launchDate, platform::x11::X11WindowControl::processStartDate(pid));
    EXPECT_EQ(ws.runningApplication(pid), app);
    EXPECT_EQ(control.application(pid), app);
    EXPECT_EQ(ws.runningApplication(999999), std::nullopt);

    xcb_unmap_window(c, first);
    xcb_flush(c);
    ASSERT_TRUE(waitUntil([&] { return !listed(first); }));
    // The process must be kept as long as any of its windows is listed, not dropped with the first
    // one that closes.
    EXPECT_EQ(ws.runningApplication(pid), app) << "one window still shows";
    EXPECT_EQ(control.application(pid), app);
    xcb_unmap_window(c, second);
    xcb_flush(c);
    ASSERT_TRUE(waitUntil([&] { return !listed(second); }));
    // Polled, since each side may learn of the closed window at a different moment.
    EXPECT_TRUE(waitUntil([&] { return !ws.runningApplication(pid); })) << "the workspace let it go";
    EXPECT_TRUE(waitUntil([&] { return !control.application(pid); })) << "window control let it go";

    const char nameless[] = "nameless\0Nameless";
    // The class is changed while the process shows no window, so "TestApp" appearing again would
    // mean that the old record had been kept.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, second, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof nameless, nameless);
    xcb_map_window(c, second);
    xcb_flush(c);
    ASSERT_TRUE(waitUntil([&] { return listed(second) && ws.runningApplication(pid) && control.application(pid); }));
    const platform::RunningApp again = *ws.runningApplication(pid);
    EXPECT_EQ(again.bundleID, "Nameless");
    // The same process is still running, so reading it afresh has to arrive at the same start
    // date.
    EXPECT_EQ(again.launchDate, app.launchDate);
    EXPECT_EQ(control.application(pid)->bundleID, "Nameless");
}

// A program's window closes and the next program's window gets its id (X hands the first
// ids of a client's range to the next client that connects) while the desktop's events wait
// unhandled, as on a busy main thread: the list's changes, handled later, each show the id
// listed, yet the owner is the new program.
TEST_F(X11DesktopTest, AWindowIdTakenOverByTheNextProgramWhileEventsWaitNamesTheNewOwner) {
    platform::x11::X11Workspace& ws = desktop_->workspace();
    // Has its own connection to the server, so its questions are answered while the desktop's
    // events remain queued.
    OtherClient watcher(session_->display());
    xcb_connection_t* c = watcher.c();
    // Held by pointer so that the client can be dropped in mid-test. Closing its connection makes
    // the server destroy its window and free its ids.
    auto first = std::make_unique<OtherClient>(session_->display());
    const xcb_window_t w = first->mapWindow(5353, "First", "_NET_WM_WINDOW_TYPE_NORMAL", QRect(100, 100, 300, 200));
    auto listed = [&] {
        XcbReply<xcb_get_property_reply_t> r(xcb_get_property_reply(
            c, xcb_get_property(c, 0, desktop_->connection().root(), watcher.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 4096),
            nullptr));
        return platform::x11::X11Connection::cardinalsOf(r.get()).contains(w);
    };
    // The server answers with an error for a window that no longer exists, and the reply is then
    // null.
    auto exists = [&] {
        return XcbReply<xcb_get_window_attributes_reply_t>(
                   xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr)) != nullptr;
    };
    auto pids = [&] {
        QSet<qint64> out;
        for (const platform::RunningApp& app : ws.runningApplications()) out.insert(app.pid);
        return out;
    };
    // This is the last wait that lets the desktop handle events before the takeover; the workspace
    // must have recorded the first owner by then.
    ASSERT_TRUE(waitUntil([&] { return listed() && pids().contains(5353); }));

    // From here until the second window is listed the event loop does not run: each wait asks
    // the server on the watcher's connection.
    auto waitHere = [](const std::function<bool()>& condition) {
        const QDeadlineTimer deadline(15000);
        while (!condition())
            if (deadline.hasExpired()) return false;
        return true;
    };
    first.reset();
    // Both conditions are needed: the id must be free to use again, and the old entry must be off
    // the list, or the later wait for the second window would be met by the first.
    ASSERT_TRUE(waitHere([&] { return !exists() && !listed(); }));
    OtherClient second(session_->display());
    const xcb_setup_t* setup = xcb_get_setup(second.c());
    // A client can only create ids in its own range, which is the base plus the bits of the mask.
    // Clearing the mask bits of the old id gives its base: 0x1400001 with a mask of 0x1fffff gives
    // 0x1400000. If the new client's base differs, the takeover can't be staged.
    if ((w & ~setup->resource_id_mask) != setup->resource_id_base)
        GTEST_SKIP() << "another client took the closed client's ids first";
    // Asks for the old id explicitly, and the returned id confirms that the window was created
    // under it.
    ASSERT_EQ(second.mapWindow(6363, "Second", "_NET_WM_WINDOW_TYPE_NORMAL", QRect(100, 100, 300, 200), w), w);
    ASSERT_TRUE(waitHere([&] { return listed(); }));

    QSet<qint64> now;
    // Only now are the waiting events handled. The new owner must appear and the old one be gone
    // in the same reading, and that reading is kept for the failure message.
    EXPECT_TRUE(waitUntil([&] {
        now = pids();
        return now.contains(6363) && !now.contains(5353);
    })) << "new owner listed " << now.contains(6363) << ", old owner listed " << now.contains(5353);
}

TEST_F(X11DesktopTest, HotkeysTakenByAnotherClientAreRefusedAndGrabbedChordsReachTheHandler) {
    using platform::Modifier::Command;
    using platform::Modifier::Control;
    using platform::Modifier::Option;
    constexpr quint16 kJ = 38, kK = 40;
    OtherClient other(session_->display());
    // Turns a key code and modifiers into the X keycode and modifier mask. The other client can
    // then grab exactly the chord that is registered below.
    const auto taken = platform::x11::X11Hotkeys::xChord(kK, Control | Option);
    ASSERT_TRUE(taken);
    // The grab must be in place before the app registers, because the server refuses whichever
    // client comes second.
    ASSERT_TRUE(other.grab(taken->first, taken->second));

    platform::x11::X11Hotkeys& hotkeys = desktop_->hotkeys();
    QList<QPair<quint32, quint32>> pressed;
    QList<std::optional<QPointF>> pointers;
    ASSERT_EQ(hotkeys.installHandler(platform::fourCharCode("SPAC"), [&](const platform::HotkeyEvent& e) {
        pressed.append({e.signature, e.id});
        pointers.append(e.pointer);
        return NoError;
    }), NoError);
    platform::Hotkeys::Ref refused = 0, ours = 0, twice = 0;
    EXPECT_EQ(hotkeys.registerHotkey(kK, Control | Option, platform::fourCharCode("TOGL"), 1, &refused), HotKeyExists);
    // A refused registration must leave the reference at 0, so that the caller has nothing to
    // release by mistake.
    EXPECT_EQ(refused, 0u);
    ASSERT_EQ(hotkeys.registerHotkey(kJ, Command, platform::fourCharCode("SPAC"), 3, &ours), NoError);
    // A chord the app already holds is refused as well, even for a different signature; the two
    // owners within one app are kept apart just like two clients.
    EXPECT_EQ(hotkeys.registerHotkey(kJ, Command, platform::fourCharCode("SLAB"), 1, &twice), HotKeyExists);
    EXPECT_EQ(hotkeys.registerHotkey(52, Command, platform::fourCharCode("SLAB"), 1, &twice),
              platform::HotkeyStatus::ParamError);

    // The chord works plain and with CapsLock on (one of the lock variants); a press tells
    // where the pointer was.
    ASSERT_EQ(session_->run("xdotool", {"mousemove", "321", "123"}), 0);
    ASSERT_EQ(session_->run("xdotool", {"key", "super+j"}), 0);
    ASSERT_TRUE(waitUntil([&] { return pressed.size() == 1; }));
    EXPECT_EQ(pointers[0], std::optional<QPointF>(QPointF(321, 123)));
    // Caps_Lock is tapped first and stays on, so the chord arrives with the lock bit set. A grab
    // for the plain modifiers alone would not match it.
    ASSERT_EQ(session_->run("xdotool", {"key", "Caps_Lock", "super+j"}), 0);
    ASSERT_TRUE(waitUntil([&] { return pressed.size() == 2; }));
    EXPECT_EQ(pressed[0], qMakePair(platform::fourCharCode("SPAC"), 3u));
    EXPECT_EQ(pressed[1], pressed[0]);

    EXPECT_EQ(hotkeys.unregisterHotkey(ours), NoError);
    // A reference is good for one release; a second one is an error and not silently accepted.
    EXPECT_EQ(hotkeys.unregisterHotkey(ours), platform::HotkeyStatus::ParamError);
    // Released, the chord is free for another client again.
    const auto mine = platform::x11::X11Hotkeys::xChord(kJ, Command);
    // Grabbing succeeds only if the app has given up the chord at the server, and not just in its
    // own records.
    EXPECT_TRUE(other.grab(mine->first, mine->second));
}

// Scroll Lock made a modifier (a common recipe for the keyboard's lights) is a lock key like
// Caps Lock and NumLock: a chord fires whichever of them are on, and the grabs follow the
// change of the modifier map while the app runs.
TEST_F(X11DesktopTest, AChordFiresWhicheverLockKeysOfTheKeymapAreOn) {
    if (QStandardPaths::findExecutable("xmodmap").isEmpty()) GTEST_SKIP() << "xmodmap is not installed";
    using platform::Modifier::Command;
    constexpr quint16 kJ = 38;
    platform::x11::X11Hotkeys& hotkeys = desktop_->hotkeys();
    int pressed = 0;
    ASSERT_EQ(hotkeys.installHandler(platform::fourCharCode("SLAB"), [&](const platform::HotkeyEvent& e) {
        // Counts presses only, so a release would not be taken for a second firing.
        if (e.pressed) ++pressed;
        return NoError;
    }), NoError);
    ASSERT_EQ(hotkeys.registerHotkey(kJ, Command, platform::fourCharCode("SLAB"), 1, nullptr), NoError);
    // There is one variant for each combination of lock keys: two locks give 2 x 2 = 4, and adding
    // Scroll Lock below makes it 8.
    EXPECT_EQ(hotkeys.lockVariants().size(), 4) << "Lock and NumLock's modifier";
    ASSERT_EQ(session_->run("xmodmap", {"-e", "add mod3 = Scroll_Lock"}), 0);
    // The tool changes the keymap at the server, and the hotkeys learn of it from an event.
    // Pressing keys earlier could meet the old grabs.
    ASSERT_TRUE(waitUntil([&] { return hotkeys.lockVariants().size() == 8; }));

    platform::x11::X11Connection& x = desktop_->connection();
    // Reads the modifiers in force at the server and keeps just the three locks. A failed query
    // gives 0xffff, which equals none of the expected masks, so a wait can't succeed by accident.
    const auto lockedMods = [&] {
        const platform::x11::XcbReply<xcb_query_pointer_reply_t> p(
            xcb_query_pointer_reply(x.xcb(), xcb_query_pointer(x.xcb(), x.root()), nullptr));
        return p ? quint16(p->mask & (XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 | XCB_MOD_MASK_3)) : quint16(0xffff);
    };
    const struct {
        const char* locks;
        QStringList keys;
        quint16 mods;
    } cases[] = {
        {"none", {}, 0},
        {"Caps Lock", {"Caps_Lock"}, XCB_MOD_MASK_LOCK},
        {"NumLock", {"Num_Lock"}, XCB_MOD_MASK_2},
        {"Scroll Lock", {"Scroll_Lock"}, XCB_MOD_MASK_3},
        {"all three", {"Caps_Lock", "Num_Lock", "Scroll_Lock"}, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 | XCB_MOD_MASK_3},
    };
    // Xvfb may start with NumLock on: every case starts from no lock on.
    if (lockedMods() & XCB_MOD_MASK_2) {
        // The key toggles, so it is pressed only when the lock is on; otherwise it would be
        // switched on here.
        ASSERT_EQ(session_->run("xdotool", {"key", "Num_Lock"}), 0);
    }
    ASSERT_TRUE(waitUntil([&] { return lockedMods() == 0; }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locks);
        if (!c.keys.isEmpty()) {
            ASSERT_EQ(session_->run("xdotool", QStringList{"key"} + c.keys), 0);
        }
        // Confirms that the intended locks really are on before the chord is sent, or a case might
        // test nothing but the plain chord.
        ASSERT_TRUE(waitUntil([&] { return lockedMods() == c.mods; })) << lockedMods();
        const int before = pressed;
        ASSERT_EQ(session_->run("xdotool", {"key", "super+j"}), 0);
        EXPECT_TRUE(waitUntil([&] { return pressed == before + 1; }));
        if (!c.keys.isEmpty()) {
            // Tapping the same keys again switches them off, and the wait below makes sure the
            // next case starts clear.
            ASSERT_EQ(session_->run("xdotool", QStringList{"key"} + c.keys), 0);
        }
        ASSERT_TRUE(waitUntil([&] { return lockedMods() == 0; }));
    }
}

TEST_F(X11DesktopTest, AModifierAnotherClientGrabsAloneRefusesEveryChordHoldingIt) {
    using platform::Modifier::Command;
    using platform::Modifier::Control;
    using platform::Modifier::Option;
    constexpr quint16 kJ = 38;
    // evdev numbers the left Super key 125 and left Alt 56; X adds 8, giving 133 and 64.
    constexpr xcb_keycode_t kSuperL = 133, kAltL = 64;  // evdev codes + 8
    platform::x11::X11Hotkeys& hotkeys = desktop_->hotkeys();
    // The answer is a mask of modifiers whose keys another client has taken. It must start at 0
    // for the later values to be due to the grabs made here.
    ASSERT_EQ(hotkeys.modifiersKeptElsewhere(), 0u);
    {
        // As icewm does: Super alone opens its menu, so the press never reaches a chord's grab.
        OtherClient wm(session_->display());
        ASSERT_TRUE(wm.grab(kSuperL, 0));
        EXPECT_EQ(hotkeys.modifiersKeptElsewhere(), Command);
        EXPECT_EQ(hotkeys.modifiersKeptElsewhere(), Command) << "asking releases its own probe grabs";
        // The chord itself is free, but it could not fire while the Super key goes to another
        // client, so it is refused as if it were taken.
        EXPECT_EQ(hotkeys.registerHotkey(kJ, Command, platform::fourCharCode("SLAB"), 1, nullptr), HotKeyExists);
        EXPECT_EQ(hotkeys.registerHotkey(kJ, Command | Option, platform::fourCharCode("SLAB"), 2, nullptr),
                  HotKeyExists);
        // Shares no modifier with the taken key, which shows that the refusal follows the modifier
        // and not the key or the signature.
        EXPECT_EQ(hotkeys.registerHotkey(kJ, Control | Option, platform::fourCharCode("SLAB"), 3, nullptr), NoError);
        // Grabs Alt under any modifier state, which must be noticed just like the plain grab of
        // Super.
        ASSERT_TRUE(wm.grab(kAltL, XCB_MOD_MASK_ANY));
        EXPECT_EQ(hotkeys.modifiersKeptElsewhere(), Command | Option);
    }
    // The client gone, Super chords work again.
    ASSERT_TRUE(waitUntil([&] { return hotkeys.modifiersKeptElsewhere() == 0; }));
    EXPECT_EQ(hotkeys.registerHotkey(kJ, Command, platform::fourCharCode("SLAB"), 1, nullptr), NoError);
}

TEST_F(X11DesktopTest, ChordsCarryTheServerTimeAndOverlayChordsLeaveTheKeyboardToOthers) {
    using platform::HotkeyEvent;
    constexpr quint16 kA = 0, kJ = 38, kEscape = 53, kDigit1 = 18;
    const xcb_keycode_t xA = platform::x11::X11Hotkeys::xChord(kA, 0)->first;
    const xcb_keycode_t xEscape = platform::x11::X11Hotkeys::xChord(kEscape, 0)->first;
    OtherClient other(session_->display());
    const xcb_window_t editor = other.mapWindow(4242, "Editor", "_NET_WM_WINDOW_TYPE_NORMAL", {100, 100, 300, 200});
    // The server refuses focus to a window that isn't viewable, so the editor must be shown before
    // it is focused.
    ASSERT_TRUE(waitUntil([&] { return other.isShown(editor); }));
    ASSERT_EQ(session_->run("xdotool", {"windowfocus", "--sync", QString::number(editor)}), 0);

    platform::x11::X11Hotkeys& hotkeys = desktop_->hotkeys();
    QList<HotkeyEvent> app, grid;
    // Makes a handler that appends to the list it was given. The list is held by reference, so it
    // has to outlive the installed handler's last call.
    auto recordInto = [](QList<HotkeyEvent>& seen) {
        return [&seen](const HotkeyEvent& e) {
            seen.append(e);
            return NoError;
        };
    };
    ASSERT_EQ(hotkeys.installHandler(platform::fourCharCode("SLAB"), recordInto(app)), NoError);
    // Only this signature asks for releases: one tap adds two events to grid but a single one to
    // app.
    ASSERT_EQ(hotkeys.installHandler(platform::fourCharCode("WLGD"), recordInto(grid), /*releases=*/true), NoError);
    ASSERT_EQ(hotkeys.registerHotkey(kJ, platform::Modifier::Command, platform::fourCharCode("SLAB"), 1, nullptr),
              NoError);

    ASSERT_EQ(session_->run("xdotool", {"key", "super+j"}), 0);
    ASSERT_TRUE(waitUntil([&] { return app.size() == 1; }));
    EXPECT_TRUE(app[0].pressed);
    EXPECT_NE(app[0].timestamp, 0u) << "the key event's server time";
    other.keysPressed.clear();  // Super itself went to the editor

    // An overlay opens and takes Escape and a digit, one chord each.
    platform::Hotkeys::Ref escape = 0;
    // Registered without modifiers, so the bare key is taken from the focused window for as long
    // as the overlay is open.
    ASSERT_EQ(hotkeys.registerHotkey(kEscape, 0, platform::fourCharCode("WLGD"), 3, &escape), NoError);
    ASSERT_EQ(hotkeys.registerHotkey(kDigit1, 0, platform::fourCharCode("WLGD"), 101, nullptr), NoError);
    // Single chords must suffice for the overlay. Grabbing the whole keyboard would also take the
    // letters meant for the editor.
    EXPECT_TRUE(other.keyboardIsFree());
    ASSERT_EQ(session_->run("xdotool", {"key", "Escape", "a"}), 0);
    // Waits for Escape's press and release at the overlay and for the letter at the editor, so
    // both routes are finished before anything is compared.
    ASSERT_TRUE(waitUntil([&] { return grid.size() == 2 && other.keysPressed.contains(xA); }));
    EXPECT_EQ(grid[0].id, 3u);
    EXPECT_TRUE(grid[0].pressed);
    EXPECT_FALSE(grid[1].pressed) << "the grid asked for releases";
    EXPECT_NE(grid[0].timestamp, 0u);
    // Server time counts in milliseconds, so a quick press and release may carry the same value.
    EXPECT_GE(grid[1].timestamp, grid[0].timestamp);
    EXPECT_EQ(other.keysPressed, QList<xcb_keycode_t>{xA}) << "the editor kept every other key";
    // Still the one press from before: the overlay's keys didn't reach the other handler.
    EXPECT_EQ(app.size(), 1);

    // Closed again, Escape goes back to the editor.
    ASSERT_EQ(hotkeys.unregisterHotkey(escape), NoError);
    ASSERT_EQ(session_->run("xdotool", {"key", "Escape"}), 0);
    // The second entry is Escape, after the letter typed while the overlay was open.
    ASSERT_TRUE(waitUntil([&] { return other.keysPressed.size() == 2; }));
    EXPECT_EQ(other.keysPressed.last(), xEscape);
    EXPECT_EQ(grid.size(), 2);
}

TEST_F(X11DesktopTest, KeysAreNamedByTheCurrentLayout) {
    platform::x11::X11KeyboardLayout& layout = desktop_->keyboard();
    // Codes stand for positions on the keyboard, and the text comes from the active layout. Keys
    // without printable text and unknown codes both give an empty string, so a caller can't tell
    // them apart here.
    EXPECT_EQ(layout.translate(0), "a");      // the A position
    EXPECT_EQ(layout.translate(18), "1");
    EXPECT_EQ(layout.translate(83), "1");     // keypad 1
    EXPECT_EQ(layout.translate(36), "");      // Return types no text
    EXPECT_EQ(layout.translate(122), "");     // F1
    EXPECT_EQ(layout.translate(999), "");     // no such position
    EXPECT_FALSE(layout.currentLayoutID().isEmpty());
}

}  // namespace
}  // namespace wendlow::test

#include "services/core/SpaceSwitcher.h"
#include "services/core/SpaceTracker.h"

namespace wendlow::test {
namespace WENDLOW_UNIT {

TEST_F(X11DesktopTest, TheTrackerSeesTheDesktopsAndASwitchThroughTheSwitcherLands) {
    platform::Platform& p = desktop_->platform();
    // The current platform is held statically, outside the fixture. It is cleared at the end of
    // the test because the desktop it points into belongs to this test.
    platform::Platform::setCurrent(&p);
    SpaceTracker tracker(p);
    ASSERT_TRUE(waitUntil([&] { return tracker.allSpaces().size() == 4; }));
    EXPECT_EQ(tracker.currentSpaceID(), spaceIDs().first());
    // Spaces are numbered from 1 on their display, while the window manager counts desktops from
    // 0.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tracker.allSpaces()[i].indexOnDisplay, i + 1);

    SpaceSwitcher switcher(p);
    // The switcher works from the list it is given, so it needs the Spaces before it is asked to
    // switch to one.
    switcher.setup(tracker.allSpaces());
    switcher.switchTo(tracker.allSpaces()[2].id);
    ASSERT_TRUE(waitUntil([&] { return currentDesktopIs(2); }));
    // This tracker was not started, so it is told to read the current Space after the switch.
    tracker.updateCurrentSpace();
    EXPECT_TRUE(waitUntil([&] { return tracker.currentSpaceID() == spaceIDs()[2]; }));
    platform::Platform::setCurrent(nullptr);
}

// The window manager announces every desktop change, so tracking starts no timer and still
// follows switches and added desktops made by another client.
TEST_F(X11DesktopTest, TheTrackerFollowsTheWindowManagersAnnouncementsWithoutPolling) {
    platform::Platform& p = desktop_->platform();
    platform::Platform::setCurrent(&p);
    // The scheduler is seen as a QObject so that its QTimer children can be counted; a polling
    // tracker would add one.
    auto* clock = dynamic_cast<QObject*>(p.scheduler);
    ASSERT_NE(clock, nullptr);
    SpaceTracker tracker(p);
    // Counted after the tracker is built and before it starts, so a difference can come from
    // startTracking() alone.
    const qsizetype timersBefore = clock->findChildren<QTimer*>().size();
    tracker.startTracking();
    EXPECT_EQ(clock->findChildren<QTimer*>().size(), timersBefore);
    ASSERT_TRUE(waitUntil([&] { return tracker.allSpaces().size() == 4; }));

    ASSERT_EQ(wmctrl({"-s", "1"}), 0);
    // value() gives 0 for a missing entry, so a moment in which the list is short fails the
    // comparison and the poll goes on.
    EXPECT_TRUE(waitUntil([&] { return tracker.currentSpaceID() == spaceIDs().value(1); }));
    ASSERT_EQ(wmctrl({"-n", "5"}), 0);
    EXPECT_TRUE(waitUntil([&] { return tracker.allSpaces().size() == 5; }));
    tracker.stopTracking();
    platform::Platform::setCurrent(nullptr);
}

// Desktops removed under the current one: the window manager lowers the count first and moves
// the current desktop after, and a read in between names no current desktop. The tracker
// publishes no such read: no Space 0, and the change is heard once, to the Space that is left.
TEST_F(X11DesktopTest, DesktopsRemovedUnderTheCurrentOneNeverPublishSpaceZero) {
    platform::Platform& p = desktop_->platform();
    platform::Platform::setCurrent(&p);
    const QList<qint64> ids = spaceIDs();
    ASSERT_EQ(ids.size(), 4);
    // Starts on the last desktop, so that lowering the count takes the current one away.
    ASSERT_EQ(wmctrl({"-s", "3"}), 0);
    ASSERT_TRUE(waitUntil([&] { return currentDesktopIs(3); }));
    SpaceTracker tracker(p);
    // Two channels are recorded: the signal, read back through the tracker, and the callback with
    // its previous and new Space. Neither may carry 0.
    QList<qint64> published;
    QList<std::pair<std::optional<qint64>, qint64>> heard;
    QObject::connect(&tracker, &SpaceTracker::currentSpaceIDChanged,
                     [&] { published << tracker.currentSpaceID(); });
    tracker.onSpaceDidChange = [&heard](std::optional<qint64> previous, qint64 now) { heard.append({previous, now}); };
    tracker.startTracking();
    ASSERT_TRUE(waitUntil([&] { return tracker.currentSpaceID() == ids[3]; }));
    // Forgets the changes heard while starting, so that the first entry checked below belongs to
    // the removal. The published ids are kept, because 0 is not allowed during the start either.
    heard.clear();

    // The two steps written apart, as a window manager does, with the tracker reading between.
    OtherClient wm(session_->display());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(wm.c())).data->root;
    // Writes the root property directly, in the window manager's place. This is what allows a
    // pause between two changes that it would otherwise make in quick succession.
    const auto setRootCardinal = [&](const char* name, quint32 value) {
        xcb_change_property(wm.c(), XCB_PROP_MODE_REPLACE, root, wm.atom(name), XCB_ATOM_CARDINAL, 32, 1, &value);
        xcb_flush(wm.c());
    };
    QSignalSpy announced(&desktop_->workspace(), &platform::Workspace::activeSpaceDidChange);
    // The count drops to 3 while the current desktop is still number 3. Valid numbers are now 0 to
    // 2, so a read at this point finds no current Space.
    setRootCardinal("_NET_NUMBER_OF_DESKTOPS", 3);
    ASSERT_TRUE(waitUntil([&] { return !announced.isEmpty(); }));
    // Delivers what the announcement has queued, so the tracker has had its chance to react before
    // its list is checked.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(tracker.allSpaces().size(), 4) << "the read between the steps is not published";
    setRootCardinal("_NET_CURRENT_DESKTOP", 2);
    // With the second step done, the state fits together again and the tracker takes over both
    // changes at once: three Spaces, the third one current.
    ASSERT_TRUE(waitUntil([&] { return tracker.currentSpaceID() == ids[2] && tracker.allSpaces().size() == 3; }));

    // And the window manager's own removal, from the last desktop but one.
    ASSERT_EQ(wmctrl({"-n", "2"}), 0);
    ASSERT_TRUE(waitUntil([&] { return tracker.currentSpaceID() == ids[1] && tracker.allSpaces().size() == 2; }));
    EXPECT_FALSE(published.contains(0)) << testing::PrintToString(published);
    for (const auto& [previous, now] : heard) EXPECT_NE(now, 0);
    // The change goes straight from the fourth Space to the third, with no stop between them.
    EXPECT_EQ(heard.first(), (std::pair<std::optional<qint64>, qint64>{ids[3], ids[2]}));
    EXPECT_EQ(heard.last().second, ids[1]);
    tracker.stopTracking();
    platform::Platform::setCurrent(nullptr);
}

}  // namespace
}  // namespace wendlow::test

namespace wendlow::test {
namespace WENDLOW_UNIT {

// The idle clock the time tracker reads: it ages without input and starts again at the
// next pointer move.
TEST_F(X11DesktopTest, IdleTimeGrowsWithoutInputAndDropsAfterPointerInput) {
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is not installed";
    platform::InputState& input = desktop_->input();
    ASSERT_EQ(session_->run("xdotool", {"mousemove", "200", "200"}), 0);
    // Waits past 1.2 seconds, so the limit of 1.0 below can only be met if the clock has started
    // again.
    ASSERT_TRUE(waitUntil([&] { return input.secondsSinceLastInput() >= 1.2; }, 5000))
        << "idle stayed at " << input.secondsSinceLastInput();
    // A different point from before, so that the pointer really moves and the server counts it as
    // input.
    ASSERT_EQ(session_->run("xdotool", {"mousemove", "420", "310"}), 0);
    EXPECT_LT(input.secondsSinceLastInput(), 1.0);
}

}  // namespace
}  // namespace wendlow::test
