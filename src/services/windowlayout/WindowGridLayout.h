#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

namespace wendlow {

// A grid layout: cells as unit rectangles of a display's work area (origin top left, y
// downward), and the apps wanted per cell index.
struct WindowGridLayout {
    QString id;  // "builtin." followed by the arrangement's name for built-in layouts
    QString title;
    QList<QRectF> cells;
    QMap<int, QStringList> apps;
    std::optional<bool> opensMissingApps;

    bool operator==(const WindowGridLayout&) const = default;

    // {"id", "title", "cells": [[[x, y], [w, h]], …], "apps": {"0": [bundle IDs]}, and
    // "opensMissingApps" only when it is set}.
    QJsonObject toJson() const;
    // None when "id", "title" or "cells" is missing or malformed, or "opensMissingApps" is
    // neither a Boolean nor null. An "apps" member that cannot be read as a whole gives an
    // empty map.
    static std::optional<WindowGridLayout> fromJson(const QJsonObject& json);
};

}  // namespace wendlow
