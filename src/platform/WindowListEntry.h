#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <optional>

namespace wendlow::platform {

// One entry of the window server's window list, read with the loose rules: the number and
// owner must be integers in range, the bounds a dictionary of four numbers.
struct WindowListEntry {
    quint32 number = 0;
    qint64 pid = 0;
    std::optional<QRectF> bounds;  // global, top-left origin; none when unreadable
    QString title;
    int layer = 0;

    // The entries of a window list in its order (front to back); entries without a readable
    // number or owner are left out. A list that is not an array gives none.
    static std::optional<QList<WindowListEntry>> parse(const QVariant& list);
};

}  // namespace wendlow::platform
