#pragma once

#include "platform/Platform.h"
#include "services/layoutmodel/Async.h"
#include "services/layoutmodel/LayoutDisplay.h"
#include "services/layoutmodel/TileWindow.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSet>

#include <optional>

namespace wendlow {

class WindowTilingManager;

// The grid attachments of the tiling manager: windows that sit in the cells of the shown grid
// follow their cells while the grid is edited or its gap changes. Main thread only.
class WindowGridAttachments : public QObject {
public:
    WindowGridAttachments(WindowTilingManager& manager, platform::Platform& platform);

    // A window that sits in a cell of the shown grid and follows it.
    struct GridAttachment {
        TileWindow window;
        QRectF displayWork;   // the work area it was attached on
        int cell = 0;
        QRectF cellFraction;  // the cell as a unit rectangle when the window was last put there
        QRectF frame;         // the window's frame then
    };
    struct GridUpdateRequest {
        QList<QRectF> cells;
        bool follow = false;
        bool sync = false;
    };
    // Asks that the attached windows follow `cells` (follow) and/or that the windows now in
    // a cell be attached (sync). One update runs at a time; requests meanwhile merge into one
    // waiting request. Ignored without window control or with tiling off.
    void requestGridAttachmentUpdate(const QList<QRectF>& cells, bool follow, bool sync);
    // Forgets every attachment and makes updates under way stop without effect.
    void resetGridAttachments();
    // The cells with an attached window on the display with this work area.
    QSet<int> attachedCells(const QRectF& onDisplayWork) const;
    const QHash<quint32, GridAttachment>& gridAttachments() const { return gridAttachments_; }
    int gridAttachmentCellCount() const { return gridAttachmentCellCount_; }
    std::optional<double> gridAttachmentGap() const { return gridAttachmentGap_; }
    qint64 gridAttachmentEpoch() const { return gridAttachmentEpoch_; }
    bool gridUpdateRunning() const { return gridUpdateRunning_; }
    const std::optional<GridUpdateRequest>& gridUpdatePending() const { return gridUpdatePending_; }

private:
    Async<void> runGridAttachmentUpdates(QList<QRectF> cells, bool follow, bool sync, qint64 epoch);
    Async<void> followGridAttachments(QList<QRectF> cells, QList<LayoutDisplay> displays, qint64 epoch);
    Async<void> syncGridAttachments(QList<QRectF> cells, QList<LayoutDisplay> displays, qint64 epoch);

    WindowTilingManager& manager_;
    platform::Platform& platform_;
    QHash<quint32, GridAttachment> gridAttachments_;
    int gridAttachmentCellCount_ = 0;
    std::optional<double> gridAttachmentGap_;
    qint64 gridAttachmentEpoch_ = 0;
    bool gridUpdateRunning_ = false;
    std::optional<GridUpdateRequest> gridUpdatePending_;
    // Started work not yet finished; declared last so it ends before the state it uses goes.
    AsyncScope work_;
};

}  // namespace wendlow
