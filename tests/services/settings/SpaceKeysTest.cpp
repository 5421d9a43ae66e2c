/*
 * Checks how SpaceKeys::of() derives the settings keys of a space from its ID and the list of
 * known spaces, and how spaceColorPaletteIndex() picks a palette entry. Both tests are tables of
 * input and expected result. They need no desktop or settings store, as the spaces are built by
 * hand with space().
 */
#include "services/settings/SpaceKeys.h"

#include <gtest/gtest.h>

#include <limits>

using wendlow::SpaceKeys;
using Space = wendlow::SpaceTracker::SpaceInfo;

namespace WENDLOW_UNIT {

// The UUID is optional so that a missing one and an empty one can both be built.
Space space(qint64 id, const char* display, int index, bool fullscreen, std::optional<QString> uuid) {
    Space s;
    s.id = id;
    s.displayUUID = display;
    s.indexOnDisplay = index;
    s.isFullscreen = fullscreen;
    s.uuid = std::move(uuid);
    return s;
}

// An ordinary space with a UUID gets the stable key, a full-screen one the full-screen key, and
// neither gets both. The decimal key exists even for an ID that is not in the list.
TEST(SpaceKeysTest, KeyFormsPerKindOfSpace) {
    const QList<Space> spaces = {
        space(5, "D1", 1, false, QString("AAAA-1")),
        space(6, "D1", 2, true, QString("BBBB-2")),
        space(7, "D2", 3, false, std::nullopt),
        space(8, "D2", 4, false, QString("")),
        space(9, "D2", 5, true, std::nullopt),
        space(-42, "D1", 6, false, QString("NEG")),
        space(5, "D9", 9, false, QString("SHADOWED")),  // the first entry with an ID counts
    };
    struct Case {
        qint64 id;
        std::optional<QString> stable, fullscreen;
        QString decimal;
        std::optional<QString> position;
    };
    const Case cases[] = {
        {5, "uuid:AAAA-1", std::nullopt, "5", "pos:D1:1"},
        {6, std::nullopt, "fullscreen-uuid:BBBB-2", "6", "pos:D1:2"},
        {7, std::nullopt, std::nullopt, "7", "pos:D2:3"},
        {8, std::nullopt, std::nullopt, "8", "pos:D2:4"},  // an empty UUID counts as none
        {9, std::nullopt, std::nullopt, "9", "pos:D2:5"},
        {-42, "uuid:NEG", std::nullopt, "-42", "pos:D1:6"},
        {1234, std::nullopt, std::nullopt, "1234", std::nullopt},  // not listed: decimal key only
        {std::numeric_limits<qint64>::min(), std::nullopt, std::nullopt, "-9223372036854775808", std::nullopt},
    };
    for (const Case& c : cases) {
        const SpaceKeys keys = SpaceKeys::of(c.id, spaces);
        EXPECT_EQ(keys.stable, c.stable) << c.id;
        EXPECT_EQ(keys.fullscreen, c.fullscreen) << c.id;
        EXPECT_EQ(keys.decimal, c.decimal) << c.id;
        EXPECT_EQ(keys.position, c.position) << c.id;
        // The space found and the position key come together: both are there for a listed ID and
        // both are absent for 1234.
        EXPECT_EQ(keys.space.has_value(), c.position.has_value()) << c.id;
    }
}

TEST(SpaceKeysTest, ColourIndexForChosenAutomaticNegativeAndExtremeValues) {
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    struct Case {
        std::optional<qint64> chosen;
        qint64 position;
        int entry;
    };
    // Position 10 gives (10 − 1) AND 7 = 1. Positions below 1 give entry 0, which the mask alone
    // would not do: for −5 it yields −6 AND 7 = 2, and taking 1 from the smallest value would
    // overflow. That value has no positive counterpart in 64 bits either, which matters for the
    // absolute value of a chosen colour.
    const Case cases[] = {
        // Automatic: the first eight entries by position, wrapping after eight.
        {std::nullopt, 1, 0}, {std::nullopt, 2, 1}, {std::nullopt, 3, 2}, {std::nullopt, 8, 7},
        {std::nullopt, 9, 0}, {std::nullopt, 10, 1}, {std::nullopt, 0, 0}, {std::nullopt, -5, 0},
        {std::nullopt, kMin, 0}, {std::nullopt, kMax, 6},  // (2^63 − 2) AND 7
        // Chosen: absolute value modulo 18, the position ignored.
        {0, 5, 0}, {17, 1, 17}, {18, 1, 0}, {20, 1, 2}, {25, 1, 7}, {-1, 1, 1}, {-18, 1, 0}, {-19, 1, 1},
        {kMax, 1, 7},  // 2^63 − 1 = 18·512409557603043100 + 7
        {kMin, 1, 8},  // |−2^63| = 2^63 ≡ 8 (mod 18)
    };
    for (const Case& c : cases)
        EXPECT_EQ(wendlow::spaceColorPaletteIndex(c.chosen, c.position), c.entry)
            << (c.chosen ? QString::number(*c.chosen).toStdString() : "auto") << " at " << c.position;
}

}  // namespace
