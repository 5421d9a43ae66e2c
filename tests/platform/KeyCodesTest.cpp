#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

namespace wendlow::platform {
namespace WENDLOW_UNIT {

// The keys as the X server reports them (evdev codes): a modifier key is never a key of its own.
TEST(KeyCodesTest, ModifierKeysAreToldApartFromOtherKeys) {
    const struct {
        const char* name;
        quint16 evdev;
        bool modifier;
    } cases[] = {
        {"left Super", 125, true},   {"left Shift", 42, true},   {"Caps Lock", 58, true},
        {"left Alt", 56, true},      {"left Control", 29, true}, {"right Shift", 54, true},
        {"right Alt", 100, true},    {"right Control", 97, true}, {"A", 30, false},
        {"Escape", 1, false},        {"Space", 57, false},       {"Return", 28, false},
        {"Left arrow", 105, false},  {"F5", 63, false},
    };
    for (const auto& c : cases) {
        const std::optional<quint16> vk = virtualKeyCodeForEvdev(c.evdev);
        ASSERT_TRUE(vk) << c.name;
        EXPECT_EQ(isModifierKey(*vk), c.modifier) << c.name;
    }
}

}  // namespace
}  // namespace wendlow::platform
