#pragma once

#include "platform/Platform.h"
#include "services/core/SpaceTracker.h"

#include <QFont>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace wendlow {

// Where a strip's pointer x falls among `count` cells on a screen from `minX`, `width` wide:
// the outer fifths pick the first and the last cell, the middle three fifths are split evenly.
int stripHighlightIndex(double x, double minX, double width, int count);
// The dwell wait in whole milliseconds for the stored delay: the fraction dropped, and a
// negative, not finite or too large value held to what a wait can express.
qint64 dwellMilliseconds(double storedDelay);
// The hint under a drag strip's cells for the configured modifier glyph.
QString stripDragHint(bool toggleMode, const QString& glyph);

// The view state and rules shared by the notch strip and the top-bar strips: hover opening
// and closing, drag tracking with its highlight and dwell, the confirmed drop, taps and the
// switch that holds the strip open until it lands. Widget-free; the strip views draw it and
// report hover and clicks. Every delay is a scheduler task; one pending task per purpose.
class SpaceStripModel : public QObject {
    Q_OBJECT
public:
    enum class Kind { notch, topBar };

    // Notch: the strip of the notch screen, whose open state is the notch view model's.
    // Top bar: the strip of the screen with `displayID`, `screenWidth` wide.
    SpaceStripModel(platform::Platform& platform, Kind kind, std::optional<quint32> displayID = std::nullopt,
                    double screenWidth = 0, QObject* parent = nullptr);
    ~SpaceStripModel() override;

    Kind kind() const { return kind_; }
    bool isHovering() const { return isHovering_; }
    bool showContent() const { return showContent_; }
    bool isExpanded() const;
    bool isSwitching() const { return isSwitching_; }
    const std::optional<qint64>& dragHoverSpaceID() const { return dragHoverSpaceID_; }
    bool isTrackingDrag() const { return dragTrackTimer_ != 0; }

    // The strip's screen, found afresh; none when no screen is it.
    std::optional<platform::ScreenInfo> screen() const;
    // The Spaces the strip lists, in the tracker's order.
    QList<SpaceTracker::SpaceInfo> spaces() const;
    qint64 currentSpaceID() const;
    // Top bar: the width the open card needs; during a drag, wide enough for its hint too.
    double expansionWidth() const;
    // The hint a drag shows under the cells, with the chosen key, and the width it is drawn in.
    static QString dragHint();
    static double dragHintWidth();
    static QFont dragHintFont();
    // The padding either side of the cells and the hint inside the card.
    static constexpr double cardPadding = 14;

    // The pointer entered (true) or left (false) the strip's hover area.
    void handleHover(bool inside);
    // A cell was clicked; `wasCurrent` as it was drawn.
    void tapCell(qint64 spaceID, bool wasCurrent);
    // Top bar: the pointer entered or left a cell during a drag.
    void cellHover(qint64 spaceID, bool entered);

    // Top bar: told of every change of the open state with the width the card needs.
    std::function<void(bool expanded, double width)> onExpansionChange;

    // One drag-tracking step (the 30 Hz timer runs it during a drag).
    void dragTick();
    void updateDragHighlightX();

signals:
    // Anything drawn changed.
    void changed();

private:
    void setExpanded(bool value);
    void setHovering(bool value);
    void setShowContent(bool value);
    void setHighlight(std::optional<qint64> id);
    bool pointerOnScreen() const;
    std::optional<QString> displayUUID() const;
    void dragStateChanged();
    void confirmed();
    void notchSpacesEnabledChanged();
    void beginSwitching();
    void finishSwitching();
    void switchTo(qint64 spaceID);
    void cancel(platform::Scheduler::TimerId& task);
    const char* tag() const;

    platform::Platform& platform_;
    Kind kind_;
    std::optional<quint32> displayID_;
    double screenWidth_;
    bool ownExpanded_ = false;
    bool isHovering_ = false;
    // Whether the pointer itself is over the strip, as its view last reported: a drag sets
    // the hover from the pointer's screen alone, which ends with the drag.
    bool pointerInside_ = false;
    bool showContent_ = false;
    bool isSwitching_ = false;
    std::optional<qint64> dragHoverSpaceID_;
    platform::Scheduler::TimerId hoverTask_ = 0;
    platform::Scheduler::TimerId switchTimeoutTask_ = 0;
    platform::Scheduler::TimerId dragDwellTask_ = 0;
    platform::Scheduler::TimerId dragTrackTimer_ = 0;
};

}  // namespace wendlow
