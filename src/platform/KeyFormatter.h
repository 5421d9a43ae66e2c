#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace wendlow::platform {

// How the desktop names keys, the one place every shown chord, key cap and key named in a
// sentence comes from. `symbols` writes the modifier marks run together ("⌃⌥N", "⌘↩");
// `words` writes them as Linux desktops do ("Ctrl+Alt+N", "Super+Return"): in Qt's native
// order Super, Ctrl, Alt, Shift, joined by "+". Stored codes and masks are the same in both.
class KeyFormatter {
public:
    enum class Style { symbols, words };

    explicit constexpr KeyFormatter(Style style) : style_(style) {}
    Style style() const { return style_; }

    // One stored modifier mask bit (command 0x100, shift 0x200, option 0x800, control 0x1000).
    QString modifier(quint32 mask) const;
    // The names of the modifiers in a mask, in the desktop's order; other bits are ignored.
    QStringList modifiers(quint32 mask) const;
    // The modifiers of a mask as choices in a sentence: "Ctrl, Alt or Super".
    QString choices(quint32 mask) const;
    // The Return key as hints name it ("↩" or "Return"); arrows read the same in both styles.
    QString returnKey() const;
    // A fixed name for keys whose layout text is empty, invisible or a control character
    // (and, in words, the keypad); none when the layout's text names the key. Marks name
    // Return, Home and the like by the layout's text when it has one, else by their word.
    std::optional<QString> fixedKeyName(quint32 keyCode, const QString& layoutText = {}) const;
    // A chord of a modifier mask and a key's name: "⌘0" or "Super+0".
    QString chord(quint32 mask, const QString& keyName) const;

    // A text written with the symbols ("Press ⌘↩ to rename", caps "⌘", "⇧↩") in this style:
    // each run of modifier marks with the key after it becomes a chord ("Super+Return"), a
    // lone "↩" "Return". Unchanged in symbols.
    QString text(const QString& written) const;

    // The backend's formatter; symbols when no platform is installed.
    static const KeyFormatter& current();

private:
    Style style_;
};

}  // namespace wendlow::platform
