#pragma once

#include "services/switcher/SwitcherTour.h"
#include "views/common/Panel.h"
#include "views/switcherpages/TourViews.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace wendlow {

class SpacePickerView;
class SpacePickerWindowController;

// Laid over the switcher's content while the tour runs: the dim with its hole, and a layer
// that takes every click so the switcher cannot be used meanwhile.
class SwitcherTourBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit SwitcherTourBackdrop(SwitcherTour& tour, QWidget* parent);
    TourDim* dim() const { return dim_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    SwitcherTour& tour_;
    TourDim* dim_;
};

// The card panel's content: the current step's card with its pointer toward the switcher.
class SwitcherTourCardView : public QWidget {
    Q_OBJECT
public:
    explicit SwitcherTourCardView(SwitcherTour& tour, QWidget* parent = nullptr);
    TourCard* card() const { return card_; }
    PopoverNub* nub() const { return nub_; }

private:
    void rebuild();
    void placeNub();
    SwitcherTour& tour_;
    QPointer<TourCard> card_;
    PopoverNub* nub_;
};

// The borderless panel beside the switcher that holds the card. It never takes the keyboard,
// so the card's buttons leave it with the switcher; it sits one level above the switcher.
class SwitcherTourPanel : public Panel, public SwitcherTourCardPanel {
    Q_OBJECT
public:
    SwitcherTourPanel(platform::Platform& platform, SwitcherTour& tour, const QRectF& frame);
    QRectF frame() const override;
    void setFrame(const QRectF& frame, bool animated) override;
    void fadeOutAndClose() override;
    SwitcherTourCardView* cardView() const { return view_; }

private:
    SwitcherTourCardView* view_;
};

// The tour's frames of the switcher's parts under their ids, in the content's coordinates.
QHash<QString, QRectF> switcherTourTargets(SpacePickerView& view);

// Connects the shared tour to the switcher: where its window is, the card panel, the
// backdrop over its content while the tour runs, and the frames of its parts, measured
// again on every tick.
void installSwitcherTourPresentation(SwitcherTour& tour, SpacePickerWindowController& controller);

// Replays the quick switcher's tour: asks for a replay and opens the switcher, or starts the
// tour at once when the switcher is open. Nothing while the tour runs.
void replaySwitcherTour();

}  // namespace wendlow
