/*
 * Carries out tour steps as calls on the switcher's model. A step first checks the tab, page or
 * rows it needs and returns false before changing anything when they do not fit; only
 * showSpacesTab has no such check. Steps that leave the page shown refuse while one is open.
 */
#include "views/switcher/SwitcherTourActions.h"

#include "views/switcher/SpacePickerModel.h"

#include <QPointer>

namespace wendlow {

bool handleTourAction(SpacePickerModel& model, SwitcherTour::Action action, platform::Scheduler& scheduler) {
    using Action = SwitcherTour::Action;
    switch (action) {
    case Action::showSpacesTab:
        model.selectTab(PickerViewMode::spaces);
        if (!model.searchText().isEmpty()) model.setSearchText(QString());
        return true;
    case Action::selectFirstSpace: {
        if (model.viewMode() != PickerViewMode::spaces || model.page() || model.spaceRows().isEmpty()) return false;
        model.selectRow(0);
        // The selection is the keyboard's, and the list has scrolled for row 0.
        model.scrollForSelection(0);
        // The list goes to its top now and again once the selection has settled.
        QPointer<SpacePickerModel> target(&model);
        // Both calls run later through the scheduler, so the guarded pointer covers a model that
        // is gone by then.
        auto toTop = [target] {
            if (target) emit target->scrollToTopRequested();
        };
        scheduler.post(toTop, &model);
        scheduler.after(platform::seconds(0.45), toTop, &model);
        return true;
    }
    case Action::openSpacePage: {
        if (model.viewMode() != PickerViewMode::spaces || model.page()) return false;
        const std::optional<SwitcherRow> row = model.switcherRow(model.selectedIndex());
        if (!row || !row->space) return false;
        model.openSelectionPage();
        return true;
    }
    case Action::closePage:
        if (!model.page()) return false;
        model.closePage();
        return true;
    case Action::showWindowsTab:
        if (!model.visibleTabs().contains(PickerViewMode::windows) || model.page()) return false;
        if (!model.searchText().isEmpty()) model.setSearchText(QString());
        model.selectTab(PickerViewMode::windows);
        return true;
    case Action::revealBottom: {
        const QList<WindowTabRow> rows = model.windowRows();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].kind == WindowTabRow::Kind::layout || rows[i].kind == WindowTabRow::Kind::allLayouts) continue;
            // Window rows are numbered after the Space rows: with 5 Space rows, window row 3 is
            // selected as 8. The loop stops at the first row that is neither a layout nor the
            // all-layouts row.
            model.selectRow(int(model.spaceRows().size()) + i);
            return true;
        }
        return false;
    }
    }
    return false;
}

}  // namespace wendlow
