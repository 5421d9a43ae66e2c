/*
 * Describes a window grid as cells in the unit square, x to the right and y downwards, with
 * assigned apps keyed by cell index. Grids come from a built-in arrangement or from JSON; reading
 * JSON checks its form alone, and isValid decides whether the cells really tile the square.
 * Merging passes its result through that same check, and mirroring keeps the cell order so that
 * the app keys still fit. Both work on copies and leave the layout itself unchanged. Coordinates
 * are compared with small tolerances, since sums of binary fractions are rarely exact.
 */
#include "services/layoutmodel/WindowGridLayout.h"

#include "services/core/TextCharacters.h"
#include "services/layoutmodel/RectMath.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

// A pair of numbers, [a, b].
bool readPair(const QJsonValue& value, double* a, double* b) {
    const QJsonArray pair = value.toArray();
    // Elements after the second are ignored, and the outputs stay unwritten when the pair is
    // refused.
    if (!value.isArray() || pair.size() < 2 || !pair[0].isDouble() || !pair[1].isDouble()) return false;
    *a = pair[0].toDouble();
    *b = pair[1].toDouble();
    return true;
}

// One bad key or value discards the whole map; fromJson then goes on with no apps instead of
// refusing the layout.
std::optional<QMap<int, QStringList>> readApps(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    QMap<int, QStringList> apps;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool ok = false;
        // The pattern refuses keys with surrounding blanks, which toInt alone would accept. A
        // number too large for int leaves `ok` false.
        const int index = decimal.match(it.key()).hasMatch() ? it.key().toInt(&ok, 10) : 0;
        if (!ok || !it.value().isArray()) return std::nullopt;
        QStringList bundleIDs;
        for (const QJsonValue& id : it.value().toArray()) {
            if (!id.isString()) return std::nullopt;
            bundleIDs.append(id.toString());
        }
        // Keys such as "+1" and "1" name the same index; the one visited later replaces the other.
        apps.insert(index, bundleIDs);
    }
    return apps;
}

}  // namespace

namespace {

constexpr double kEdge = 0.00001;

bool within(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

bool sameRect(const QRectF& a, const QRectF& b, double tolerance) {
    return within(a.x(), b.x(), tolerance) && within(a.y(), b.y(), tolerance) &&
           within(a.width(), b.width(), tolerance) && within(a.height(), b.height(), tolerance);
}

bool finite(const QRectF& r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// Whether cell `j` lies on `side` of cell `i`, within that side's extent.
bool isNeighbour(const QRectF& i, const QRectF& j, GridMergeSide side) {
    // A neighbour may not reach past the cell's own extent, because growing it would then cover
    // other cells. For the top right quarter, a full-height left half touches the edge but ends at
    // 1 instead of 0.5, so it does not count.
    const bool vertical = j.top() >= i.top() - kEdge && j.bottom() <= i.bottom() + kEdge;
    const bool horizontal = j.left() >= i.left() - kEdge && j.right() <= i.right() + kEdge;
    switch (side) {
    case GridMergeSide::left: return std::fabs(j.right() - i.left()) < kEdge && vertical;
    case GridMergeSide::right: return std::fabs(j.left() - i.right()) < kEdge && vertical;
    case GridMergeSide::up: return std::fabs(j.bottom() - i.top()) < kEdge && horizontal;
    case GridMergeSide::down: return std::fabs(j.top() - i.bottom()) < kEdge && horizontal;
    }
    return false;
}

// Layouts whose left-to-right mirror images have their own cells flip top to bottom.
bool mirrorsVertically(const QString& id) {
    return id == QLatin1String("builtin.horizontal") || id == QLatin1String("builtin.topStack") ||
           id == QLatin1String("builtin.bottomStack");
}

}  // namespace

std::optional<GridMergeSide> gridMergeSide(qint64 raw) {
    // The range is checked before the cast, which would accept other numbers unchecked.
    if (raw < 0 || raw > 3) return std::nullopt;
    return GridMergeSide(raw);
}

QString WindowGridLayout::newID() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

WindowGridLayout WindowGridLayout::builtin(WindowArrangement arrangement, bool wideColumns) {
    WindowGridLayout layout;
    // The id depends on the arrangement alone, so it is the same on each call, and wide and normal
    // columns share it.
    layout.id = QStringLiteral("builtin.") + rawValue(arrangement);
    layout.title = wendlow::title(arrangement);
    for (WindowTile tile : tiles(arrangement)) layout.cells.append(unitFrame(tile, wideColumns));
    return layout;
}

bool WindowGridLayout::isValid() const {
    if (title.trimmed().isEmpty() || characterCount(title) > 80) return false;
    if (cells.isEmpty() || cells.size() > 16) return false;
    double total = 0;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QRectF& c = cells[i];
        // A NaN position would slip through the bounds below, since comparisons with NaN are
        // false.
        if (!finite(c)) return false;
        // The minimum also shuts out negative sizes, so the edges and areas below can be used
        // without normalizing.
        if (c.width() < 0.04 || c.height() < 0.04) return false;
        if (c.left() < -kEdge || c.top() < -kEdge || c.right() > 1 + kEdge || c.bottom() > 1 + kEdge) return false;
        // Comparing with earlier cells alone still covers each pair once. The small allowance lets
        // rounding slivers pass.
        for (qsizetype j = 0; j < i; ++j)
            if (rectmath::intersectionArea(c, cells[j]) > 0.000001) return false;
        total += c.width() * c.height();
    }
    // As the cells lie inside the square and do not overlap, a total of 1 means there is no gap.
    // Two halves give 0.5 + 0.5 and pass; three quarter cells give 0.75 and fail.
    return std::fabs(total - 1.0) < kEdge;
}

QMap<int, QStringList> WindowGridLayout::validApps() const {
    QMap<int, QStringList> result;
    for (auto it = apps.cbegin(); it != apps.cend(); ++it) {
        // Assignments can outlive their cells: with two cells, only keys 0 and 1 count. The stored
        // map keeps the rest.
        if (it.key() < 0 || it.key() >= cells.size()) continue;
        QStringList ids;
        for (const QString& id : it.value())
            if (!id.isEmpty()) ids.append(id);
        if (!ids.isEmpty()) result.insert(it.key(), ids);
    }
    return result;
}

bool WindowGridLayout::hasSameCells(const QList<QRectF>& other) const {
    // 0.005 itself must pass at every coordinate: 0.505 - 0.5 is a little more than 0.005 in
    // binary, so the bound carries a margin far below any difference that matters (0.006).
    constexpr double kSameCellTolerance = 0.005 + 1e-9;
    if (other.size() != cells.size()) return false;
    // Order does not matter, but each rectangle can be paired once, so a repeated cell needs an
    // equally repeated partner.
    QList<QRectF> unpaired = other;
    for (const QRectF& cell : cells) {
        const auto match = std::find_if(unpaired.begin(), unpaired.end(),
                                        [&](const QRectF& r) { return sameRect(cell, r, kSameCellTolerance); });
        if (match == unpaired.end()) return false;
        unpaired.erase(match);
    }
    return true;
}

std::optional<QList<QRectF>> WindowGridLayout::cellsMerging(int cell, GridMergeSide side) const {
    if (cell < 0 || cell >= cells.size() || cells.size() < 2) return std::nullopt;
    const QRectF removed = cells[cell];
    QList<int> neighbours;
    double span = 0;
    for (int j = 0; j < cells.size(); ++j) {
        if (j == cell || !isNeighbour(removed, cells[j], side)) continue;
        neighbours.append(j);
        span += side == GridMergeSide::left || side == GridMergeSide::right ? cells[j].height() : cells[j].width();
    }
    if (neighbours.isEmpty()) return std::nullopt;
    const double needed = side == GridMergeSide::left || side == GridMergeSide::right ? removed.height() : removed.width();
    if (!(std::fabs(span - needed) <= kEdge)) return std::nullopt;
    QList<QRectF> merged = cells;
    for (int j : neighbours) {
        QRectF& n = merged[j];
        // Neighbours on the left or above keep their origin and just grow; those on the right or
        // below must also move back to the removed cell's edge.
        switch (side) {
        case GridMergeSide::left: n.setWidth(n.width() + removed.width()); break;
        case GridMergeSide::right: n = QRectF(removed.left(), n.y(), n.width() + removed.width(), n.height()); break;
        case GridMergeSide::up: n.setHeight(n.height() + removed.height()); break;
        case GridMergeSide::down: n = QRectF(n.x(), removed.top(), n.width(), n.height() + removed.height()); break;
        }
    }
    // Removal comes last because the neighbour indices refer to the full list. Later cells then
    // move down one index, while `apps` is not renumbered here.
    merged.removeAt(cell);
    WindowGridLayout copy = *this;
    copy.cells = merged;
    // The check covers the title as well, so a layout with a blank or overlong title cannot be
    // merged.
    if (!copy.isValid()) return std::nullopt;
    return merged;
}

QList<GridMergeSide> WindowGridLayout::mergeableSides(int cell) const {
    QList<GridMergeSide> sides;
    // Trying the real merge keeps this answer in step with cellsMerging; an invalid cell index
    // gives an empty list.
    for (GridMergeSide side : {GridMergeSide::left, GridMergeSide::right, GridMergeSide::up, GridMergeSide::down})
        if (cellsMerging(cell, side)) sides.append(side);
    return sides;
}

WindowGridLayout WindowGridLayout::mirrored() const {
    WindowGridLayout copy = *this;
    copy.title += QStringLiteral(" \u00B7 mirrored");
    const bool vertical = mirrorsVertically(id);
    for (QRectF& c : copy.cells) {
        // Moving keeps the size: a cell at x 0 with width 0.3 has its right edge at 0.3 and lands
        // at x 0.7.
        if (vertical) c.moveTop(1 - c.bottom());
        else c.moveLeft(1 - c.right());
    }
    return copy;
}

bool WindowGridLayout::canMirror() const {
    const WindowGridLayout flipped = mirrored();
    // One flipped cell without a counterpart is enough. Equal halves land on each other and give
    // false; columns of 0.3 and 0.7 give true. Apps are not compared, so halves holding different
    // apps still give false.
    return std::any_of(flipped.cells.cbegin(), flipped.cells.cend(), [&](const QRectF& m) {
        return std::none_of(cells.cbegin(), cells.cend(), [&](const QRectF& c) {
            return std::fabs(c.x() - m.x()) < 0.0001 && std::fabs(c.y() - m.y()) < 0.0001 &&
                   std::fabs(c.width() - m.width()) < 0.0001 && std::fabs(c.height() - m.height()) < 0.0001;
        });
    });
}

QJsonObject WindowGridLayout::toJson() const {
    QJsonArray cellArray;
    for (const QRectF& cell : cells)
        cellArray.append(QJsonArray{QJsonArray{cell.x(), cell.y()}, QJsonArray{cell.width(), cell.height()}});
    QJsonObject appObject;
    // Written as stored, including entries that validApps would leave out; JSON needs the index as
    // text.
    for (auto it = apps.cbegin(); it != apps.cend(); ++it)
        appObject.insert(QString::number(it.key()), QJsonArray::fromStringList(it.value()));
    QJsonObject json{{QStringLiteral("id"), id},
                     {QStringLiteral("title"), title},
                     {QStringLiteral("cells"), cellArray},
                     {QStringLiteral("apps"), appObject}};
    // Left out when unset, so that reading gives unset again and not false.
    if (opensMissingApps) json.insert(QStringLiteral("opensMissingApps"), *opensMissingApps);
    return json;
}

std::optional<WindowGridLayout> WindowGridLayout::fromJson(const QJsonObject& json) {
    const QJsonValue id = json.value(QStringLiteral("id"));
    const QJsonValue title = json.value(QStringLiteral("title"));
    const QJsonValue cells = json.value(QStringLiteral("cells"));
    if (!id.isString() || !title.isString() || !cells.isArray()) return std::nullopt;
    WindowGridLayout layout;
    layout.id = id.toString();
    layout.title = title.toString();
    for (const QJsonValue& cell : cells.toArray()) {
        const QJsonArray parts = cell.toArray();
        double x, y, w, h;
        if (!cell.isArray() || parts.size() < 2 || !readPair(parts[0], &x, &y) || !readPair(parts[1], &w, &h))
            return std::nullopt;
        layout.cells.append(QRectF(x, y, w, h));
    }
    layout.apps = readApps(json.value(QStringLiteral("apps"))).value_or(QMap<int, QStringList>{});
    const QJsonValue opens = json.value(QStringLiteral("opensMissingApps"));
    // Absent and null both leave the choice unset; another type refuses the whole layout, unlike
    // malformed apps.
    if (opens.isBool()) layout.opensMissingApps = opens.toBool();
    else if (!opens.isUndefined() && !opens.isNull()) return std::nullopt;
    return layout;
}

}  // namespace wendlow
