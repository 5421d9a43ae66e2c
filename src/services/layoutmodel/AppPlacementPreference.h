#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace wendlow {

// Where an app's windows are usually put: the running average of the centres of the cells
// they were placed into, as fractions of the work area (y from the top), over at most 20
// placements.
struct AppPlacementPreference {
    double x = 0;
    double y = 0;
    int samples = 0;
    bool operator==(const AppPlacementPreference&) const = default;

    static constexpr int maxSamples = 20;
    // The preference after one more placement centred at (cx, cy).
    AppPlacementPreference adding(double cx, double cy) const;

    // {bundle ID: {"x", "y", "samples"}}, compact.
    static QByteArray encode(const QMap<QString, AppPlacementPreference>& preferences);
    // None unless every entry has all three members as numbers.
    static std::optional<QMap<QString, AppPlacementPreference>> decode(const QByteArray& data);
};

}  // namespace wendlow
