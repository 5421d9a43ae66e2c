/*
 * Turns stored key codes and modifier masks into the names shown for keys, as marks or as words,
 * and rewrites sentences written with marks into words. Constant tables hold both spellings; the
 * style picks the spelling and the order of the modifiers. text() finds runs of marks in a
 * sentence and passes each one to chord(), which builds on modifiers(), so sentences and single
 * chords read alike. The style is the only state a formatter holds.
 */
#include "platform/KeyFormatter.h"

#include "platform/KeyCodes.h"
#include "platform/Platform.h"

namespace wendlow::platform {

namespace {

struct ModifierName {
    quint32 mask;
    const char* symbol;
    const char* word;
};

// In the marks' order ⌃⌥⇧⌘.
constexpr ModifierName kModifierNames[] = {
    {Modifier::Control, "⌃", "Ctrl"},
    {Modifier::Option, "⌥", "Alt"},
    {Modifier::Shift, "⇧", "Shift"},
    {Modifier::Command, "⌘", "Super"},
};

// Qt's native order on Linux: Meta (Super) first, then Ctrl, Alt, Shift.
constexpr quint32 kWordOrder[] = {Modifier::Command, Modifier::Control, Modifier::Option, Modifier::Shift};

struct FixedName {
    quint32 keyCode;
    const char* symbol;  // nullptr: the layout's text
    const char* word;
};

// clang-format off
constexpr FixedName kFixedNames[] = {
    {48, "Tab", "Tab"}, {49, "Space", "Space"}, {51, "⌫", "Backspace"}, {53, "Esc", "Esc"},
    {123, "←", "Left"}, {124, "→", "Right"}, {125, "↓", "Down"}, {126, "↑", "Up"},
    {122, "F1", "F1"}, {120, "F2", "F2"}, {99, "F3", "F3"}, {118, "F4", "F4"}, {96, "F5", "F5"},
    {97, "F6", "F6"}, {98, "F7", "F7"}, {100, "F8", "F8"}, {101, "F9", "F9"}, {109, "F10", "F10"},
    {103, "F11", "F11"}, {111, "F12", "F12"}, {105, "F13", "F13"}, {107, "F14", "F14"},
    {113, "F15", "F15"}, {106, "F16", "F16"}, {64, "F17", "F17"},
    // Named only in words: the layout gives these a control character or nothing.
    {36, nullptr, "Return"}, {76, nullptr, "Num+Enter"}, {117, nullptr, "Del"}, {114, nullptr, "Ins"},
    {115, nullptr, "Home"}, {119, nullptr, "End"}, {116, nullptr, "PgUp"}, {121, nullptr, "PgDown"},
    {71, nullptr, "Num Lock"},
    // Modifier keys, named when a chord's key is one (nothing records them, an import may).
    {55, nullptr, "Super"}, {54, nullptr, "Right Super"}, {56, nullptr, "Shift"}, {60, nullptr, "Right Shift"},
    {57, nullptr, "Caps Lock"}, {58, nullptr, "Alt"}, {61, nullptr, "Right Alt"}, {59, nullptr, "Ctrl"},
    {62, nullptr, "Right Ctrl"}, {63, nullptr, "Fn"},
};
// clang-format on

// Keypad keys that type text; words mark them as Qt does ("Num+1").
constexpr quint32 kTextKeypadKeys[] = {65, 67, 69, 75, 78, 81, 82, 83, 84, 85, 86, 87, 88, 89, 91, 92};

// Constant-initialised through the constexpr constructor, so current() can return it even while
// other statics are still being set up.
const KeyFormatter kSymbols(KeyFormatter::Style::symbols);

}  // namespace

// Matches one bit exactly: a mask with two bits set, or an unknown bit, gives a null string.
QString KeyFormatter::modifier(quint32 mask) const {
    for (const ModifierName& m : kModifierNames)
        if (m.mask == mask) return QString::fromUtf8(style_ == Style::words ? m.word : m.symbol);
    return {};
}

// The order comes from the tables, not from the mask: Command with Option (0x900) gives Super, Alt
// in words but ⌥, ⌘ in symbols.
QStringList KeyFormatter::modifiers(quint32 mask) const {
    QStringList names;
    if (style_ == Style::words) {
        for (quint32 m : kWordOrder)
            if (mask & m) names << modifier(m);
        return names;
    }
    for (const ModifierName& m : kModifierNames)
        if (mask & m.mask) names << modifier(m.mask);
    return names;
}

QString KeyFormatter::choices(quint32 mask) const {
    const QStringList names = modifiers(mask);
    if (names.size() < 2) return names.join(QString());
    // Commas join all names but the last: Control, Option and Shift in words give "Ctrl, Alt or
    // Shift", two names just "Ctrl or Alt".
    return QStringList(names.mid(0, names.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" or ") +
           names.last();
}

QString KeyFormatter::returnKey() const {
    return style_ == Style::words ? QStringLiteral("Return") : QStringLiteral("↩");
}

std::optional<QString> KeyFormatter::fixedKeyName(quint32 keyCode, const QString& layoutText) const {
    const bool words = style_ == Style::words;
    for (const FixedName& f : kFixedNames) {
        if (f.keyCode != keyCode) continue;
        const char* name = words ? f.word : f.symbol;
        // Marks name these keys by the layout's text, and by their word where it has none.
        if (!name && layoutText.isEmpty()) name = f.word;
        // The key is listed, but the layout's text is to name it: in symbols, Return (36) with a
        // non-empty text ends here, while an empty text has already picked the word.
        if (!name) return std::nullopt;
        return QString::fromUtf8(name);
    }
    // Code 83 with the text "1" becomes "Num+1". An empty text is refused, as it would leave a
    // bare "Num+".
    if (words && !layoutText.isEmpty())
        for (quint32 k : kTextKeypadKeys)
            if (k == keyCode) return QStringLiteral("Num+") + layoutText;
    return std::nullopt;
}

QString KeyFormatter::chord(quint32 mask, const QString& keyName) const {
    QStringList parts = modifiers(mask);
    if (style_ == Style::symbols) return parts.join(QString()) + keyName;
    // An empty key name is left out, so modifiers alone read "Super" and not "Super+".
    if (!keyName.isEmpty()) parts << keyName;
    return parts.join(QLatin1Char('+'));
}

namespace {

// Gives 0 for a character that is no modifier mark, which text() uses as its test. Each mark is a
// single UTF-16 unit, so one QChar is enough to compare.
quint32 modifierOfMark(QChar c) {
    for (const ModifierName& m : kModifierNames)
        if (QString::fromUtf8(m.symbol) == c) return m.mask;
    return 0;
}

bool isReturnMark(QChar c) { return c == QChar(0x21A9) || c == QChar(0x21B5); }

}  // namespace

QString KeyFormatter::text(const QString& written) const {
    if (style_ == Style::symbols) return written;
    QString out;
    const qsizetype n = written.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = written.at(i);
        if (isReturnMark(c)) {
            out += returnKey();
            ++i;
            continue;
        }
        if (!modifierOfMark(c)) {
            out += c;
            ++i;
            continue;
        }
        // Gathering the marks as bits drops their written order and repeats; chord() then sets the
        // word order, so "⇧⌘N" becomes "Super+Shift+N".
        quint32 mask = 0;
        while (i < n && modifierOfMark(written.at(i))) mask |= modifierOfMark(written.at(i++));
        QString key;
        if (i < n && isReturnMark(written.at(i))) {
            key = returnKey();
            ++i;
        } else if (i < n && written.at(i).isLetterOrNumber()) {
            // Takes the whole run, so "⌘F12" keeps F12 as its key.
            const qsizetype start = i;
            while (i < n && written.at(i).isLetterOrNumber()) ++i;
            key = written.mid(start, i - start);
        } else if (i + 2 < n && QStringLiteral("`./;=").contains(written.at(i)) && written.at(i + 1).isSpace() &&
                   written.at(i + 2).isLower()) {
            // A punctuation key inside a sentence ("⌘. toggles"), not the sentence's end. A
            // comma there is the sentence's own ("hold ⌘, then click").
            key = written.at(i++);
        } else if (i + 1 < n && QStringLiteral("`.,/;=").contains(written.at(i)) && written.at(i + 1) == QLatin1Char(')')) {
            key = written.at(i++);  // "(⌘,)"
        } else if (i + 1 == n && written.at(i) == QLatin1Char('`')) {
            // A backtick that ends the text is a key, but a full stop there stays punctuation:
            // "⌘." gives "Super" and the next round copies the ".".
            key = written.at(i++);
        }
        out += chord(mask, key);
    }
    return out;
}

const KeyFormatter& KeyFormatter::current() {
    if (Platform::hasCurrent() && Platform::current().keyFormatter) return *Platform::current().keyFormatter;
    return kSymbols;
}

}  // namespace wendlow::platform
