#pragma once

#include "platform/Platform.h"
#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/SpaceWindowDefaults.h"
#include "services/layoutmodel/WindowGridLayout.h"
#include "services/layoutmodel/WindowRepeatAction.h"

#include <QList>
#include <QMap>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace wendlow {

class WindowTilingManager;

// The per-Space grid state of the tiling manager (each Space's last grid and recent layouts,
// stored in the defaults) and the choices made from it: which grid a display shows, which
// layout an arrange uses, a Space's window defaults and the layout lists the settings and the
// grid toolbar show. Main thread only.
class WindowSpaceLayouts {
public:
    WindowSpaceLayouts(WindowTilingManager& manager, platform::Platform& platform);

    // Reads the last grids and the recent layouts; once, at the manager's start-up.
    void load();
    // Forgets a deleted layout in the recent lists and the last grids.
    void forgetLayout(const QString& id);

    // The key per-Space tiling data is stored under; none for a full-screen Space or one
    // that cannot be told apart on its display.
    static std::optional<QString> spaceKey(const SpaceTracker::SpaceInfo& space,
                                           const QList<SpaceTracker::SpaceInfo>& in);
    // The current Space of a display (none: the display the tracker picks).
    std::optional<SpaceTracker::SpaceInfo> currentSpace(const std::optional<QString>& displayUUID) const;
    // A Space's grid: last grid, else window defaults, else the preferred layout; the layout
    // unmirrored and whether it is shown mirrored.
    std::pair<WindowGridLayout, bool> gridSelection(const SpaceTracker::SpaceInfo& space) const;
    // The grid a display's current Space opens with, mirrored when selected so.
    WindowGridLayout gridLayout(const std::optional<QString>& forDisplayUUID) const;
    // The layout an arrange without a named layout uses on a display.
    WindowGridLayout arrangeLayout(const std::optional<QString>& forDisplayUUID) const;
    // Makes a known layout the chosen grid and the last grid of the display's current Space.
    void selectLayout(const WindowGridLayout& layout, const std::optional<QString>& forDisplayUUID);
    // Makes the chosen grid follow the current Space of a display.
    void applySpaceGrid(const std::optional<QString>& onDisplayUUID);
    // Stores the chosen grid as the last grid of the display's current Space.
    void saveLastGrid(const std::optional<QString>& forDisplayUUID);
    const QMap<QString, SpaceGridSelection>& lastGridBySpace() const { return lastGridBySpace_; }
    // Space id to the cell count of the grid it used before its grid last changed (the
    // arrange commands keep it).
    const QMap<qint64, int>& previousGridCellCountBySpace() const { return previousGridCellCountBySpace_; }
    QMap<qint64, int>& previousGridCellCounts() { return previousGridCellCountBySpace_; }

    // Recent layouts, most recent first, five per Space and five overall.
    void recordRecentLayout(const QString& layoutID, const QString& spaceKey);
    // Records a layout for the active Space (under the mouse with several displays).
    void noteRecentLayout(const QString& layoutID);
    // Records the preferred layout for the current Space of a display.
    void noteRecentLayoutOnDisplay(const std::optional<QString>& onDisplayUUID);
    struct RecentLayoutIDs {
        QStringList space;
        QStringList overall;
        bool operator==(const RecentLayoutIDs&) const = default;
    };
    RecentLayoutIDs recentLayoutIDs(const SpaceTracker::SpaceInfo& forSpace) const;
    const QMap<QString, QStringList>& recentLayoutsBySpace() const { return recentLayoutsBySpace_; }
    const QStringList& recentLayoutsOverall() const { return recentLayoutsOverall_; }
    // The Space keys whose window defaults name the layout (aliases resolved).
    QSet<QString> spaceKeys(const QString& usingLayoutID) const;

    // A Space's last grid and arranging on entry, as the settings pages use them.

    // The layout last used as the Space's grid, resolved through aliases; none without one.
    std::optional<WindowGridLayout> lastGridLayout(const SpaceTracker::SpaceInfo& space) const;
    // True when one of the Space's arrange-on-entry automations is enabled.
    bool hasEnabledArrangeAutomation(const SpaceTracker::SpaceInfo& space) const;
    // On: enables the first arrange-on-entry automation (or adds one) with the layout to use
    // ("" for the Space's own default). Off: removes every arrange-on-entry automation.
    void setArrangeOnEnter(bool on, const SpaceTracker::SpaceInfo& space,
                           const std::optional<QString>& layoutID = std::nullopt);


    // The Space has a key and window defaults of its own.
    bool hasSpaceWindowDefaults(const SpaceTracker::SpaceInfo& space) const;
    // The Space's window defaults; without any, the chosen grid with the arrangement mode.
    SpaceWindowDefaults effectiveWindowDefaults(const SpaceTracker::SpaceInfo& space) const;
    // Sets (a layout id with the mode "arrange" or "drag") or removes (none) the Space's window
    // defaults and stores them; nothing while they are unreadable or the Space has no key.
    void setSpaceWindowDefaults(const std::optional<QString>& layoutID, const QString& mode,
                                const SpaceTracker::SpaceInfo& space);
    // The grid the settings pages show for a Space: window defaults, else last grid, else the
    // chosen grid; the layout unmirrored and whether it is mirrored.
    std::pair<WindowGridLayout, bool> spaceGrid(const SpaceTracker::SpaceInfo& space) const;

    // Afterwards exactly the Spaces of `toSpaceKeys` use the layout as their window default
    // (aliases resolved); their last grid becomes it. Nothing while the window defaults are
    // unreadable; a store failure is shown in `message`.
    void assignLayout(const QString& layoutID, const QSet<QString>& toSpaceKeys);
    // Chooses the layout as the grid of the display's current Space and stores it as that
    // Space's window default; choosing the shown layout again flips its mirroring.
    void setSpaceGrid(const WindowGridLayout& layout, const std::optional<QString>& forDisplayUUID);
    // The same choice without touching the window defaults; a layout not on offer does nothing.
    void chooseGrid(const WindowGridLayout& layout, const std::optional<QString>& forDisplayUUID);
    static const QString chooseGridNeedsDesktopMessage;

    // The Space's window-default layout and up to two recent layouts of its own (else overall).
    struct SpaceLayoutChoices {
        std::optional<WindowGridLayout> spaceLayout;
        QList<WindowGridLayout> recent;
    };
    SpaceLayoutChoices spaceLayoutChoices(const std::optional<QString>& forDisplayUUID) const;
    // The layouts the grid toolbar's strip shows on a display for a panel this wide: the
    // Space's default, recent ones and the current one, trimmed to what fits (never the
    // default or the current one).
    QList<WindowGridLayout> stripLayouts(const std::optional<QString>& forDisplayUUID, double panelWidth) const;
    // The first stored layout (other than `excludingID`) with the same cells in any order,
    // each edge and size within 0.005.
    std::optional<WindowGridLayout> layoutMatchingCells(const QList<QRectF>& cells,
                                                        const std::optional<QString>& excludingID) const;

private:
    void writeLastGrids();
    void writeRecentLayouts();

    WindowTilingManager& manager_;
    platform::Platform& platform_;
    QMap<QString, SpaceGridSelection> lastGridBySpace_;
    QMap<QString, QStringList> recentLayoutsBySpace_;
    QStringList recentLayoutsOverall_;
    QMap<qint64, int> previousGridCellCountBySpace_;
};

}  // namespace wendlow
