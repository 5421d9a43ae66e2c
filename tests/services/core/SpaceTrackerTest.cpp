/*
 * Checks SpaceTracker against a simulated desktop: a test feeds it window server data, screens,
 * windows and a mouse position, then compares published values, signals, callbacks and log lines.
 * Data passes through two stages: a read, made at creation, on request, on a signal or by the
 * poll, logs at once, and its result is published only in a later turn of the event loop. Tests
 * therefore prepare the desktop before a tracker exists, and run pending work before they look at
 * its getters. Some build their own tracker for a fresh start, others use the shared one. Time is
 * simulated as well, so poll ticks come only when a test advances the clock.
 */
#include "services/core/SpaceTracker.h"

#include "support/TestEnvironment.h"
#include "support/Printers.h"

#include <QJsonDocument>

#include <cmath>

using wendlow::SpaceTracker;
using wendlow::platform::ScreenInfo;
using wendlow::test::WendlowTest;

namespace WENDLOW_UNIT {

// Turns the JSON text of a test into the nested lists and maps that the window server would hand
// over. A parse error is a non-fatal expectation that prints the text, so the test goes on with
// whatever was parsed. One layout holds the ID 9223372036854775807, so integers have to come
// through without being rounded to a double.
QVariant layout(const char* json) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return doc.toVariant();
}

// Builds a screen whose visible frame equals its full frame. The display number is optional in
// ScreenInfo; this helper sets it, and the one test that needs a screen without a number resets it
// afterwards.
ScreenInfo screen(quint32 number, const QString& uuid, QRectF frame) {
    ScreenInfo s;
    s.displayNumber = number;
    s.uuid = uuid;
    s.frame = frame;
    s.visibleFrame = frame;
    return s;
}

// "4@A 1.2 FS=com.x u=abc": id, display, display index, index on display, full screen
// (with its owner), uuid.
QString describe(const QList<SpaceTracker::SpaceInfo>& spaces) {
    QStringList out;
    for (const SpaceTracker::SpaceInfo& s : spaces) {
        QString e = QStringLiteral("%1@%2 %3.%4").arg(s.id).arg(s.displayUUID).arg(s.displayIndex).arg(s.indexOnDisplay);
        // The owner follows "=" only when there is one, so a bare " FS" means full screen with no
        // known app.
        if (s.isFullscreen) e += QStringLiteral(" FS") + (s.fullscreenAppBundleID ? "=" + *s.fullscreenAppBundleID : "");
        // An empty uuid still prints " u=", while a missing one prints nothing. The uuid case of
        // the malformed layouts relies on telling the two apart.
        if (s.uuid) e += QStringLiteral(" u=") + *s.uuid;
        out << e;
    }
    return out.join(QStringLiteral(" | "));
}

// "A#1 cur=4 [4, 5]"
QString describe(const QList<SpaceTracker::DisplayInfo>& displays) {
    // A display without Spaces keeps its entry and shows an empty list, as in "B-2#2 cur=8 []".
    QStringList out;
    for (const SpaceTracker::DisplayInfo& d : displays)
        out << QStringLiteral("%1#%2 cur=%3 %4")
                   .arg(d.id)
                   .arg(d.displayIndex)
                   .arg(d.currentSpaceID)
                   .arg(SpaceTracker::formatIDList(d.spaceIDs));
    return out.join(QStringLiteral(" | "));
}

// Gives the tests two screens side by side, shortcuts to the shared tracker and the raw window
// server data, and a recorder for the change callback.
class SpaceTrackerTest : public WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        // Screens A (left) and B (right), matching the identifiers "A-1" and "B-2".
        desktop().screens.setScreens({screen(1, "A-1", QRectF(0, 0, 1000, 800)),
                                      screen(2, "B-2", QRectF(1000, 0, 1000, 800))});
        // The point lies within A's frame (0 to 1000 by 0 to 800), so with these screens A is the
        // one under the mouse until a test moves it.
        desktop().input.setMouseLocation(QPointF(500, 400));
    }
    // Replaces the raw data only. A test that also wants the change announced emits the signal
    // itself, or leaves the finding to the poll.
    void setLayout(const char* json) { desktop().windowServer.setManagedDisplaySpaces(layout(json)); }
    // The first call creates the shared tracker, which reads the desktop at once. Set the layout
    // and the log capture up before that call if the test depends on the creation read.
    SpaceTracker& tracker() { return SpaceTracker::shared(); }
    // Changes a display's current Space in the window server's data without the active-Space
    // signal, so that only the poll can notice.
    void setCurrentWithoutSignal(int display, qint64 spaceID) {
        // The list and the map taken from it are copies, so the edited map goes back into the list
        // and the list back into the window server. The display argument is a position in the
        // window server's order, counted from 0, and must exist. The whole "Current Space" entry
        // is replaced, so nothing but the ID remains in it.
        QVariantList raw = desktop().windowServer.copyManagedDisplaySpaces().toList();
        QVariantMap d = raw[display].toMap();
        d["Current Space"] = QVariantMap{{"ManagedSpaceID", spaceID}};
        raw[display] = d;
        desktop().windowServer.setManagedDisplaySpaces(raw);
    }
    // Reads now and lets the publish land.
    void publish() {
        tracker().updateCurrentSpace();
        env().runPending();
    }
    // One call of the tracker's callback. The previous ID is empty in the very first report, when
    // no Space was known before, and the defaulted comparison lets whole lists be compared in one
    // expectation.
    struct Callback {
        std::optional<qint64> previous;
        qint64 now;
        bool operator==(const Callback&) const = default;
    };
    QList<Callback> calls;
    void recordCallbacks() {
        // Takes the place of any callback set before. Since tracker() may create the instance
        // here, a callback set this way can still hear the publish of the creation read.
        tracker().onSpaceDidChange = [this](std::optional<qint64> p, qint64 n) { calls.append({p, n}); };
    }
};

// Feeds one odd layout after another to a new tracker and compares all that it publishes. The
// fallback for "nothing usable" is one display "main" with one Space of ID 0.
TEST_F(SpaceTrackerTest, ReadsMalformedAndMixedLayouts) {
    struct Case {
        const char* name;
        const char* layout;  // null: the window server gives nothing
        const char* displays;
        const char* spaces;
        // Counts within the current display, not over the whole list: in the case with ID 0, Space
        // 9 is second in the list but has index 1, being the first on C-3.
        int currentIndex;
        qint64 currentID;
        const char* currentDisplay;
        // True where the raw value cannot be taken as a list of dictionaries. A readable list that
        // leaves no usable display ends in the same fallback, but without the message.
        bool failureLogged;
    };
    // Positions are counted after filtering: in the type case ID 3 is dropped, so 4 becomes 1.1,
    // and the empty entry at the end goes for want of an ID. Details belong to the ID, not to the
    // entry: of the two entries for 6 the later one has no uuid and type 0, so both positions show
    // neither uuid nor FS. An empty "Spaces" list keeps its display, as B-2 shows, while text in
    // its place drops the display.
    const Case cases[] = {
        {"three desktops, the second current",
         R"([{"Display Identifier":"A-1","Current Space":{"ManagedSpaceID":5},
              "Spaces":[{"ManagedSpaceID":4,"type":0,"uuid":"U4"},{"ManagedSpaceID":5,"type":0,"uuid":"U5"},
                        {"ManagedSpaceID":6,"type":0,"uuid":"U6"}]}])",
         "A-1#1 cur=5 [4, 5, 6]", "4@A-1 1.1 u=U4 | 5@A-1 1.2 u=U5 | 6@A-1 1.3 u=U6", 2, 5, "A-1", false},
        {"nothing from the window server", nullptr, "main#1 cur=0 [0]", "0@main 1.1", 1, 0, "main", true},
        {"an element that is not a dictionary fails the read", R"([{"Display Identifier":"A-1"}, 7])",
         "main#1 cur=0 [0]", "0@main 1.1", 1, 0, "main", true},
        {"not an array", R"({"Display Identifier":"A-1"})", "main#1 cur=0 [0]", "0@main 1.1", 1, 0, "main", true},
        {"a display without a current Space is dropped; the next keeps its position in its name",
         R"([{"Spaces":[{"ManagedSpaceID":4}]},
             {"Current Space":{"id64":9},"Spaces":[{"id64":9}]}])",
         "display-1#1 cur=9 [9]", "9@display-1 1.1", 1, 9, "display-1", false},
        {"the type filter: 2 dropped, none or not an integer kept as desktops",
         R"([{"Display Identifier":"A-1","Current Space":{"ManagedSpaceID":4},
              "Spaces":[{"ManagedSpaceID":3,"type":2},{"ManagedSpaceID":4},{"ManagedSpaceID":5,"type":"4"},
                        {"ManagedSpaceID":6,"type":4.5},{"ManagedSpaceID":7,"type":4},{}]}])",
         "A-1#1 cur=4 [4, 5, 6, 7]", "4@A-1 1.1 | 5@A-1 1.2 | 6@A-1 1.3 | 7@A-1 1.4 FS", 1, 4, "A-1", false},
        {"ManagedSpaceID before id64; wrongly typed IDs fall through or drop the entry",
         R"([{"Display Identifier":"A-1","Current Space":{"ManagedSpaceID":"x","id64":11},
              "Spaces":[{"ManagedSpaceID":10,"id64":99},{"ManagedSpaceID":"x","id64":11},{"ManagedSpaceID":12.5},
                        {"ManagedSpaceID":true},{"id64":9223372036854775807}]}])",
         "A-1#1 cur=11 [10, 11, 9223372036854775807]",
         "10@A-1 1.1 | 11@A-1 1.2 | 9223372036854775807@A-1 1.3", 2, 11, "A-1", false},
        {"a current Space without a usable ID drops the display",
         R"([{"Display Identifier":"A-1","Current Space":{"ManagedSpaceID":1.5},"Spaces":[{"ManagedSpaceID":4}]},
             {"Display Identifier":"B-2","Current Space":{"ManagedSpaceID":8},"Spaces":"oops"},
             {"Display Identifier":7,"Current Space":{"ManagedSpaceID":9},"Spaces":[{"ManagedSpaceID":9},3]}])",
         "main#1 cur=0 [0]", "0@main 1.1", 1, 0, "main", false},
        {"uuid: a string, even empty, is kept; anything else is none; a later duplicate replaces",
         R"([{"Display Identifier":"A-1","Current Space":{"ManagedSpaceID":4},
              "Spaces":[{"ManagedSpaceID":4,"uuid":""},{"ManagedSpaceID":5,"uuid":5},
                        {"ManagedSpaceID":6,"uuid":"first","type":4},{"ManagedSpaceID":6,"type":0}]}])",
         "A-1#1 cur=4 [4, 5, 6, 6]", "4@A-1 1.1 u= | 5@A-1 1.2 | 6@A-1 1.3 | 6@A-1 1.4", 1, 4, "A-1", false},
        {"every Space filtered out: the fallback without a message",
         R"([{"Display Identifier":"A-1","Current Space":{"ManagedSpaceID":4},"Spaces":[{"ManagedSpaceID":4,"type":2}]}])",
         "main#1 cur=0 [0]", "0@main 1.1", 1, 0, "main", false},
        {"a current Space of ID 0 never counts; the next display's does",
         R"([{"Display Identifier":"A-1","Current Space":{"ManagedSpaceID":0},"Spaces":[{"ManagedSpaceID":0}]},
             {"Display Identifier":"B-2","Current Space":{"ManagedSpaceID":8},"Spaces":[]},
             {"Display Identifier":"C-3","Current Space":{"ManagedSpaceID":9},"Spaces":[{"ManagedSpaceID":9}]}])",
         "A-1#1 cur=0 [0] | B-2#2 cur=8 [] | C-3#3 cur=9 [9]", "0@A-1 1.1 | 9@C-3 3.1", 1, 9, "C-3", false},
        {"one identifier twice: both displays keep their own Spaces",
         R"([{"Display Identifier":"D","Current Space":{"ManagedSpaceID":4},"Spaces":[{"ManagedSpaceID":4}]},
             {"Display Identifier":"D","Current Space":{"ManagedSpaceID":8},
              "Spaces":[{"ManagedSpaceID":8},{"ManagedSpaceID":9}]}])",
         "D#1 cur=4 [4] | D#2 cur=8 [8, 9]", "4@D 1.1 | 8@D 2.1 | 9@D 2.2", 1, 4, "D", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the tracker is built, because the constructor's read writes the
        // failure message. A message left from an earlier case would also satisfy the check at the
        // end.
        env().clearCaptured();
        if (c.layout) {
            // The setting lasts across cases. Without turning it back, those after the one with no
            // layout would read nothing either.
            desktop().windowServer.setManagedDisplaySpacesUnavailable(false);
            setLayout(c.layout);
        } else {
            desktop().windowServer.setManagedDisplaySpacesUnavailable(true);
        }
        // A new tracker has no earlier state. One that already knew a current Space could take a
        // layout without one for a change in progress and pass it over.
        SpaceTracker t(env().platform());
        // Lands the publish of the constructor's read; before that the getters still show their
        // initial values.
        env().runPending();
        EXPECT_EQ(describe(t.allDisplays()), c.displays);
        EXPECT_EQ(describe(t.allSpaces()), c.spaces);
        EXPECT_EQ(t.currentSpaceIndex(), c.currentIndex);
        EXPECT_EQ(t.currentSpaceID(), c.currentID);
        EXPECT_EQ(t.currentDisplayUUID(), c.currentDisplay);
        EXPECT_EQ(env().logContains("[SpaceTracker] Failed to get managed display spaces"), c.failureLogged);
    }
}

// The first read publishes the displays in the window server's order. Once displays are published,
// screens can be matched to them, and the next read sorts by the left edges of those screens,
// numbering the displays anew.
TEST_F(SpaceTrackerTest, DisplaysFollowTheLeftEdgesOfTheirScreensAfterTheFirstRead) {
    struct Case {
        const char* name;
        double leftOfA;
        double leftOfB;
        const char* afterFirst;
        const char* afterChange;
    };
    const Case cases[] = {
        {"window server order is the reverse of the screens", 1000, 0, "A-1#1 cur=4 [4, 5] | B-2#2 cur=8 [8]",
         "B-2#1 cur=8 [8] | A-1#2 cur=5 [4, 5]"},
        {"equal left edges keep the window server's order", 0, 0, "A-1#1 cur=4 [4, 5] | B-2#2 cur=8 [8]",
         "A-1#1 cur=5 [4, 5] | B-2#2 cur=8 [8]"},
        {"halves round away from zero", -0.5, -0.4, "A-1#1 cur=4 [4, 5] | B-2#2 cur=8 [8]",
         "A-1#1 cur=5 [4, 5] | B-2#2 cur=8 [8]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop().screens.setScreens({screen(1, "A-1", QRectF(c.leftOfA, 0, 1000, 800)),
                                      screen(2, "B-2", QRectF(c.leftOfB, 0, 1000, 800))});
        // The window server lists A-1 first in all cases, so only the screens' left edges can put
        // B-2 in front. With A at 1000 and B at 0, B-2 becomes number 1 and A-1 number 2.
        setLayout(R"([{"Display Identifier":"A-1","Current Space":{"ManagedSpaceID":4},
                       "Spaces":[{"ManagedSpaceID":4},{"ManagedSpaceID":5}]},
                      {"Display Identifier":"B-2","Current Space":{"ManagedSpaceID":8},"Spaces":[{"ManagedSpaceID":8}]}])");
        SpaceTracker t(env().platform());
        env().runPending();
        EXPECT_EQ(describe(t.allDisplays()), c.afterFirst);
        // Makes 5 current on A-1, so the text expected after the second read differs from the
        // first even where the order stays: "cur=4" becomes "cur=5".
        ASSERT_TRUE(desktop().windowServer.setCurrentSpace(5));
        // This tracker was not started, so it does not follow the signal of the switch and the
        // read has to be asked for.
        t.updateCurrentSpace();
        env().runPending();
        EXPECT_EQ(describe(t.allDisplays()), c.afterChange);
        // The system's current Space stays the one of the first display in the window server's order.
        EXPECT_EQ(t.currentSpaceID(), 5);
        EXPECT_EQ(t.currentDisplayUUID(), "A-1");
    }
    // Spaces follow their display's new position.
    desktop().screens.setScreens({screen(1, "A-1", QRectF(1000, 0, 1000, 800)), screen(2, "B-2", QRectF(0, 0, 1000, 800))});
    SpaceTracker t(env().platform());
    env().runPending();
    desktop().windowServer.setCurrentSpace(4);
    t.updateCurrentSpace();
    env().runPending();
    // Both the numbering and the order of the list follow the screens: the window server names 8
    // last, yet it comes first as 1.1, and A-1's Spaces move to 2.1 and 2.2.
    EXPECT_EQ(describe(t.allSpaces()), "8@B-2 1.1 | 4@A-1 2.1 | 5@A-1 2.2");
}

// The owner of a full-screen Space is worked out from the windows. One counts if it lies on layer
// 0, covers at least 99% of the screen in width and in height, and belongs to another app that has
// a bundle identifier.
TEST_F(SpaceTrackerTest, FullscreenOwnerIsTheAppCoveringTheDisplay) {
    using wendlow::platform::sim::SimWindow;
    struct Case {
        const char* name;
        QRectF bounds;
        int layer;
        qint64 pid;
        const char* expected;  // what the current full-screen Space shows
    };
    // The screen is 1000 by 800. A window of 990 by 792 is exactly 99% both ways and passes; 989
    // by 800 is 98.9% wide and fails, although its height is full.
    const Case cases[] = {
        {"a covering window of another app", QRectF(0, 0, 1000, 800), 0, 200, "7@A-1 1.2 FS=com.apple.Safari"},
        {"99% in both directions is enough", QRectF(5, 4, 990, 792), 0, 200, "7@A-1 1.2 FS=com.apple.Safari"},
        {"less than 99% is not", QRectF(0, 0, 989, 800), 0, 200, "7@A-1 1.2 FS"},
        {"only layer 0 counts", QRectF(0, 0, 1000, 800), 3, 200, "7@A-1 1.2 FS"},
        {"this app's own window never counts", QRectF(0, 0, 1000, 800), 0, 1, "7@A-1 1.2 FS"},
        {"an app without a bundle identifier does not count", QRectF(0, 0, 1000, 800), 0, 500, "7@A-1 1.2 FS"},
    };
    // Pid 1 stands for this app itself and pid 500 for a process with no bundle identifier. Pid
    // 200 needs no entry here, since the desktop already knows it as Safari.
    desktop().workspace.addApp({1, desktop().workspace.ownBundleIdentifier(), "Wendlow"});
    desktop().workspace.addApp({500, QString(), "tool"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env().clearCaptured();
        setLayout(R"([{"Display Identifier":"A-1","Current Space":{"ManagedSpaceID":7},
                       "Spaces":[{"ManagedSpaceID":4},{"ManagedSpaceID":7,"type":4},{"ManagedSpaceID":9,"type":4}]}])");
        // The loop walks a copy because removeWindow changes the window server's own list. The
        // windows have to go: the covering one of the first case would otherwise give the later
        // cases an owner they must not have.
        for (const SimWindow& w : QList<SimWindow>(desktop().windowServer.windows()))
            desktop().windowServer.removeWindow(w.number);
        SimWindow w;
        w.pid = c.pid;
        w.layer = c.layer;
        w.bounds = c.bounds;
        // Puts the window on Space 7, the current one. The other full-screen Space, 9, has no
        // window and is not current.
        w.spaces = {7};
        desktop().windowServer.addWindow(w);
        SpaceTracker t(env().platform());
        env().runPending();
        const QString all = describe(t.allSpaces());
        // The added " |" marks the end of the entry. Without it the expected "7@A-1 1.2 FS" would
        // also be found inside "7@A-1 1.2 FS=com.apple.Safari". It works because the entry for 9
        // follows in each case.
        EXPECT_TRUE(all.contains(QString(c.expected) + " |")) << qPrintable(all);
        // A full-screen Space that is not current has no owner.
        EXPECT_TRUE(all.endsWith("9@A-1 1.3 FS")) << qPrintable(all);
        EXPECT_TRUE(env().logContains("[SpaceTracker] FS space id=9 disp=A-1 idx=3 current=false app=nil"));
    }
    // The capture is cleared at the start of each round, so this looks at the last case alone,
    // where the covering app has no bundle identifier.
    EXPECT_TRUE(env().logContains("[SpaceTracker] FS space id=7 disp=A-1 idx=2 current=true app=nil"));
}

// Pins down the split between reading and publishing: the log lines appear during the read, the
// signals a turn later in a fixed order, and the callback after all of them.
TEST_F(SpaceTrackerTest, PublishesOneTurnLaterInOrderAndLogsBothLines) {
    desktop().loadDefaultDesktop();
    QStringList order;
    SpaceTracker& t = tracker();
    // The creation read has already happened here, but its publish is still waiting, so connecting
    // now is early enough to hear it. The five signals share one type, which lets them stand in
    // one list; the name is copied into the lambda because the loop variable does not last.
    for (auto [signal, name] : {std::pair{&SpaceTracker::currentSpaceIndexChanged, "index"},
                                std::pair{&SpaceTracker::currentSpaceIDChanged, "id"},
                                std::pair{&SpaceTracker::allSpacesChanged, "spaces"},
                                std::pair{&SpaceTracker::allDisplaysChanged, "displays"},
                                std::pair{&SpaceTracker::currentDisplayUUIDChanged, "display"}})
        QObject::connect(&t, signal, [&order, name = QString(name)] { order << name; });
    t.onSpaceDidChange = [&order](std::optional<qint64>, qint64) { order << "callback"; };
    // Creation read; nothing is published within the same turn.
    EXPECT_EQ(t.currentSpaceID(), 0);
    EXPECT_TRUE(t.allSpaces().isEmpty());
    // The log already names Space 4 while the getters still show 0 and an empty list. In the list
    // line a uuid is cut to its first eight characters, and "D" marks a desktop.
    EXPECT_EQ(env().logLines(),
              (QStringList{"[SpaceTracker] Updated: space 1 (id: 4), total 5, displays: 2, spaceChanged=true, "
                           "displaySpaceChanged=37D8832A-2D66-02CA-B9F7-8F30A301B230:4",
                           "[SpaceTracker] LIST 4@B1F3C2D4:1 D | 5@B1F3C2D4:2 D | 6@B1F3C2D4:3 D | 8@B1F3C2D4:1 D | "
                           "9@B1F3C2D4:2 D"}));
    env().runPending();
    // The callback comes last, so code that runs in it finds the new list and displays already
    // announced.
    EXPECT_EQ(order, (QStringList{"index", "id", "spaces", "displays", "display", "callback"}));
    EXPECT_EQ(t.currentSpaceID(), 4);

    // A full-screen Space current on the second display, and a Space without uuid.
    env().clearCaptured();
    desktop().windowServer.setManagedDisplaySpaces(layout(
        R"([{"Display Identifier":"37D8832A-2D66-02CA-B9F7-8F30A301B230","Current Space":{"ManagedSpaceID":4},
             "Spaces":[{"ManagedSpaceID":4,"uuid":"B1F3C2D4-0001"}]},
            {"Display Identifier":"9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B","Current Space":{"ManagedSpaceID":12},
             "Spaces":[{"ManagedSpaceID":12,"type":4}]}])"));
    wendlow::platform::sim::SimWindow cover;
    cover.pid = 400;
    // This has to cover the second screen of the default desktop, which starts at x = 1512;
    // otherwise the log would say "app=nil".
    cover.bounds = QRectF(1512, 0, 1920, 1080);
    cover.spaces = {12};
    desktop().windowServer.addWindow(cover);
    t.updateCurrentSpace();
    // Compared before pending work runs, as the lines come from the read. The system's current
    // Space is still 4, hence spaceChanged=false, while the second display went from 8 to 12 and
    // is named on its own. A Space without a uuid shows "nouuid".
    EXPECT_EQ(env().logLines(),
              (QStringList{"[SpaceTracker] FS space id=12 disp=9C1E5F7A idx=1 current=true app=com.microsoft.VSCode",
                           "[SpaceTracker] Updated: space 1 (id: 4), total 2, displays: 2, spaceChanged=false, "
                           "displaySpaceChanged=9C1E5F7A-3B2D-4E6F-8A9B-0C1D2E3F4A5B:12",
                           "[SpaceTracker] LIST 4@B1F3C2D4:1 D | 12@nouuid:1 FS:com.microsoft.VSCode"}));
}

// Identifiers come from outside and may hold anything. Text such as "%1" must not be taken for a
// placeholder when a line is put together, and the cut to eight must not split a character.
TEST_F(SpaceTrackerTest, LogLinesTakeOddIdentifiersAsTextAndCutWholeCharacters) {
    struct Case {
        const char* name;
        QString identifier;
        QString uuid;
        QString disp;      // what the full-screen line shows of the identifier
        QString uuidPart;  // what the list line shows of the uuid
    };
    // Both samples take two UTF-16 units for one visible character. Cutting by units would keep
    // four of them; the expected text keeps eight, which is sixteen units.
    const QString emoji = QStringLiteral("\U0001F600");
    const QString accented = QStringLiteral("e\u0301");
    const Case cases[] = {
        {"placeholders in the identifier stay as they are", "%3%2%1-display", "%1%2%3%4-0001", "%3%2%1-d",
         "%1%2%3%4"},
        {"emoji and accented letters count once", emoji.repeated(9), accented.repeated(9), emoji.repeated(8),
         accented.repeated(8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built from variants directly, so the IDs here are plain ints rather than numbers from
        // parsed JSON. The tracker has to accept both.
        desktop().windowServer.setManagedDisplaySpaces(QVariantList{
            QVariantMap{{"Display Identifier", c.identifier},
                        {"Current Space", QVariantMap{{"ManagedSpaceID", 7}}},
                        {"Spaces", QVariantList{QVariantMap{{"ManagedSpaceID", 7}, {"type", 4}, {"uuid", c.uuid}}}}}});
        env().clearCaptured();
        SpaceTracker t(env().platform());
        // With a single display the "displays:" part is absent. The changed display is written
        // with its full identifier, unlike the short form of the full-screen line, and an unknown
        // owner is "nil" in one line and "?" in the other.
        EXPECT_EQ(env().logLines().join('\n'),
                  QStringList({"[SpaceTracker] FS space id=7 disp=" + c.disp + " idx=1 current=true app=nil",
                               "[SpaceTracker] Updated: space 1 (id: 7), total 1, spaceChanged=true, "
                               "displaySpaceChanged=" + c.identifier + ":7",
                               "[SpaceTracker] LIST 7@" + c.uuidPart + ":1 FS:?"})
                      .join('\n'));
        // Lands the waiting publish here, so the next case does not start with it still pending.
        env().runPending();
    }
}

// The callback looks first at the display under the mouse and, if nothing changed there, at the
// system's current Space, which is that of the first display. A switch on any other display is
// published but not reported.
TEST_F(SpaceTrackerTest, CallbackFollowsTheDisplayUnderTheMouse) {
    desktop().loadDefaultDesktop();  // A: 4 5 6 (current 4) left; B: 8 9 (current 8) right
    const QPointF onA(700, 500), onB(2000, 500);
    recordCallbacks();
    env().runPending();
    // The first publish has no earlier Space to name, so the previous ID is empty. It is checked
    // before tracking starts, which keeps it out of the steps below.
    ASSERT_EQ(calls, (QList<Callback>{{std::nullopt, 4}}));
    tracker().startTracking();

    struct Step {
        const char* name;
        QPointF mouse;
        qint64 switchTo;
        std::optional<Callback> expected;
    };
    // The steps build on each other, so their order matters. From A=4, B=8 they lead to A=5, then
    // A=6, then B=9, then B=8 and last A=4. The fourth changes B while the mouse is on A, so
    // neither the display under the mouse nor the first one changed, and no call is expected.
    const Step steps[] = {
        {"switch on the display under the mouse", onA, 5, Callback{4, 5}},
        {"switch on the first display, mouse elsewhere: the system's current Space", onB, 6, Callback{5, 6}},
        {"switch on the display under the mouse, the system's current unchanged", onB, 9, Callback{8, 9}},
        {"switch on another display that is not the first", onA, 8, std::nullopt},
        {"back on the first display", onA, 4, Callback{6, 4}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        calls.clear();
        desktop().input.setMouseLocation(s.mouse);
        ASSERT_TRUE(desktop().windowServer.setCurrentSpace(s.switchTo));  // raises the active-Space signal
        env().runPending();
        EXPECT_EQ(calls, s.expected ? QList<Callback>{*s.expected} : QList<Callback>{});
        // Without a display named, the current Space of the display under the mouse.
        EXPECT_EQ(tracker().currentSpaceID(std::nullopt), desktop().windowServer.currentSpaceIDs()[s.mouse == onA ? 0 : 1]);
    }

    // A new Space changes the list but no current Space: published without a callback.
    calls.clear();
    int published = 0;
    QObject::connect(&tracker(), &SpaceTracker::allSpacesChanged, [&published] { ++published; });
    // The argument is a display position counted from 0, so the Space joins B. As the list is
    // sorted by display, it ends up last, which the final expectation uses.
    const qint64 added = desktop().windowServer.addSpace(1);
    // Half a second reaches the next poll tick, so the new Space is found even if nothing
    // announces it.
    env().advance(0.5);
    EXPECT_EQ(published, 1);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(tracker().allSpaces().last().id, added);
}

// The poll ticks every half second and compares what it reads with what is known. An unchanged
// desktop costs neither a signal nor a log line.
TEST_F(SpaceTrackerTest, PollNoticesChangesAndIsSilentWithoutThem) {
    desktop().loadDefaultDesktop();
    tracker().startTracking();
    env().runPending();
    int published = 0;
    QObject::connect(&tracker(), &SpaceTracker::currentSpaceIDChanged, [&published] { ++published; });
    env().clearCaptured();
    // Ten ticks pass here. The last falls at the end of this stretch, so the next is due 0.5 s
    // later: after 0.4 s the silent change below is still unseen, and 0.1 s more finds it.
    env().advance(5);
    EXPECT_EQ(published, 0);
    EXPECT_TRUE(env().logLines().isEmpty()) << qPrintable(env().logLines().join('\n'));

    // A change that raises no signal is found by the next tick.
    setCurrentWithoutSignal(0, 6);
    env().advance(0.4);
    EXPECT_EQ(tracker().currentSpaceID(), 4);
    env().advance(0.1);
    EXPECT_EQ(tracker().currentSpaceID(), 6);
    EXPECT_EQ(published, 1);

    // A failing read publishes the fallback once and stays with it.
    desktop().windowServer.setManagedDisplaySpacesUnavailable(true);
    // Four ticks fail, but the count rises by one, because the later fallbacks equal the one
    // already published. Unlike a read taken mid-change, a list that cannot be read at all does
    // replace the known Space.
    env().advance(2);
    EXPECT_EQ(tracker().currentSpaceID(), 0);
    EXPECT_EQ(published, 2);

    // Stopped, the poll no longer reads; an explicit update still works.
    desktop().windowServer.setManagedDisplaySpacesUnavailable(false);
    tracker().stopTracking();
    env().advance(2);
    EXPECT_EQ(published, 2);
    // The data still holds 6 from the silent change above, so this read leads from the fallback's
    // 0 back to it.
    tracker().updateCurrentSpace();
    env().runPending();
    EXPECT_EQ(tracker().currentSpaceID(), 6);
}

// Where the desktop promises to announce every Space change, the tracker starts no poll and relies
// on the announcements and on changes of the screens. The promise is taken at its word, so a
// silent change stays unnoticed until one of those two causes a read.
TEST_F(SpaceTrackerTest, ADesktopThatAnnouncesEveryChangeIsNotPolled) {
    desktop().loadDefaultDesktop();
    // Set before startTracking, where the choice between polling and waiting takes effect. The
    // second half of the test likewise changes it only while tracking is stopped.
    desktop().workspace.setReportsEverySpaceChange(true);
    tracker().startTracking();
    env().runPending();
    EXPECT_EQ(env().clock().pendingCount(), 0u) << "nothing left to wake the idle app";
    int published = 0;
    QObject::connect(&tracker(), &SpaceTracker::currentSpaceIDChanged, [&published] { ++published; });

    // A silent change stays unread: no tick looks for it.
    setCurrentWithoutSignal(0, 6);
    env().advance(5);
    EXPECT_EQ(published, 0);
    EXPECT_EQ(tracker().currentSpaceID(), 4);

    // The desktop's announcement and a change of the screens both read at once.
    desktop().windowServer.setCurrentSpace(5);
    env().runPending();
    EXPECT_EQ(tracker().currentSpaceID(), 5);
    setCurrentWithoutSignal(0, 6);
    // The silent change to 6 is picked up here because new screens cause a read, not because
    // anything announced the Space.
    desktop().screens.setScreens({screen(1, "A-1", QRectF(0, 0, 1200, 800))});
    env().runPending();
    EXPECT_EQ(tracker().currentSpaceID(), 6);
    // One publish for the announced 5 and one for the 6 found through the screens. The first
    // silent 6 was overwritten by 5 before anything read it.
    EXPECT_EQ(published, 2);

    // Stopped, neither is followed; started again on a desktop that stays silent, the poll is back.
    tracker().stopTracking();
    setCurrentWithoutSignal(0, 4);
    desktop().screens.setScreens({screen(1, "A-1", QRectF(0, 0, 1000, 800))});
    env().runPending();
    EXPECT_EQ(tracker().currentSpaceID(), 6);
    desktop().workspace.setReportsEverySpaceChange(false);
    tracker().startTracking();
    // Lands the read made by starting, which sees 4. Only then is 5 set, so that finding it takes
    // a poll tick.
    env().runPending();
    setCurrentWithoutSignal(0, 5);
    env().advance(0.5);
    EXPECT_EQ(tracker().currentSpaceID(), 5);
}

// Starting twice or stopping twice must act once, since a second registration would answer one
// signal with two reads.
TEST_F(SpaceTrackerTest, StartAndStopTrackingOnceWithTheirLogLines) {
    desktop().loadDefaultDesktop();
    // Creates the shared tracker and stops it before it was ever started, which must leave no
    // "Stopped" line.
    tracker().stopTracking();
    EXPECT_TRUE(env().logLines().filter("Stopped").isEmpty());
    env().clearCaptured();
    tracker().startTracking();
    tracker().startTracking();
    // The read just made is not published yet: the lines show the values of creation.
    EXPECT_EQ(env().logLines().filter("Started tracking"),
              QStringList{"[SpaceTracker] Started tracking. Current space index: 1, id: 0"});
    EXPECT_EQ(env().logLines().filter("All space IDs"), QStringList{"[SpaceTracker] All space IDs: []"});
    EXPECT_TRUE(tracker().isTracking());
    env().runPending();

    // One registration: one signal gives one update.
    env().clearCaptured();
    desktop().windowServer.setCurrentSpace(5);
    // Checked without running pending work: the read and its log line happen while the signal is
    // being delivered, and only the publish waits.
    EXPECT_EQ(env().logLines().filter("[SpaceTracker] Updated").size(), 1);
    env().runPending();
    tracker().stopTracking();
    tracker().stopTracking();
    EXPECT_EQ(env().logLines().filter("[SpaceTracker] Stopped tracking").size(), 1);
    EXPECT_FALSE(tracker().isTracking());
    desktop().windowServer.setCurrentSpace(6);
    // The log was not cleared since the switch to 5, so a count of still 1 means that the switch
    // to 6 was not read.
    EXPECT_EQ(env().logLines().filter("[SpaceTracker] Updated").size(), 1);

    tracker().startTracking();
    // The window server is already at 6, but this line shows published values, and the read made
    // by starting has not landed yet. Hence index 2 and ID 5.
    EXPECT_EQ(env().logLines().filter("Started tracking").last(),
              "[SpaceTracker] Started tracking. Current space index: 2, id: 5");
}

// Matches screens to displays by UUID first, ignoring case and hyphens and accepting either one
// containing the other. Failing that, the main screen takes the display named "main", and other
// screens take the display at their own position in the screen list.
TEST_F(SpaceTrackerTest, ScreensResolveToPublishedDisplays) {
    setLayout(R"([{"Display Identifier":"a1b2c3d4-0000-1111","Current Space":{"ManagedSpaceID":4},"Spaces":[{"ManagedSpaceID":4}]},
                  {"Display Identifier":"main","Current Space":{"ManagedSpaceID":8},"Spaces":[{"ManagedSpaceID":8}]},
                  {"Display Identifier":"C","Current Space":{"ManagedSpaceID":9},"Spaces":[{"ManagedSpaceID":9}]}])");
    ScreenInfo noNumber = screen(0, "X", QRectF(0, 0, 10, 10));
    noNumber.displayNumber.reset();
    const ScreenInfo exact = screen(1, "A1B2C3D4-0000-1111", QRectF(0, 0, 100, 100));
    const ScreenInfo contained = screen(1, "a1b2c3d4", QRectF(0, 0, 100, 100));
    // The hyphens sit elsewhere on purpose. Without them and in lower case this is
    // a1b2c3d4000011112222, which contains the display's a1b2c3d400001111.
    const ScreenInfo containing = screen(1, "A1B2-C3D4-0000-1111-2222", QRectF(0, 0, 100, 100));
    const ScreenInfo mainUnmatched = screen(7, "FFFF", QRectF(0, 0, 100, 100));
    const ScreenInfo secondUnmatched = screen(8, "EEEE", QRectF(100, 0, 100, 100));
    const ScreenInfo noUUID = screen(9, "", QRectF(200, 0, 100, 100));
    const ScreenInfo notListed = screen(5, "DDDD", QRectF(900, 0, 100, 100));
    // The last argument makes the screen at index 0 the main one. The order counts for the
    // fallback by position: secondUnmatched is at 1 and noUUID at 2.
    desktop().screens.setScreens({mainUnmatched, secondUnmatched, noUUID}, 0);

    EXPECT_EQ(tracker().displayUUID(exact), std::nullopt) << "nothing published yet";
    env().runPending();
    struct Case {
        const char* name;
        ScreenInfo screen;
        const char* expected;
    };
    // Two rows expect "main" for different reasons: mainUnmatched gets it by name, secondUnmatched
    // because that display happens to be second in the published list.
    const Case cases[] = {
        {"no display number: the first display", noNumber, "a1b2c3d4-0000-1111"},
        {"same UUID after normalising", exact, "a1b2c3d4-0000-1111"},
        {"the identifier contains the screen's UUID", contained, "a1b2c3d4-0000-1111"},
        {"the screen's UUID contains the identifier", containing, "a1b2c3d4-0000-1111"},
        {"the main display without a match: the display named main", mainUnmatched, "main"},
        {"another screen without a match: the display at its position", secondUnmatched, "main"},
        {"no UUID: by position", noUUID, "C"},
        {"a screen not in the list: position 0", notListed, "a1b2c3d4-0000-1111"},
    };
    for (const Case& c : cases) EXPECT_EQ(tracker().displayUUID(c.screen), QString(c.expected)) << c.name;

    // The mouse: half-open frames, none off every screen.
    struct Mouse {
        QPointF at;
        std::optional<QString> display;
        qint64 current;
    };
    // The three screens cover 0 to 100, 100 to 200 and 200 to 300, with the right edge left out.
    // So x = 100 belongs to the second screen and x = 300 to none, where the answer falls back to
    // the system's current Space, 4.
    const Mouse mice[] = {{QPointF(99.9, 50), "main", 8},
                          {QPointF(100, 50), "main", 8},
                          {QPointF(250, 99), "C", 9},
                          {QPointF(300, 50), std::nullopt, 4}};
    for (const Mouse& m : mice) {
        desktop().input.setMouseLocation(m.at);
        EXPECT_EQ(tracker().displayUUIDUnderMouse(), m.display) << m.at.x();
        EXPECT_EQ(tracker().currentSpaceID(std::nullopt), m.current) << m.at.x();
        // A display that is named and known wins over the mouse, wherever it is. An unknown name
        // gives the same answer as no name.
        EXPECT_EQ(tracker().currentSpaceID(QStringLiteral("C")), 9);
        EXPECT_EQ(tracker().currentSpaceID(QStringLiteral("unknown")), m.current);
    }
}

// Two displays may report the same identifier. If their last current Spaces were kept under the
// identifier alone, 4 and 8 would overwrite each other, and each read would look like a change.
TEST_F(SpaceTrackerTest, DuplicateDisplayIdentifiersNeitherFailNorRepublishForever) {
    setLayout(R"([{"Display Identifier":"D","Current Space":{"ManagedSpaceID":4},"Spaces":[{"ManagedSpaceID":4},{"ManagedSpaceID":5}]},
                  {"Display Identifier":"D","Current Space":{"ManagedSpaceID":8},"Spaces":[{"ManagedSpaceID":8},{"ManagedSpaceID":9}]}])");
    recordCallbacks();
    tracker().startTracking();
    env().runPending();
    int published = 0;
    QObject::connect(&tracker(), &SpaceTracker::allDisplaysChanged, [&published] { ++published; });
    env().advance(3);
    EXPECT_EQ(published, 0);

    // A switch on the second of the two is still noticed.
    setCurrentWithoutSignal(1, 9);
    env().advance(0.5);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(describe(tracker().allDisplays()), "D#1 cur=4 [4, 5] | D#2 cur=9 [8, 9]");
    env().advance(3);
    EXPECT_EQ(published, 1);
}

TEST_F(SpaceTrackerTest, ScreensMatchingNoDisplaySettleInsteadOfFlippingTheOrder) {
    // Screens that match no display are placed by the window server's order of the displays;
    // placed by the published order, which they themselves sort, they flipped it on every read.
    struct Case {
        const char* name;
        const char* seed;
        const char* displays;
    };
    // In the first seed the screen ZZZZ is second in the list and so stands for the second
    // display, display-1; its left edge of -1000 puts it before A-1 at 0. In the second seed no
    // display is named "main", so the main screen takes position 0, which is X, and its edge of
    // 1000 puts it behind B-2.
    const Case cases[] = {
        {"a display without identifier and a non-main screen matching neither",
         R"({"managedDisplaySpaces": [
               {"Display Identifier": "A-1", "Current Space": {"ManagedSpaceID": 4},
                "Spaces": [{"ManagedSpaceID": 4}, {"ManagedSpaceID": 5}]},
               {"Current Space": {"ManagedSpaceID": 8}, "Spaces": [{"ManagedSpaceID": 8}]}],
             "screens": [{"displayID": 1, "uuid": "A-1", "frame": [0, 0, 1000, 800], "main": true},
                         {"displayID": 2, "uuid": "ZZZZ", "frame": [-1000, 0, 1000, 800]}]})",
         "display-1#1 cur=8 [8] | A-1#2 cur=4 [4, 5]"},
        {"an unmatched main screen beside a matched one",
         R"({"managedDisplaySpaces": [
               {"Display Identifier": "X", "Current Space": {"ManagedSpaceID": 4}, "Spaces": [{"ManagedSpaceID": 4}]},
               {"Display Identifier": "B-2", "Current Space": {"ManagedSpaceID": 8}, "Spaces": [{"ManagedSpaceID": 8}]}],
             "screens": [{"displayID": 1, "uuid": "ZZZZ", "frame": [1000, 0, 1000, 800], "main": true},
                         {"displayID": 2, "uuid": "B-2", "frame": [0, 0, 1000, 800]}]})",
         "B-2#1 cur=8 [8] | X#2 cur=4 [4]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        ASSERT_TRUE(desktop().loadSeed(QByteArray(c.seed), &error)) << qPrintable(error);
        SpaceTracker t(env().platform());
        t.startTracking();
        env().runPending();
        int published = 0;
        // Connected after the first publish, so it counts only what follows: at most the one
        // reordering that becomes possible once displays are published.
        QObject::connect(&t, &SpaceTracker::allSpacesChanged, [&published] { ++published; });
        env().advance(5);
        EXPECT_LE(published, 1) << "settles after at most one reordering";
        EXPECT_EQ(describe(t.allDisplays()), c.displays);
        published = 0;
        // Ten more ticks without a publish show that the order has settled; an order that flipped
        // on each read would be published again and again.
        env().advance(5);
        EXPECT_EQ(published, 0);
        t.stopTracking();
    }
}

// A tracker that knows a display's current Space does not accept a read in which that display has
// none. It keeps the last published state, so listeners do not see a Space that was only passing.
TEST_F(SpaceTrackerTest, AReadTakenMidChangeIsPassedOverUntilTheChangeCompletes) {
    // Desktops removed under the current one: for a moment the window manager lists fewer
    // Spaces and no current one, then names the new current Space.
    const struct {
        const char* name;
        const char* before;
        const char* midway;
        const char* after;
        qint64 from, to;
        const char* spacesAfter;
    } cases[] = {
        {"the only display",
         R"([{"Display Identifier":"A-1","Current Space":{"ManagedSpaceID":7},
              "Spaces":[{"ManagedSpaceID":4},{"ManagedSpaceID":5},{"ManagedSpaceID":6},{"ManagedSpaceID":7}]}])",
         R"([{"Display Identifier":"A-1","Spaces":[{"ManagedSpaceID":4},{"ManagedSpaceID":5}]}])",
         R"([{"Display Identifier":"A-1","Current Space":{"ManagedSpaceID":5},
              "Spaces":[{"ManagedSpaceID":4},{"ManagedSpaceID":5}]}])",
         7, 5, "4@A-1 1.1 | 5@A-1 1.2"},
        {"one of two displays",
         R"([{"Display Identifier":"A-1","Current Space":{"ManagedSpaceID":6},
              "Spaces":[{"ManagedSpaceID":4},{"ManagedSpaceID":5},{"ManagedSpaceID":6}]},
             {"Display Identifier":"B-2","Current Space":{"ManagedSpaceID":8},"Spaces":[{"ManagedSpaceID":8}]}])",
         R"([{"Display Identifier":"A-1","Current Space":{"ManagedSpaceID":"gone"},"Spaces":[{"ManagedSpaceID":4}]},
             {"Display Identifier":"B-2","Current Space":{"ManagedSpaceID":8},"Spaces":[{"ManagedSpaceID":8}]}])",
         R"([{"Display Identifier":"A-1","Current Space":{"ManagedSpaceID":4},"Spaces":[{"ManagedSpaceID":4}]},
             {"Display Identifier":"B-2","Current Space":{"ManagedSpaceID":8},"Spaces":[{"ManagedSpaceID":8}]}])",
         6, 4, "4@A-1 1.1 | 8@B-2 2.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setLayout(c.before);
        SpaceTracker t(env().platform());
        QList<Callback> heard;
        t.onSpaceDidChange = [&heard](std::optional<qint64> p, qint64 n) { heard.append({p, n}); };
        t.startTracking();
        env().runPending();
        ASSERT_EQ(t.currentSpaceID(), c.from);
        // Drops the first report, which has no previous Space, so that only calls from the change
        // itself are left.
        heard.clear();
        int published = 0;
        QObject::connect(&t, &SpaceTracker::allSpacesChanged, [&published] { ++published; });
        env().clearCaptured();

        setLayout(c.midway);
        emit desktop().windowServer.spaceChanged();  // announced, then found again by each poll
        env().advance(2);
        EXPECT_EQ(published, 0);
        EXPECT_EQ(t.currentSpaceID(), c.from);
        EXPECT_TRUE(heard.isEmpty());
        // The announcement and the ticks of two seconds all meet the same unfinished layout, but
        // the message is written once, not per read.
        EXPECT_EQ(env().logLines().filter("[SpaceTracker] Passed over a read taken mid-change").size(), 1);

        setLayout(c.after);
        // Nothing announces the completed layout, so the next poll tick has to find it.
        env().advance(0.5);
        EXPECT_EQ(t.currentSpaceID(), c.to);
        EXPECT_EQ(describe(t.allSpaces()), c.spacesAfter);
        // The previous ID is the last one published, 7 or 6, because the reads passed over in
        // between did not replace it.
        EXPECT_EQ(heard, (QList<Callback>{{c.from, c.to}}));
    }
}

// Covers a callback that is set late. A change published with nobody listening is kept until
// reportUnheardChange can deliver it, and it is delivered once.
TEST_F(SpaceTrackerTest, AChangePublishedBeforeTheCallbackIsSetIsItsFirstReport) {
    desktop().loadDefaultDesktop();  // A: 4 5 6 (current 4); B: 8 9
    tracker();
    env().runPending();  // the creation read lands with nobody to hear it
    ASSERT_EQ(tracker().currentSpaceID(), 4);
    tracker().reportUnheardChange();  // no callback yet: kept
    recordCallbacks();
    tracker().reportUnheardChange();
    // No pending work is run before this check: the kept change is handed over within the call
    // itself, with an empty previous ID as in any first report.
    EXPECT_EQ(calls, (QList<Callback>{{std::nullopt, 4}}));
    tracker().reportUnheardChange();
    EXPECT_EQ(calls.size(), 1) << "heard once";

    // Set before the publish lands, the callback hears it from the publish alone.
    calls.clear();
    desktop().windowServer.setCurrentSpace(5);
    tracker().updateCurrentSpace();
    // The read is made but not published, so there is nothing unheard to report yet. The callback
    // then hears the publish directly, and the second call finds nothing left, which makes one
    // report in all.
    tracker().reportUnheardChange();
    env().runPending();
    tracker().reportUnheardChange();
    EXPECT_EQ(calls, (QList<Callback>{{4, 5}}));
}

// The constructor's read leaves a publish waiting for the next turn. Deleting the tracker before
// that turn must cancel it, or it would run on an object that no longer exists.
TEST_F(SpaceTrackerTest, AGoneTrackerPublishesNothing) {
    auto* t = new SpaceTracker(env().platform());
    bool called = false;
    t->onSpaceDidChange = [&called](std::optional<qint64>, qint64) { called = true; };
    delete t;
    env().runPending();
    EXPECT_FALSE(called);
}

}  // namespace
