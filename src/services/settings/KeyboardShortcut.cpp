/*
 * Turns a key chord into text for people, into messages that say why it cannot serve, and into
 * compact JSON and back. Key names come from keyName, which asks the platform's key formatter
 * first, then the layout, then the US table. Overloads without a layout argument look up the
 * current platform's layout and hand over to those that take one. Decoding goes through parse and
 * KeyboardShortcut::fromJson, so single chords, lists and maps accept the same element form.
 */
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

// Null when no platform is set or the platform has no keyboard layout; callers pass the null on,
// and key names then come from the US table.
const platform::KeyboardLayout* currentLayout() {
    return platform::Platform::hasCurrent() ? platform::Platform::current().keyboard : nullptr;
}

std::optional<quint32> unsignedMember(const QJsonObject& object, const char* name) {
    const QJsonValue v = object.value(QLatin1String(name));
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    // The range test has to come before the cast, since converting an out-of-range double to
    // quint32 is undefined. 256 passes; -1, 256.5 and 4294967296 give none.
    if (!std::isfinite(d) || d < 0 || d > 4294967295.0 || std::floor(d) != d) return std::nullopt;
    return static_cast<quint32>(d);
}

std::optional<QJsonDocument> parse(const QByteArray& json) {
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) return std::nullopt;
    return doc;
}

// One character as key caps show it: a letter in its capital form when that is one character
// too (ö Ö, я Я, é É); ß, which has none of its own on keys, and everything else as it is.
QString capitalised(const QString& text) {
    // Counted in code points, so that a letter stored as a surrogate pair still counts as one. ß
    // has the two-character capital SS and therefore comes back unchanged.
    const QList<uint> codes = text.toUcs4();
    if (codes.size() != 1 || !QChar::isLower(codes.first())) return text;
    const QString upper = text.toUpper();
    return upper.toUcs4().size() == 1 ? upper : text;
}

// What the key types, as the layout gives it (empty when it types nothing or is unknown).
QString typedText(quint32 keyCode, const platform::KeyboardLayout* layout) {
    // The layout translation takes 16-bit codes only.
    if (keyCode > 0xFFFF) return {};
    if (layout) return layout->translate(static_cast<quint16>(keyCode));
    const platform::KeyPosition* position = platform::keyPosition(static_cast<quint16>(keyCode));
    return position && position->usText ? QString::fromUtf8(position->usText) : QString();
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
    // Only modifiers present in both masks are named: a chord with 0x300 and a kept mask of 0x100
    // complains about 0x100 alone.
    const QStringList names = platform::KeyFormatter::current().modifiers(modifiers & kept);
    if (names.isEmpty()) return std::nullopt;
    return displayString() + QStringLiteral(" cannot work: the window manager or another app keeps ") +
           names.join(QStringLiteral(" and ")) + QStringLiteral(" for itself.");
}

std::optional<QString> KeyboardShortcut::typingProblem(const platform::KeyboardLayout* layout) const {
    using namespace platform::Modifier;
    // Shift is not in this mask: Shift+A goes on to the key test, while Control+Shift+A stops here
    // with no problem.
    if (modifiers & (Command | Option | Control)) return std::nullopt;
    if (!keyTypesCharacter(keyCode, layout)) return std::nullopt;
    return displayString(layout) + QStringLiteral(" types text in other apps. Add ") +
           platform::KeyFormatter::current().choices(Control | Option | Command) + QStringLiteral(" to it.");
}

std::optional<QString> KeyboardShortcut::typingProblem() const { return typingProblem(currentLayout()); }

QJsonObject KeyboardShortcut::toJson() const {
    // The casts choose QJsonValue's 64-bit constructor; a bare quint32 would fit several
    // constructors equally well and not compile.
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

// An empty array gives an empty list, which is not the same as none; a single bad element gives
// none for the whole list.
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
    // Held in a variable because object() returns by value: begin() and end() must come from one
    // and the same object.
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
    // Without a layout the text stays empty here, because typedText would answer from the US table
    // and fixedKeyName would then be handed a text no layout gave.
    QString text = capitalised(layout ? typedText(keyCode, layout) : QString());
    if (const auto fixed = names.fixedKeyName(keyCode, text)) return *fixed;
    if (!text.isEmpty()) return text;
    // A layout that cannot be read, or gives this key nothing: its name on a US keyboard.
    text = capitalised(typedText(keyCode, nullptr));
    if (!text.isEmpty()) return text;
    // Reached for instance by code 70000 when it has no fixed name: it is beyond 16 bits, so
    // typedText gives nothing and the result is Key70000.
    return QStringLiteral("Key") + QString::number(keyCode);
}

bool keyTypesCharacter(quint32 keyCode, const platform::KeyboardLayout* layout) {
    // The space bar types a space on every layout, though the US table names it apart.
    constexpr quint32 kSpaceBar = 49;
    if (keyCode == kSpaceBar) return true;
    const QString text = typedText(keyCode, layout);
    // A lone control character, such as U+001B, does not count as text.
    return !text.isEmpty() && !(text.size() == 1 && text.at(0).category() == QChar::Other_Control);
}

QString keyName(quint32 keyCode) { return keyName(keyCode, currentLayout()); }

std::optional<QString> firstCharacter(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    // Graphemes, not QChars: an e followed by a combining accent comes back as both units, and a
    // surrogate pair is not split.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    // toNextBoundary() gives -1 when it finds none; one unit is returned then.
    return text.left(end > 0 ? end : 1);
}

}  // namespace wendlow
