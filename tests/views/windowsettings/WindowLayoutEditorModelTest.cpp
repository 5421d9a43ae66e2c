/*
 * Drives the layout editor's model the way the editor does: a request goes in, setters change the
 * draft, and save() hands it to the shared manager, where the tests look for the result. The
 * geometry tests at the top need no desktop, while the fixture tests use simulated windows and
 * Spaces, with time moved on by hand. Manager, Space tracker and settings are shared singletons,
 * so what one step stores is there for the next step of the same test. Title, cells and Spaces
 * stay in the model until save(), but the arrange-on-enter switch writes its automation at once.
 */
#include "views/windowsettings/WindowLayoutEditorModel.h"

#include "services/settings/SettingsManager.h"
#include "services/layoutmodel/LayoutTitles.h"
#include "services/layoutmodel/WindowLayoutStore.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace wendlow;
using namespace std::chrono_literals;
using platform::sim::SimWindow;

namespace WENDLOW_UNIT {

const QList<QRectF> kHalves = {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 1)};
const QList<QRectF> kQuarters = {QRectF(0, 0, 0.5, 0.5), QRectF(0.5, 0, 0.5, 0.5), QRectF(0, 0.5, 0.5, 0.5),
                                 QRectF(0.5, 0.5, 0.5, 0.5)};
const QString kDisplay1 = QStringLiteral("37D8832A-2D66-02CA-B9F7-8F30A301B230");

// Each call makes a new id, so two calls with equal arguments give two different layouts. A test
// that means to edit a stored layout has to pass the same object again.
WindowGridLayout layout(const QString& title, const QList<QRectF>& cells, QMap<int, QStringList> apps = {}) {
    WindowGridLayout l;
    l.id = WindowGridLayout::newID();
    l.title = title;
    l.cells = cells;
    l.apps = std::move(apps);
    return l;
}

// An empty set and no set differ: the default says that no Space is chosen, while std::nullopt
// makes the model start from the Spaces that use the layout now.
LayoutEditorRequest request(const WindowGridLayout& l, bool isNew, std::optional<QSet<QString>> spaces = QSet<QString>()) {
    LayoutEditorRequest r;
    r.layout = l;
    r.isNew = isNew;
    r.spaces = std::move(spaces);
    r.displayUUID = kDisplay1;
    return r;
}

// Window frames in the fill tests are built from this rectangle, because cells are fractions of
// the work area and not of the whole screen. If the display is not listed the result is empty,
// with zero width and height.
QRectF workArea() {
    for (const LayoutDisplay& d : LayoutDisplay::currentDisplays())
        if (d.uuid == kDisplay1) return d.visibleFrame.rect();
    return {};
}

class WindowLayoutEditorModelTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        SpaceTracker::shared();
        env().runPending();
        // Several tests take space(0) and space(1). A fatal failure in SetUp keeps the test body
        // from running, so at() is not reached with an index out of range.
        ASSERT_GE(SpaceTracker::shared().allSpaces().size(), 2);
    }
    WindowTilingManager& manager() { return WindowTilingManager::shared(); }
    QString layoutsFile() const {
        return QDir(platform::Platform::current().folders.applicationSupport)
            .filePath(QStringLiteral("WindowLayout/") + WindowLayoutStore::layoutsFileName);
    }
    SpaceTracker::SpaceInfo space(int index = 0) { return SpaceTracker::shared().allSpaces().at(index); }
    // The optional is dereferenced unchecked, so pass only a Space that has a key among the
    // current ones.
    QString key(const SpaceTracker::SpaceInfo& s) {
        return *WindowTilingManager::spaceKey(s, SpaceTracker::shared().allSpaces());
    }
    // Disabled automations are returned too, so a test that cares about the switch has to check
    // enabled itself.
    QList<SpaceAutomation> arrangeAutomations(const SpaceTracker::SpaceInfo& s) {
        QList<SpaceAutomation> found;
        for (const SpaceAutomation& a : SettingsManager::shared().automations(s.id))
            if (a.type == AutomationType::arrangeWindows) found << a;
        return found;
    }
    // An app with one window in front of the others.
    void openWindow(qint64 pid, const QString& bundleID, const QRectF& frame) {
        desktop().windowControl.launchApp({pid, bundleID, bundleID.section('.', -1), QDateTime(QDate(2026, 3, 2), QTime(8, 0))});
        SimWindow w;
        // The number follows from the pid, so a test can remove the window later without keeping
        // it: pid 801 gives window 8010. A second window for the same pid would get the same
        // number.
        w.number = pid * 10;
        w.pid = pid;
        w.bounds = frame;
        w.title = "Doc";
        desktop().windowControl.openWindow(w);
    }
};

TEST(WindowLayoutEditorGeometryTest, ScreenFillClaimsFollowTheHalfAndFrontmostRules) {
    // Two cells of 100 by 100 side by side, with windows listed front to back. A window from x =
    // 40 to 200 covers 60% of cell 0 and all of cell 1, so it claims only cell 1. One from 51 to
    // 149 covers 49% of each and claims neither. At 60% each the front window wins, but 100%
    // behind beats 60% in front.
    const QList<QRectF> cells = {QRectF(0, 0, 100, 100), QRectF(100, 0, 100, 100)};
    struct Case {
        const char* name;
        QList<WindowSnapshot> windows;
        QMap<int, QString> expected;  // cell to bundle id
    } cases[] = {
        {"a window claims only its best cell", {{QRectF(40, 0, 160, 100), "a"}}, {{1, "a"}}},
        {"under half of every cell claims nothing", {{QRectF(51, 0, 98, 100), "a"}}, {}},
        {"equal shares: the frontmost keeps the cell", {{QRectF(0, 0, 60, 100), "front"}, {QRectF(0, 0, 60, 100), "back"}},
         {{0, "front"}}},
        {"a window further back covering clearly more takes it",
         {{QRectF(0, 0, 60, 100), "front"}, {QRectF(0, 0, 100, 100), "back"}}, {{0, "back"}}},
        {"one window per cell, one cell per window",
         {{QRectF(0, 0, 100, 100), "a"}, {QRectF(100, 0, 100, 100), "b"}}, {{0, "a"}, {1, "b"}}},
        {"no windows", {}, {}},
    };
    for (const Case& c : cases) {
        QMap<int, QString> got;
        const QMap<int, ScreenFillClaim> claims = screenFillClaims(cells, c.windows);
        // Only cell and bundle id are compared; whatever else a claim holds is not checked here.
        for (auto it = claims.begin(); it != claims.end(); ++it) got.insert(it.key(), it->bundleID);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(WindowLayoutEditorGeometryTest, CanvasFollowsTheWorkAreaAspect) {
    // The width stays 460 and the height is the width divided by the aspect, rounded: 460 * 1440 /
    // 3440 = 192.6, so 193. The portrait area has an aspect of 0.56, which is raised to 1 and
    // gives a square.
    EXPECT_EQ(layoutEditorCanvasSize(QRectF(0, 0, 3440, 1440)), QSizeF(460, 193));
    EXPECT_EQ(layoutEditorCanvasSize(QRectF(0, 0, 900, 1600)), QSizeF(460, 460)) << "portrait clamps to 1";
    EXPECT_EQ(layoutEditorCanvasSize(std::nullopt), QSizeF(460, 288)) << "1.6 without a display";
    // A height of zero gives no usable aspect, so the fallback of 1.6 applies here too: 460 / 1.6
    // = 287.5, rounded to 288.
    EXPECT_EQ(layoutEditorCanvasSize(QRectF(0, 0, 100, 0)), QSizeF(460, 288));
    // With two cells only the indices 0 and 1 are valid, so the apps of cell 3 and of cell -1 are
    // dropped.
    EXPECT_EQ(appsKeepingCells({{0, {"a"}}, {3, {"b"}}, {-1, {"c"}}}, 2), (QMap<int, QStringList>{{0, {"a"}}}));
}

TEST_F(WindowLayoutEditorModelTest, SaveTrimsNamesChecksDuplicatesAndReportsRefusals) {
    // A grid none of the built-ins has.
    const QList<QRectF> pair = {QRectF(0, 0, 0.4, 1), QRectF(0.4, 0, 0.6, 1)};
    // The two stored layouts share a grid and differ only in apps, so each refusal below can be
    // traced to one of them by the title in its message.
    const WindowGridLayout plain = layout("Pair", pair);
    const WindowGridLayout withApps = layout("Mail left", pair, {{0, {"org.mail"}}});
    ASSERT_TRUE(manager().saveLayout(plain));
    ASSERT_TRUE(manager().saveLayout(withApps));
    // The same two columns in reverse order, with the border at 0.403 instead of 0.4. It must
    // still count as the same grid, so the comparison ignores order and tolerates a difference of
    // 0.003.
    const QList<QRectF> swapped = {QRectF(0.403, 0, 0.597, 1), QRectF(0, 0, 0.403, 1)};
    struct Case {
        const char* name;
        WindowGridLayout layout;
        bool saved;
        QString title;  // the stored title, or the error shown
    } cases[] = {
        {"a trimmed name", layout("  Work  ", {QRectF(0, 0, 0.6, 1), QRectF(0.6, 0, 0.4, 1)}), true, "Work"},
        {"same grid in another order without apps", layout("Copy", swapped), false,
         "A layout with this grid already exists (Pair). Assign apps to make this one different."},
        {"same grid with the same apps", layout("Copy", pair, {{0, {"org.mail"}}}), false,
         "A layout with this grid and these apps already exists (Mail left)."},
        {"same grid with other apps", layout("Code left", pair, {{0, {"org.code"}}}), true, "Code left"},
        {"editing a layout unchanged is no duplicate of itself", plain, true, "Pair"},
        {"an over-long name", layout(QString(81, 'x'), {QRectF(0, 0, 0.35, 1), QRectF(0.35, 0, 0.65, 1)}), false,
         WindowLayoutStoreError::invalidLayoutMessage},
    };
    // The cases share one store and run in order, so a layout saved by one case is there for the
    // later ones. The over-long name therefore comes with a grid of its own, which leaves the name
    // as the only ground for refusal.
    for (const Case& c : cases) {
        WindowLayoutEditorModel model(request(c.layout, false));
        // canSave() is true even for the drafts that save() then refuses: duplicates and bad names
        // are found only on saving.
        EXPECT_TRUE(model.canSave()) << c.name;
        EXPECT_EQ(model.save(), c.saved) << c.name;
        if (c.saved) {
            // Stops the test before the next line dereferences a missing layout.
            ASSERT_TRUE(manager().layout(c.layout.id)) << c.name;
            EXPECT_EQ(manager().layout(c.layout.id)->title, c.title) << c.name;
            EXPECT_FALSE(model.error()) << c.name;
        } else {
            EXPECT_EQ(model.error(), c.title) << c.name;
            EXPECT_FALSE(manager().layout(c.layout.id)) << c.name;
        }
    }
}

TEST_F(WindowLayoutEditorModelTest, ABlankNameBecomesTheAppsSummaryMadeUnique) {
    const QMap<int, QStringList> apps{{0, {"org.mail"}}, {1, {"org.code"}}};
    // The expected title comes from the same helper, so the test does not depend on how app names
    // are shown.
    const QString summary = layoutAppsSummary(2, apps);
    WindowLayoutEditorModel first(request(layout("  ", kHalves, apps), true));
    ASSERT_TRUE(first.save());
    EXPECT_EQ(manager().layout(first.layout().id)->title, summary);
    // The apps are the same, so the summary is too, but the 0.6 / 0.4 columns differ from the
    // halves. With an equal grid the save would be refused as a duplicate before the title could
    // matter.
    WindowLayoutEditorModel second(
        request(layout("", {QRectF(0, 0, 0.6, 1), QRectF(0.6, 0, 0.4, 1)}, apps), true));
    ASSERT_TRUE(second.save());
    EXPECT_EQ(manager().layout(second.layout().id)->title, summary + " 2");
}

TEST_F(WindowLayoutEditorModelTest, SaveAssignsTheChosenSpacesAndCancelWritesNothing) {
    const QSet<QString> two = {key(space(0)), key(space(1))};
    const QList<QRectF> pair = {QRectF(0, 0, 0.45, 1), QRectF(0.45, 0, 0.55, 1)};
    WindowLayoutEditorModel created(request(layout("Pair", pair), true, two));
    ASSERT_TRUE(created.save());
    EXPECT_EQ(manager().spaceKeys(created.layout().id), two);
    // The file is read with no time advanced since save(), so the layout has to be on disk by the
    // time save() returns.
    QFile file(layoutsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Pair"));
    file.close();

    // Edited, then closed without saving: nothing of it reaches the stores.
    const QMap<QString, SpaceWindowDefaults> defaults = manager().spaceWindowDefaults();
    const QList<WindowGridLayout> layouts = manager().layouts();
    {
        // The inner scope destroys the model before the stores are compared, so a write from its
        // destructor would be noticed as well.
        WindowLayoutEditorModel edited(request(*manager().layout(created.layout().id), false, std::nullopt));
        EXPECT_EQ(edited.spaceKeys(), two) << "no Spaces given: those using it now";
        edited.setCells(kQuarters);
        edited.setTitle("Changed");
        edited.setSpaceKeys({});
    }
    EXPECT_EQ(manager().spaceWindowDefaults(), defaults);
    EXPECT_EQ(manager().layouts(), layouts);
}

TEST_F(WindowLayoutEditorModelTest, AnUnreadableStoreDisablesSave) {
    // Opening a file for writing does not create its folder.
    QDir().mkpath(QFileInfo(layoutsFile()).path());
    QFile file(layoutsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{not json");
    file.close();
    // The broken file has to be in place before this first use of the manager in the test, which
    // then reports the storage error.
    ASSERT_TRUE(manager().layoutStorageError());
    WindowLayoutEditorModel model(request(layout("Any", kHalves), true));
    EXPECT_FALSE(model.canSave());
    // Calling save() although canSave() is false shows that save() refuses by itself and leaves an
    // error to show, without relying on a disabled button.
    EXPECT_FALSE(model.save());
    ASSERT_TRUE(model.error());
    EXPECT_FALSE(model.error()->isEmpty()) << "the manager's refusal is shown";
}

TEST_F(WindowLayoutEditorModelTest, HistoryUndoAndResetRestoreCellsAndApps) {
    WindowLayoutEditorModel model(request(layout("Q", kQuarters, {{0, {"a"}}, {3, {"d"}}}), true));
    EXPECT_FALSE(model.canUndo());
    // resetGrid() records the old state itself; the last undo below gets back to the quarters
    // through that entry.
    model.resetGrid();
    EXPECT_EQ(model.layout().cells, QList<QRectF>{QRectF(0, 0, 1, 1)});
    EXPECT_EQ(model.layout().apps, (QMap<int, QStringList>{{0, {"a"}}})) << "only the first cell's apps remain";
    EXPECT_FALSE(model.canReset());
    // Two splits, as the canvas reports them, then undone one by one.
    model.recordHistory(model.layout().cells);
    // setCells() adds no history entry. The caller records the cells before each change, which is
    // why three undos, one for the reset and two for the splits, empty the history.
    model.setCells(kHalves);
    model.recordHistory(model.layout().cells);
    model.setCells({QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 0.5), QRectF(0.5, 0.5, 0.5, 0.5)});
    model.undo();
    EXPECT_EQ(model.layout().cells, kHalves);
    model.undo();
    EXPECT_EQ(model.layout().cells, QList<QRectF>{QRectF(0, 0, 1, 1)});
    // This undo goes back past the reset, so it also has to bring back the apps of cell 3 that the
    // reset dropped.
    model.undo();
    EXPECT_EQ(model.layout().cells, kQuarters);
    EXPECT_EQ(model.layout().apps, (QMap<int, QStringList>{{0, {"a"}}, {3, {"d"}}}));
    EXPECT_FALSE(model.canUndo());
}

TEST_F(WindowLayoutEditorModelTest, AutofillAppliesASnapshotAfterADelayAndFlashes) {
    const QRectF work = workArea();
    LayoutEditorRequest r = request(layout("", {QRectF(0, 0, 1, 1)}), true);
    r.autofill = true;
    // The frames are in screen points and split the work area into a left and a right half, from
    // which the fill has to derive two cells.
    r.snapshot = QList<WindowSnapshot>{
        {QRectF(work.x(), work.y(), work.width() / 2, work.height()), "org.mail"},
        {QRectF(work.x() + work.width() / 2, work.y(), work.width() / 2, work.height()), "org.code"}};
    WindowLayoutEditorModel model(r);
    model.startAutofill();
    // A second start must not lead to a second fill; the single history entry checked below shows
    // that.
    model.startAutofill();
    // The clock stands at 0.3 s here and at 0.4 s after the next step, one on each side of the
    // 0.35 s delay.
    env().advance(0.3);
    EXPECT_EQ(model.layout().cells.size(), 1) << "not before 0.35 s";
    env().advance(0.1);
    ASSERT_EQ(model.layout().cells.size(), 2);
    EXPECT_EQ(model.layout().validApps().size(), 2);
    EXPECT_EQ(model.flashCells(), (QSet<int>{0, 1}));
    EXPECT_EQ(model.history().size(), 1);
    env().advance(1.2);
    EXPECT_TRUE(model.flashCells().isEmpty());
    model.undo();
    EXPECT_EQ(model.layout().cells, QList<QRectF>{QRectF(0, 0, 1, 1)});
}

TEST_F(WindowLayoutEditorModelTest, FillFromScreenTakesTheWindowsOnScreenAndIsTheSnapshotFallback) {
    const QRectF work = workArea();
    // The list is copied first, since the loop removes windows from the server while walking
    // through it. Windows left over could claim cells and change the result.
    const QList<SimWindow> seeded = desktop().windowServer.windows();
    for (const SimWindow& w : seeded) desktop().windowServer.removeWindow(w.number);
    openWindow(801, "org.example.mail", QRectF(work.x(), work.y(), work.width() / 2, work.height()));
    openWindow(802, "org.example.code", QRectF(work.x() + work.width() / 2, work.y(), work.width() / 2, work.height()));
    LayoutEditorRequest r = request(layout("", kHalves, {{0, {"org.old"}}}), true);
    r.autofill = true;
    // A list that is present but empty is not the same as no snapshot: it is tried, gives no grid,
    // and the fill then reads the screen.
    r.snapshot = QList<WindowSnapshot>{};  // yields no grid
    WindowLayoutEditorModel model(r);
    model.startAutofill();
    // Waits at most 100 steps of 0.05 s, which is 5 s. filling() alone could still be false during
    // the delay before the fill, so the loop also waits for an app in cell 1; cell 0 would not do,
    // as it starts with an app.
    for (int i = 0; i < 100 && (model.layout().apps.value(1).isEmpty() || model.filling()); ++i) env().advance(0.05);
    EXPECT_FALSE(model.filling());
    EXPECT_EQ(model.layout().apps, (QMap<int, QStringList>{{0, {"org.example.mail"}}, {1, {"org.example.code"}}}));
    EXPECT_EQ(model.layout().cells, kHalves) << "the cells stay";
    // Filling from the screen changes only the apps and adds no undo step, unlike the snapshot
    // fill, which replaces the cells.
    EXPECT_TRUE(model.history().isEmpty());
    EXPECT_EQ(model.flashCells(), (QSet<int>{0, 1}));
    EXPECT_FALSE(model.fillNote());

    // With no window covering half of a cell every cell loses its apps.
    model.setCells(kQuarters);
    // Gives the fill something to clear, so that empty apps at the end are its doing.
    model.setCellApps(2, {"org.kept"});
    desktop().windowServer.removeWindow(8010);
    desktop().windowServer.removeWindow(8020);
    model.fillFromScreen();
    // No delay comes before a direct call, so filling() is enough to wait on here.
    for (int i = 0; i < 100 && model.filling(); ++i) env().advance(0.05);
    EXPECT_TRUE(model.layout().apps.isEmpty());
    EXPECT_EQ(model.fillNote(), "No window covers half of a cell.");
}

TEST_F(WindowLayoutEditorModelTest, ArrangeOnEnterNamesOnlyASavedLayout) {
    const SpaceTracker::SpaceInfo first = space(0);
    const SpaceTracker::SpaceInfo second = space(1);
    const WindowGridLayout saved = layout("Saved", kHalves);
    ASSERT_TRUE(manager().saveLayout(saved));
    {
        // This model is never saved, yet the automation is expected afterwards:
        // setArrangeOnEnter() writes to the settings straight away.
        WindowLayoutEditorModel editing(request(saved, false));
        editing.setArrangeOnEnter(true, first);
        EXPECT_TRUE(editing.arrangesOnEnter(first));
    }
    ASSERT_EQ(arrangeAutomations(first).size(), 1);
    EXPECT_EQ(arrangeAutomations(first).first().config.value("layoutID"), saved.id);

    // A new layout that is then cancelled: the automation stays, and names no layout that
    // never came to exist.
    {
        WindowLayoutEditorModel creating(request(layout("New", kQuarters), true, QSet<QString>{key(second)}));
        creating.setArrangeOnEnter(true, second);
    }
    // The automation outlives the cancelled model, so it must not carry the id of the draft, which
    // no store knows.
    ASSERT_EQ(arrangeAutomations(second).size(), 1);
    EXPECT_TRUE(arrangeAutomations(second).first().enabled);
    EXPECT_EQ(arrangeAutomations(second).first().config, (QMap<QString, QString>{{"layoutID", ""}}));

    // Off removes every arrange automation of the Space, whatever layout it names.
    WindowLayoutEditorModel again(request(saved, false));
    again.setArrangeOnEnter(false, first);
    EXPECT_TRUE(arrangeAutomations(first).isEmpty());
    // Asks the manager as well, so that its view of the Space agrees with the settings.
    EXPECT_FALSE(WindowTilingManager::shared().hasEnabledArrangeAutomation(first));
}

TEST_F(WindowLayoutEditorModelTest, MinimumCellStandsFor320By200Points) {
    // With no gap between windows, the expected fractions depend on the work area alone.
    manager().setGap(0);
    WindowLayoutEditorModel model(request(layout("", kHalves), true));
    const QRectF work = workArea();
    // The minimum is one point above 320 by 200, expressed as a fraction of the work area: on a
    // width of 1600 it would be 321 / 1600, about 0.2006.
    EXPECT_NEAR(model.minimumCell().width(), 321 / work.width(), 1e-9);
    EXPECT_NEAR(model.minimumCell().height(), 201 / work.height(), 1e-9);
}

}  // namespace
