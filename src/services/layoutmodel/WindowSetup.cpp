/*
 * Turns a setup into a JSON object and reads one back. Writing uses one fixed form, while reading
 * also accepts an older form of the preferred apps and fills in a missing id. Most malformed
 * members fail the whole record, but malformed preferred apps are dropped and the rest is kept.
 */
#include "services/layoutmodel/WindowSetup.h"

#include "services/core/DecimalInteger.h"

#include <QJsonArray>

#include <algorithm>
#include <limits>

namespace wendlow {

namespace {

// A cell index written as a member name: an optional sign and decimal digits.
std::optional<int> cellIndex(const QString& key) {
    const std::optional<qint64> value = decimalInteger(key);
    // The range test comes before the cast, since a qint64 outside int would otherwise be changed
    // into a different cell index.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*value);
}

std::optional<QMap<int, QStringList>> readPreferredApps(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    QMap<int, QStringList> apps;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::optional<int> index = cellIndex(it.key());
        if (!index) return std::nullopt;
        QStringList ids;
        if (it.value().isString()) {
            ids.append(it.value().toString());  // the older form: one bundle ID per cell
        } else if (it.value().isArray()) {
            for (const QJsonValue& id : it.value().toArray()) {
                if (!id.isString()) return std::nullopt;
                ids.append(id.toString());
            }
        } else {
            return std::nullopt;
        }
        // If two member names give the same index, the one visited later replaces the earlier.
        apps.insert(*index, ids);
    }
    return apps;
}

bool absent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

}  // namespace

QJsonObject WindowSetup::toJson() const {
    QJsonObject apps;
    for (auto it = preferredApps.cbegin(); it != preferredApps.cend(); ++it)
        apps.insert(QString::number(it.key()), QJsonArray::fromStringList(it.value()));
    QStringList uuids(spaceUUIDs.cbegin(), spaceUUIDs.cend());
    // A QSet has no fixed order, so sorting makes equal setups give equal JSON.
    std::sort(uuids.begin(), uuids.end());
    return QJsonObject{{QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper()},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("layoutID"), layoutID},
                       {QStringLiteral("preferredApps"), apps},
                       {QStringLiteral("spaceUUIDs"), QJsonArray::fromStringList(uuids)}};
}

std::optional<WindowSetup> WindowSetup::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    WindowSetup setup;

    const QJsonValue id = o.value(QStringLiteral("id"));
    if (absent(id)) {
        // The new id is random, so reading the same record twice gives two setups that compare
        // unequal.
        setup.id = QUuid::createUuid();
    } else {
        const QString text = id.toString();
        setup.id = QUuid::fromString(text);
        // fromString returns the null UUID for text it cannot parse, so a null result is accepted
        // only if the text itself spells that UUID. The length of 36 shuts out the form with
        // braces, which has 38 characters.
        if (!id.isString() || text.size() != 36 || (setup.id.isNull() && text != QUuid().toString(QUuid::WithoutBraces)))
            return std::nullopt;
    }

    const QJsonValue name = o.value(QStringLiteral("name"));
    const QJsonValue layoutID = o.value(QStringLiteral("layoutID"));
    if (!name.isString() || !layoutID.isString()) return std::nullopt;
    setup.name = name.toString();
    setup.layoutID = layoutID.toString();

    // One bad key or bundle ID makes readPreferredApps return none, which discards the apps of all
    // cells but not the setup.
    setup.preferredApps = readPreferredApps(o.value(QStringLiteral("preferredApps"))).value_or(QMap<int, QStringList>{});

    const QJsonValue uuids = o.value(QStringLiteral("spaceUUIDs"));
    if (!absent(uuids)) {
        if (!uuids.isArray()) return std::nullopt;
        for (const QJsonValue& uuid : uuids.toArray()) {
            if (!uuid.isString()) return std::nullopt;
            setup.spaceUUIDs.insert(uuid.toString());
        }
    }
    return setup;
}

}  // namespace wendlow
