#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace wendlow {

// A Space's default grid: a layout id and whether windows are arranged into it ("arrange")
// or the grid opens for dragging ("drag").
struct SpaceWindowDefaults {
    QString layoutID;
    QString mode;
    bool operator==(const SpaceWindowDefaults&) const = default;

    // {"layoutID", "mode"}, both always written.
    QJsonObject toJson() const;
    // None unless both members are strings.
    static std::optional<SpaceWindowDefaults> fromJson(const QJsonObject& json);
};

}  // namespace wendlow
