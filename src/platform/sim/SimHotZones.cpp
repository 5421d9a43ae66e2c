/*
 * Keeps rectangles by id and calls a zone's callback when the pointer crosses into it from
 * outside.
 */
#include "platform/sim/SimHotZones.h"

namespace wendlow::platform::sim {

HotZones::ZoneId SimHotZones::add(const QRect& area, Entered entered) {
    const ZoneId id = nextId_++;
    zones_.insert(id, {area, std::move(entered)});
    return id;
}

void SimHotZones::remove(ZoneId id) { zones_.remove(id); }

QList<QRect> SimHotZones::areas() const {
    QList<QRect> out;
    for (const Zone& z : zones_) out << z.area;
    return out;
}

// The first move has no previous point, so a zone already under the pointer counts as entered.
void SimHotZones::movePointer(const QPoint& pointer) {
    const std::optional<QPoint> previous = pointer_;
    // Stored before the callbacks run, so a nested move compares with this point.
    pointer_ = pointer;
    QList<Entered> told;
    for (const Zone& z : std::as_const(zones_))
        if (z.area.contains(pointer) && !(previous && z.area.contains(*previous))) told << z.entered;
    // A callback may add or remove zones.
    for (const Entered& e : told) e(pointer);
}

}  // namespace wendlow::platform::sim

#include "moc_SimHotZones.cpp"
