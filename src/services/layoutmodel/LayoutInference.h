#pragma once

#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

namespace wendlow {

// One window as the layout editor sees it: its global frame (origin top left) and app.
struct WindowSnapshot {
    QRectF frame;
    QString bundleID;
    bool operator==(const WindowSnapshot&) const = default;
};

struct InferredLayout {
    QList<QRectF> cells;            // unit rectangles, column by column from the left
    QMap<int, QStringList> apps;    // cell index to the one app whose window is there
    bool operator==(const InferredLayout&) const = default;
};

// A grid matching the windows on a work area, given front to back: mostly hidden or small
// windows are left out, nearly aligned edges snapped together, and the area cut along window
// edges. None when nothing usable remains or the cells do not make a valid layout.
std::optional<InferredLayout> inferLayout(const QList<WindowSnapshot>& windows, const QRectF& workArea);

// The area of `rect` covered by the union of `others`.
double coveredArea(const QRectF& rect, const QList<QRectF>& others);
// Each value mapped to its group's value: groups span at most 0.03 from their smallest
// member; a group starting within 0.03 of 0 goes to 0, one reaching 0.97 to 1, any other to
// the midpoint of its ends.
QMap<double, double> clusterEdges(QList<double> values);

}  // namespace wendlow
