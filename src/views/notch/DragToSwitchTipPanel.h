#pragma once

#include "services/settings/SettingsCatalogue.h"
#include "views/common/Panel.h"

#include <optional>

namespace wendlow {

class WindowDragMonitor;

// The one-time tip that explains moving windows between Spaces: a dark rounded card with the
// gesture symbol, a title and the line for the current drag mode and modifier, in the middle
// of the main screen. It fades in over 0.3 s, stays 4 s and fades out over 0.5 s. While a drop
// preview shows under it, it moves off the previewed zone (or, where no room is left beside the
// zone, steps out of sight) and comes back when the preview goes.
class DragToSwitchTipPanel final : public Panel {
    Q_OBJECT
public:
    static constexpr double panelWidth = 420;
    // The least height; a line that wraps more (a wider font, longer key names) makes it taller.
    static constexpr double panelHeight = 80;
    // The card's height for its line: the title and the wrapped line, padded 14 above and below.
    static double fittingHeight(const QString& line);
    static constexpr double shownSeconds = 4;

    DragToSwitchTipPanel(platform::Platform& platform, bool toggleMode, DragSwitchModifier modifier);

    // Shows a tip each time `monitor` asks for one; the panel deletes itself when it is gone.
    static void follow(WindowDragMonitor& monitor, platform::Platform& platform);
    // Shows the tip for the current settings and returns it.
    static DragToSwitchTipPanel* present(platform::Platform& platform);

    static QString title() { return QStringLiteral("Move windows between spaces"); }
    static QString line(bool toggleMode, DragSwitchModifier modifier);
    QString text() const { return line_; }

    // Where a tip at `home` sits while a drop preview covers `preview` (null: none) on a screen
    // whose free area is `screen`, all global top-left: at home when the two do not meet, else
    // in the free band beside the zone nearest home; none when no band has room for it.
    static std::optional<QRectF> placedAwayFrom(const QRectF& home, const QRectF& screen, const QRectF& preview);
    static constexpr double zoneMargin = 24;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void avoid(const QRectF& preview);

    QString line_;
    QRectF home_;
    QRectF screen_;
};

}  // namespace wendlow
