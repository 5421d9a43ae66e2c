/*
 * Drives a list of pickable windows through its model and reads back what the view shows and what
 * the model was told. Each test builds a CellPickModel first and hands its address to a
 * CellPickView, so the model outlives the view. Rows, query and shown state go in through the
 * model, while keys and clicks are sent to the view's search field and list and come back as the
 * model's selection, query and callbacks. Animations are stepped by hand, with times in
 * milliseconds.
 */
#include "views/tiling/CellPickView.h"

#include "services/windowlayout/CellPickModel.h"
#include "support/AnimationSteps.h"
#include "support/TestEnvironment.h"
#include "views/common/Motion.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace wendlow {
namespace WENDLOW_UNIT {

CellPickRow row(quint32 id, const QString& app, const QString& title) {
    CellPickRow r;
    r.window.id = id;
    r.appName = app;
    r.title = title;
    return r;
}

class CellPickViewTest : public test::WendlowTest {
protected:
    // sendEvent delivers before it returns, so a test can read the model on the next line. The
    // event carries no text, which suits arrows, Return and Escape but not a letter typed into the
    // field.
    void key(QWidget* w, int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
};

TEST_F(CellPickViewTest, TheEmptyTextWaitsForTheRows) {
    CellPickModel model(2, QPointF(0, 0.5));
    CellPickView view(&model, 46);
    EXPECT_EQ(view.emptyText(), "") << "still reading the windows";
    // Empty rows alone do not mean there are no windows: the text is expected once loading has
    // ended too.
    model.setRows({});
    model.setLoading(false);
    EXPECT_EQ(view.emptyText(), "No windows on this screen");
    model.setRows({row(1, "Files", "Documents")});
    EXPECT_EQ(view.emptyText(), "");
    model.setQuery("zzz");
    EXPECT_EQ(view.emptyText(), "No window matches");
    EXPECT_EQ(view.searchField()->text(), "zzz");
    EXPECT_EQ(view.searchField()->placeholderText(), "Search windows or apps");
}

TEST_F(CellPickViewTest, TheFieldsKeysMoveThePlaceAndClose) {
    CellPickModel model(1, QPointF(0, 0));
    model.setRows({row(1, "Files", "Documents"), row(2, "Terminal", "build"), row(3, "Files", "Pictures")});
    model.setLoading(false);
    QList<quint32> chosen;
    int closed = 0;
    model.onChoose = [&](const CellPickRow& r) { chosen.append(r.window.id); };
    model.onClose = [&] { ++closed; };
    CellPickView view(&model, 46);
    key(view.searchField(), Qt::Key_Down);
    key(view.searchField(), Qt::Key_Down);
    // Down, Down, Up takes the selection through 0, 1, 2, 1. Index 1 is the row with id 2, the one
    // Return must then choose.
    key(view.searchField(), Qt::Key_Up);
    EXPECT_EQ(model.selected(), 1);
    key(view.searchField(), Qt::Key_Return);
    EXPECT_EQ(chosen, (QList<quint32>{2}));
    // A line edit inserts the event's text and not its key code, so a letter needs an event that
    // carries it.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_F, Qt::NoModifier, QStringLiteral("f"));
    QCoreApplication::sendEvent(view.searchField(), &typed);
    EXPECT_EQ(model.query(), "f");
    // A new query puts the selection back on the first row, here from index 1.
    EXPECT_EQ(model.selected(), 0);
    key(view.searchField(), Qt::Key_Escape);
    EXPECT_EQ(closed, 1);
}

TEST_F(CellPickViewTest, AClickAnywhereOnARowPlacesItsWindow) {
    CellPickModel model(1, QPointF(0, 0));
    model.setRows({row(1, "Files", "Documents"), row(2, "Terminal", "")});
    model.setLoading(false);
    QList<quint32> chosen;
    model.onChoose = [&](const CellPickRow& r) { chosen.append(r.window.id); };
    CellPickView view(&model, 46);
    view.resize(CellPickView::kWidth, CellPickView::kHeight);
    QWidget* list = view.list();
    list->resize(320, list->height());
    // Rows start 6 down: the first spans 6 to 52, a gap of 2 follows and the second spans 54 to
    // 100, so y = 77 is its middle.
    const QPointF farRight(list->width() - 2, 6 + 46 + 2 + 23);  // the second row's empty right end
    // No press comes before this, so the choice has to hang on the release alone.
    QMouseEvent release(QEvent::MouseButtonRelease, farRight, list->mapToGlobal(farRight), Qt::LeftButton,
                        Qt::NoButton, {});
    QCoreApplication::sendEvent(list, &release);
    EXPECT_EQ(chosen, (QList<quint32>{2}));
    EXPECT_EQ(model.selected(), 1);
}

TEST_F(CellPickViewTest, TheHighlightSlidesFromRowToRow) {
    CellPickModel model(1, QPointF(0, 0));
    model.setRows({row(1, "Files", "Documents"), row(2, "Terminal", "build"), row(3, "Files", "Pictures")});
    model.setLoading(false);
    CellPickView view(&model, 46);
    view.resize(CellPickView::kWidth, CellPickView::kHeight);
    view.list()->resize(320, view.list()->height());
    const QRectF first = *view.highlightRect();
    key(view.searchField(), Qt::Key_Down);
    // A highlight that jumped would already be 48 lower by now, and one that waited would still be
    // at the start; the two checks below rule out both.
    test::advanceAnimations(&view, 60);
    const QRectF moving = *view.highlightRect();
    EXPECT_GT(moving.top(), first.top());
    EXPECT_LT(moving.top(), first.top() + 48);
    test::advanceAnimations(&view, 1000);
    EXPECT_DOUBLE_EQ(view.highlightRect()->top(), first.top() + 48) << "one row of 46 and its spacing of 2 down";
    EXPECT_FALSE(test::animating(&view));
    // No row matches: no highlight.
    model.setQuery("zzz");
    EXPECT_FALSE(view.highlightRect());
}

TEST_F(CellPickViewTest, TheCardGrowsOutOfItsBadgeAndFadesAway) {
    // A spring from 0.86 of its size about the anchor, or a short fade at full size under
    // reduce motion; it goes with a short ease-out.
    struct Case {
        bool reduce;
        int showMs, hideMs;
        double hiddenScale;
    } cases[] = {
        {false, int(std::lround(Spring{0.34, 0.84}.settlingTime() * 1000)), 120, 0.86},
        {true, 100, 50, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reduce ? "reduce motion" : "spring");
        // Set before the view exists, because the scale is checked while the card is still hidden
        // and depends on this setting.
        desktop().appearance.setReduceMotion(c.reduce);
        CellPickModel model(3, QPointF(0.25, 0.75));
        CellPickView view(&model, 46);
        EXPECT_DOUBLE_EQ(view.presence(), 0);
        EXPECT_DOUBLE_EQ(view.scale(), c.hiddenScale);
        EXPECT_EQ(view.scaleAnchor(), QPointF(0.25 * CellPickView::kWidth, 0.75 * CellPickView::kHeight));

        model.setShown(true);
        EXPECT_EQ(test::animationTimeLeft(&view), c.showMs);
        // 30 ms falls inside the 100 ms fade as well as the spring, so one step size catches both
        // cases under way.
        test::advanceAnimations(&view, 30);
        EXPECT_GT(view.presence(), 0);
        EXPECT_LT(view.presence(), 1);
        EXPECT_TRUE(view.graphicsEffect()) << "drawn through the fade and scale";
        test::advanceAnimations(&view, 2000);
        EXPECT_DOUBLE_EQ(view.presence(), 1);
        EXPECT_DOUBLE_EQ(view.scale(), 1);
        EXPECT_FALSE(view.graphicsEffect()) << "shown, it is drawn as it is";

        model.setShown(false);
        // The show has run out by now, so the whole of the hide time is left.
        EXPECT_EQ(test::animationTimeLeft(&view), c.hideMs);
        test::advanceAnimations(&view, 2000);
        EXPECT_DOUBLE_EQ(view.presence(), 0);
        EXPECT_DOUBLE_EQ(view.scale(), c.hiddenScale);
        EXPECT_FALSE(test::animating(&view));
    }
}

}  // namespace
}  // namespace wendlow
