/*
 * Checks how a grid style is read from stored JSON, clamped, hashed and turned into badge sizes
 * and dash patterns. Most decoding cases start from the blueprint look, change its JSON and
 * compare the result with either blueprint or a default-constructed style. That tells an accepted
 * value from a fallback only while the two looks differ, so blueprint must not become equal to the
 * default.
 */
#include "services/windowlayout/GridStyle.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace wendlow;

namespace WENDLOW_UNIT {

// Begins with complete, valid JSON, so the one change made by the callback is the sole reason for
// a different result. The lookup is dereferenced directly: "blueprint" must stay a known id.
QByteArray withChange(const std::function<void(QJsonObject&)>& change)
{
    QJsonObject json = GridStyleTemplate::named(QStringLiteral("blueprint"))->style.toJson();
    change(json);
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

TEST(GridStyle, DecodeStoredFallsBackOrClamps)
{
    const GridStyle classic;
    const GridStyle blueprint = GridStyleTemplate::named(QStringLiteral("blueprint"))->style;
    // Nothing stored, text that does not parse and a JSON array instead of an object all give the
    // default style.
    EXPECT_EQ(GridStyle::decodeStored(std::nullopt), classic);
    EXPECT_EQ(GridStyle::decodeStored(QByteArray("not json")), classic);
    EXPECT_EQ(GridStyle::decodeStored(QByteArray("[1]")), classic);
    EXPECT_EQ(GridStyle::decodeStored(blueprint.encoded()), blueprint);
    EXPECT_EQ(GridStyle::decodeStored(withChange([](QJsonObject& j) { j.insert("extra", 3); })), blueprint);
    // An integer is accepted where the field is a double. The result equals blueprint because its
    // radius is already 4.
    EXPECT_EQ(GridStyle::decodeStored(withChange([](QJsonObject& j) { j.insert("cornerRadius", 4); })), blueprint);

    // Each row spoils a single field, and one bad field is expected to discard the whole style,
    // not just that field: the result is the default, not blueprint with one value replaced.
    const struct {
        const char* what;
        std::function<void(QJsonObject&)> change;
    } broken[] = {
        {"missing glow", [](QJsonObject& j) { j.remove("glow"); }},
        {"wrong-case enum", [](QJsonObject& j) { j.insert("lineStyle", "Dashed"); }},
        {"unknown badge", [](QJsonObject& j) { j.insert("badgeShape", "square"); }},
        {"null", [](QJsonObject& j) { j.insert("thickness", QJsonValue::Null); }},
        {"string number", [](QJsonObject& j) { j.insert("thickness", "2"); }},
        {"number as bool", [](QJsonObject& j) { j.insert("halo", 1); }},
        {"colour without b", [](QJsonObject& j) { j.insert("lineColor", QJsonObject{{"r", 1}, {"g", 1}}); }},
    };
    for (const auto& c : broken)
        EXPECT_EQ(GridStyle::decodeStored(withChange(c.change)), classic) << c.what;

    // Values of the right type but out of range do not cause the fallback. Each moves to its
    // nearest limit: thickness 10 becomes 6, haloStrength -1 becomes 0, and the red channel 1.5
    // becomes 1 while blue 0.5 stays.
    const GridStyle clamped = GridStyle::decodeStored(withChange([](QJsonObject& j) {
        j.insert("thickness", 10);
        j.insert("fillOpacity", 0.5);
        j.insert("cornerRadius", 30);
        j.insert("highlightStrength", 3);
        j.insert("glow", 2);
        j.insert("haloStrength", -1);
        j.insert("lineColor", QJsonObject{{"r", 1.5}, {"g", -0.2}, {"b", 0.5}});
    }));
    EXPECT_EQ(clamped.thickness, 6);
    EXPECT_EQ(clamped.fillOpacity, 0.4);
    EXPECT_EQ(clamped.cornerRadius, 24);
    EXPECT_EQ(clamped.highlightStrength, 2);
    EXPECT_EQ(clamped.glow, 1);
    EXPECT_EQ(clamped.haloStrength, 0);
    EXPECT_EQ(clamped.lineColor, (GridRGB{1, 0, 0.5}));
    // The lower limit of thickness is 0.5, not 0, so -3 still leaves a line to draw.
    EXPECT_EQ(GridStyle::decodeStored(withChange([](QJsonObject& j) { j.insert("thickness", -3); })).thickness, 0.5);
}

TEST(GridStyle, ClampTreatsNonFiniteValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    GridStyle style;
    style.thickness = nan;
    style.glow = nan;
    style.cornerRadius = inf;
    style.lineColor = GridRGB{nan, inf, -inf};
    const GridStyle c = style.clamped();
    // NaN ends at the lower limit of its field, which is 0.5 for thickness and 0 for glow.
    EXPECT_EQ(c.thickness, 0.5);
    EXPECT_EQ(c.glow, 0);
    // An infinite radius becomes 0, not the upper limit 24, whereas an infinite colour channel
    // does go to its nearer end, 1 or 0.
    EXPECT_EQ(c.cornerRadius, 0);
    EXPECT_EQ(c.lineColor, (GridRGB{0, 1, 0}));
    EXPECT_NE(style, style);  // NaN equals nothing
}

TEST(GridStyle, BadgeSidesAndDashPatterns)
{
    using Size = GridStyle::BadgeSize;
    // The medium sides fit 0.7 of the cell held between 20 and 48: 40 gives 28, 20 would give 14
    // and is raised to 20, 100 would give 70 and is cut to 48. Small is 0.75 and large 1.25 of
    // medium. A NaN cell gives the same sides as the smallest one.
    const struct {
        double cell;
        double small, medium, large;
    } badges[] = {{20, 15, 20, 25}, {100, 36, 48, 60}, {40, 21, 28, 35}, {std::nan(""), 15, 20, 25}};
    for (const auto& b : badges) {
        GridStyle style;
        style.badgeSize = Size::small;
        EXPECT_DOUBLE_EQ(style.badgeSizeForCell(b.cell), b.small) << b.cell;
        style.badgeSize = Size::medium;
        EXPECT_DOUBLE_EQ(style.badgeSizeForCell(b.cell), b.medium) << b.cell;
        style.badgeSize = Size::large;
        EXPECT_DOUBLE_EQ(style.badgeSizeForCell(b.cell), b.large) << b.cell;
    }

    // Dash and space fit 3.5 and 2.5 times the thickness, with at least 6 and 4: thickness 2.5
    // gives 8.75 and 6.25, while 1 would give 3.5 and 2.5 and is raised.
    const struct {
        double thickness;
        QList<double> dashes;
    } dashes[] = {{1, {6, 4}}, {2.5, {8.75, 6.25}}, {6, {21, 15}}};
    for (const auto& d : dashes) {
        GridStyle style;
        style.lineStyle = GridStyle::LineStyle::dashed;
        style.thickness = d.thickness;
        EXPECT_EQ(style.dashPattern(), d.dashes) << d.thickness;
    }
    EXPECT_TRUE(GridStyle{}.dashPattern().isEmpty());
}

TEST(GridStyle, LooksAndLookup)
{
    QStringList ids;
    for (const GridStyleTemplate& look : GridStyleTemplate::builtIns())
        ids << look.id;
    EXPECT_EQ(ids, (QStringList{"classic", "thin", "soft", "glow", "blueprint", "bold", "minimal", "windowsPink"}));
    EXPECT_EQ(GridStyleTemplate::builtIns().first().style, GridStyle{});
    // Ids are matched with their case, so "Classic" does not find "classic".
    EXPECT_FALSE(GridStyleTemplate::named(QStringLiteral("Classic")));
    EXPECT_EQ(GridStyleTemplate::named(QStringLiteral("windowsPink")), GridStyleTemplate::builtIns().at(7));
    // A built-in look with a value outside the clamping limits would come back changed and fail
    // here.
    for (const GridStyleTemplate& look : GridStyleTemplate::builtIns())
        EXPECT_EQ(GridStyle::decodeStored(look.style.encoded()), look.style) << look.id.toStdString();
}

TEST(GridStyle, HashFollowsEquality)
{
    GridStyle a, b;
    // The two zeros compare equal but differ in their bits, so a hash over raw bytes would break
    // the rule that equal keys have equal hashes.
    a.glow = 0.0;
    b.glow = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.badgeShape = GridStyle::BadgeShape::circle;
    EXPECT_NE(qHash(a), qHash(b));
}

}  // namespace
