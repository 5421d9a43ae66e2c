#pragma once

#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/LayoutInference.h"
#include "services/layoutmodel/WindowGridLayout.h"
#include "services/layoutmodel/WindowTile.h"
#include "views/settingskit/SettingsRequest.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace wendlow {

// Everything the quick switcher's list reaches outside itself: its controller, the space bar,
// the notes, the tiling manager and the settings window. The controller connects one per
// opening; the bodies here are the shipping behaviour where that neighbour exists, and tests
// stand in a double that records the calls.
class SpacePickerLinks {
public:
    virtual ~SpacePickerLinks() = default;

    // ---- the switcher's controller ----
    // Closes the switcher.
    virtual void dismiss() {}
    virtual void setSwitchingViaPicker() {}
    virtual void setRestoreFocusOnClose() {}
    virtual void setArrowNavActive(bool) {}
    // After an arrow switch that keeps the switcher open: bring the panel back and give the
    // keyboard to its key view. Nothing when the panel is gone.
    virtual void refocusPanel() {}
    // The app that was frontmost before the switcher opened: its name ("" without one).
    virtual QString previousAppName() const { return {}; }
    // The title of that app's focused window, read when the switcher is first shown.
    virtual QString previousWindowTitle() const { return {}; }

    // ---- the space bar ----
    virtual bool isSpaceBarVisible() const { return false; }
    virtual void setSpaceBarFilterText(const QString&) {}
    virtual void setSpaceBarHighlightedSpaceID(qint64) {}

    // ---- switching ----
    virtual void switchTo(qint64 spaceID);
    virtual void trackSpaceSwitch(qint64 from, qint64 to, const QString& method);

    // ---- usage ----
    // When each Space was last left.
    virtual QHash<qint64, QDateTime> lastLeftDates() const { return {}; }

    // ---- notes ----
    virtual bool hasNote(qint64) const { return false; }
    // Unchecked checklist items of the Space's notes (0 when none).
    virtual int openTodoCount(qint64) const { return 0; }
    // Whether the Space has any stored note.
    virtual bool hasNotes(qint64) const { return false; }
    virtual void showNotesForCurrentSpace() {}
    virtual void createTextNote(qint64) {}
    virtual void openTextNote(qint64) {}
    virtual void toggleNotesForCurrentSpace();

    // ---- the tiling manager: what the Windows tab reads ----
    virtual bool tilingEnabled() const;
    virtual QList<WindowGridLayout> layouts() const;
    // The grid the display's current Space would open with.
    virtual std::optional<WindowGridLayout> gridLayout(const std::optional<QString>& displayUUID) const;
    // The Space's own recent layout ids and the overall ones.
    virtual std::pair<QStringList, QStringList> recentLayoutIDs(const SpaceTracker::SpaceInfo& space) const;
    virtual std::optional<QString> spaceKey(const SpaceTracker::SpaceInfo& space,
                                            const QList<SpaceTracker::SpaceInfo>& in) const;
    virtual QSet<QString> spaceKeys(const QString& usingLayoutID) const;

    // ---- the tiling manager: the delayed parts of the Windows tab's actions ----
    // Chooses the layout for the display and arranges its windows into it at once.
    virtual void smartArrange(const WindowGridLayout& layout, const std::optional<QString>& displayUUID);
    // Chooses the layout and opens the drag grid with it.
    virtual void manualArrange(const WindowGridLayout& layout, const std::optional<QString>& displayUUID);
    virtual void placeCurrentWindow(WindowTile tile);
    // The movable windows, front to back, handed to `done` on the main queue. Until the
    // window list is connected, none.
    virtual void visibleWindows(std::function<void(QList<WindowSnapshot>)> done) { done({}); }

    // ---- the settings window ----
    virtual void openLayoutsSettings();
    virtual void openSettingsLayoutEditor(const WindowLayoutRequest& request);

    static const QString tilingOffArrangeMessage;
};

}  // namespace wendlow
