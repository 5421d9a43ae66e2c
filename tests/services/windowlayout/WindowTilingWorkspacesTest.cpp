/*
 * Drives the saving, listing and restoring of window workspaces through the shared tiling manager
 * on a simulated desktop. Results are judged by the value or JSON answer handed back, the message
 * shown, the frames of the simulated windows and the bytes of workspaces.json. Each request is
 * started with a callback and then pumped by settle(), so an answer may be read only after that.
 * The manager and the file are state shared by all steps of a test: what the manager finds when it
 * is first made depends on what was written before, and a registry reset is needed to start over
 * within one test.
 */
#include "services/windowlayout/WindowTilingManager.h"
#include "services/windowlayout/WindowTilingWorkspaces.h"

#include "services/core/Shared.h"
#include "services/arrangement/WindowCaptureService.h"
#include "services/windowlayout/WindowWorkspaceCommands.h"
#include "services/layoutmodel/WindowWorkspaceStore.h"
#include "WindowRecords.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace std::chrono_literals;
using namespace wendlow;
using platform::sim::SimWindow;
using platform::sim::SimWindowTraits;

namespace WENDLOW_UNIT {

constexpr qint64 kEditor = 700, kViewer = 701, kMail = 702;
const QString kEditorID = QStringLiteral("org.example.editor"), kViewerID = QStringLiteral("org.example.viewer");

class WindowTilingWorkspacesTest : public test::WendlowTest {
protected:
    // The editor is made the active app after all three launches, so each test begins with the
    // same app in front. The launch time is fixed, which keeps the records independent of the day
    // the tests run.
    void SetUp() override {
        WendlowTest::SetUp();
        const QDateTime launched(QDate(2026, 3, 2), QTime(8, 0));
        control().launchApp({kEditor, kEditorID, "Editor", launched});
        control().launchApp({kViewer, kViewerID, "Viewer", launched});
        control().launchApp({kMail, "org.example.mail", "Mail", launched});
        desktop().workspace.userActivates(kEditor);
        // Only the windows a test opens.
        for (qint64 seeded : {5001, 5002, 5003, 5004}) control().closeWindow(seeded);
    }
    platform::sim::SimWindowControl& control() { return desktop().windowControl; }
    // Made on first use, so a test may put a file in place before.
    WindowTilingManager& tiling() { return WindowTilingManager::shared(); }
    // Fields not set here keep the defaults of SimWindow. Order of opening matters to callers: a
    // window opened later lies in front of the earlier ones, and the test on equal titles builds
    // on that.
    platform::WindowHandle open(qint64 number, qint64 pid, const QRectF& bounds, const QString& title) {
        SimWindow w;
        w.number = number;
        w.pid = pid;
        w.bounds = bounds;
        w.title = title;
        return control().openWindow(w);
    }
    // A window without a frame gives an empty rectangle, so a comparison with a real one fails as
    // a normal expectation instead of reading an empty optional.
    QRectF frameOf(const platform::WindowHandle& w) { return control().frame(w).value_or(QRectF()); }
    // Runs queued work and the running command to their end (a held gate stays busy).
    void settle() {
        env().runPending();
        // At 1 ms a step this waits at most 20 simulated seconds. The bound is what lets the call
        // return while a test holds a command open, since busy() then stays true throughout.
        for (int i = 0; i < 20000 && tiling().busy(); ++i) env().clock().advance(1ms);
        // Another 50 ms pass after the manager is idle, for work that is timed to follow the end
        // of a command.
        for (int i = 0; i < 50; ++i) env().clock().advance(1ms);
    }

    // The callback fills a local variable by reference, which works because settle() runs it
    // before this function returns. Without an answer the expectation fails and a default error is
    // returned, so the calling test still gets a value to look at.
    WindowTilingWorkspaces::SaveWorkspaceResult save(const QString& name, const QString& icon = QStringLiteral("W")) {
        std::optional<WindowTilingWorkspaces::SaveWorkspaceResult> result;
        tiling().saveWorkspace(name, icon).start([&](WindowTilingWorkspaces::SaveWorkspaceResult r) { result = r; });
        settle();
        EXPECT_TRUE(result.has_value());
        return result.value_or(WindowCommandError{});
    }
    // An empty optional means that the save went through. Tests assert this before
    // std::get<SavedWindowWorkspace>, which throws when the variant holds the error.
    std::optional<WindowCommandError> errorOf(const WindowTilingWorkspaces::SaveWorkspaceResult& r) {
        if (const auto* e = std::get_if<WindowCommandError>(&r)) return *e;
        return std::nullopt;
    }
    // The callback receives no result, so tests judge a restore by the message and by where the
    // windows end up.
    void restore(const SavedWindowWorkspace& workspace) {
        tiling().restoreWorkspace(workspace).start([] {});
        settle();
    }
    // Takes the words a user would type and returns the JSON answer, which holds either "ok" or
    // "error". If no answer came, the expectation fails and the empty object matches neither.
    QJsonObject command(const QStringList& arguments) {
        std::optional<QJsonObject> answer;
        WindowWorkspaceCommands::perform(tiling(), arguments).start([&](QJsonObject a) { answer = a; });
        settle();
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(QJsonObject());
    }
    // Without making the manager, which reads the file once.
    QString path() {
        return QDir(env().platform().folders.applicationSupport).filePath("WindowLayout/workspaces.json");
    }
    // A missing file and an empty one both read as no bytes. Where the difference matters, a test
    // asks QFileInfo::exists instead.
    QByteArray fileBytes() {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The folder is made first because QFile does not create missing directories. Opening with
    // WriteOnly drops the former content, and the file is closed when f goes out of scope, so the
    // next reader finds all the bytes.
    void writeFile(const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path()).path());
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The same saved windows, each with its own saved display.
    static SavedWindowWorkspace onDisplays(const QList<std::optional<LayoutDisplay>>& displays) {
        // Builds one editor app with a window for each list entry; a nullopt entry becomes a
        // window without a display. For example {now[0], now[0], nullopt} gives three windows but
        // only one distinct display.
        SavedWindowWorkspace w;
        w.id = "A";
        LayoutApp app;
        app.bundleIdentifier = kEditorID;
        for (const auto& d : displays) {
            LayoutWindow window;
            window.display = d;
            app.windows.append(window);
        }
        w.layout.apps.append(app);
        return w;
    }
};

// The refused saves come first, while no file exists yet, and the accepted ones then fill the list
// up to its limit of five. Both windows stay open to the end, which is why the messages keep
// saying 2 windows.
TEST_F(WindowTilingWorkspacesTest, SavingChecksInOrderAndWritesTheWholeList) {
    open(8001, kEditor, QRectF(40, 60, 500, 400), "Notes");
    open(8002, kViewer, QRectF(600, 60, 400, 300), "Photo");
    // This is the first use of the manager, and no file is there: that counts as an empty list,
    // not as a storage error.
    EXPECT_TRUE(tiling().workspaces().isEmpty());
    EXPECT_FALSE(tiling().storageError());
    EXPECT_EQ(tiling().libraryURL(), path());

    EXPECT_EQ(errorOf(save(" \n\t ")), WindowCommandError::needsName());
    EXPECT_FALSE(QFileInfo::exists(path())) << "a refused save writes nothing";

    // A save while another window command runs says so (and not that access is missing).
    const std::function<void()> finish = test::holdWindowCommand(env(), tiling());
    // The held command lasts until finish() is called, so this save meets a busy manager and is
    // refused rather than queued.
    EXPECT_EQ(errorOf(save("Work")), WindowCommandError::stillRunning());
    finish();
    desktop().capabilities.edit([](auto& v) { v.canMoveOtherWindows = false; });
    EXPECT_EQ(errorOf(save("Work"))->code, int(WindowLayoutError::accessibilityPermissionMissing));
    // Window control is given back at once, because the saves below need it to succeed.
    desktop().capabilities.edit([](auto& v) { v.canMoveOtherWindows = true; });

    // White space at both ends is trimmed before the name is stored, so "  Work \n" becomes "Work"
    // in the workspace and in the message.
    const auto first = save("  Work \n");
    ASSERT_FALSE(errorOf(first));
    EXPECT_FALSE(tiling().busy());
    const SavedWindowWorkspace& work = std::get<SavedWindowWorkspace>(first);
    EXPECT_EQ(work.name, "Work");
    EXPECT_EQ(work.windowCount(), 2);
    // The id is a UUID in upper case without braces, unlike the default text of QUuid::toString(),
    // so the form has to be made on purpose.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(work.id).hasMatch());
    EXPECT_EQ(tiling().message(), "Saved 2 windows in Work.");
    const QJsonArray written = QJsonDocument::fromJson(fileBytes()).array();
    ASSERT_EQ(written.size(), 1);
    // QJsonObject::keys() returns the keys sorted, so this checks which keys exist and says
    // nothing about their order in the file.
    EXPECT_EQ(written[0].toObject().keys(), (QStringList{"icon", "id", "layout", "name"}));
    EXPECT_TRUE(fileBytes().contains("\n    ")) << "pretty-printed";
    EXPECT_TRUE(written[0]["layout"]["capturedAt"].isDouble()) << "seconds since 2001";

    // Names and icons are cut by what a reader sees as characters; the message names it all.
    const QString longName = QString(99, 'n') + "\U0001F1E9\U0001F1EA";
    // A flag is one visible character made of two code points, or four UTF-16 units. The name has
    // 99 letters and a flag, 100 characters, and keeps its first 80. The ten flags are cut to
    // eight, 32 units; a cut after 8 units would leave only two.
    const QString flags = QString("\U0001F1E9\U0001F1EA").repeated(10);
    const auto second = save(longName, flags);
    ASSERT_FALSE(errorOf(second));
    EXPECT_EQ(std::get<SavedWindowWorkspace>(second).name, QString(80, 'n'));
    EXPECT_EQ(std::get<SavedWindowWorkspace>(second).icon, QString("\U0001F1E9\U0001F1EA").repeated(8));
    EXPECT_EQ(tiling().message(), "Saved 2 windows in " + longName + ".");

    for (const char* name : {"Three", "Four", "Five"}) ASSERT_FALSE(errorOf(save(name)));
    // Work, the long name, Three, Four and Five make five. The blank name breaks two rules at
    // once, so the error returned shows which check runs first.
    EXPECT_EQ(errorOf(save("   ")), WindowCommandError::tooMany()) << "the count is checked before the name";
    EXPECT_EQ(tiling().workspaces().size(), 5);
    EXPECT_EQ(tiling().workspaces().last().name, "Five");
    const QJsonArray five = QJsonDocument::fromJson(fileBytes()).array();
    EXPECT_EQ(five.size(), 5);
    EXPECT_EQ(five[4]["name"].toString(), "Five");

    // Read back by a new run, in the same order.
    WindowWorkspaceStore reread(path());
    // A separate store object loads the same path, so what it holds comes from the file and not
    // from the manager's memory.
    reread.load();
    ASSERT_EQ(reread.workspaces().size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(reread.workspaces()[i].id, tiling().workspaces()[i].id);
        EXPECT_EQ(reread.workspaces()[i].name, tiling().workspaces()[i].name);
        EXPECT_EQ(reread.workspaces()[i].layout.apps, tiling().workspaces()[i].layout.apps);
    }
}

TEST_F(WindowTilingWorkspacesTest, AFileThatCannotBeReadIsNeverOverwritten) {
    // Must be written before the first tiling() call, since making the manager is what reads the
    // file.
    writeFile("[]");
    EXPECT_TRUE(tiling().workspaces().isEmpty());
    EXPECT_FALSE(tiling().storageError());
    // Drops the shared manager, so the next tiling() call makes a new one that reads the file
    // written below.
    SharedRegistry::resetAll();

    // This is valid JSON, but the top level is an object where a list is needed, and that alone
    // makes the file count as unreadable.
    const QByteArray object = R"({"id": "not a list"})";
    writeFile(object);
    open(8001, kEditor, QRectF(40, 60, 500, 400), "Notes");
    ASSERT_TRUE(tiling().storageError());
    EXPECT_TRUE(tiling().storageError()->startsWith(WindowWorkspaceStore::unreadablePrefix));
    EXPECT_EQ(errorOf(save("Work")), WindowCommandError::unreadableStore());
    EXPECT_FALSE(tiling().busy());
    // The bytes are compared, not the parsed content, so even a rewrite with the same meaning
    // would fail here.
    EXPECT_EQ(fileBytes(), object);
    // Every command says the file cannot be read: no empty list, no missing workspace.
    const QJsonObject unreadable = WindowWorkspaceCommands::errorAnswer(
        {WindowCommandError::fileDomain, 259, *tiling().storageError()});
    for (const QStringList& arguments : QList<QStringList>{
             {"list"}, {"list", "--compatible"}, {"restore", "5E1B2B7C-7F62-4C43-9C7E-1A2B3C4D5E6F"}, {"save", "Work"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_EQ(command(arguments), unreadable);
    }
    EXPECT_EQ(fileBytes(), object);
    // Starting tells the user once, as a toast for 8 s.
    tiling().start();
    EXPECT_EQ(tiling().message(), *tiling().storageError());
    // Goes just past the 8 s, so the message must have cleared itself without any other command
    // replacing it.
    env().advance(8.1);
    EXPECT_TRUE(tiling().message().isEmpty());
    SharedRegistry::resetAll();

    // One element without its icon spoils the whole file.
    const QByteArray missingKey = R"([{"id": "5E1B2B7C-7F62-4C43-9C7E-1A2B3C4D5E6F", "name": "A", "layout": {}}])";
    writeFile(missingKey);
    EXPECT_TRUE(tiling().storageError());
    EXPECT_TRUE(tiling().workspaces().isEmpty());
    EXPECT_EQ(errorOf(save("Work")), WindowCommandError::unreadableStore());
    EXPECT_EQ(fileBytes(), missingKey);
}

// Another program changes the file while the app runs: a workspace added by hand, a copy from
// another machine, a file made unreadable. A save reads the file as it is then and never writes
// over what it holds; one that has become unreadable is kept and the save refused with the
// reason, as at start.
TEST_F(WindowTilingWorkspacesTest, ASaveReadsTheFileAgainWhenAnotherProgramChangedIt) {
    open(8001, kEditor, QRectF(40, 60, 500, 400), "Notes");
    ASSERT_FALSE(errorOf(save("Work")));
    ASSERT_EQ(tiling().workspaces().size(), 1);
    int published = 0;
    // Connected after the first save, so only signals caused by the later steps are counted.
    QObject::connect(&tiling().workspaceLibrary(), &WindowTilingWorkspaces::workspacesChanged, [&] { ++published; });

    // Added by hand: the file now holds another workspace beside the one saved here.
    QJsonArray edited = QJsonDocument::fromJson(fileBytes()).array();
    // Starting from a copy of a saved entry keeps a valid icon and layout. Only the id and the
    // name are replaced, which makes it a second workspace rather than a duplicate.
    QJsonObject byHand = edited[0].toObject();
    byHand["id"] = "5E1B2B7C-7F62-4C43-9C7E-1A2B3C4D5E6F";
    byHand["name"] = "By hand";
    edited.append(byHand);
    // The manager still holds only "Work" in memory at this point. If the next save wrote that
    // list plus its own entry, "By hand" would be lost.
    writeFile(QJsonDocument(edited).toJson());
    ASSERT_FALSE(errorOf(save("Later")));
    const QJsonArray after = QJsonDocument::fromJson(fileBytes()).array();
    QStringList names;
    for (const QJsonValue& w : after) names << w["name"].toString();
    EXPECT_EQ(names, (QStringList{"Work", "By hand", "Later"})) << "the hand-made workspace was written over";
    EXPECT_EQ(tiling().workspaces().size(), 3);
    // At least one signal is asked for and the exact number left open, as the same save both takes
    // in the foreign entry and adds its own.
    EXPECT_GE(published, 1) << "the views learn of the workspace added by hand";
    // A command lists the file as it is.
    writeFile(QJsonDocument(QJsonArray{after[0]}).toJson());
    // Memory held three workspaces after the last save while the file now has one, so an answer of
    // one shows that the list is read from the file.
    EXPECT_EQ(command({"list"})["ok"].toArray().size(), 1);

    // Made unreadable: kept as it is, and the save refused with the reason.
    const QByteArray broken = "[{\"id\": ";
    // The text breaks off in the middle of a value, as a half-written file would, so it does not
    // parse at all.
    writeFile(broken);
    EXPECT_EQ(errorOf(save("Refused")), WindowCommandError::unreadableStore());
    EXPECT_EQ(fileBytes(), broken);
    const QJsonObject refused = command({"save", "Refused"});
    EXPECT_EQ(refused["error"]["code"].toInt(), 259);
    EXPECT_TRUE(refused["error"]["message"].toString().startsWith(WindowWorkspaceStore::unreadablePrefix))
        << refused["error"]["message"].toString().toStdString();
    EXPECT_EQ(fileBytes(), broken);
    // Mended by hand, it is read again and saves go on.
    writeFile(QJsonDocument(QJsonArray{after[0]}).toJson());
    // No registry reset comes before this, so the same manager must get over its earlier storage
    // error. The file then holds the one entry put back and "Again".
    EXPECT_FALSE(errorOf(save("Again")));
    EXPECT_EQ(QJsonDocument::fromJson(fileBytes()).array().size(), 2);
}

TEST_F(WindowTilingWorkspacesTest, RestoreMatchesWindowsByAppAndTitleAndCounts) {
    // With no gap, the restored frames can be compared with the saved rectangles exactly.
    tiling().setGap(0);
    const QRectF a(40, 60, 500, 400), b(600, 80, 400, 300), c(100, 500, 300, 200);
    const auto notes = open(8001, kEditor, a, "Notes");
    const auto draft = open(8002, kEditor, b, "Draft");
    const auto photo = open(8003, kViewer, c, "Photo");
    const auto saved = save("Work");
    ASSERT_FALSE(errorOf(saved));
    const SavedWindowWorkspace work = std::get<SavedWindowWorkspace>(saved);

    const QRectF away(300, 300, 350, 250);
    // Only the position changes here and each window keeps its size, which is why the checks for a
    // window left alone compare just the top left corner.
    for (const auto& w : {notes, draft, photo}) control().setPosition(w, away.topLeft());
    // The viewer's only window changed its title: with one saved window it is still the one.
    control().closeWindow(8003);
    // The window has another number, title and size than the saved one. One saved and one running
    // window of the same app are paired all the same, and the frame goes back to c, size included.
    const auto renamed = open(8013, kViewer, away, "Another photo");

    // A restore while another command runs does nothing and says nothing.
    const std::function<void()> finish = test::holdWindowCommand(env(), tiling());
    // The message is cleared first, so that finding it empty afterwards proves the refused restore
    // set none.
    tiling().setMessage(QString());
    restore(work);
    EXPECT_TRUE(tiling().message().isEmpty());
    EXPECT_EQ(frameOf(notes).topLeft(), away.topLeft());
    finish();

    restore(work);
    EXPECT_EQ(frameOf(notes), a);
    EXPECT_EQ(frameOf(draft), b);
    EXPECT_EQ(frameOf(renamed), c);
    EXPECT_EQ(tiling().message(), WindowTilingWorkspaces::restoredWorkspaceMessage(3, 0));
    EXPECT_EQ(tiling().message(),
              "Restored 3 windows; 0 unavailable or constrained. Windows on other Spaces and closed windows are left "
              "alone.");

    // Two saved windows, one running under another title: both are skipped, no guessing.
    control().closeWindow(8002);
    // The editor now has one window, "Renamed", for the saved "Notes" and "Draft". Neither title
    // matches and the choice between them is open, so both count as unavailable; the viewer's
    // window is the 1 restored.
    control().editTraits(8001, [](SimWindowTraits& t) { t.title = QStringLiteral("Renamed"); });
    control().setPosition(notes, away.topLeft());
    restore(work);
    EXPECT_EQ(frameOf(notes).topLeft(), away.topLeft());
    EXPECT_EQ(tiling().message(), WindowTilingWorkspaces::restoredWorkspaceMessage(1, 2));

    // An empty layout restores nothing and counts nothing.
    restore(SavedWindowWorkspace{"E", "Empty", "", {}});
    EXPECT_EQ(tiling().message(), WindowTilingWorkspaces::restoredWorkspaceMessage(0, 0));
}

// With equal titles only the stacking order can tell the windows apart. Window 8002 was opened
// last and lies in front, so it is saved first, with the rectangle called first, and 8001 follows
// with second.
TEST_F(WindowTilingWorkspacesTest, SameTitlesGoFrontToBackAndOtherAppsHideOnlyAfterACompleteRestore) {
    tiling().setGap(0);
    const QRectF first(40, 60, 500, 400), second(600, 80, 400, 300);
    open(8001, kEditor, second, "Untitled");
    open(8002, kEditor, first, "Untitled");  // in front
    open(8003, kMail, QRectF(100, 500, 300, 200), "Inbox");
    // Saved with the editor only: the mail app is another app.
    control().editTraits(8003, [](SimWindowTraits& t) { t.minimized = true; });
    // The mail window is minimized during the save and so is left out of the layout, as the count
    // of 2 below confirms. That makes the mail app one of the others when it comes to hiding.
    const auto saved = save("Two");
    ASSERT_FALSE(errorOf(saved));
    const SavedWindowWorkspace two = std::get<SavedWindowWorkspace>(saved);
    ASSERT_EQ(two.windowCount(), 2);
    control().editTraits(8003, [](SimWindowTraits& t) { t.minimized = false; });

    tiling().setHideOtherApps(true);
    // A saved window with nothing left to match: nobody is hidden.
    control().closeWindow(8001);
    // One window is left for two saved ones, so the restore is incomplete, 1 put back and 1
    // missing, and the hide option has no effect.
    restore(two);
    EXPECT_EQ(tiling().message(), WindowTilingWorkspaces::restoredWorkspaceMessage(1, 1));
    EXPECT_FALSE(control().isAppHidden(kMail));
    EXPECT_EQ(frameOf(platform::sim::SimWindowControl::handle(kEditor, 8002)), first) << "the front one takes the first";

    // The new window opens in front and therefore takes the first rectangle, while 8002, which had
    // it before, moves to the second. Pairing follows the present order and not the window
    // numbers.
    const auto back = open(8004, kEditor, QRectF(200, 200, 300, 300), "Untitled");
    restore(two);
    EXPECT_EQ(tiling().message(), WindowTilingWorkspaces::restoredWorkspaceMessage(2, 0));
    EXPECT_EQ(frameOf(back), first) << "now the front-most";
    EXPECT_EQ(frameOf(platform::sim::SimWindowControl::handle(kEditor, 8002)), second);
    EXPECT_TRUE(control().isAppHidden(kMail));
    // The viewer is hidden although it has no open window here. The apps of the layout and the
    // program's own process are left visible.
    EXPECT_TRUE(control().isAppHidden(kViewer));
    EXPECT_FALSE(control().isAppHidden(kEditor));
    EXPECT_FALSE(control().isAppHidden(desktop().workspace.ownPid()));
}

TEST_F(WindowTilingWorkspacesTest, CompatibilityNeedsEverySavedDisplay) {
    const QList<LayoutDisplay> now = LayoutDisplay::currentDisplays();
    ASSERT_EQ(now.size(), 2);
    // The copy differs from the real display in uuid, name and position, so none of the three can
    // make it pass for a current one.
    LayoutDisplay other = now[0];
    other.uuid = "OTHER";
    other.localizedName = "Other";
    other.visibleFrame.x += 5000;
    EXPECT_FALSE(onDisplays({std::nullopt}).isCompatibleWithCurrentDisplays()) << "no saved display";
    // Two windows on the same display need it only once, and a window without a saved display does
    // not count against the rest.
    EXPECT_TRUE(onDisplays({now[0], now[0], std::nullopt}).isCompatibleWithCurrentDisplays());
    EXPECT_TRUE(onDisplays({now[0], now[1]}).isCompatibleWithCurrentDisplays());
    EXPECT_FALSE(onDisplays({now[0], other}).isCompatibleWithCurrentDisplays());
    // One display left: it matches one of the two saved displays, never both.
    desktop().screens.setScreens({desktop().screens.screens().first()});
    EXPECT_FALSE(onDisplays({now[0], now[1]}).isCompatibleWithCurrentDisplays());
}

TEST_F(WindowTilingWorkspacesTest, CommandsAnswerEntitiesSummariesAndErrors) {
    // The title contains markup and an entity, and the restore further down must still find the
    // window by it.
    const auto notes = open(8001, kEditor, QRectF(40, 60, 500, 400), "Notes <b>&amp;</b>");
    EXPECT_EQ(command({"list"}), (QJsonObject{{"ok", QJsonArray()}}));

    const QJsonObject saved = command({"save", "Work <i>"});
    const QJsonObject entity = saved["ok"].toObject();
    // The answer gives the icon, id and name only; the layout stays out of it.
    EXPECT_EQ(entity.keys(), (QStringList{"icon", "id", "name"}));
    EXPECT_EQ(entity["name"].toString(), "Work <i>");
    EXPECT_EQ(entity["icon"].toString(), WindowWorkspaceCommands::defaultIcon);
    const QString id = entity["id"].toString();
    // The third word is the icon. Without it the default icon is used, as in the save before.
    EXPECT_EQ(command({"save", "Solo", "S"})["ok"].toObject()["icon"].toString(), "S");

    const QJsonArray all = command({"list"})["ok"].toArray();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].toObject(), entity);
    EXPECT_EQ(command({"list", "--compatible"})["ok"].toArray().size(), 2);
    // The longest name and icon taken count what the user sees (emoji of two code units each,
    // flags of four) and are kept whole.
    QString longest, widestIcon;
    for (int i = 0; i < SavedWindowWorkspace::maxNameLength; ++i) longest += QStringLiteral("\U0001F600");
    for (int i = 0; i < SavedWindowWorkspace::maxIconLength; ++i) widestIcon += QStringLiteral("\U0001F1E9\U0001F1EA");
    // The name is 80 emoji with four spaces around it, 84 characters in all. It is accepted, so
    // the spaces are trimmed before the length is checked.
    const QJsonObject kept = command({"save", "  " + longest + "  ", widestIcon})["ok"].toObject();
    EXPECT_EQ(kept["name"].toString(), longest);
    EXPECT_EQ(kept["icon"].toString(), widestIcon);

    control().setPosition(notes, QPointF(300, 300));
    // Ids are stored in upper case, yet a lower case one finds the same workspace.
    EXPECT_EQ(command({"restore", id.toLower()}),
              (QJsonObject{{"ok", WindowTilingWorkspaces::restoredWorkspaceMessage(1, 0)}}));
    EXPECT_EQ(frameOf(notes), QRectF(40, 60, 500, 400));

    // Takes the place of the fixture's helper of the same name within this test. An answer without
    // an error gives empty strings and code 0, which equals no expected row, so an unexpected
    // success fails the comparison.
    auto errorOf = [](const QJsonObject& answer) {
        const QJsonObject e = answer["error"].toObject();
        return std::tuple(e["domain"].toString(), e["code"].toInt(), e["message"].toString());
    };
    // The rows run in order and their preparations add up: once window 8001 is closed it stays
    // closed for the row after it. A name of 81 letters or an icon of 9 characters is refused
    // here, whereas saveWorkspace() called directly cuts them to 80 and 8.
    const struct {
        const char* name;
        QStringList arguments;
        std::function<void()> before;
        std::tuple<QString, int, QString> expected;
    } cases[] = {
        {"unknown id", {"restore", "5E1B2B7C-7F62-4C43-9C7E-1A2B3C4D5E6F"}, {}, {"Wendlow.Files", 4, "The workspace doesn\u2019t exist."}},
        {"blank name", {"save", " "}, {}, {"Wendlow.Windows", 1, "Give this workspace a name."}},
        {"not a command", {"remove", id}, {}, {"Wendlow.CommandLine", 2, "Unknown workspace command."}},
        {"a name longer than the limit",
         {"save", QString(SavedWindowWorkspace::maxNameLength + 1, 'x')},
         {},
         {"Wendlow.CommandLine", 1, "The workspace name is longer than 80 characters."}},
        {"an icon longer than the limit",
         {"save", "Nine", "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600x"},
         {},
         {"Wendlow.CommandLine", 1, "The workspace icon is longer than 8 characters."}},
        {"nothing put back: the summary as the error",
         {"restore", id},
         [this] { control().closeWindow(8001); },
         {"Wendlow.Windows", 3, WindowTilingWorkspaces::restoredWorkspaceMessage(0, 1)}},
        {"no window control",
         {"restore", id},
         [this] { desktop().capabilities.edit([](auto& v) { v.canMoveOtherWindows = false; }); },
         {"Wendlow.WindowLayoutError", int(WindowLayoutError::accessibilityPermissionMissing),
          description(WindowLayoutError::accessibilityPermissionMissing)}},
    };
    for (const auto& c : cases) {
        if (c.before) c.before();
        EXPECT_EQ(errorOf(command(c.arguments)), c.expected) << c.name;
    }
    // Without this the missing permission, not the running command, could explain the errors
    // below.
    desktop().capabilities.edit([](auto& v) { v.canMoveOtherWindows = true; });

    // While another command runs, both the save and the restore answer code 2.
    const std::function<void()> finish = test::holdWindowCommand(env(), tiling());
    for (const QStringList& arguments : {QStringList{"restore", id}, QStringList{"save", "Busy"}})
        EXPECT_EQ(errorOf(command(arguments)), std::tuple(QString("Wendlow.Windows"), 2,
                                                          QString("Another window action is still running.")));
    finish();
}

TEST_F(WindowTilingWorkspacesTest, WorkspaceHotkeysRestoreByNumber) {
    tiling().setGap(0);
    const QRectF a(40, 60, 500, 400);
    const auto notes = open(8001, kEditor, a, "Notes");
    ASSERT_FALSE(errorOf(save("One")));
    control().setPosition(notes, QPointF(60, 120));
    ASSERT_FALSE(errorOf(save("Two")));
    // The window now stands at a place neither workspace saved, so a hotkey that moves it to
    // either one is noticed.
    control().setPosition(notes, QPointF(300, 300));
    // Numbers count from 1 and two workspaces exist. 3 is past the end, 0 is before the start, and
    // the other two hold no number; all of them are passed over without a message.
    for (const char* ignored : {"workspace.3", "workspace.0", "workspace.x", "workspace."}) {
        tiling().setMessage(QString());
        tiling().hotkeys().performHotkeyAction(ignored);
        settle();
        EXPECT_TRUE(tiling().message().isEmpty()) << ignored;
        EXPECT_EQ(frameOf(notes).topLeft(), QPointF(300, 300)) << ignored;
    }
    // The second workspace is asked for before the first, so the result depends on the number and
    // not on the order of the calls.
    tiling().hotkeys().performHotkeyAction("workspace.2");
    settle();
    EXPECT_EQ(frameOf(notes).topLeft(), QPointF(60, 120));
    tiling().hotkeys().performHotkeyAction("workspace.1");
    settle();
    EXPECT_EQ(frameOf(notes), a);
}

}  // namespace
