/*
 * Ties virtual key codes, evdev codes and US key text together in one constant table that can be
 * searched by either code. Both searches walk the table from the start and take the first match,
 * so a code should stand in it once. The modifier test goes by number range and does not consult
 * the table.
 */
#include "platform/KeyCodes.h"


namespace wendlow::platform {

namespace {
// clang-format off
constexpr KeyPosition kPositions[] = {
    {0, 30, "a"}, {1, 31, "s"}, {2, 32, "d"}, {3, 33, "f"}, {4, 35, "h"}, {5, 34, "g"}, {6, 44, "z"},
    {7, 45, "x"}, {8, 46, "c"}, {9, 47, "v"}, {10, 86, "§"}, {11, 48, "b"}, {12, 16, "q"}, {13, 17, "w"},
    {14, 18, "e"}, {15, 19, "r"}, {16, 21, "y"}, {17, 20, "t"}, {18, 2, "1"}, {19, 3, "2"}, {20, 4, "3"},
    {21, 5, "4"}, {22, 7, "6"}, {23, 6, "5"}, {24, 13, "="}, {25, 10, "9"}, {26, 8, "7"}, {27, 12, "-"},
    {28, 9, "8"}, {29, 11, "0"}, {30, 27, "]"}, {31, 24, "o"}, {32, 22, "u"}, {33, 26, "["}, {34, 23, "i"},
    {35, 25, "p"}, {36, 28, nullptr}, {37, 38, "l"}, {38, 36, "j"}, {39, 40, "'"}, {40, 37, "k"},
    {41, 39, ";"}, {42, 43, "\\"}, {43, 51, ","}, {44, 53, "/"}, {45, 49, "n"}, {46, 50, "m"},
    {47, 52, "."}, {48, 15, nullptr}, {49, 57, nullptr}, {50, 41, "`"}, {51, 14, nullptr}, {53, 1, nullptr},
    {55, 125, nullptr}, {56, 42, nullptr}, {57, 58, nullptr}, {58, 56, nullptr}, {59, 29, nullptr},
    {60, 54, nullptr}, {61, 100, nullptr}, {62, 97, nullptr},
    {65, 83, "."}, {67, 55, "*"}, {69, 78, "+"}, {71, 69, nullptr}, {75, 98, "/"}, {76, 96, nullptr},
    {78, 74, "-"}, {81, 117, "="}, {82, 82, "0"}, {83, 79, "1"}, {84, 80, "2"}, {85, 81, "3"},
    {86, 75, "4"}, {87, 76, "5"}, {88, 77, "6"}, {89, 71, "7"}, {91, 72, "8"}, {92, 73, "9"},
    {96, 63, nullptr}, {97, 64, nullptr}, {98, 65, nullptr}, {99, 61, nullptr}, {100, 66, nullptr},
    {101, 67, nullptr}, {103, 87, nullptr}, {105, 183, nullptr}, {107, 184, nullptr}, {109, 68, nullptr},
    {111, 88, nullptr}, {113, 185, nullptr}, {114, 110, nullptr}, {115, 102, nullptr}, {116, 104, nullptr},
    {117, 111, nullptr}, {118, 62, nullptr}, {119, 107, nullptr}, {120, 60, nullptr}, {121, 109, nullptr},
    {122, 59, nullptr}, {123, 105, nullptr}, {124, 106, nullptr}, {125, 108, nullptr}, {126, 103, nullptr},
};
// clang-format on
}  // namespace

// The pointer leads into the static table: it stays valid for the whole run and is not the
// caller's to free. Code 0 gives evdev 30 and "a"; a gap such as 52 gives null.
const KeyPosition* keyPosition(quint16 virtualKeyCode) {
    for (const KeyPosition& p : kPositions)
        if (p.virtualKeyCode == virtualKeyCode) return &p;
    return nullptr;
}

// Expects the evdev code itself, so an X keycode must lose its offset first: 38 becomes 30, which
// gives 0. Since 0 is a real key, "unknown" has to be an empty optional.
std::optional<quint16> virtualKeyCodeForEvdev(quint16 evdevCode) {
    for (const KeyPosition& p : kPositions)
        if (p.evdevCode == evdevCode) return p.virtualKeyCode;
    return std::nullopt;
}

bool isModifierKey(quint16 virtualKeyCode) { return virtualKeyCode >= 54 && virtualKeyCode <= 63; }

}  // namespace wendlow::platform
