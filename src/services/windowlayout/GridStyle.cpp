/*
 * Holds the grid's look as a plain value and moves it to and from JSON. Stored bytes are parsed,
 * decoded strictly by fromJson and only then clamped, and a failure at any step yields the default
 * look instead of a partly filled one. The strings from rawValue serve writing, reading and
 * hashing alike, so they are part of the stored format. Badge sides and dash lengths are derived
 * on request from the current fields, and the built-in looks are a fixed table built on first use.
 */
#include "services/windowlayout/GridStyle.h"

#include <QHashFunctions>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace wendlow {

namespace {

// Both infinities and NaN give `notFinite`, so an infinite thickness becomes 0.5 and not the upper
// limit of 6.
double clampRange(double value, double low, double high, double notFinite)
{
    if (!std::isfinite(value))
        return notFinite;
    return std::min(std::max(value, low), high);
}

double clampComponent(double value)
{
    // The negated test catches NaN, for which every ordered comparison is false. Positive infinity
    // passes it and ends at 1, unlike in clampRange.
    if (!(value >= 0))  // NaN too
        return 0;
    return std::min(value, 1.0);
}

std::optional<double> number(const QJsonObject& json, const char* key)
{
    // A missing key reads as an undefined value, so the type test below rejects absent and
    // mistyped entries alike, with no default put in their place.
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

std::optional<bool> boolean(const QJsonObject& json, const char* key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

// Finds the case whose rawValue equals the stored text, so the spelling lives in one place. Only
// the cases passed in can match: a new enum case must also be added to the list in fromJson, or a
// style using it could be written but not read back.
template <typename Enum>
std::optional<Enum> enumeration(const QJsonObject& json, const char* key, std::initializer_list<Enum> cases)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    for (Enum candidate : cases)
        if (GridStyle::rawValue(candidate) == text)
            return candidate;
    return std::nullopt;
}

// 0 and -0 must hash alike; NaN only ever meets itself.
std::size_t hashNumber(double value, std::size_t seed)
{
    // The comparison is true for -0 as well, and the assignment then replaces it with +0.
    if (value == 0)
        value = 0;
    return ::qHash(value, seed);
}

GridRGB rgb255(int r, int g, int b)
{
    // The divisor is a double because integer division would turn every component below 255 into
    // 0.
    return GridRGB{r / 255.0, g / 255.0, b / 255.0};
}

}  // namespace

QJsonObject GridRGB::toJson() const
{
    return QJsonObject{{QStringLiteral("r"), r}, {QStringLiteral("g"), g}, {QStringLiteral("b"), b}};
}

std::optional<GridRGB> GridRGB::fromJson(const QJsonObject& json)
{
    const auto red = number(json, "r");
    const auto green = number(json, "g");
    const auto blue = number(json, "b");
    // The range is not checked here; a component of 1.5 is accepted and stays so until
    // GridStyle::clamped cuts it to 1.
    if (!red || !green || !blue)
        return std::nullopt;
    return GridRGB{*red, *green, *blue};
}

GridStyle GridStyle::clamped() const
{
    // Starting from a full copy carries the switches and enum fields over unchanged, as only the
    // numbers have ranges.
    GridStyle copy = *this;
    // The last argument repeats the lower limit in each of these calls, so the two must be changed
    // together.
    copy.thickness = clampRange(thickness, 0.5, 6, 0.5);
    copy.haloStrength = clampRange(haloStrength, 0, 1, 0);
    copy.fillOpacity = clampRange(fillOpacity, 0, 0.4, 0);
    copy.cornerRadius = clampRange(cornerRadius, 0, 24, 0);
    copy.highlightStrength = clampRange(highlightStrength, 0, 2, 0);
    copy.glow = clampRange(glow, 0, 1, 0);
    copy.lineColor = GridRGB{clampComponent(lineColor.r), clampComponent(lineColor.g), clampComponent(lineColor.b)};
    return copy;
}

// Leaves 12 pt of the cell free, keeps the side within 20…48 and scales it last, so the result
// runs from 15 (small) to 60 (large). A cell side of 50 gives 38, or 47.5 for large badges; below
// 32 the minimum takes over and the 12 pt are no longer kept free.
double GridStyle::badgeSizeForCell(double cellExtent) const
{
    const double x = cellExtent - 12;
    const double side = x < 48 ? (std::isnan(x) ? 20 : std::max(x, 20.0)) : 48;
    return side * scale(badgeSize);
}

QList<double> GridStyle::dashPattern() const
{
    if (lineStyle == LineStyle::solid)
        return {};
    // The minimums keep dashes visible on thin lines: thickness 2.5 gives 8.75 and 6.25, while
    // 1.25 would give 4.375 and 3.125 and so gets 6 and 4.
    return {std::max(3.5 * thickness, 6.0), std::max(2.5 * thickness, 4.0)};
}

QString GridStyle::rawValue(LineStyle value)
{
    return value == LineStyle::dashed ? QStringLiteral("dashed") : QStringLiteral("solid");
}

// Renaming one of these strings makes styles stored under the old name fail to decode, and
// decodeStored then drops the whole style, not just this field.
QString GridStyle::rawValue(BadgeShape value)
{
    switch (value) {
    case BadgeShape::circle: return QStringLiteral("circle");
    case BadgeShape::roundedSquare: return QStringLiteral("roundedSquare");
    case BadgeShape::none: return QStringLiteral("none");
    }
    // Reached only by a value outside the declared cases; the switch has no default, so compilers
    // can warn about a case left out.
    return {};
}

QString GridStyle::rawValue(BadgeSize value)
{
    switch (value) {
    case BadgeSize::small: return QStringLiteral("small");
    case BadgeSize::medium: return QStringLiteral("medium");
    case BadgeSize::large: return QStringLiteral("large");
    }
    return {};
}

double GridStyle::scale(BadgeSize value)
{
    switch (value) {
    case BadgeSize::small: return 0.75;
    case BadgeSize::medium: return 1;
    case BadgeSize::large: return 1.25;
    }
    return 1;
}

QJsonObject GridStyle::toJson() const
{
    // QJsonObject keeps its keys sorted, so the order of these pairs does not affect the encoded
    // bytes. A number that is not finite is written as null, which fromJson then refuses.
    return QJsonObject{
        {QStringLiteral("thickness"), thickness},
        {QStringLiteral("useAccent"), useAccent},
        {QStringLiteral("lineColor"), lineColor.toJson()},
        {QStringLiteral("lineStyle"), rawValue(lineStyle)},
        {QStringLiteral("halo"), halo},
        {QStringLiteral("haloStrength"), haloStrength},
        {QStringLiteral("fillOpacity"), fillOpacity},
        {QStringLiteral("cornerRadius"), cornerRadius},
        {QStringLiteral("highlightStrength"), highlightStrength},
        {QStringLiteral("badgeShape"), rawValue(badgeShape)},
        {QStringLiteral("badgeSize"), rawValue(badgeSize)},
        {QStringLiteral("glow"), glow},
        {QStringLiteral("innerLine"), innerLine},
    };
}

// Reads every field before judging any, then accepts all or nothing. Unknown keys are ignored, but
// each key read here is required: adding one makes styles stored without it undecodable. The
// numbers come back as stored, so callers that need them in range must clamp.
std::optional<GridStyle> GridStyle::fromJson(const QJsonObject& json)
{
    const QJsonValue colorValue = json.value(QStringLiteral("lineColor"));
    if (!colorValue.isObject())
        return std::nullopt;
    const auto color = GridRGB::fromJson(colorValue.toObject());
    const auto thick = number(json, "thickness");
    const auto accent = boolean(json, "useAccent");
    const auto line = enumeration(json, "lineStyle", {LineStyle::solid, LineStyle::dashed});
    const auto haloOn = boolean(json, "halo");
    const auto haloAmount = number(json, "haloStrength");
    const auto fill = number(json, "fillOpacity");
    const auto corner = number(json, "cornerRadius");
    const auto highlight = number(json, "highlightStrength");
    const auto shape = enumeration(json, "badgeShape", {BadgeShape::circle, BadgeShape::roundedSquare, BadgeShape::none});
    const auto size = enumeration(json, "badgeSize", {BadgeSize::small, BadgeSize::medium, BadgeSize::large});
    const auto glowAmount = number(json, "glow");
    const auto inner = boolean(json, "innerLine");
    // These test whether a value is present, not what it is: a stored false or 0 passes.
    if (!color || !thick || !accent || !line || !haloOn || !haloAmount || !fill || !corner || !highlight || !shape
        || !size || !glowAmount || !inner)
        return std::nullopt;
    GridStyle style;
    style.thickness = *thick;
    style.useAccent = *accent;
    style.lineColor = *color;
    style.lineStyle = *line;
    style.halo = *haloOn;
    style.haloStrength = *haloAmount;
    style.fillOpacity = *fill;
    style.cornerRadius = *corner;
    style.highlightStrength = *highlight;
    style.badgeShape = *shape;
    style.badgeSize = *size;
    style.glow = *glowAmount;
    style.innerLine = *inner;
    return style;
}

QByteArray GridStyle::encoded() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

GridStyle GridStyle::decodeStored(const std::optional<QByteArray>& data)
{
    if (!data)
        return GridStyle{};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
    // Empty data is a parse error, and valid JSON may still hold an array at the top; both end in
    // the default look.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return GridStyle{};
    const auto style = fromJson(document.object());
    // Clamping comes after decoding, so a cornerRadius of 40 costs only that number, which becomes
    // 24, and not the rest of the style.
    return style ? style->clamped() : GridStyle{};
}

// Has to agree with operator==: styles that compare equal must hash alike, which is why numbers go
// through hashNumber. Each field is hashed by itself and folded into the running seed, so the
// order of the steps affects the result.
std::size_t qHash(const GridStyle& style, std::size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, hashNumber(style.thickness, 0));
    seed = combine(seed, ::qHash(int(style.useAccent)));
    seed = combine(seed, hashNumber(style.lineColor.r, 0));
    seed = combine(seed, hashNumber(style.lineColor.g, 0));
    seed = combine(seed, hashNumber(style.lineColor.b, 0));
    // Enums are hashed by their stored names, so reordering the cases does not alter what is fed
    // in here.
    seed = combine(seed, ::qHash(GridStyle::rawValue(style.lineStyle)));
    seed = combine(seed, ::qHash(int(style.halo)));
    seed = combine(seed, hashNumber(style.haloStrength, 0));
    seed = combine(seed, hashNumber(style.fillOpacity, 0));
    seed = combine(seed, hashNumber(style.cornerRadius, 0));
    seed = combine(seed, hashNumber(style.highlightStrength, 0));
    seed = combine(seed, ::qHash(GridStyle::rawValue(style.badgeShape)));
    seed = combine(seed, ::qHash(GridStyle::rawValue(style.badgeSize)));
    seed = combine(seed, hashNumber(style.glow, 0));
    seed = combine(seed, ::qHash(int(style.innerLine)));
    return seed;
}

const QList<GridStyleTemplate>& GridStyleTemplate::builtIns()
{
    // Built once by calling the lambda on the spot; later calls return a reference to the same
    // list, which lives until the program ends.
    static const QList<GridStyleTemplate> looks = [] {
        using LS = GridStyle::LineStyle;
        using BS = GridStyle::BadgeShape;
        using BZ = GridStyle::BadgeSize;
        const GridRGB violet = rgb255(123, 111, 233);
        // The parameters follow the field order of GridStyle. Neighbouring doubles can be swapped
        // without a compile error, so check a new row against this list.
        auto look = [](double thickness, bool useAccent, GridRGB color, LS line, bool halo, double haloStrength,
                       double fill, double corner, double highlight, BS shape, BZ size, double glow, bool inner) {
            GridStyle s;
            s.thickness = thickness;
            s.useAccent = useAccent;
            s.lineColor = color;
            s.lineStyle = line;
            s.halo = halo;
            s.haloStrength = haloStrength;
            s.fillOpacity = fill;
            s.cornerRadius = corner;
            s.highlightStrength = highlight;
            s.badgeShape = shape;
            s.badgeSize = size;
            s.glow = glow;
            s.innerLine = inner;
            return s;
        };
        // The first row repeats the member defaults of GridStyle, which decodeStored falls back
        // on; change both together or the fallback stops being the classic look. All rows lie
        // within the ranges of clamped, so a look chosen here is not altered by clamping.
        return QList<GridStyleTemplate>{
            {QStringLiteral("classic"), QStringLiteral("Classic"),
             QStringLiteral("The original: violet lines with a dark outline."),
             look(2.5, true, violet, LS::solid, true, 1.0, 0.065, 16, 1.0, BS::roundedSquare, BZ::medium, 0, true)},
            {QStringLiteral("thin"), QStringLiteral("Thin"), QStringLiteral("Hairline violet lines and a light tint."),
             look(1.0, true, violet, LS::solid, false, 1.0, 0.1, 12, 1.2, BS::circle, BZ::medium, 0, false)},
            {QStringLiteral("soft"), QStringLiteral("Soft"),
             QStringLiteral("Round corners, a light fill, no dark outline."),
             look(1.5, true, violet, LS::solid, false, 1.0, 0.12, 22, 0.9, BS::circle, BZ::medium, 0, false)},
            {QStringLiteral("glow"), QStringLiteral("Glow"), QStringLiteral("A thin line with a neon glow."),
             look(1.5, true, violet, LS::solid, true, 0.5, 0.05, 14, 1.2, BS::circle, BZ::medium, 0.9, false)},
            {QStringLiteral("blueprint"), QStringLiteral("Blueprint"),
             QStringLiteral("Dashed pale blue lines, square numbers."),
             look(1.25, false, rgb255(184, 217, 255), LS::dashed, true, 0.6, 0, 4, 1.2, BS::roundedSquare, BZ::medium,
                  0, false)},
            {QStringLiteral("bold"), QStringLiteral("Bold"), QStringLiteral("Thick white lines with a dark outline."),
             look(4.0, false, rgb255(255, 255, 255), LS::solid, true, 1.0, 0.04, 10, 1.3, BS::roundedSquare, BZ::large,
                  0, false)},
            {QStringLiteral("minimal"), QStringLiteral("Minimal"), QStringLiteral("Almost no lines. Just the numbers."),
             look(0.5, false, rgb255(255, 255, 255), LS::solid, true, 0.4, 0, 12, 1.5, BS::none, BZ::medium, 0, false)},
            {QStringLiteral("windowsPink"), QStringLiteral("Windows pink"),
             QStringLiteral("Soft lines in the pink of the Windows pages."),
             look(2.0, false, rgb255(244, 132, 196), LS::solid, true, 0.35, 0.1, 20, 1.0, BS::circle, BZ::medium, 0.25,
                  false)},
        };
    }();
    return looks;
}

std::optional<GridStyleTemplate> GridStyleTemplate::named(const QString& id)
{
    // Compares the id and not the display name, with case: "windowsPink" is found, "Windows pink"
    // is not. The caller gets a copy, so changing it leaves the shared list as it was.
    for (const GridStyleTemplate& look : builtIns())
        if (look.id == id)
            return look;
    return std::nullopt;
}

}  // namespace wendlow
