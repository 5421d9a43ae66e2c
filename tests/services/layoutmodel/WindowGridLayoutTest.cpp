/*
 * Checks a grid layout from its stored JSON form to the edits made on it. Reading is strict about
 * the id, the title and the cells but forgiving about the apps. Validity is tested separately, and
 * a layout with a bad title cannot be merged either. Cells are fractions of the screen with y
 * growing downwards, and apps are tied to cells by index, so the order of the cells carries
 * meaning when they are merged or mirrored. The last test covers the raw values of the enums and
 * the defaults of a space.
 */
#include "services/layoutmodel/WindowGridLayout.h"

#include "services/layoutmodel/SpaceWindowDefaults.h"

#include <cmath>
#include <functional>

#include <QJsonDocument>

#include <gtest/gtest.h>

using wendlow::WindowGridLayout;

namespace WENDLOW_UNIT {
std::optional<WindowGridLayout> read(const char* json) {
    return WindowGridLayout::fromJson(QJsonDocument::fromJson(json).object());
}

TEST(WindowGridLayout, WritesAndReadsTheStoredForm) {
    WindowGridLayout layout{"builtin.twoColumns", "Two columns", {QRectF(0, 0, 0.5, 1), QRectF(0.5, 0, 0.5, 1)},
                            {{0, {"com.apple.Safari"}}}, false};
    const QByteArray json = QJsonDocument(layout.toJson()).toJson(QJsonDocument::Compact);
    // A cell is stored as its corner and its size, so the right half is [0.5,0] with [0.5,1] and
    // not with the far corner. The cell index becomes a string because JSON keys must be strings.
    EXPECT_EQ(json, R"({"apps":{"0":["com.apple.Safari"]},"cells":[[[0,0],[0.5,1]],[[0.5,0],[0.5,1]]],)"
                    R"("id":"builtin.twoColumns","opensMissingApps":false,"title":"Two columns"})");
    EXPECT_EQ(WindowGridLayout::fromJson(layout.toJson()), layout);

    // An unset option is left out of the JSON, whereas an empty app map is still written.
    layout.opensMissingApps.reset();
    layout.apps.clear();
    EXPECT_EQ(QJsonDocument(layout.toJson()).toJson(QJsonDocument::Compact),
              R"({"apps":{},"cells":[[[0,0],[0.5,1]],[[0.5,0],[0.5,1]]],"id":"builtin.twoColumns","title":"Two columns"})");
}

TEST(WindowGridLayout, ReadingRules) {
    struct Case {
        const char* json;
        bool readable;
        // The number of cells with an entry, counting empty lists; one bad key or value discards
        // the whole map but not the layout.
        int apps;
    };
    const Case cases[] = {
        {R"({"id":"a","title":"A","cells":[[[0,0],[1,1]]]})", true, 0},
        {R"({"id":"a","title":"A","cells":[[[0,0],[1,1]]],"apps":{"0":["x"],"1":[]}})", true, 2},
        {R"({"id":"a","title":"A","cells":[[[0,0],[1,1]]],"apps":{"first":["x"],"1":["y"]}})", true, 0},
        {R"({"id":"a","title":"A","cells":[[[0,0],[1,1]]],"apps":{"0":[1]}})", true, 0},
        {R"({"id":"a","title":"A","cells":[[[0,0],[1,1]]],"apps":null,"opensMissingApps":null})", true, 0},
        {R"({"id":"a","title":"A"})", false, 0},
        {R"({"id":"a","cells":[]})", false, 0},
        {R"({"id":7,"title":"A","cells":[]})", false, 0},
        {R"({"id":"a","title":"A","cells":[[0,0,1,1]]})", false, 0},
        {R"({"id":"a","title":"A","cells":[[[0,0],[1,"1"]]]})", false, 0},
        {R"({"id":"a","title":"A","cells":[],"opensMissingApps":"yes"})", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const std::optional<WindowGridLayout> layout = read(c.json);
        ASSERT_EQ(layout.has_value(), c.readable);
        if (layout) {
            EXPECT_EQ(layout->apps.size(), c.apps);
        }
    }
}


using wendlow::GridMergeSide;
using wendlow::WindowArrangement;

const QList<QRectF> kQuarters{{0, 0, 0.5, 0.5}, {0.5, 0, 0.5, 0.5}, {0, 0.5, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}};

QList<QRectF> strips(int n) {
    QList<QRectF> cells;
    // Even 17 strips are about 0.059 high, well above the 0.039 that is refused as too narrow, so
    // the count is what that case tests.
    for (int i = 0; i < n; ++i) cells.append(QRectF(0, i / double(n), 1, 1 / double(n)));
    return cells;
}

WindowGridLayout builtin(WindowArrangement a) { return WindowGridLayout::builtin(a, false); }

TEST(WindowGridLayout, Validity) {
    // An edit changes one thing in an otherwise valid grid. The title limit counts characters as a
    // reader sees them: 80 accented letters are 160 code units and still pass, while 79 letters
    // between two spaces make 81 and fail. The right edge may pass 1 by 0.000005 but not by
    // 0.00002.
    const struct {
        const char* name;
        std::function<void(WindowGridLayout&)> edit;
        bool valid;
    } cases[] = {
        {"four quarters", [](WindowGridLayout&) {}, true},
        {"title of spaces", [](WindowGridLayout& l) { l.title = "   \n"; }, false},
        {"80 characters", [](WindowGridLayout& l) { l.title = QString(80, 'a'); }, true},
        {"81 characters", [](WindowGridLayout& l) { l.title = QString(81, 'a'); }, false},
        {"spaces count toward 80", [](WindowGridLayout& l) { l.title = " " + QString(79, 'a') + " "; }, false},
        {"80 accented letters", [](WindowGridLayout& l) { l.title = QString("e\u0301").repeated(80); }, true},
        {"16 cells", [](WindowGridLayout& l) { l.cells = strips(16); }, true},
        {"17 cells", [](WindowGridLayout& l) { l.cells = strips(17); }, false},
        {"no cells", [](WindowGridLayout& l) { l.cells.clear(); }, false},
        {"0.039 wide", [](WindowGridLayout& l) { l.cells = {{0, 0, 0.039, 1}, {0.039, 0, 0.961, 1}}; }, false},
        {"maxX 1.00002", [](WindowGridLayout& l) { l.cells = {{0, 0, 0.5, 1}, {0.5, 0, 0.50002, 1}}; }, false},
        {"maxX 1.000005", [](WindowGridLayout& l) { l.cells = {{0, 0, 0.5, 1}, {0.5, 0, 0.500005, 1}}; }, true},
        {"overlap 0.00001", [](WindowGridLayout& l) { l.cells = {{0, 0, 0.50001, 1}, {0.49999, 0, 0.50001, 1}}; }, false},
        {"99.99 % covered", [](WindowGridLayout& l) { l.cells = {{0, 0, 0.5, 1}, {0.5, 0, 0.4999, 1}}; }, false},
        {"not a number", [](WindowGridLayout& l) { l.cells[0].setWidth(std::nan("")); }, false},
        {"infinite", [](WindowGridLayout& l) { l.cells[1].setX(INFINITY); }, false},
    };
    for (const auto& c : cases) {
        WindowGridLayout l{"x", "Grid", kQuarters, {}, std::nullopt};
        c.edit(l);
        EXPECT_EQ(l.isValid(), c.valid) << c.name;
    }
    for (WindowArrangement a : wendlow::allWindowArrangements()) {
        EXPECT_TRUE(WindowGridLayout::builtin(a, false).isValid()) << wendlow::rawValue(a).toStdString();
        EXPECT_TRUE(WindowGridLayout::builtin(a, true).isValid());
    }
    // The second argument chooses between two sets of proportions, 30/40/30 here and 25/50/25
    // below.
    EXPECT_EQ(builtin(WindowArrangement::columns).cells,
              (QList<QRectF>{{0, 0, 0.3, 1}, {0.3, 0, 0.4, 1}, {0.7, 0, 0.3, 1}}));
    EXPECT_EQ(WindowGridLayout::builtin(WindowArrangement::columns, true).cells,
              (QList<QRectF>{{0, 0, 0.25, 1}, {0.25, 0, 0.5, 1}, {0.75, 0, 0.25, 1}}));
    EXPECT_EQ(builtin(WindowArrangement::wideRight).id, "builtin.wideRight");
    EXPECT_EQ(builtin(WindowArrangement::wideRight).title, "30 / 70");

    // Dropped are the empty ids, cell 1 whose list is empty without them, and the indices 5 and
    // -1, which no cell of the four has.
    const WindowGridLayout apps{"x", "Grid", kQuarters, {{0, {"a", ""}}, {5, {"b"}}, {1, {""}}, {-1, {"c"}}}, {}};
    EXPECT_EQ(apps.validApps(), (QMap<int, QStringList>{{0, {"a"}}}));
    const WindowGridLayout quarters{"x", "Grid", kQuarters, {}, {}};
    // Order does not matter when cells are compared. The first move of 0.0049 stays within the
    // tolerance of 0.005; the second is added to it and makes 0.0061.
    QList<QRectF> shuffled{kQuarters[3], kQuarters[0], kQuarters[2], kQuarters[1]};
    shuffled[0].translate(0.0049, 0);
    EXPECT_TRUE(quarters.hasSameCells(shuffled));
    shuffled[0].translate(0.0012, 0);
    EXPECT_FALSE(quarters.hasSameCells(shuffled));
    EXPECT_FALSE(quarters.hasSameCells(kQuarters.mid(1)));
}

// Each of left edge, top edge, width and height may differ by up to 0.005, wherever the cell
// lies: a difference that is 0.005 in decimal is not exactly 0.005 in binary.
TEST(WindowGridLayout, SameCellsToleranceHoldsAtEveryCoordinate) {
    // These cells need not make a valid grid: one at 0.005 with width 1 passes the border and is
    // compared all the same. The 0.0051 row leaves little room for widening the tolerance to
    // absorb the binary error.
    const struct {
        const char* name;
        QRectF cell;
        QRectF other;
        bool same;
    } cases[] = {
        {"left edge at 0", {0, 0, 1, 1}, {0.005, 0, 1, 1}, true},
        {"left edge at 0.5", {0.5, 0, 0.5, 1}, {0.505, 0, 0.5, 1}, true},
        {"left edge below 0.5", {0.5, 0, 0.5, 1}, {0.495, 0, 0.5, 1}, true},
        {"top edge at 0.7", {0, 0.7, 1, 0.3}, {0, 0.705, 1, 0.3}, true},
        {"top edge at 0.33", {0, 0.33, 1, 0.67}, {0, 0.325, 1, 0.67}, true},
        {"width 0.25", {0, 0, 0.25, 1}, {0, 0, 0.255, 1}, true},
        {"height 0.75", {0, 0, 1, 0.75}, {0, 0, 1, 0.745}, true},
        {"left edge 0.006 off at 0.5", {0.5, 0, 0.5, 1}, {0.506, 0, 0.5, 1}, false},
        {"width 0.006 off", {0, 0, 0.25, 1}, {0, 0, 0.256, 1}, false},
        {"height 0.0051 off", {0, 0, 1, 0.75}, {0, 0, 1, 0.7551}, false},
    };
    for (const auto& c : cases) {
        const WindowGridLayout layout{"x", "Grid", {c.cell}, {}, {}};
        EXPECT_EQ(layout.hasSameCells({c.other}), c.same) << c.name;
    }
}

TEST(WindowGridLayout, MergingAndMirroring) {
    const WindowGridLayout columns = builtin(WindowArrangement::vertical);
    EXPECT_EQ(columns.cellsMerging(1, GridMergeSide::left), (QList<QRectF>{{0, 0, 1, 1}}));
    const WindowGridLayout quarters = builtin(WindowArrangement::quarters);
    // The merged cell takes the place of the one asked for and its neighbour's entry disappears,
    // so later cells move up by one.
    EXPECT_EQ(quarters.cellsMerging(0, GridMergeSide::right),
              (QList<QRectF>{{0, 0, 1, 0.5}, {0, 0.5, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}}));
    EXPECT_EQ(quarters.mergeableSides(0), (QList<GridMergeSide>{GridMergeSide::right, GridMergeSide::down}));
    const WindowGridLayout leftStack = builtin(WindowArrangement::leftStack);
    // Cell 1 is half as high as its left neighbour, so the two would not make a rectangle. Index 3
    // is past the last cell.
    EXPECT_FALSE(leftStack.cellsMerging(1, GridMergeSide::left));
    EXPECT_FALSE(leftStack.cellsMerging(3, GridMergeSide::left));
    EXPECT_FALSE((WindowGridLayout{"x", "Grid", {{0, 0, 1, 1}}, {}, {}}.cellsMerging(0, GridMergeSide::left)));
    // The cells alone would merge; the title is what stops it, as the result would not be valid.
    WindowGridLayout untitled = columns;
    untitled.title = "";
    EXPECT_FALSE(untitled.cellsMerging(1, GridMergeSide::left));
    untitled.title = QString(81, 'a');
    EXPECT_TRUE(untitled.mergeableSides(1).isEmpty());

    // The top stack flips top to bottom, the left stack left to right; apps move with cells.
    WindowGridLayout topStack = builtin(WindowArrangement::topStack);
    topStack.apps = {{0, {"a"}}};
    const WindowGridLayout flipped = topStack.mirrored();
    // With y becoming 1 - y - height, the wide cell goes from 0 to 0.5 and the two others from 0.5
    // to 0. Cells keep their indices, so the apps need no change.
    EXPECT_EQ(flipped.cells, (QList<QRectF>{{0, 0.5, 1, 0.5}, {0, 0, 0.5, 0.5}, {0.5, 0, 0.5, 0.5}}));
    EXPECT_EQ(flipped.title, QString("Top stack \u00B7 mirrored"));
    EXPECT_EQ(flipped.apps, topStack.apps);
    EXPECT_EQ(flipped.id, topStack.id);
    EXPECT_EQ(leftStack.mirrored().cells, (QList<QRectF>{{0.5, 0, 0.5, 1}, {0, 0, 0.5, 0.5}, {0, 0.5, 0.5, 0.5}}));
    // Two flips restore the cells but not the title, which gains the suffix each time.
    const WindowGridLayout twice = leftStack.mirrored().mirrored();
    EXPECT_EQ(twice.cells, leftStack.cells);
    EXPECT_EQ(twice.title, QString("Left stack \u00B7 mirrored \u00B7 mirrored"));

    using A = WindowArrangement;
    for (A a : {A::topStack, A::bottomStack, A::leftStack, A::rightStack, A::wideLeft, A::wideRight})
        EXPECT_TRUE(builtin(a).canMirror()) << wendlow::rawValue(a).toStdString();
    // Flipping these gives the same set of cells: columns of 0.3, 0.4 and 0.3 read the same from
    // either side.
    for (A a : {A::vertical, A::horizontal, A::quarters, A::columns})
        EXPECT_FALSE(builtin(a).canMirror()) << wendlow::rawValue(a).toStdString();
    EXPECT_FALSE((WindowGridLayout{"x", "Grid", {}, {}, {}}.canMirror()));
}

TEST(WindowGridLayout, RawValuesAndSpaceDefaults) {
    EXPECT_EQ(wendlow::windowTileFromRawValue("topLeft"), wendlow::WindowTile::topLeft);
    EXPECT_FALSE(wendlow::windowTileFromRawValue("TopLeft"));
    EXPECT_EQ(wendlow::windowArrangementFromRawValue("wideLeft"), WindowArrangement::wideLeft);
    EXPECT_FALSE(wendlow::windowArrangementFromRawValue("builtin.wideLeft"));
    // A new tile has to be added to this count, and the loop then checks that its raw value reads
    // back.
    EXPECT_EQ(wendlow::allWindowTiles().size(), 17);
    for (wendlow::WindowTile t : wendlow::allWindowTiles())
        EXPECT_EQ(wendlow::windowTileFromRawValue(wendlow::rawValue(t)), t);
    EXPECT_EQ(wendlow::title(wendlow::WindowTile::right70), "Right 70%");
    EXPECT_EQ(wendlow::unitFrame(wendlow::WindowTile::center, true), QRectF(0.25, 0, 0.5, 1));
    EXPECT_EQ(wendlow::gridMergeSide(3), GridMergeSide::down);
    // Numbers that stand for no side, negative ones included, give nothing.
    EXPECT_FALSE(wendlow::gridMergeSide(4));
    EXPECT_FALSE(wendlow::gridMergeSide(-1));

    const wendlow::SpaceWindowDefaults d{"builtin.quarters", "drag"};
    EXPECT_EQ(wendlow::SpaceWindowDefaults::fromJson(d.toJson()), d);
    // Neither a missing mode nor a number as layoutID is replaced by a default.
    EXPECT_FALSE(wendlow::SpaceWindowDefaults::fromJson(QJsonObject{{"layoutID", "a"}}));
    EXPECT_FALSE(wendlow::SpaceWindowDefaults::fromJson(QJsonObject{{"layoutID", 1}, {"mode", "drag"}}));
}

}  // namespace
