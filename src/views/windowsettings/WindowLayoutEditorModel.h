#pragma once

#include "services/core/SpaceTracker.h"
#include "services/layoutmodel/Async.h"
#include "services/layoutmodel/LayoutDisplay.h"
#include "services/layoutmodel/LayoutInference.h"
#include "services/layoutmodel/WindowGridLayout.h"
#include "views/windowsettings/LayoutEditorRequest.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <optional>

namespace wendlow {

// The apps of the cells that still exist (0 <= index < cellCount).
QMap<int, QStringList> appsKeepingCells(const QMap<int, QStringList>& apps, int cellCount);

// One window's claim in a fill from the screen.
struct ScreenFillClaim {
    int window = 0;  // position among the candidates, 0 = frontmost
    double share = 0;
    QString bundleID;
    bool operator==(const ScreenFillClaim&) const = default;
};
// Which window each cell gets: a window claims its best-covered cell when it covers at least
// half of it; a more frontmost claim keeps the cell unless a later one covers more than
// 0.0001 more. Windows are front to back.
QMap<int, ScreenFillClaim> screenFillClaims(const QList<QRectF>& cellFrames, const QList<WindowSnapshot>& windows);

// The editor's canvas: 460 pt wide, as tall as the work area's aspect (1…3, 1.6 without one).
QSizeF layoutEditorCanvasSize(const std::optional<QRectF>& workArea);

// The layout editor's state and its operations, apart from the widgets that show it. Lives
// as long as the sheet; persistent state stays in the tiling manager and the settings store.
class WindowLayoutEditorModel : public QObject {
    Q_OBJECT
public:
    static constexpr double autofillDelay = 0.35;
    static constexpr double flashSeconds = 1.1;

    struct HistoryEntry {
        QList<QRectF> cells;
        QMap<int, QStringList> apps;
        bool operator==(const HistoryEntry&) const = default;
    };

    explicit WindowLayoutEditorModel(const LayoutEditorRequest& request, QObject* parent = nullptr);

    const WindowGridLayout& layout() const { return layout_; }
    const QSet<QString>& spaceKeys() const { return spaceKeys_; }
    const std::optional<QString>& error() const { return error_; }
    const QSet<int>& flashCells() const { return flashCells_; }
    bool filling() const { return filling_; }
    const std::optional<QString>& fillNote() const { return fillNote_; }
    const QList<HistoryEntry>& history() const { return history_; }
    bool didAutofill() const { return didAutofill_; }
    bool isNew() const { return isNew_; }
    const std::optional<QString>& displayUUID() const { return displayUUID_; }

    void setTitle(const QString& title);
    // Replaces the cells, keeping the apps of the cells that remain.
    void setCells(const QList<QRectF>& cells);
    void setCellApps(int cell, const QStringList& apps);
    void setOpensMissingApps(bool on);
    void setSpaceKeys(const QSet<QString>& keys);
    void toggleSpaceKey(const QString& key);

    // The display the editor measures against: the request's, else the one under the
    // pointer, else the first.
    std::optional<LayoutDisplay> editorDisplay() const;
    // The smallest cell the canvas allows, as fractions of the display's work area.
    QSizeF minimumCell() const;

    // The Save button's state and action. Save returns true when the sheet may close.
    bool canSave() const;
    bool save();

    void recordHistory(const QList<QRectF>& cells);
    bool canUndo() const { return !history_.isEmpty(); }
    void undo();
    bool canReset() const { return layout_.cells.size() != 1; }
    void resetGrid();

    // Once per sheet, when the request asks for it: 0.35 s later the snapshot, else the screen.
    void startAutofill();
    bool applySnapshot(const QList<WindowSnapshot>& snapshot);
    void fillFromScreen();

    // The per-Space "Arrange when I enter" switch (written at once).
    bool arrangesOnEnter(const SpaceTracker::SpaceInfo& space) const;
    void setArrangeOnEnter(bool on, const SpaceTracker::SpaceInfo& space);
    // The Spaces that can be chosen: those with a tiling key, in the tracker's order.
    static QList<SpaceTracker::SpaceInfo> assignableSpaces();

signals:
    void changed();

private:
    void startFlashEnd();
    void applyFill(const QList<WindowSnapshot>& windows, const QList<QRectF>& cellFrames);

    WindowGridLayout layout_;
    QSet<QString> spaceKeys_;
    std::optional<QString> error_;
    QSet<int> flashCells_;
    bool filling_ = false;
    std::optional<QString> fillNote_;
    QList<HistoryEntry> history_;
    bool didAutofill_ = false;
    bool isNew_ = false;
    bool autofill_ = false;
    std::optional<QString> displayUUID_;
    std::optional<QList<WindowSnapshot>> snapshot_;
    // Started work not yet finished; declared last so it ends before the state it uses goes.
    AsyncScope work_;
};

}  // namespace wendlow
