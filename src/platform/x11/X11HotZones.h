#pragma once

#include "platform/HotZones.h"
#include "platform/Screens.h"
#include "platform/x11/X11Connection.h"

#include <QHash>

namespace wendlow::platform::x11 {

// Each zone is an input-only window outside the window manager: it has no pixels, so it
// never shows on screen, and it only asks for the pointer entering it. Areas and the pointer
// are in the logical coordinates of `screens`.
class X11HotZones final : public HotZones {
    Q_OBJECT
public:
    X11HotZones(X11Connection* connection, const Screens* screens, QObject* parent = nullptr);
    ~X11HotZones() override;  // leaves the windows to the connection's end
    ZoneId add(const QRect& area, Entered entered) override;
    void remove(ZoneId id) override;

private:
    void handle(const xcb_generic_event_t* event);

    X11Connection* x_;
    const Screens* screens_;
    struct Zone {
        xcb_window_t window;
        Entered entered;
    };
    QHash<ZoneId, Zone> zones_;
    ZoneId nextId_ = 1;
};

}  // namespace wendlow::platform::x11
