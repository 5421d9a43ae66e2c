#pragma once

#include "platform/Screens.h"
#include "services/core/RGBColor.h"
#include "services/settings/SettingsCatalogue.h"

#include <QList>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

namespace wendlow {

class SettingsManager;

// One Space's entry on an overview overlay. `thumbnail` is in bottom-left screen coordinates.
struct MCPreviewDecoration {
    QRectF thumbnail;
    QString name;
    std::optional<QString> icon;
    int index = 1;
    RGBColor color;
    bool showsLabel = true;
    bool isCurrent = false;
    bool operator==(const MCPreviewDecoration&) const = default;
};

// The label settings an overlay paints with, read afresh at every update.
struct MCPreviewStyle {
    double fontScale = 1.1;
    double opacity = 1.0;
    RGBColor background;
    RGBColor foreground{1, 1, 1, 1};
    bool useSpaceColor = true;
    bool fillPreview = false;
    bool coverDesktopNames = false;
    bool borders = true;
    double borderWidth = 3;
    MCCurrentMarker currentMarker = MCCurrentMarker::label;
    MCLabelIconStyle iconStyle = MCLabelIconStyle::off;
    bool showIndex = false;
    MCLabelPosition position = MCLabelPosition::bottom;
    bool operator==(const MCPreviewStyle&) const = default;

    static MCPreviewStyle fromSettings(const SettingsManager& settings);
};

// One Space's label window as the labels manager drives it (the window is a view's). Screens
// are the platform's (top-left frames).
class SpaceLabelHandle {
public:
    virtual ~SpaceLabelHandle() = default;
    virtual qint64 windowNumber() const = 0;
    // New name, position and icon; the text is rebuilt.
    virtual void setContent(const QString& name, int index, const std::optional<QString>& icon) = 0;
    virtual void applyStyle() = 0;
    // The label frame and the screen's metrics for `screen`; the window counts as laid out.
    virtual void relayout(const platform::ScreenInfo& screen) = 0;
    virtual void hide(const platform::ScreenInfo& screen) = 0;
    virtual void show(const platform::ScreenInfo& screen) = 0;
    // A large label at the bottom of `area` (bottom-left screen coordinates).
    virtual void showAsOverview(const platform::ScreenInfo& screen, const QRectF& area) = 0;
    // Shown behind our other windows of its level (per-Space labels stay ordered in).
    virtual void orderBack() = 0;
    virtual void orderOut() = 0;
    virtual void close() = 0;
    virtual bool isVisible() const = 0;
};

// One screen's overlay over the overview's thumbnails.
class MCPreviewOverlayHandle {
public:
    virtual ~MCPreviewOverlayHandle() = default;
    virtual void update(const QList<MCPreviewDecoration>& decorations, const platform::ScreenInfo& screen) = 0;
    virtual void orderOut() = 0;
    virtual void close() = 0;
    virtual bool isVisible() const = 0;
};

// Makes the windows; the app installs the views' factory, tests a recording one.
class MissionControlLabelWindowFactory {
public:
    virtual ~MissionControlLabelWindowFactory() = default;
    // `overviewLabel`: a large label of the overview branch (on every Space), else a label
    // bound to one Space.
    virtual std::unique_ptr<SpaceLabelHandle> makeLabel(qint64 spaceID, const QString& name, int index,
                                                        const std::optional<QString>& icon,
                                                        const platform::ScreenInfo& screen, bool overviewLabel) = 0;
    virtual std::unique_ptr<MCPreviewOverlayHandle> makeOverlay() = 0;
};

}  // namespace wendlow
