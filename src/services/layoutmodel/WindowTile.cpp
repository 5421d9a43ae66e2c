/*
 * Holds the names, titles and geometry of the window tiles and the arrangements built from them.
 * Two tables supply the texts and the tile lists; the enum value is the index into its table,
 * while lookups by raw value scan it. Geometry is computed apart from the tables: unitFrame gives
 * a tile's share of the screen, and tileAt goes from a pointer position to a tile. Their y axes
 * run in opposite directions.
 */
#include "services/layoutmodel/WindowTile.h"

#include <array>

namespace wendlow {

namespace {

struct TileFacts {
    WindowTile value;
    const char* raw;
    const char* title;
};

// The rows must stay in the declaration order of WindowTile, because facts() indexes by the enum's
// number. A row out of place would give a tile another tile's name and title.
constexpr std::array<TileFacts, 17> kTiles{{
    {WindowTile::left, "left", "Left half"},
    {WindowTile::right, "right", "Right half"},
    {WindowTile::top, "top", "Top half"},
    {WindowTile::bottom, "bottom", "Bottom half"},
    {WindowTile::topLeft, "topLeft", "Top left"},
    {WindowTile::topRight, "topRight", "Top right"},
    {WindowTile::bottomLeft, "bottomLeft", "Bottom left"},
    {WindowTile::bottomRight, "bottomRight", "Bottom right"},
    {WindowTile::leftThird, "leftThird", "Left column"},
    {WindowTile::middleThird, "middleThird", "Middle column"},
    {WindowTile::rightThird, "rightThird", "Right column"},
    {WindowTile::left70, "left70", "Left 70%"},
    {WindowTile::right30, "right30", "Right 30%"},
    {WindowTile::left30, "left30", "Left 30%"},
    {WindowTile::right70, "right70", "Right 70%"},
    {WindowTile::maximize, "maximize", "Maximize"},
    {WindowTile::center, "center", "Center"},
}};

struct ArrangementFacts {
    WindowArrangement value;
    const char* raw;
    const char* title;
    std::initializer_list<WindowTile> tiles;
};

using T = WindowTile;
// Row order must match WindowArrangement for the same reason. The order inside the braces is the
// cell order that tiles() returns.
const std::array<ArrangementFacts, 10> kArrangements{{
    {WindowArrangement::vertical, "vertical", "Two columns", {T::left, T::right}},
    {WindowArrangement::horizontal, "horizontal", "Two rows", {T::top, T::bottom}},
    {WindowArrangement::quarters, "quarters", "Four quarters", {T::topLeft, T::topRight, T::bottomLeft, T::bottomRight}},
    {WindowArrangement::columns, "columns", "Three columns", {T::leftThird, T::middleThird, T::rightThird}},
    {WindowArrangement::topStack, "topStack", "Top stack", {T::top, T::bottomLeft, T::bottomRight}},
    {WindowArrangement::bottomStack, "bottomStack", "Bottom stack", {T::topLeft, T::topRight, T::bottom}},
    {WindowArrangement::leftStack, "leftStack", "Left stack", {T::left, T::topRight, T::bottomRight}},
    {WindowArrangement::rightStack, "rightStack", "Right stack", {T::topLeft, T::bottomLeft, T::right}},
    {WindowArrangement::wideLeft, "wideLeft", "70 / 30", {T::left70, T::right30}},
    {WindowArrangement::wideRight, "wideRight", "30 / 70", {T::left30, T::right70}},
}};

const TileFacts& facts(WindowTile tile) { return kTiles[size_t(tile)]; }
const ArrangementFacts& facts(WindowArrangement a) { return kArrangements[size_t(a)]; }

// Every value of a table, in its order.
template <typename Table>
auto valuesOf(const Table& table) {
    // decltype on the plain member access gives the enum type itself, without const or a
    // reference, so it can be a list element.
    QList<decltype(table[0].value)> list;
    for (const auto& f : table) list.append(f.value);
    return list;
}

// The value whose raw value is exactly `raw`.
template <typename Table>
auto fromRawValue(const Table& table, const QString& raw) -> std::optional<decltype(table[0].value)> {
    for (const auto& f : table)
        if (raw == QLatin1String(f.raw)) return f.value;
    return std::nullopt;
}

}  // namespace

const QList<WindowTile>& allWindowTiles() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const QList<WindowTile> all = valuesOf(kTiles);
    return all;
}

QString rawValue(WindowTile tile) { return QString::fromLatin1(facts(tile).raw); }

std::optional<WindowTile> windowTileFromRawValue(const QString& raw) { return fromRawValue(kTiles, raw); }

QString title(WindowTile tile) { return QString::fromUtf8(facts(tile).title); }

QRectF unitFrame(WindowTile tile, bool wideColumns) {
    const double s = wideColumns ? 0.25 : 0.3;
    switch (tile) {
    case T::left: return {0, 0, 0.5, 1};
    case T::right: return {0.5, 0, 0.5, 1};
    case T::top: return {0, 0, 1, 0.5};
    case T::bottom: return {0, 0.5, 1, 0.5};
    case T::topLeft: return {0, 0, 0.5, 0.5};
    case T::topRight: return {0.5, 0, 0.5, 0.5};
    case T::bottomLeft: return {0, 0.5, 0.5, 0.5};
    case T::bottomRight: return {0.5, 0.5, 0.5, 0.5};
    case T::leftThird: return {0, 0, s, 1};
    // The middle column takes what the sides leave: 1 - 2 * 0.3 = 0.4, or 0.5 with wide columns.
    case T::middleThird: return {s, 0, 1 - 2 * s, 1};
    case T::rightThird: return {1 - s, 0, s, 1};
    case T::left70: return {0, 0, 0.7, 1};
    case T::right30: return {0.7, 0, 0.3, 1};
    case T::left30: return {0, 0, 0.3, 1};
    case T::right70: return {0.3, 0, 0.7, 1};
    case T::maximize: return {0, 0, 1, 1};
    case T::center: return {0.25, 0, 0.5, 1};
    }
    return {};
}

std::optional<WindowTile> tileAt(QPointF pointer, const QRectF& screen, bool wideColumns) {
    // Turns a negative width or height into a positive one, so the size test below rejects just
    // empty or NaN sizes.
    const QRectF r = screen.normalized();
    const double w = r.width(), h = r.height();
    if (!(w > 0) || !(h > 0)) return std::nullopt;
    const double x = pointer.x(), y = pointer.y();
    const double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom();
    const double midX = minX + w / 2, midY = minY + h / 2;
    const bool nearLeft = x < minX + 0.25 * w, nearRight = x > maxX - 0.25 * w;
    // With y pointing up, the largest y is the top edge of the screen, although QRectF calls it
    // bottom().
    const bool nearTop = y > maxY - 0.25 * h, nearBottom = y < minY + 0.25 * h;  // y points up
    // The order of the tests decides where zones overlap. Corners reach 25% inward and come first,
    // so the 15% edge strips win only between them.
    if (nearLeft && nearTop) return T::topLeft;
    if (nearRight && nearTop) return T::topRight;
    if (nearLeft && nearBottom) return T::bottomLeft;
    if (nearRight && nearBottom) return T::bottomRight;
    if (x < minX + 0.15 * w) return T::leftThird;
    if (x > maxX - 0.15 * w) return T::rightThird;
    if (y > maxY - 0.15 * h) return T::top;
    if (y < minY + 0.15 * h) return T::bottom;
    // A square of 120 by 120 around the centre, fixed in size whatever the screen. It must precede
    // the middle column, which would otherwise cover it.
    if (midX - 60 < x && x < midX + 60 && midY - 60 < y && y < midY + 60) return T::maximize;
    // On a screen from 0 to 1000 without wide columns, a = 350 and b = 650. Between them lies the
    // middle column; 650 to 750 gives right70, 750 to 850 right, 250 to 350 left70 and 150 to 250
    // left. Wide columns move a and b to 300 and 700.
    const double t = (wideColumns ? 0.3 : 0.35) * w;
    const double a = minX + t, b = maxX - t;
    if (a < x && x < b) return T::middleThird;
    if (b <= x && x < b + 0.1 * w) return T::right70;
    if (b + 0.1 * w <= x && x < b + 0.2 * w) return T::right;
    if (a - 0.1 * w < x && x <= a) return T::left70;
    if (a - 0.2 * w < x && x <= a - 0.1 * w) return T::left;
    // Catches a pointer exactly on an outer limit: in that example x = 150 and x = 850 match no
    // test above.
    return x < midX ? T::left : T::right;
}

const QList<WindowArrangement>& allWindowArrangements() {
    static const QList<WindowArrangement> all = valuesOf(kArrangements);
    return all;
}

QString rawValue(WindowArrangement arrangement) { return QString::fromLatin1(facts(arrangement).raw); }

std::optional<WindowArrangement> windowArrangementFromRawValue(const QString& raw) {
    return fromRawValue(kArrangements, raw);
}

QString title(WindowArrangement arrangement) { return QString::fromUtf8(facts(arrangement).title); }

QList<WindowTile> tiles(WindowArrangement arrangement) { return QList<WindowTile>(facts(arrangement).tiles); }

}  // namespace wendlow
