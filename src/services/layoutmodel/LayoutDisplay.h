#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace wendlow {

namespace platform {
class Screens;
}

// A rectangle as the captured layouts store it: an absolute frame, or fractions of a work
// area for a normalized one.
struct LayoutWindowFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const LayoutWindowFrame&) const = default;
    QRectF rect() const { return {x, y, width, height}; }
    static LayoutWindowFrame from(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }

    // {"x", "y", "width", "height"}, all required numbers.
    QJsonObject toJson() const;
    static std::optional<LayoutWindowFrame> fromJson(const QJsonValue& json);
};

// The identity and work area of one display, in global top-left coordinates.
struct LayoutDisplay {
    std::optional<QString> uuid;
    std::optional<quint32> vendorID;
    std::optional<quint32> modelID;
    std::optional<quint32> serialNumber;
    QString localizedName;
    LayoutWindowFrame visibleFrame;
    bool isMain = false;

    bool operator==(const LayoutDisplay&) const = default;

    // "uuid" and the three numbers only when present; the rest always.
    QJsonObject toJson() const;
    // None when "localizedName", "visibleFrame" or "isMain" is missing or malformed, or a
    // present number is not an unsigned 32-bit integer.
    static std::optional<LayoutDisplay> fromJson(const QJsonValue& json);

    // One record per screen with a display number, in the platform's order; reads afresh.
    static QList<LayoutDisplay> currentDisplays(const platform::Screens& screens);
    // The same for the current platform's screens; empty without a platform.
    static QList<LayoutDisplay> currentDisplays();
    // A work area given with the origin at the bottom left and y up, in the top-left space
    // whose reference is the main screen's full frame (also given y up).
    static QRectF topLeftFrame(const QRectF& bottomLeftWorkArea, const QRectF& bottomLeftReference);

    // The display whose work area overlaps `frame` most (the first of equal ones); none
    // when no work area overlaps it with positive area.
    static std::optional<LayoutDisplay> bestDisplay(const QRectF& frame, const QList<LayoutDisplay>& among);
    // Pairs saved displays with current ones: by UUID (ignoring case), then by vendor, model
    // and serial number, then by a name no other unmatched saved display shares. A saved
    // display is matched only when exactly one unmatched current display qualifies.
    static QHash<LayoutDisplay, LayoutDisplay> matchSaved(const QList<LayoutDisplay>& saved,
                                                         const QList<LayoutDisplay>& current);
};

size_t qHash(const LayoutDisplay& display, size_t seed = 0);

// `frame` as fractions of `bounds`; none when the bounds have no positive width or height.
std::optional<LayoutWindowFrame> normalizeFrame(const QRectF& frame, const QRectF& bounds);
// The frame sized to at least 1 point and at most the bounds, and moved inside them; the
// frame itself when the bounds have no positive width or height.
QRectF clampFrame(const QRectF& frame, const QRectF& bounds);

}  // namespace wendlow
