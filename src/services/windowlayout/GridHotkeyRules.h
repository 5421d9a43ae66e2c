#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace wendlow {

// The keys of the open grid and of a drag over grid targets, as plain rules. Key codes are
// virtual key codes; modifier masks the stored ones.
namespace GridHotkeys {

// Hotkey numbers under the grid's signature.
inline constexpr quint32 kPreviousLayout = 1;
inline constexpr quint32 kNextLayout = 2;
inline constexpr quint32 kEscape = 3;
inline constexpr quint32 kMoveLeft = 4;  // 4…7: left, right, up, down
inline constexpr quint32 kFirstSlot = 101;  // 101…110: cells 0…9
inline constexpr quint32 kFirstMoveNumber = 201;  // 201…210: cells 0…9
inline constexpr quint32 kArrange = 301;  // Command-Return, Command-Enter
inline constexpr quint32 kRotate = 302;   // Command-Shift-Return, Command-Shift-Enter
inline constexpr quint32 kTourNext = 303; // Return, Enter while the tour runs

inline constexpr quint16 kEscapeKey = 53;
inline constexpr quint16 kLeftArrow = 123;
inline constexpr quint16 kRightArrow = 124;
inline constexpr quint16 kDownArrow = 125;
inline constexpr quint16 kUpArrow = 126;
inline constexpr quint16 kReturn = 36;
inline constexpr quint16 kKeypadEnter = 76;

// The top-row and keypad digit of slot 0…9 (digits 1…9, then 0).
quint16 topRowDigit(int slot);
quint16 keypadDigit(int slot);
// Move arrows in the order of their numbers 4…7 (left, right, up, down).
const QList<quint16>& moveArrowKeys();

// The slot rule: the modifiers of the layout arrows and slot keys. With the grid open none;
// while a drag shows grid targets none for tap activation ("tap" exactly), else Command for the
// "command" drag modifier (exactly), else Control and Option.
quint32 slotModifiers(bool gridOpen, const QString& dragActivation, const QString& dragModifier);
// How many slot numbers a layout gets: its cells, at most 10.
int slotCount(int cellCount);

// What a press of one of the grid's hotkeys asks for.
struct Action {
    enum class Kind { none, escape, stepLayout, moveSide, selectSlot, moveNumber, arrange, rotate, tourNext };
    Kind kind = Kind::none;
    int value = 0;  // the step (-1, +1), the side (0…3), the slot or the cell index
    bool operator==(const Action&) const = default;
};
// The action of a press (releases and repeats ask for nothing but an Escape release, which the
// caller handles). Return chords repeat as the key is held: only the first press acts.
Action actionFor(quint32 id, bool isRepeat);

// The digit's cell for a label: "number=" and the 1-based cell.
QString moveNumberLabel(quint32 id);

}  // namespace GridHotkeys

}  // namespace wendlow
