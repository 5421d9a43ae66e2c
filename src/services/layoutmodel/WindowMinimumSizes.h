#pragma once

#include "platform/Platform.h"
#include "services/layoutmodel/TileWindow.h"

#include <QHash>
#include <QMap>
#include <QSizeF>
#include <QString>

#include <optional>

namespace wendlow {

// Sizes below which a window, or any window of an app, refused to shrink, so arranging does
// not give it a cell that is too small again. Per window in memory only; per app stored
// under "tiling.observedMinimumSizes" as {bundle ID: [width, height]}. A component of 0
// means no minimum was learned in that dimension.
class WindowMinimumSizes {
public:
    static const QString defaultsKey;
    static constexpr int maxWindowEntries = 400;

    explicit WindowMinimumSizes(platform::Platform& platform);

    // The window's own entry, else its app's.
    std::optional<QSizeF> minimumSize(const TileWindow& window) const;
    // After a window asked for `requested` took `actual`: learns where it stayed more than
    // 24 pt larger; true when something new was learned.
    bool record(const QSizeF& requested, const QSizeF& actual, const TileWindow& window);

    const QHash<quint32, QSizeF>& byWindow() const { return byWindow_; }
    const QMap<QString, QSizeF>& byBundle() const { return byBundle_; }

private:
    void store();

    platform::Platform& platform_;
    QHash<quint32, QSizeF> byWindow_;
    QMap<QString, QSizeF> byBundle_;
};

}  // namespace wendlow
