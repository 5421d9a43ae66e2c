/*
 * Drives the layout toolbar against a fake source whose fields answer what the toolbar reads and
 * whose call list records what it asks for. A test changes the fields, lets the source announce
 * the change, works the toolbar by method, click, key or hover event, then checks controls,
 * recorded calls and stored defaults. Animations are stepped by hand, so a state partway can be
 * checked without waiting. The source mostly records a request without acting on it, so a test
 * that needs the result sets it itself. The tips drawer's static functions are tested at the end
 * without a toolbar.
 */
#include "views/tiling/WindowLayoutCarousel.h"

#include "services/windowlayout/GridTour.h"
#include "support/AccessibilityWalk.h"
#include "support/AnimationSteps.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "views/common/AccessibleControls.h"
#include "views/tiling/GridTipsDrawer.h"
#include "views/tiling/GridToolbarSource.h"
#include "views/tiling/ToolbarControl.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QEnterEvent>
#include <QSlider>
#include <QTest>

namespace wendlow {
namespace WENDLOW_UNIT {

// Builds equal columns side by side, so 4 cells are each 0.25 wide and the layout looks the same
// mirrored. Only two cells with the flag set become 0.7 and 0.3, which do differ when mirrored;
// for other counts the flag changes nothing.
WindowGridLayout makeLayout(const QString& id, int cells, bool mirrorable = true) {
    WindowGridLayout l;
    l.id = id;
    l.title = id.toUpper();
    for (int i = 0; i < cells; ++i) l.cells << QRectF(double(i) / cells, 0, 1.0 / cells, 1);
    if (mirrorable && cells == 2) l.cells = {QRectF(0, 0, 0.7, 1), QRectF(0.7, 0, 0.3, 1)};
    return l;
}

// What the toolbar reads, set by the test, and what it asked for, in order.
class RecordingSource : public GridToolbarSource {
public:
    // The titles are the ids in capitals, so the tiles of "a", "b" and "c" are looked up as "A",
    // "B" and "C".
    QList<WindowGridLayout> strip{makeLayout("a", 2), makeLayout("b", 3), makeLayout("c", 4)};
    QString shown = "a";
    // The overrides below return these as they stand. Writing one directly tells the toolbar
    // nothing; go through set() when it has to react.
    bool editing = false, changes = false, help = false, plus = false, isBusy = false, tray = false, pick = true;
    double gapValue = 4;
    QMap<QString, int> spaces;
    QStringList calls;
    // Holds the last editor request only, while the call list keeps a line for each.
    std::optional<WindowLayoutRequest> request;

    // Applies the change before the signal, so a toolbar that reads the source again in response
    // sees the new values. Several fields changed in one call arrive as a single update.
    void set(const std::function<void()>& change) {
        change();
        emit changed();
    }
    QList<WindowGridLayout> stripLayouts(const std::optional<QString>&) override { return strip; }
    // Dereferences without a check, so the strip must still hold the layout named by the shown id.
    // A test that removes tiles has to leave that one in.
    WindowGridLayout shownLayout() const override { return *layout(shown); }
    std::optional<WindowGridLayout> openGridLayout() const override { return layout(shown); }
    std::optional<WindowGridLayout> layout(const QString& id) const override {
        for (const WindowGridLayout& l : strip)
            if (l.id == id) return l;
        return std::nullopt;
    }
    int spacesUsing(const QString& id) const override { return spaces.value(id); }
    bool liveGridEditing() const override { return editing; }
    bool hasGridChangesToSave() const override { return changes; }
    bool helpPanelOpen() const override { return help; }
    bool plusTileActive() const override { return plus; }
    bool busy() const override { return isBusy; }
    bool trayOpen() const override { return tray; }
    bool quickPickEnabled() const override { return pick; }
    double gap() const override { return gapValue; }
    QString saveChangesHelp() const override { return QStringLiteral("Save the edited grid to reuse it"); }
    void selectLayout(const WindowGridLayout& l) override { calls << "select " + l.id; }
    void startNewGrid() override { calls << "new grid"; }
    void deleteStripLayout(const WindowGridLayout& l, const std::optional<QString>& d) override {
        calls << "delete " + l.id + " on " + d.value_or("none");
    }
    void endLiveGridEditing() override { calls << "end editing"; }
    void saveEditedGrid() override { calls << "save"; }
    void saveEditedGridAsCopy() override { calls << "save copy"; }
    void smartArrangeGrid(const std::optional<QString>& d) override { calls << "arrange on " + d.value_or("none"); }
    // Unlike the other requests this one takes effect and is announced, so a click on the tips tab
    // really opens the column. The flag is written as a number, hence "help 1".
    void setHelpPanelOpen(bool open) override {
        calls << QStringLiteral("help %1").arg(open);
        set([&] { help = open; });
    }
    // Stores the value but emits nothing: a toolbar that shows the new gap has done so on its own,
    // and the next move is compared with the stored value.
    void setGap(double g) override {
        calls << QStringLiteral("gap %1").arg(g);
        gapValue = g;
    }
    void setQuickPickEnabled(bool on) override { calls << QStringLiteral("pick %1").arg(on); }
    void openSideTray() override { calls << "open tray"; }
    void returnToGrid() override { calls << "return to grid"; }
    void openLayoutEditor(const WindowLayoutRequest& r) override {
        calls << "edit " + r.layoutID.value_or("none");
        request = r;
    }
};

class WindowLayoutCarouselTest : public test::WendlowTest {
protected:
    void SetUp() override {
        WendlowTest::SetUp();
        // As at app start, before any control is made.
        installAccessibleControls();
        // The toolbar works on a bare pointer to the source, so the source is made first and
        // deleted last. "D1" is the display id that comes back in calls such as "arrange on D1".
        source = new RecordingSource;
        carousel = std::make_unique<WindowLayoutCarousel>(QStringLiteral("D1"), source);
        carousel->resize(1000, 360);
        carousel->show();
    }
    void TearDown() override {
        // The toolbar goes before the source it points to.
        carousel.reset();
        delete source;
        WendlowTest::TearDown();
    }
    // Null when there is no such control and also when it is a widget of another class, so tests
    // assert the result first where a missing control is a likely failure.
    ToolbarControl* control(const QString& name) { return qobject_cast<ToolbarControl*>(carousel->control(name)); }
    // Asks only whether the toolbar finds a control of that name. A locked control still counts as
    // shown.
    bool shown(const QString& name) { return carousel->control(name) != nullptr; }
    // Reports the pointer entering or leaving a tile without moving a real pointer.
    void hoverTile(const QString& id, bool inside) { carousel->setHoveredTile(id, inside); }

    RecordingSource* source = nullptr;
    std::unique_ptr<WindowLayoutCarousel> carousel;
};

// With the tray open the second row is shown without the chevron having been used, so the chevron
// is locked: there is nothing it could fold. The window picker goes away and the arranging button
// is locked too.
TEST_F(WindowLayoutCarouselTest, TheOpenTrayForcesTheSecondRowAndLocksTheBar) {
    EXPECT_FALSE(carousel->secondRowShown());
    EXPECT_FALSE(shown("Gap"));
    source->set([&] { source->tray = true; });
    EXPECT_TRUE(carousel->secondRowShown());
    EXPECT_TRUE(shown("Gap"));
    EXPECT_TRUE(control("Windows")->isChecked());
    EXPECT_FALSE(control("Grid")->isChecked());
    EXPECT_FALSE(shown("Pick windows"));
    ToolbarControl* chevron = control("Fewer options");
    ASSERT_TRUE(chevron);
    EXPECT_FALSE(chevron->isEnabled());
    EXPECT_EQ(chevron->toolTip(), "Fewer options");
    EXPECT_FALSE(control("Smart arrange")->isEnabled());
    // "Grid" goes back and forgets the tray.
    carousel->showGrid();
    // The source only records this, so the tray still counts as open until the test closes it
    // below.
    EXPECT_EQ(source->calls, QStringList{"return to grid"});
    // The fallback is the opposite of the expected value, so a key that was never written fails
    // the check. The check for true at the end does the same with false.
    EXPECT_FALSE(env().defaults().boolValue(WindowLayoutCarousel::sidebarRememberedKey, true));
    source->set([&] { source->tray = false; });
    EXPECT_FALSE(carousel->secondRowShown());
    // "Windows" remembers it; "Grid" with the tray closed does nothing.
    carousel->showGrid();
    carousel->showWindowsSidebar();
    // One "return to grid" only: the second call to showGrid() found the tray closed and asked for
    // nothing.
    EXPECT_EQ(source->calls, (QStringList{"return to grid", "open tray"}));
    EXPECT_TRUE(env().defaults().boolValue(WindowLayoutCarousel::sidebarRememberedKey, false));
}

// The open row is kept in the defaults and not in the toolbar. A second toolbar that already
// exists follows the toggle, and one made afterwards, standing for the next launch, starts from
// the stored value.
TEST_F(WindowLayoutCarouselTest, TheChevronKeepsItsRowAcrossToolbarsAndLaunches) {
    WindowLayoutCarousel other(QStringLiteral("D2"), source);
    carousel->toggleMoreOptions();
    EXPECT_TRUE(env().defaults().boolValue(WindowLayoutCarousel::moreOpenKey, false));
    EXPECT_TRUE(carousel->secondRowShown());
    EXPECT_TRUE(other.secondRowShown());
    EXPECT_TRUE(shown("Fewer options"));
    EXPECT_TRUE(control("Fewer options")->isEnabled());
    EXPECT_TRUE(shown("Pick windows"));
    WindowLayoutCarousel later(std::nullopt, source);
    EXPECT_TRUE(later.secondRowShown());
}

// The tour can hold the second row open just as the tray does, and locks the chevron for as long
// as it does. Nothing is toggled here, so the row folds again when the tour moves on.
TEST_F(WindowLayoutCarouselTest, TheTourShowsTheSecondRowWhileItsStepPointsThere) {
    GridTour& tour = GridTour::shared();
    tour.start();
    // The tour starts at step 0, so six advances reach step 6. The assertion on its target stops
    // the test if steps are added or moved before it.
    for (int i = 0; i < 6; ++i) tour.advance();
    ASSERT_EQ(tour.shownStep().target, "more");
    EXPECT_TRUE(carousel->secondRowShown());
    EXPECT_FALSE(control("Fewer options")->isEnabled());
    EXPECT_TRUE(carousel->tourFrames().contains("more"));
    tour.advance();
    EXPECT_FALSE(carousel->secondRowShown());
    EXPECT_FALSE(carousel->tourFrames().contains("more"));
    // These targets lie outside the second row, so they keep their frames when it folds.
    for (const char* id : {"mode", "place", "edit", "layouts", "arrange", "tips"})
        EXPECT_TRUE(carousel->tourFrames().contains(id)) << id;
}

TEST_F(WindowLayoutCarouselTest, SaveShowsOnlyWithChangesAndIsLockedWithTheBar) {
    EXPECT_FALSE(shown("Save"));
    source->set([&] { source->changes = true; });
    ASSERT_TRUE(shown("Save"));
    // The first half comes from the source's saveChangesHelp(), the part after the dot from the
    // toolbar.
    EXPECT_EQ(control("Save")->toolTip(), "Save the edited grid to reuse it · the arrow offers \"Save as copy\"");
    EXPECT_TRUE(control("Save")->isEnabled());
    // Being busy locks the button but does not hide it; only having no changes does that.
    source->set([&] { source->isBusy = true; });
    EXPECT_FALSE(control("Save")->isEnabled());
    EXPECT_FALSE(control("Smart arrange")->isEnabled());
}

// A move is rounded to a whole point before it is compared with the source: 7.5 becomes 8, differs
// from 4 and is stored, while 8.2 becomes 8 again and is dropped.
TEST_F(WindowLayoutCarouselTest, TheGapSliderStoresWholePoints) {
    carousel->gapSliderMoved(7.5);
    EXPECT_EQ(source->calls, QStringList{"gap 8"});
    auto* value = carousel->findChild<QSlider*>();
    ASSERT_TRUE(value);
    // The slider counts in hundredths of a point, so 8 points read 800. It exists as a child
    // although the second row is folded, and it follows the rounded value, not the 7.5 passed in.
    EXPECT_EQ(value->value(), 800);
    carousel->gapSliderMoved(8.2);  // still 8: nothing stored
    EXPECT_EQ(source->calls, QStringList{"gap 8"});
}

TEST_F(WindowLayoutCarouselTest, DeletingAsksFirstAndLeavingTheTileCancels) {
    // Written without a signal, which is enough because the count is read when the question is put
    // together.
    source->spaces["b"] = 1;
    hoverTile("b", true);
    ASSERT_TRUE(shown("Delete this layout"));
    carousel->askDelete(*source->layout("b"));
    // The name is the title in capitals, and the count is the source's number of Spaces using the
    // layout.
    EXPECT_EQ(carousel->deleteQuestion(),
              QStringLiteral("Delete \"B\"? · Used on 1 Space · its grid and app assignments are removed"));
    EXPECT_EQ(carousel->tipsColumn()->question(), carousel->deleteQuestion());
    // Leaving the tile drops both the pending id and the text. Both are optionals, so empty means
    // that nothing is being asked.
    hoverTile("b", false);
    EXPECT_FALSE(carousel->confirmingDelete());
    EXPECT_FALSE(carousel->deleteQuestion());
    // Asked again and confirmed: the controller deletes it for this display.
    hoverTile("b", true);
    carousel->askDelete(*source->layout("b"));
    // Confirming passes on the toolbar's own display id and ends the question at once, without
    // waiting for the source to change the strip.
    carousel->confirmDelete(*source->layout("b"));
    EXPECT_EQ(source->calls, QStringList{"delete b on D1"});
    EXPECT_FALSE(carousel->confirmingDelete());
}

// Deleting is offered only while another layout would remain; editing does not depend on that.
TEST_F(WindowLayoutCarouselTest, ALoneLayoutCanBeEditedButNotDeleted) {
    source->set([&] { source->strip = {makeLayout("a", 2)}; });
    hoverTile("a", true);
    EXPECT_TRUE(shown("Edit this layout (name, apps, Spaces)"));
    EXPECT_FALSE(shown("Delete this layout"));
}

// The tooltip depends on the shape and on whether the tile is the shown one. "A" is shown and
// uneven, so a second click can mirror it. "SYM" has four equal columns: its tooltip is the bare
// title until it is shown, then says why clicking again does nothing.
TEST_F(WindowLayoutCarouselTest, TileTooltipsTellMirroringApart) {
    source->set([&] { source->strip = {makeLayout("a", 2), makeLayout("sym", 4, false)}; });
    EXPECT_EQ(control("A")->toolTip(), "A · click again to mirror");
    EXPECT_EQ(control("SYM")->toolTip(), "SYM");
    source->set([&] { source->shown = "sym"; });
    EXPECT_EQ(control("SYM")->toolTip(), "SYM is symmetrical");
    EXPECT_EQ(control("SYM")->accessibleDescription(), "This layout is symmetrical");
    // The "+" tile takes the selection away from every tile.
    source->set([&] { source->plus = true; });
    // The shown id is still "sym" here; the flag for the "+" tile overrides it.
    EXPECT_FALSE(control("SYM")->isChecked());
}

// "Place" is already the mode when nothing is being edited, so asking for it then must not reach
// the source.
TEST_F(WindowLayoutCarouselTest, PlaceOnlyStopsAnEditInProgress) {
    carousel->stopGridEditing();
    EXPECT_TRUE(source->calls.isEmpty());
    source->set([&] { source->editing = true; });
    control("Place")->click();
    EXPECT_EQ(source->calls, QStringList{"end editing"});
}

TEST_F(WindowLayoutCarouselTest, ActionsReachTheirTargets) {
    control("B")->click();
    control("New custom grid")->click();
    control("Smart arrange")->click();
    control("How to place windows")->click();
    // The tile of a layout that is not shown selects it. Arranging carries the display id, and the
    // tips tab sends the opposite of its closed state.
    EXPECT_EQ(source->calls, (QStringList{"select b", "new grid", "arrange on D1", "help 1"}));
    // Neither editing nor the tray is on, which leaves the placing tips.
    EXPECT_EQ(carousel->tipsColumn()->mode(), GridTipsDrawer::Mode::Placing);
    EXPECT_TRUE(carousel->tipsColumn()->isOpen());
}

// The pencil in the bar has no tile of its own and takes the shown layout, "a". The pencil on a
// tile takes that tile's layout, even when another one is shown.
TEST_F(WindowLayoutCarouselTest, ThePencilEditsTheShownLayoutAndATileItsOwn) {
    control("Edit or delete layouts")->click();
    hoverTile("c", true);
    control("Edit this layout (name, apps, Spaces)")->click();
    EXPECT_EQ(source->calls, (QStringList{"edit a", "edit c"}));
    // This is the second request, the one for "c", as the source keeps only the latest.
    ASSERT_TRUE(source->request);
    EXPECT_EQ(source->request->displayUUID, QStringLiteral("D1"));
    EXPECT_FALSE(source->request->autofill);
    EXPECT_FALSE(source->request->spaceID);
}

TEST_F(WindowLayoutCarouselTest, TheTipsButtonStartsTheTourUnlessItRuns) {
    carousel->showTour();
    EXPECT_TRUE(GridTour::shared().active());
    GridTour::shared().advance();
    carousel->showTour();
    // A restart would have put the tour back on step 0.
    EXPECT_EQ(GridTour::shared().step(), 1);
}

TEST_F(WindowLayoutCarouselTest, TheColumnSitsBehindTheCardWithItsBottomHidden) {
    const QRect card = carousel->cardRect();
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the + 1.
    EXPECT_EQ(card.bottom() + 1, 360);  // the bar sits at the bottom of the panel
    // The column reaches 14 pixels below the card's top edge, so its lower end is covered by the
    // card and it seems to come out from behind it.
    EXPECT_EQ(carousel->tipsColumn()->geometry().bottom() + 1, card.top() + 14);
    EXPECT_TRUE(carousel->visibleRegion().contains(card.center()));
    EXPECT_FALSE(carousel->visibleRegion().contains(QPoint(2, 2)));
}

// The tips button is part of the bar: inside the card, on the main row's line, folded or not.
TEST_F(WindowLayoutCarouselTest, TheTipsButtonSitsInTheCardOnTheMainRowsLine) {
    for (const bool unfolded : {false, true}) {
        SCOPED_TRACE(unfolded ? "second row open" : "folded");
        if (unfolded) {
            carousel->toggleMoreOptions();
            // Longer than the unfolding takes, so the frames below are measured at rest.
            test::advanceAnimations(carousel.get(), 2000);
        }
        const TourFrames frames = carousel->tourFrames();
        ASSERT_TRUE(frames.contains("tips") && frames.contains("arrange"));
        const QRectF tips = frames.value("tips"), arrange = frames.value("arrange");
        // The frame has to keep 8 pixels clear of the card on each side, not merely touch its
        // inside.
        EXPECT_TRUE(QRectF(carousel->cardRect()).adjusted(8, 8, -8, -8).contains(tips));
        EXPECT_NEAR(tips.center().y(), arrange.center().y(), 1);
        EXPECT_GE(tips.left(), arrange.right()) << "after the row's controls, not over them";
    }
}

TEST_F(WindowLayoutCarouselTest, TheSecondRowUnfoldsAndFoldsToItsSize) {
    // A spring, or a short ease-out under reduce motion; either way the card lands on the size
    // of its rows and nothing keeps running.
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "spring");
        desktop().appearance.setReduceMotion(reduce);
        // Measured anew in each pass. The pass before has folded the row again, so both start from
        // the same size.
        const int folded = carousel->cardRect().height();
        carousel->toggleMoreOptions();
        // The spring has no fixed length, so its run time is worked out from the same two
        // parameters, in milliseconds. Under reduce motion the length is a plain 80.
        EXPECT_EQ(test::animationTimeLeft(carousel.get()),
                  reduce ? 80 : int(std::lround(Spring{0.26, 0.78}.settlingTime() * 1000)));
        // Half of the 80 and early in the spring, so the height is between its two ends in both
        // passes.
        test::advanceAnimations(carousel.get(), 40);
        const int midway = carousel->cardRect().height();
        EXPECT_GT(midway, folded);
        EXPECT_EQ(carousel->cardRect().bottom() + 1, 360) << "the card grows upwards";
        test::advanceAnimations(carousel.get(), 2000);
        EXPECT_FALSE(test::animating(carousel.get()));
        const int unfolded = carousel->cardRect().height();
        EXPECT_GT(unfolded, midway);
        // Presence is the share of the row that is unfolded, 1 when it is fully open.
        EXPECT_DOUBLE_EQ(carousel->rowPresence(), 1);
        ASSERT_TRUE(shown("Gap"));

        carousel->toggleMoreOptions();
        // The row's controls stay until the folding ends. Removing them on the click would leave
        // an empty strip closing.
        EXPECT_TRUE(shown("Gap")) << "still folding away";
        test::advanceAnimations(carousel.get(), 2000);
        EXPECT_FALSE(test::animating(carousel.get()));
        EXPECT_EQ(carousel->cardRect().height(), folded);
        EXPECT_FALSE(shown("Gap"));
    }
    // A toolbar made while the row is open shows it at once.
    carousel->toggleMoreOptions();
    WindowLayoutCarousel fresh(QStringLiteral("D2"), source);
    EXPECT_DOUBLE_EQ(fresh.rowPresence(), 1);
    EXPECT_FALSE(test::animating(&fresh));
}

TEST_F(WindowLayoutCarouselTest, SelectionPillsSlideToTheChosenOption) {
    // Gives a control's frame in the toolbar's coordinates, the ones the pills are reported in, so
    // the two can be compared directly.
    const auto frameOf = [&](const QString& name) {
        QWidget* w = carousel->control(name);
        return QRectF(QRect(w->mapTo(carousel.get(), QPoint(0, 0)), w->size()));
    };
    // The pill for "Grid" and "Windows" is in the second row, which therefore has to be open and
    // at rest first.
    carousel->toggleMoreOptions();
    test::advanceAnimations(carousel.get(), 2000);
    // The cases build on each other and are not undone: "strip to +" starts from "C" because the
    // case before it chose that tile. Keep their order when adding one.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<std::optional<QRectF>()> pill;
        QString from, to;
    } cases[] = {
        {"mode", [&] { source->editing = true; }, [&] { return carousel->modePill(); }, "Place", "Edit ⌘"},
        {"view", [&] { source->tray = true; }, [&] { return carousel->viewPill(); }, "Grid", "Windows"},
        {"strip", [&] { source->shown = "c"; }, [&] { return carousel->stripSelection(); }, "A", "C"},
        {"strip to +", [&] { source->plus = true; }, [&] { return carousel->stripSelection(); }, "C", "New custom grid"},
        {"strip rebuilt", [&] { source->plus = false; source->strip.removeAt(0); }, [&] { return carousel->stripSelection(); },
         "New custom grid", "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRectF from = frameOf(c.from);
        // The pill must rest exactly on the old option, which also proves that the case before has
        // settled.
        ASSERT_EQ(c.pill(), from);
        source->set(c.change);
        // Taken after the change, because removing a tile moves the ones behind it. In the last
        // case "C" has a new place by now.
        const QRectF to = frameOf(c.to);
        const double distance = to.center().x() - from.center().x();
        test::advanceAnimations(carousel.get(), 60);
        const double travelled = c.pill()->center().x() - from.center().x();
        // Dividing by the signed distance makes this work in both directions. When the pill slides
        // left both numbers are negative and the share is still positive.
        EXPECT_GT(travelled / distance, 0.2) << "on its way";
        EXPECT_LT(travelled / distance, 0.95);
        test::advanceAnimations(carousel.get(), 2000);
        EXPECT_EQ(c.pill(), to);
    }
    EXPECT_FALSE(test::animating(carousel.get()));
}

TEST_F(WindowLayoutCarouselTest, HoverLooksEaseInAndOut) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "ease-out");
        desktop().appearance.setReduceMotion(reduce);
        ToolbarControl* arrange = control("Smart arrange");
        // Sent straight to the control, so the test does not depend on where the real pointer is.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(arrange, &enter);
        EXPECT_EQ(carousel->hoveredButton(), QStringLiteral("arrange")) << "the state changes at once";
        EXPECT_EQ(test::animationTimeLeft(carousel.get()), reduce ? 50 : 120);
        // 25 ms is half of the 50 under reduce motion and about a fifth of the 120 otherwise, so
        // the level is strictly between 0 and 1 in both passes.
        test::advanceAnimations(carousel.get(), 25);
        EXPECT_GT(arrange->hoverLevel(), 0);
        EXPECT_LT(arrange->hoverLevel(), 1);
        // More than either length, so the fade has ended.
        test::advanceAnimations(carousel.get(), 200);
        EXPECT_DOUBLE_EQ(arrange->hoverLevel(), 1);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(arrange, &leave);
        test::advanceAnimations(carousel.get(), 200);
        EXPECT_DOUBLE_EQ(arrange->hoverLevel(), 0);
        EXPECT_FALSE(test::animating(carousel.get()));
    }
}

TEST_F(WindowLayoutCarouselTest, EveryControlReadsAsWhatItIsAndTheKeyboardWalksTheBar) {
    source->set([&] { source->tray = true; source->changes = true; });  // both rows and Save shown
    // Keyboard focus needs an active window, so going on without one would only give misleading
    // failures.
    ASSERT_TRUE(test::activate(carousel.get()));
    EXPECT_EQ(test::muteControls(carousel.get()), "");
    const QList<test::AccessibleNode> tree = test::accessibleTree(carousel.get());
    // Choices read as radio buttons in a named group, checked as drawn.
    const struct {
        QString name;
        bool checked;
        QString group;
    } radios[] = {{"Place", true, "Mode"}, {"Edit ⌘", false, "Mode"}, {"A", true, {}}, {"B", false, {}},
                  {"C", false, {}}, {"Grid", false, "View"}, {"Windows", true, "View"}};
    for (const auto& radio : radios) {
        SCOPED_TRACE(radio.name.toStdString());
        const test::AccessibleNode* node = test::findNode(tree, QAccessible::RadioButton, radio.name);
        ASSERT_NE(node, nullptr);
        // The state is a bit field, so it is turned into a bool before the comparison.
        EXPECT_EQ(bool(node->state.checked), radio.checked);
        EXPECT_TRUE(node->state.focusable);
        if (!radio.group.isEmpty()) {
            EXPECT_EQ(node->interface->parent()->text(QAccessible::Name), radio.group);
        }
    }
    for (const char* button : {"Show grid tips", "New custom grid", "All layouts", "Save", "Smart arrange", "Fewer options"})
        EXPECT_NE(test::findNode(tree, QAccessible::Button, QString::fromUtf8(button)), nullptr) << button;
    EXPECT_NE(test::findNode(tree, QAccessible::ButtonMenu, QStringLiteral("More save options")), nullptr);

    // Tab reads the card in drawn order, the "?" button and the tips tab after the main row.
    source->set([&] { source->tray = false; });
    // Closing the tray takes away what held the second row open, so the chevron has to open it.
    // The tray also had to close for "Pick windows" to be there.
    carousel->toggleMoreOptions();
    // The walk sets out from the control that is last in the expected order.
    control("Pick windows")->setFocus(Qt::TabFocusReason);
    const QList<QWidget*> chain = test::focusChain(carousel.get());
    QStringList names;
    for (QWidget* w : chain) names << w->accessibleName();
    // A tile's edit and delete buttons come after it, shown while the keyboard is on the tile.
    QStringList expected{"Place", "Edit ⌘"};
    for (const char* tile : {"A", "B", "C"}) expected << tile << "Edit this layout (name, apps, Spaces)" << "Delete this layout";
    expected << "New custom grid" << "All layouts" << "Edit or delete layouts" << "Save" << "More save options" << "Smart arrange"
             << "Fewer options" << "Show grid tips" << carousel->tipsColumn()->tab()->accessibleName() << "Grid" << "Windows" << "Gap"
             << "Pick windows";
    // Joined into one string so that a failure prints both orders whole.
    EXPECT_EQ(names.join(" | "), expected.join(" | "));
    // Arrows move along the tiles without picking; Space picks; Right on a pill chooses it.
    control("A")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), control("B"));
    // Opening the row, walking the whole chain and moving to the next tile have asked the source
    // for nothing.
    EXPECT_EQ(source->calls, QStringList());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(source->calls, QStringList{"select b"});
    control("Grid")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), control("Windows"));
    // On these two options the arrow both moves the focus and chooses, unlike on the tiles, where
    // it took Space to select.
    EXPECT_EQ(source->calls, (QStringList{"select b", "open tray"}));
}

// The save control is a split button: Space on the word saves; the arrow, reached by Tab, or
// Alt+Down or the menu key on either part, opens the menu, where the arrows and Return pick.
TEST_F(WindowLayoutCarouselTest, TheKeyboardReachesSaveAsCopy) {
    source->set([&] { source->changes = true; });
    ASSERT_TRUE(test::activate(carousel.get()));
    ToolbarControl* save = control("Save");
    ToolbarControl* arrow = control("More save options");
    ASSERT_TRUE(save && arrow);
    // The pointer still finds the arrow where it is drawn, the word elsewhere.
    EXPECT_EQ(save->childAt(save->width() - 5, save->height() / 2), arrow);
    EXPECT_EQ(save->childAt(5, save->height() / 2), nullptr);

    save->setFocus(Qt::TabFocusReason);
    QTest::keyClick(save, Qt::Key_Space);
    EXPECT_EQ(source->calls, QStringList{"save"});
    // Space on the word must save without opening the menu as well.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(save, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), arrow);

    // Each way in has to lead to the same menu, whichever part has the focus.
    const struct {
        const char* what;
        ToolbarControl* on;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } opens[] = {{"Space on the arrow", arrow, Qt::Key_Space, Qt::NoModifier},
                 {"Alt+Down on the word", save, Qt::Key_Down, Qt::AltModifier},
                 {"menu key on the arrow", arrow, Qt::Key_Menu, Qt::NoModifier},
                 {"Shift+F10 on the word", save, Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& open : opens) {
        SCOPED_TRACE(open.what);
        // Each pass ends with "save copy", so the list is emptied to show that this pass recorded
        // it.
        source->calls.clear();
        open.on->setFocus(Qt::TabFocusReason);
        QTest::keyClick(open.on, open.key, open.mods);
        // The key click has returned with the menu still open, so the menu must not be run with a
        // blocking exec(), which would hold the test here.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 2);
        EXPECT_EQ(menu->activeAction(), menu->actions().first()) << "the keyboard starts on the first item";
        // The children follow the order of the items, so index 1 is the second one.
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(menu)->child(1);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::MenuItem);
        EXPECT_EQ(item->text(QAccessible::Name), "Save as copy");
        // From the first item, Down moves to "Save as copy" and Return triggers it.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        EXPECT_EQ(source->calls, QStringList{"save copy"});
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

// A tile's edit and delete buttons show while the keyboard is on the tile, as while the pointer
// is, and act on Space as on a click; the keyboard moves into the question and back.
TEST_F(WindowLayoutCarouselTest, TheKeyboardReachesATilesEditAndDeleteButtons) {
    const QString edit = "Edit this layout (name, apps, Spaces)", del = "Delete this layout";
    ASSERT_TRUE(test::activate(carousel.get()));
    // Looks up the focused widget on each call, so a series of keys follows the focus as it moves.
    // Something must have the focus, or there is no widget to send to.
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, mods);
    };
    const auto focusName = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName() : QString(); };
    EXPECT_FALSE(shown(edit));
    control("B")->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(shown(edit));
    // The edit and delete buttons have the same names on every tile, so the description, which is
    // the tile's title, tells whose they are.
    EXPECT_EQ(control(edit)->accessibleDescription(), "B") << "the buttons of the tile with the keyboard";
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), control(edit));
    const QList<test::AccessibleNode> tree = test::accessibleTree(carousel.get());
    for (const QString& name : {edit, del}) {
        const test::AccessibleNode* node = test::findNode(tree, QAccessible::Button, name);
        ASSERT_NE(node, nullptr) << name.toStdString();
        // Without the press action a screen reader could read the button but not work it.
        EXPECT_TRUE(node->actions.contains(QAccessibleActionInterface::pressAction()));
    }
    key(Qt::Key_Space);
    EXPECT_EQ(source->calls, QStringList{"edit b"});

    key(Qt::Key_Tab);
    ASSERT_EQ(focusName(), del);
    key(Qt::Key_Space);
    EXPECT_EQ(carousel->confirmingDelete(), QStringLiteral("b"));
    EXPECT_EQ(focusName(), "No") << "the question takes the keyboard, on the answer that keeps";
    key(Qt::Key_Space);
    EXPECT_FALSE(carousel->confirmingDelete());
    EXPECT_EQ(focusName(), del);
    // Leaving the tile while it asks cancels, as leaving it with the pointer does.
    key(Qt::Key_Space);
    // The focus was on "No", the later of the two answers, so Tab leaves the question for the next
    // tile.
    key(Qt::Key_Tab);
    EXPECT_EQ(focusName(), "C");
    EXPECT_FALSE(carousel->confirmingDelete());
    EXPECT_EQ(control(edit)->accessibleDescription(), "C") << "B's buttons went with the keyboard";

    // Shift+Tab reads them backwards, the buttons before their tile.
    QStringList back;
    // Starting from "C", the four steps back are B's delete button, B's edit button, B itself and
    // A's delete button, each noted with its description.
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        back << focusName() + " " + QApplication::focusWidget()->accessibleDescription();
    }
    EXPECT_EQ(back.join(" | ").toStdString(), (del + " B | " + edit + " B | B Select layout | " + del + " A").toStdString());
    // Three steps forward from A's delete button: B, its edit button, its delete button.
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(focusName(), del);
    key(Qt::Key_Space);
    // The question opens on "No", and "Yes" stands before it, so confirming takes a deliberate
    // step back.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focusName(), "Yes");
    key(Qt::Key_Space);
    EXPECT_EQ(source->calls, (QStringList{"edit b", "delete b on D1"}));
    // The strip rebuilt without B keeps the keyboard on the tile now in its place.
    source->set([&] { source->strip.removeAt(1); });
    EXPECT_EQ(focusName(), "C");
    // Off the strip, the buttons show only under the pointer again.
    control("Smart arrange")->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(shown(edit));
}

// All four combinations of the two flags are listed: editing wins over the tray, and placing is
// what remains when both are off.
TEST(GridTipsDrawerTest, ModeAndTitle) {
    struct Case {
        bool editing, tray;
        GridTipsDrawer::Mode mode;
        const char* title;
    };
    const Case cases[] = {
        {true, true, GridTipsDrawer::Mode::Editing, "How to edit the grid"},
        {true, false, GridTipsDrawer::Mode::Editing, "How to edit the grid"},
        {false, true, GridTipsDrawer::Mode::Sidebar, "How to use the sidebar"},
        {false, false, GridTipsDrawer::Mode::Placing, "How to place windows"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GridTipsDrawer::modeFor(c.editing, c.tray), c.mode);
        EXPECT_EQ(GridTipsDrawer::tabTitle(c.mode), c.title);
    }
    // The keyboard stands left in the sidebar set, the mouse left when placing.
    EXPECT_EQ(GridTipsDrawer::tipSet(GridTipsDrawer::Mode::Sidebar).first().heading, "With the keyboard");
    EXPECT_EQ(GridTipsDrawer::tipSet(GridTipsDrawer::Mode::Placing).first().heading, "With the mouse");
    EXPECT_EQ(GridTipsDrawer::tipSet(GridTipsDrawer::Mode::Editing).first().tips.size(), 4);
}

// The open tab runs into the column below it, so its outline starts at the bottom left, (0, 24),
// ends at the bottom right, (120, 24), and is left unclosed there. The closed tab needs more
// elements because it has a bottom edge too.
TEST(GridTipsDrawerTest, TheOpenTabHasNoBottomLine) {
    const QRectF r(0, 0, 120, 24);
    const QPainterPath open = GridTipsDrawer::tabPath(r, true), closed = GridTipsDrawer::tabPath(r, false);
    EXPECT_EQ(open.elementAt(0), QPointF(0, 24));
    EXPECT_EQ(QPointF(open.elementAt(open.elementCount() - 1)), QPointF(120, 24));
    EXPECT_GT(closed.elementCount(), open.elementCount());
    // One-character caps keep 20 pt; the arrows widen theirs.
    EXPECT_EQ(GridTipsDrawer::keyCapSize("⇧").width(), 20);
    EXPECT_GT(GridTipsDrawer::keyCapSize("←↑↓→").width(), 20);
}

}  // namespace
}  // namespace wendlow
