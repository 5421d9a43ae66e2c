/*
 * Checks the conversions between settings values and their stored forms: enumerations to text,
 * loosely typed defaults to booleans and integers, and per-Space maps to JSON. Scalar reads always
 * give a value, falling back to false or 0, whereas enumeration and map decoding reports failure
 * for input that does not match. The tests are independent and need no simulated desktop.
 */
#include "services/settings/SettingsCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace wendlow;

namespace WENDLOW_UNIT {

// The count is given by hand, so adding or dropping a case fails here until the caller is updated.
// A wrong count leaves only this helper, and the remaining enumerations are still checked.
template <class E>
void expectRoundTrip(int count) {
    const QList<E> cases = allCases<E>();
    ASSERT_EQ(cases.size(), count);
    for (E c : cases) EXPECT_EQ(fromRawValue<E>(rawValue(c)), c) << qPrintable(rawValue(c));
}

TEST(SettingsCatalogueTest, EnumerationsConvertBothWaysAndCompareExactly) {
    expectRoundTrip<MCLabelIconStyle>(3);
    expectRoundTrip<MCCurrentMarker>(4);
    expectRoundTrip<MCLabelPreset>(4);
    expectRoundTrip<MCLabelPosition>(3);
    expectRoundTrip<MCLabelsHideStrategy>(3);
    expectRoundTrip<MCDetectionMethod>(6);
    expectRoundTrip<AppearanceMode>(3);
    expectRoundTrip<AllSpacesShape>(3);
    expectRoundTrip<DragSwitchModifier>(4);

    EXPECT_EQ(rawValue(DragSwitchModifier::shift), QStringLiteral("⇧ Shift"));
    EXPECT_EQ(rawValue(MCDetectionMethod::layer20), QStringLiteral("Layer 20 (Dock)"));
    EXPECT_EQ(rawValue(MCLabelsHideStrategy::stable), QStringLiteral("Stable (alpha + clean binding)"));
    EXPECT_EQ(allCases<MCCurrentMarker>().first(), MCCurrentMarker::ring);
    // Matching is exact: an unknown word, a missing space after the symbol or a leading blank
    // gives no value.
    EXPECT_FALSE(fromRawValue<MCLabelPosition>(QStringLiteral("bottom")));
    EXPECT_FALSE(fromRawValue<DragSwitchModifier>(QStringLiteral("⇧Shift")));
    EXPECT_FALSE(fromRawValue<AppearanceMode>(QStringLiteral(" Dark")));
}

TEST(SettingsCatalogueTest, BooleanReadConvertsAsTheDefaultsDatabaseDoes) {
    // Strings are judged by how they begin after blanks: "  t" is true, and "-007" is true because
    // a non-zero digit follows the sign and zeros. Byte arrays and lists are false whatever they
    // hold.
    const struct {
        QVariant stored;
        bool expected;
    } cases[] = {
        {QVariant(), false},
        {true, true},
        {false, false},
        {QVariant::fromValue<qint64>(0), false},
        {QVariant::fromValue<qint64>(-3), true},
        {0.0, false},
        {0.5, true},
        {QStringLiteral("YES"), true},
        {QStringLiteral("true"), true},
        {QStringLiteral("  t"), true},
        {QStringLiteral("no"), false},
        {QStringLiteral("false"), false},
        {QStringLiteral("0"), false},
        {QStringLiteral("-007"), true},
        {QStringLiteral(""), false},
        {QByteArray("1"), false},
        {QVariantList{true}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(defaultsBoolRead(c.stored), c.expected) << qPrintable(c.stored.toString());
}

TEST(SettingsCatalogueTest, IntegerReadConvertsAndSaturates) {
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    // Fractions are cut towards zero, so -2.9 gives -2. Values beyond the range stop at its ends,
    // NaN gives 0, and a string yields its leading number, so " 120px" gives 120.
    const struct {
        QVariant stored;
        qint64 expected;
    } cases[] = {
        {QVariant(), 0},
        {QVariant::fromValue<qint64>(min), min},
        {true, 1},
        {2.9, 2},
        {-2.9, -2},
        {std::nan(""), 0},
        {1e300, max},
        {-HUGE_VAL, min},
        {QStringLiteral(" 120px"), 120},
        {QStringLiteral("-45"), -45},
        {QStringLiteral("abc"), 0},
        {QStringLiteral("99999999999999999999"), max},
        {QStringLiteral("-99999999999999999999"), min},
        {QByteArray("5"), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(defaultsIntegerRead(c.stored), c.expected) << qPrintable(c.stored.toString());
}

TEST(SettingsCatalogueTest, PerSpaceDictionariesDecodeOnlyTheirExactShape) {
    EXPECT_EQ(decodeStringMap(encodeStringMap({{"uuid:A", "Mail"}})), (QMap<QString, QString>{{"uuid:A", "Mail"}}));
    // One value of the wrong type rejects the whole map, not just its own entry.
    EXPECT_FALSE(decodeStringMap(R"({"uuid:A": 3})"));
    EXPECT_FALSE(decodeStringMap(R"(["uuid:A"])"));
    EXPECT_FALSE(decodeStringMap("{"));
    EXPECT_FALSE(decodeStringMap(QByteArray()));

    const SpaceColorMap colors{{"a", std::numeric_limits<qint64>::min()}, {"b", 7}};
    EXPECT_EQ(decodeColorMap(encodeColorMap(colors)), colors);
    // A number written with a fraction part is accepted if it is whole, so 3.0 reads as 3; 3.5 and
    // numbers beyond 64 bits are refused.
    EXPECT_EQ(decodeColorMap(R"({"a": 3.0})"), (SpaceColorMap{{"a", 3}}));
    EXPECT_FALSE(decodeColorMap(R"({"a": 3.5})"));
    EXPECT_FALSE(decodeColorMap(R"({"a": 1e300})"));
    EXPECT_FALSE(decodeColorMap(R"({"a": "3"})"));

    EXPECT_EQ(decodeInactiveMap(encodeInactiveMap({{"a", true}})), (SpaceInactiveMap{{"a", true}}));
    // The number 1 is not taken for true here, unlike in the loose boolean read above.
    EXPECT_FALSE(decodeInactiveMap(R"({"a": 1})"));

    const SpaceGroupMetaMap meta{{"5", {{"Morning", "Coffee first"}}}};
    EXPECT_EQ(decodeGroupMetaMap(encodeGroupMetaMap(meta)), meta);
    EXPECT_FALSE(decodeGroupMetaMap(R"({"5": "Morning"})"));

    SpaceAutomation a;
    // Given a real id so that the round trip compares more than default values.
    a.id = QUuid::createUuid();
    const SpaceAutomationMap automations{{"5", {a}}};
    EXPECT_EQ(decodeAutomationMap(encodeAutomationMap(automations)), automations);
    EXPECT_FALSE(decodeAutomationMap(R"({"5": {}})"));
    // An empty map still encodes to a valid object, which keeps it apart from empty data, rejected
    // above.
    EXPECT_EQ(encodeStringMap({}), QByteArray("{}"));
}

}  // namespace
