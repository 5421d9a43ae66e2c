#pragma once

#include "platform/HotZones.h"

#include <QHash>

namespace wendlow::platform::sim {

// Zones as plain rectangles; a test moves the pointer to enter them.
class SimHotZones final : public HotZones {
    Q_OBJECT
public:
    using HotZones::HotZones;
    ZoneId add(const QRect& area, Entered entered) override;
    void remove(ZoneId id) override;

    // --- driving API ---
    // The installed desktop's zones (a simulated desktop always has them).
    static SimHotZones& current() { return static_cast<SimHotZones&>(*HotZones::current()); }
    // The areas of the zones that exist now.
    QList<QRect> areas() const;
    // The pointer moves to `pointer`: every zone it enters from outside is told.
    void movePointer(const QPoint& pointer);

private:
    struct Zone {
        QRect area;
        Entered entered;
    };
    QHash<ZoneId, Zone> zones_;
    ZoneId nextId_ = 1;
    std::optional<QPoint> pointer_;
};

}  // namespace wendlow::platform::sim
