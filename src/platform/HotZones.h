#pragma once

#include <QObject>
#include <QRect>

#include <functional>

namespace wendlow::platform {

// Areas of the screen that draw nothing and only notice the pointer entering them, so a
// panel that is shown on demand can leave nothing on screen while it is not needed.
class HotZones : public QObject {
    Q_OBJECT
public:
    using ZoneId = quint64;  // 0 is never valid
    using Entered = std::function<void(const QPoint& pointer)>;

    using QObject::QObject;
    ~HotZones() override;

    // The installed platform's zones; null where it has none.
    static HotZones* current();

    // Adds a zone over `area` (global, top-left coordinates), above other windows; `entered`
    // runs on the main thread, with the pointer's global position, each time it enters.
    virtual ZoneId add(const QRect& area, Entered entered) = 0;
    // Removes a zone; unknown ids are ignored.
    virtual void remove(ZoneId id) = 0;
};

}  // namespace wendlow::platform
