/*
 * Swaps the switcher's list for a page widget and back again. The model's pageChanged signal
 * drives it: the old widget is removed, then the panel is sized and a new page built, or, when no
 * page is set, the return to the list's height is scheduled. Pages report back through callbacks
 * that mostly act on the model. Work that runs later either holds a QPointer to the host or copies
 * the values it needs, because the switcher may be gone by then.
 */
#include "views/switcherpages/SwitcherPageHost.h"

#include "services/core/AppearanceManager.h"
#include "services/settings/SettingsManager.h"
#include "views/common/OnScreenKeeper.h"
#include "views/common/Panel.h"
#include "views/settingskit/SettingsWindowOpener.h"
#include "views/switcher/SpacePickerView.h"
#include "views/switcherpages/SpacePickerWindowController.h"
#include "views/switcher/SwitcherTourActions.h"
#include "services/switcher/SwitcherTour.h"
#include "views/switcherpages/AllLayoutsPage.h"
#include "views/switcherpages/LayoutEditPage.h"
#include "views/switcherpages/PageChrome.h"
#include "views/switcherpages/PositionWindowPage.h"
#include "views/switcherpages/SpaceEditPage.h"
#include "platform/AppCatalog.h"
#include "views/switcherpages/SwitcherTourViews.h"

#include <QVBoxLayout>

#include <cmath>

namespace wendlow {

// The view is the QObject parent, so the host goes with it. The controller is held weakly instead,
// and each use checks it for null.
SwitcherPageHost::SwitcherPageHost(platform::Platform& platform, SpacePickerView& view,
                                   SpacePickerWindowController& controller)
    : QObject(&view), platform_(platform), view_(view), model_(view.model()), controller_(&controller) {
    connect(&model_, &SpacePickerModel::pageChanged, this, &SwitcherPageHost::pageChanged);
}

void SwitcherPageHost::installTourHandler() {
    SwitcherTour& tour = SwitcherTour::shared();
    // The shared tour keeps this handler after the view has gone. The weak model pointer then
    // makes it answer false, before the scheduler is touched.
    QPointer<SpacePickerModel> model(&model_);
    platform::Scheduler* scheduler = platform_.scheduler;
    tour.handler = [model, scheduler](SwitcherTour::Action action) {
        return model && handleTourAction(*model, action, *scheduler);
    };
    if (controller_) installSwitcherTourPresentation(tour, *controller_);
    // Started last, so a tour that begins at once already has its handler and presentation.
    tour.startIfUnseen();
}

double SwitcherPageHost::pageHeight(SwitcherPage::Kind kind) {
    switch (kind) {
    case SwitcherPage::Kind::space: return 430;
    case SwitcherPage::Kind::allLayouts: return 500;
    case SwitcherPage::Kind::layout: return 500;
    case SwitcherPage::Kind::positionWindow: return 560;
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
    // warn when a kind is added.
    return 430;
}

void SwitcherPageHost::resizePanel(double height) {
    Panel* panel = controller_ ? controller_->window() : nullptr;
    if (!panel) return;
    const QRect frame = panel->geometry();
    // Never taller than the screen it is on leaves room for (a short screen, a large scale):
    // the page's parts fit what there is, its longest list scrolls.
    const QList<platform::ScreenInfo> screens = platform_.screens ? platform_.screens->screens() : QList<platform::ScreenInfo>{};
    const std::optional<platform::ScreenInfo> screen = OnScreenKeeper::nearestScreen(QRectF(frame), screens);
    // Rounded down so the panel cannot exceed the space: 560 wanted on a visible height of 500.5
    // gives 500.
    if (screen && !screen->visibleFrame.isEmpty()) height = std::min(height, std::floor(screen->visibleFrame.height()));
    if (std::fabs(height - frame.height()) <= 0.5) return;
    // Grown or shrunk evenly above and below, so the centre stays, and kept on the screen.
    const double top = frame.y() - (height - frame.height()) / 2;
    // For example, y 200 and height 430 grown to 500 give y 165, and the centre stays at 415.
    QRectF grown(frame.x(), std::round(top), frame.width(), std::round(height));
    // Fitting comes after centring, so near a screen edge the panel shifts and its centre moves.
    if (screen && !screen->visibleFrame.isEmpty()) grown = OnScreenKeeper::fittedInto(grown, screen->visibleFrame);
    panel->setGeometry(grown.toRect());
}

void SwitcherPageHost::pageChanged() {
    const std::optional<SwitcherPage>& page = model_.page();
    if (pageView_) {
        // Out of the kept panel at once, so the keyboard cannot stay with it; deleted once
        // its own handlers have returned.
        pageView_->hide();
        pageView_->setParent(nullptr);
        pageView_->deleteLater();
    }
    // The deferred delete has not happened yet, so the QPointer would still hold the old widget
    // and pageView() would return it.
    pageView_ = nullptr;
    QWidget* host = view_.pageHost();
    if (page) {
        // The larger height wins: a list of 600 keeps 600 for a page that needs 430, while a list
        // of 400 grows to 430.
        resizePanel(std::max(model_.windowHeight(), pageHeight(page->kind)));
        // Set even without a host widget, since the panel may have been resized and has to be
        // restored later.
        pageShown_ = true;
        if (host) {
            pageView_ = buildPage(*page);
            if (!host->layout()) new QVBoxLayout(host);
            host->layout()->setContentsMargins(0, 4, 0, 0);
            host->layout()->addWidget(pageView_);
            // A kept panel's host is already on screen, where a new child stays hidden until shown.
            pageView_->show();
        }
        return;
    }
    // With no page shown before, there is neither a height to restore nor a keyboard to hand back.
    if (!pageShown_) return;
    pageShown_ = false;
    QPointer<SwitcherPageHost> self(this);
    platform_.scheduler->after(platform::seconds(restoreDelay), [self] {
        if (self) self->restorePanelHeight();
    });
    if (controller_) {
        // Asked for twice: soon after the page goes, and again at 0.4, just past the restoreDelay
        // of 0.38.
        controller_->scheduleKeyViewRefocus(0.05);
        controller_->scheduleKeyViewRefocus(0.4);
    }
}

// Closing pages in quick succession can queue several calls; once the height is right, resizePanel
// returns without moving the panel.
void SwitcherPageHost::restorePanelHeight() {
    if (model_.page()) return;  // a page was opened again meanwhile
    resizePanel(model_.windowHeight());
}

QWidget* SwitcherPageHost::buildPage(const SwitcherPage& page) {
    const bool dark = AppearanceManager::shared().isDarkMode();
    SpacePickerModel* model = &model_;
    auto onBack = [model] { model->closePage(); };
    switch (page.kind) {
    case SwitcherPage::Kind::space: {
        // The page's callback may outlive the host, hence the weak pointer. No section means a
        // plain save; otherwise the section travels as its raw string, which spacePageSaved turns
        // back into a section.
        QPointer<SwitcherPageHost> self(this);
        return new SpaceEditPage(page.space, SwitcherTheme{dark}, onBack,
                                 [self](qint64 spaceID, std::optional<SettingsSection> section) {
                                     if (!self) return;
                                     std::optional<QString> raw;
                                     if (section) raw = rawValue(*section);
                                     self->spacePageSaved(spaceID, raw);
                                 },
                                 view_.pageHost());
    }
    case SwitcherPage::Kind::allLayouts: {
        auto* layouts = new AllLayoutsPage(
            model_.allLayoutsUserFirst(), SwitcherTheme{dark}, onBack,
            [model](const WindowGridLayout& l) { model->smartArrangeAfterClosing(l); },
            [model](const WindowGridLayout& l) { model->manualArrangeAfterClosing(l); },
            [model](const WindowGridLayout& l) { model->editLayoutInSettings(l); }, view_.pageHost());
        scheduleListPageFocus();
        return layouts;
    }
    case SwitcherPage::Kind::layout:
        // Both callbacks are onBack, so whichever one the page calls just closes it.
        return new LayoutEditPage(page.layout, SwitcherTheme{dark}, onBack, onBack, view_.pageHost());
    case SwitcherPage::Kind::positionWindow: {
        QString app = model_.links().previousAppName();
        if (app.isEmpty()) app = QStringLiteral("window");
        QIcon icon;
        // The icon stays null unless the previous app, its bundle ID and the catalog are all
        // there.
        if (controller_ && controller_->previousApp() && platform_.appCatalog &&
            !controller_->previousApp()->bundleID.isEmpty())
            icon = platform_.appCatalog->icon(controller_->previousApp()->bundleID);
        auto* positions = new PositionWindowPage(app, icon, model_.previousWindowTitle(), SwitcherTheme{dark}, onBack,
                                                 [model](WindowTile tile) { model->placeCurrentWindowAfterClosing(tile); },
                                                 view_.pageHost());
        scheduleListPageFocus();
        return positions;
    }
    }
    return nullptr;
}

void SwitcherPageHost::spacePageSaved(qint64 spaceID, const std::optional<QString>& section) {
    if (!section) {
        // The search is cleared before the rows are read, so the index below is looked up in the
        // list without the filter.
        if (!model_.searchText().isEmpty()) {
            model_.setSelectionAfterEdit(spaceID);
            model_.setSearchText(QString());
        }
        const QList<SpaceTracker::SpaceInfo> rows = model_.spaceRows();
        // Stays 0, the first row, when the saved Space is not among the rows.
        int index = 0;
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].id == spaceID) {
                index = i;
                break;
            }
        // Selected before the page closes, so the list comes back with the right row.
        model_.setSelectedIndex(index);
        model_.closePage();
        return;
    }
    // The Space's index is taken now: the switcher and its lists are gone when Settings opens.
    std::optional<qint64> automationSpaceID;
    qint64 automationSpaceIndex = 0;
    // Only this section is opened for a particular Space; the others get no ID and index 0.
    if (*section == QLatin1String("Automations")) {
        automationSpaceID = spaceID;
        for (const SpaceTracker::SpaceInfo& s : SpaceTracker::shared().allSpaces())
            if (s.id == spaceID) automationSpaceIndex = s.indexOnDisplay;
    }
    model_.links().dismiss();
    const std::optional<SettingsSection> target = settingsSectionFromRawValue(*section);
    // Captures plain values and not the host, which may have been destroyed when the delay ends.
    platform_.scheduler->after(platform::seconds(settingsDelay), [target, automationSpaceID, automationSpaceIndex] {
        SettingsWindowOpener::show(target, std::nullopt, std::nullopt, automationSpaceID,
                                   automationSpaceIndex);
    });
}

}  // namespace wendlow

#include "moc_SwitcherPageHost.cpp"
