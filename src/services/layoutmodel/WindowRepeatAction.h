#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>
#include <utility>

namespace wendlow {

// The last tiling command, offered again by the tiling views: a tile position by its name,
// or an arranged, manually chosen or tray layout by its id.
struct WindowRepeatAction {
    enum class Kind { position, arrange, manual, tray };
    Kind kind = Kind::tray;
    QString value;
    bool operator==(const WindowRepeatAction&) const = default;

    static QString kindName(Kind kind);
    static std::optional<Kind> kindFromName(const QString& name);
    // {"kind", "value"}, compact.
    QByteArray toJson() const;
    // None unless the bytes are an object with a known "kind" and a string "value".
    static std::optional<WindowRepeatAction> fromJson(const QByteArray& json);
};

// What arranging leaves for a later rotation of the arranged grid.
struct GridRotationState {
    qint64 spaceID = 0;
    QString displayUUID;
    QList<QRectF> cells;                       // unit rectangles of the arranged layout, in cell order
    QList<std::pair<int, quint32>> assignments;  // cell index, window id
    bool operator==(const GridRotationState&) const = default;
};

// The grid last chosen on a Space.
struct SpaceGridSelection {
    QString layoutID;
    bool mirrored = false;
    bool operator==(const SpaceGridSelection&) const = default;
};

}  // namespace wendlow
