/*
 * Converts a repeatable tiling command to compact JSON and back. Both directions take the text of
 * a kind from kindName, and reading gives none rather than a partly filled action.
 */
#include "services/layoutmodel/WindowRepeatAction.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace wendlow {

QString WindowRepeatAction::kindName(Kind kind) {
    switch (kind) {
    case Kind::position: return QStringLiteral("position");
    case Kind::arrange: return QStringLiteral("arrange");
    case Kind::manual: return QStringLiteral("manual");
    case Kind::tray: return QStringLiteral("tray");
    }
    // Reached just for a value outside the enumerators; the switch has no default.
    return {};
}

std::optional<WindowRepeatAction::Kind> WindowRepeatAction::kindFromName(const QString& name) {
    // Searching through kindName keeps both directions in step, but a new kind must also be added
    // to this list or its stored form will not read back.
    for (Kind kind : {Kind::position, Kind::arrange, Kind::manual, Kind::tray})
        if (kindName(kind) == name) return kind;
    return std::nullopt;
}

QByteArray WindowRepeatAction::toJson() const {
    QJsonObject json;
    json.insert(QStringLiteral("kind"), kindName(kind));
    json.insert(QStringLiteral("value"), value);
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

std::optional<WindowRepeatAction> WindowRepeatAction::fromJson(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject json = document.object();
    const QJsonValue kind = json.value(QStringLiteral("kind"));
    const QJsonValue value = json.value(QStringLiteral("value"));
    // A missing member reads as undefined, so this test rejects it as well.
    if (!kind.isString() || !value.isString()) return std::nullopt;
    const std::optional<Kind> known = kindFromName(kind.toString());
    if (!known) return std::nullopt;
    return WindowRepeatAction{*known, value.toString()};
}

}  // namespace wendlow
