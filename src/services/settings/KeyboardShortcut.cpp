#include "services/settings/KeyboardShortcut.h"

#include "platform/KeyCodes.h"
#include "platform/KeyFormatter.h"
#include "platform/Platform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextBoundaryFinder>

#include <cmath>

namespace wendlow {

namespace {

const platform::KeyboardLayout* currentLayout() {
    return platform::Platform::hasCurrent() ? platform::Platform::current().keyboard : nullptr;
}

std::optional<quint32> unsignedMember(const QJsonObject& object, const char* name) {
    const QJsonValue v = object.value(QLatin1String(name));
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d < 0 || d > 4294967295.0 || std::floor(d) != d) return std::nullopt;
    return static_cast<quint32>(d);
}

std::optional<QJsonDocument> parse(const QByteArray& json) {
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) return std::nullopt;
    return doc;
}

bool isAsciiLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

}  // namespace

QString KeyboardShortcut::id() const {
    return QString::number(keyCode) + QLatin1Char('-') + QString::number(modifiers);
}

QString KeyboardShortcut::displayString(const platform::KeyboardLayout* layout) const {
    return platform::KeyFormatter::current().chord(modifiers, keyName(keyCode, layout));
}

QString KeyboardShortcut::displayString() const { return displayString(currentLayout()); }

std::optional<QString> KeyboardShortcut::keptModifierProblem(quint32 kept) const {
    const QStringList names = platform::KeyFormatter::current().modifiers(modifiers & kept);
    if (names.isEmpty()) return std::nullopt;
    return displayString() + QStringLiteral(" cannot work: the window manager or another app keeps ") +
           names.join(QStringLiteral(" and ")) + QStringLiteral(" for itself.");
}

QJsonObject KeyboardShortcut::toJson() const {
    return QJsonObject{{QStringLiteral("keyCode"), static_cast<qint64>(keyCode)},
                       {QStringLiteral("modifiers"), static_cast<qint64>(modifiers)}};
}

std::optional<KeyboardShortcut> KeyboardShortcut::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto key = unsignedMember(object, "keyCode");
    const auto mods = unsignedMember(object, "modifiers");
    if (!key || !mods) return std::nullopt;
    return KeyboardShortcut{*key, *mods};
}

QByteArray KeyboardShortcut::toData() const { return QJsonDocument(toJson()).toJson(QJsonDocument::Compact); }

std::optional<KeyboardShortcut> KeyboardShortcut::fromData(const QByteArray& data) {
    const auto doc = parse(data);
    if (!doc || !doc->isObject()) return std::nullopt;
    return fromJson(doc->object());
}

QByteArray encodeShortcutList(const QList<KeyboardShortcut>& list) {
    QJsonArray array;
    for (const KeyboardShortcut& s : list) array.append(s.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<KeyboardShortcut>> decodeShortcutList(const QByteArray& json) {
    const auto doc = parse(json);
    if (!doc || !doc->isArray()) return std::nullopt;
    QList<KeyboardShortcut> list;
    for (const QJsonValue& v : doc->array()) {
        const auto chord = KeyboardShortcut::fromJson(v);
        if (!chord) return std::nullopt;
        list.append(*chord);
    }
    return list;
}

QByteArray encodeShortcutMap(const SpaceShortcutMap& map) {
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it) object.insert(it.key(), it.value().toJson());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<SpaceShortcutMap> decodeShortcutMap(const QByteArray& json, QStringList* skipped) {
    const auto doc = parse(json);
    if (!doc || !doc->isObject()) return std::nullopt;
    SpaceShortcutMap map;
    const QJsonObject object = doc->object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto chord = KeyboardShortcut::fromJson(it.value());
        if (!chord) {
            if (!skipped) return std::nullopt;
            skipped->append(it.key());
            continue;
        }
        map.insert(it.key(), *chord);
    }
    return map;
}

QString keyName(quint32 keyCode, const platform::KeyboardLayout* layout) {
    const platform::KeyFormatter& names = platform::KeyFormatter::current();
    // The layout translation takes 16-bit codes only.
    QString text = layout && keyCode <= 0xFFFF ? layout->translate(static_cast<quint16>(keyCode)) : QString();
    if (text.size() == 1 && isAsciiLetter(text.at(0))) text = text.toUpper();
    if (const auto fixed = names.fixedKeyName(keyCode, text)) return *fixed;
    if (!text.isEmpty()) return text;
    return QStringLiteral("Key") + QString::number(keyCode);
}

QString keyName(quint32 keyCode) { return keyName(keyCode, currentLayout()); }

std::optional<QString> firstCharacter(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return text.left(end > 0 ? end : 1);
}

}  // namespace wendlow
