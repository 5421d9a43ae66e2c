/*
 * Checks the rules behind the grid's hotkeys as tables: which modifiers the slot keys need, how
 * many slots there are, which key codes they use and which action a hotkey number stands for. No
 * hotkey is registered, as the rules are plain functions.
 */
#include "services/windowlayout/GridHotkeyRules.h"

#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

namespace wendlow::test {
namespace WENDLOW_UNIT {

using namespace GridHotkeys;
using platform::Modifier::Command;
using platform::Modifier::Control;
using platform::Modifier::Option;

TEST(GridHotkeyRulesTest, SlotRuleFollowsTheGridAndTheDragSettings) {
    struct Case {
        bool gridOpen;
        const char* activation;
        const char* modifier;
        quint32 expected;
    };
    // An open grid needs no modifier, and neither does the exact word "tap". Otherwise only the
    // exact word "command" gives Command; other text, such as "Command", falls back to Control and
    // Option.
    const Case cases[] = {
        {true, "hold", "command", 0},
        {true, "hold", "controlOption", 0},
        {false, "tap", "controlOption", 0},
        {false, "hold", "command", Command},
        {false, "hold", "controlOption", Control | Option},
        {false, "hold", "Command", Control | Option},  // compared exactly
        {false, "Tap", "command", Command},
    };
    for (const Case& c : cases)
        EXPECT_EQ(slotModifiers(c.gridOpen, QLatin1String(c.activation), QLatin1String(c.modifier)), c.expected)
            << c.gridOpen << " " << c.activation << " " << c.modifier;
}

TEST(GridHotkeyRulesTest, SlotCountStopsAtTenDigits) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {4, 4}, {10, 10}, {12, 10}, {16, 10}};
    for (auto [cells, count] : cases) EXPECT_EQ(slotCount(cells), count) << cells;
}

TEST(GridHotkeyRulesTest, DigitKeysOfEachSlot) {
    // The codes don't rise evenly with the slot (23 comes before 22, and 89 is followed by 91), so
    // they have to be looked up rather than counted up from the first.
    const quint16 top[] = {18, 19, 20, 21, 23, 22, 26, 28, 25, 29};
    const quint16 pad[] = {83, 84, 85, 86, 87, 88, 89, 91, 92, 82};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(topRowDigit(i), top[i]) << i;
        EXPECT_EQ(keypadDigit(i), pad[i]) << i;
    }
    EXPECT_EQ(topRowDigit(10), 0);
    EXPECT_EQ(moveArrowKeys(), (QList<quint16>{123, 124, 126, 125}));
}

TEST(GridHotkeyRulesTest, EachHotkeyNumberAsksForItsAction) {
    using K = Action::Kind;
    struct Case {
        quint32 id;
        bool repeat;
        Action expected;
    };
    // The index is the number less the first of its range: 7 - 4 = 3 for a side, 110 - 101 = 9 for
    // a slot, 210 - 201 = 9 for a move. Held keys give an empty action for 301 to 303, so these
    // run once per press.
    const Case cases[] = {
        {1, false, {K::stepLayout, -1}},  {2, false, {K::stepLayout, 1}},   {3, false, {K::escape, 0}},
        {4, false, {K::moveSide, 0}},     {7, false, {K::moveSide, 3}},     {101, false, {K::selectSlot, 0}},
        {110, false, {K::selectSlot, 9}}, {201, false, {K::moveNumber, 0}}, {210, false, {K::moveNumber, 9}},
        {301, false, {K::arrange, 0}},    {302, false, {K::rotate, 0}},     {303, false, {K::tourNext, 0}},
        {301, true, {}},                  {302, true, {}},                  {303, true, {}},
        {2, true, {K::stepLayout, 1}},  // arrows repeat
    };
    for (const Case& c : cases) EXPECT_EQ(actionFor(c.id, c.repeat), c.expected) << c.id << " " << c.repeat;
    // The label counts from 1, so index 9 reads as 10.
    EXPECT_EQ(moveNumberLabel(210), QStringLiteral("number=10"));
}

}  // namespace
}  // namespace wendlow::test
