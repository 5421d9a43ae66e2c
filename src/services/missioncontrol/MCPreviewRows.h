#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>

#include <optional>

namespace wendlow {

// Screen key → Space ID → the Space's thumbnail frame (bottom-left screen coordinates).
using ThumbnailFrames = QMap<QString, QMap<qint64, QRectF>>;

// Which Space each of the overview's thumbnails shows. Usually a screen's row shows exactly
// its display's Spaces, matched left to right; when the counts differ, one long row may show
// the Spaces of other displays whose rows show only their current Space. Pure computation.
namespace MCPreviewRows {

struct Preview {
    QRectF frame;                         // bottom-left screen coordinates
    std::optional<QString> nativeDisplay; // the display the window server names for it
    bool operator==(const Preview&) const = default;
};

struct Row {
    QString key;      // screen key
    QString display;  // that screen's display identifier
    QList<Preview> previews;
};

struct Display {
    QString uuid;
    qint64 currentSpaceID = 0;
    QList<qint64> spaceIDs;  // by position on the display
};

struct Placement {
    Row row;
    QList<qint64> spaceIDs;
    QString reason;
};

struct Match {
    ThumbnailFrames frames;
    std::optional<QString> summary;  // none when every row matched
    std::optional<QString> note;
};

Match match(const QList<Row>& rows, const QList<Display>& displays);
void place(const QList<qint64>& spaceIDs, const QString& key, const QList<Preview>& previews, ThumbnailFrames& into);
std::pair<QList<Placement>, QString> resolveMismatches(const QList<std::pair<Row, Display>>& pairs);
std::pair<QList<Placement>, QString> resolveExtraPreviews(const Row& row, const QString& displayUUID,
                                                          const QList<qint64>& spaceIDs);

}  // namespace MCPreviewRows

}  // namespace wendlow
