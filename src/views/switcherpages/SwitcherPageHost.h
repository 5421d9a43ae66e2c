#pragma once

#include "platform/Platform.h"
#include "services/layoutmodel/WindowTile.h"
#include "views/switcher/SpacePickerModel.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace wendlow {

class SpacePickerView;
class SpacePickerWindowController;

// Shows the switcher's pages in place of its list: builds the page for the model's `page`,
// grows the panel around its centre for it, restores the panel's height after the page has
// gone, and gives the keyboard back to the list.
class SwitcherPageHost : public QObject {
    Q_OBJECT
public:
    SwitcherPageHost(platform::Platform& platform, SpacePickerView& view, SpacePickerWindowController& controller);

    static constexpr double restoreDelay = 0.38;
    static constexpr double settingsDelay = 0.45;
    // The panel height a page needs (the panel never shrinks for one).
    static double pageHeight(SwitcherPage::Kind kind);

    // The Space page was saved: back to the list with that Space selected, or, with a
    // settings section, the switcher closes and that section opens 0.45 s later.
    void spacePageSaved(qint64 spaceID, const std::optional<QString>& section);

    // Once per showing, when the view is on screen: the tour's requests go to this view, and
    // the tour starts if it has not been seen.
    void installTourHandler();

    // The page's widget while one is shown, else null.
    QWidget* pageView() const { return pageView_; }

private:
    void pageChanged();
    void resizePanel(double height);
    void restorePanelHeight();
    QWidget* buildPage(const SwitcherPage& page);

    platform::Platform& platform_;
    SpacePickerView& view_;
    SpacePickerModel& model_;
    QPointer<SpacePickerWindowController> controller_;
    QPointer<QWidget> pageView_;
    bool pageShown_ = false;
};

}  // namespace wendlow
