#pragma once

#include "platform/Platform.h"

#include <QList>
#include <QObject>
#include <QRectF>

#include <optional>

class QWidget;

namespace wendlow {

// Keeps the app's windows on the monitors there are: after a change of monitors (one
// unplugged, the screen made smaller) every shown window of ours that is no longer whole on
// a screen is moved, at its size, onto the nearest one. Pop-up menus, tooltips and
// click-through overlays are left to their owners, which place them at each showing. The
// geometry helpers serve windows that are placed while hidden (notes on other desktops).
class OnScreenKeeper : public QObject {
    Q_OBJECT
public:
    // Starts keeping the windows, once per platform.
    static void follow(platform::Platform& platform);

    // The screen a frame belongs to: the one it overlaps most, else the one nearest to its
    // centre; none without screens.
    static std::optional<platform::ScreenInfo> nearestScreen(const QRectF& frame,
                                                             const QList<platform::ScreenInfo>& screens);
    // True when the frame lies whole inside one screen.
    static bool isWholeOnAScreen(const QRectF& frame, const QList<platform::ScreenInfo>& screens);
    // The frame moved as little as it takes to lie whole inside `area`; a frame larger than
    // the area keeps its top left corner inside it (the title bar stays reachable).
    static QRectF fittedInto(const QRectF& frame, const QRectF& area);
    // The frame as it is when it lies whole on a screen, else fitted into the visible part of
    // the nearest screen. Unchanged without screens.
    static QRectF keptOnScreen(const QRectF& frame, const QList<platform::ScreenInfo>& screens);
    // Moves a shown top-level window of ours onto the nearest screen when it is not whole on
    // one; true when it was moved.
    static bool keepOnScreen(QWidget* window, const QList<platform::ScreenInfo>& screens);

private:
    explicit OnScreenKeeper(platform::Platform& platform);
    void screensChanged();

    platform::Platform& platform_;
    bool queued_ = false;
};

}  // namespace wendlow
