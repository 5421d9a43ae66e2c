/*
 * Converts a grid layout to JSON and back. Reading is strict about the ID, title and cells, where
 * one bad cell rejects the layout, but lenient about apps, where one bad entry only empties the
 * app map. Neither direction checks that rectangles lie in the unit square or that app indexes
 * belong to a cell.
 */
#include "services/windowlayout/WindowGridLayout.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace wendlow {

namespace {

// A pair of numbers, [a, b].
bool readPair(const QJsonValue& value, double* a, double* b) {
    const QJsonArray pair = value.toArray();
    // Elements after the second are ignored. On failure the outputs are not written, so the caller
    // must not read them.
    if (!value.isArray() || pair.size() < 2 || !pair[0].isDouble() || !pair[1].isDouble()) return false;
    *a = pair[0].toDouble();
    *b = pair[1].toDouble();
    return true;
}

std::optional<QMap<int, QStringList>> readApps(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    QMap<int, QStringList> apps;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool ok = false;
        // The pattern admits only an optional sign and digits, and toInt then rejects what does
        // not fit an int, such as "3000000000". Keys such as "-1" pass.
        const int index = decimal.match(it.key()).hasMatch() ? it.key().toInt(&ok, 10) : 0;
        if (!ok || !it.value().isArray()) return std::nullopt;
        QStringList bundleIDs;
        for (const QJsonValue& id : it.value().toArray()) {
            if (!id.isString()) return std::nullopt;
            bundleIDs.append(id.toString());
        }
        // Keys that spell the same number, such as "01" and "1", share one entry, and the one read
        // last wins.
        apps.insert(index, bundleIDs);
    }
    return apps;
}

}  // namespace

QJsonObject WindowGridLayout::toJson() const {
    QJsonArray cellArray;
    // The left half of a display, QRectF(0, 0, 0.5, 1), becomes [[0, 0], [0.5, 1]].
    for (const QRectF& cell : cells)
        cellArray.append(QJsonArray{QJsonArray{cell.x(), cell.y()}, QJsonArray{cell.width(), cell.height()}});
    QJsonObject appObject;
    for (auto it = apps.cbegin(); it != apps.cend(); ++it)
        appObject.insert(QString::number(it.key()), QJsonArray::fromStringList(it.value()));
    QJsonObject json{{QStringLiteral("id"), id},
                     {QStringLiteral("title"), title},
                     {QStringLiteral("cells"), cellArray},
                     {QStringLiteral("apps"), appObject}};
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
    // A missing or null member leaves the option unset, which differs from false and is left out
    // again by toJson.
    if (opens.isBool()) layout.opensMissingApps = opens.toBool();
    else if (!opens.isUndefined() && !opens.isNull()) return std::nullopt;
    return layout;
}

}  // namespace wendlow
