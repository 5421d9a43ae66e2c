#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace wendlow {

// The line colour of the on-screen grid: sRGB components meant to lie in 0…1 (no opacity).
struct GridRGB {
    double r = 0;
    double g = 0;
    double b = 0;

    // Numbers compare as numbers: 0 equals -0, NaN equals nothing.
    bool operator==(const GridRGB&) const = default;

    QJsonObject toJson() const;
    // None unless "r", "g" and "b" are all numbers.
    static std::optional<GridRGB> fromJson(const QJsonObject& json);
};

// The look of the on-screen layout grid. Fields are in encoding and hashing order.
struct GridStyle {
    enum class LineStyle { solid, dashed };
    enum class BadgeShape { circle, roundedSquare, none };
    enum class BadgeSize { small, medium, large };

    double thickness = 2.5;
    bool useAccent = true;
    GridRGB lineColor{123.0 / 255.0, 111.0 / 255.0, 233.0 / 255.0};
    LineStyle lineStyle = LineStyle::solid;
    bool halo = true;
    double haloStrength = 1.0;
    double fillOpacity = 0.065;
    double cornerRadius = 16;
    double highlightStrength = 1.0;
    BadgeShape badgeShape = BadgeShape::roundedSquare;
    BadgeSize badgeSize = BadgeSize::medium;
    double glow = 0;
    bool innerLine = true;

    bool operator==(const GridStyle&) const = default;

    // A copy with every number forced into its range; not-finite values take the lower end.
    GridStyle clamped() const;
    // The side of a cell number's square badge for the shorter cell side, in points.
    double badgeSizeForCell(double cellExtent) const;
    // Dash then gap at full scale; empty for solid lines.
    QList<double> dashPattern() const;

    // The 13-key object; colours as {"r", "g", "b"}.
    QJsonObject toJson() const;
    // None when a key is missing, has the wrong type or names no case (exact case).
    static std::optional<GridStyle> fromJson(const QJsonObject& json);
    QByteArray encoded() const;  // compact JSON
    // Never fails: no data, or data that does not decode, gives the classic look silently;
    // decoded data comes back clamped.
    static GridStyle decodeStored(const std::optional<QByteArray>& data);

    static QString rawValue(LineStyle value);
    static QString rawValue(BadgeShape value);
    static QString rawValue(BadgeSize value);
    static double scale(BadgeSize value);
};

// Stable within one run of the program; every field in declaration order.
std::size_t qHash(const GridStyle& style, std::size_t seed = 0) noexcept;

// A ready-made look.
struct GridStyleTemplate {
    QString id;
    QString name;
    QString blurb;
    GridStyle style;

    bool operator==(const GridStyleTemplate&) const = default;

    // The eight looks, in the order every list shows them.
    static const QList<GridStyleTemplate>& builtIns();
    // The built-in look whose id is exactly `id`.
    static std::optional<GridStyleTemplate> named(const QString& id);
};

}  // namespace wendlow
