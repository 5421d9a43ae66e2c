#include "app/CompositionRoot.h"

#include "services/automations/AutomationRunner.h"
#include "services/automations/PomodoroManager.h"
#include "services/automations/ToastManager.h"
#include "services/core/AnalyticsManager.h"
#include "services/core/AppearanceManager.h"
#include "services/core/SpaceSwitcher.h"
#include "services/core/SpaceTracker.h"
#include "services/integration/URLCommandHandler.h"
#include "services/integration/WendlowState.h"
#include "services/missioncontrol/MissionControlLabelsManager.h"
#include "views/missioncontrol/SpaceLabelWindow.h"
#include "services/notch/NotchSpacePanelManager.h"
#include "views/notes/SpaceNoteWindowController.h"
#include "services/settings/SettingsManager.h"
#include "services/usage/UsageTracker.h"
#include "services/windowlayout/WindowTilingDragController.h"
#include "services/windowlayout/WindowCommandGate.h"
#include "services/windowlayout/WindowTilingManager.h"
#include "services/windowusage/WindowUsageTracker.h"
#include "views/automations/ToastPanels.h"
#include "views/common/AppPalette.h"
#include "views/common/OnScreenKeeper.h"
#include "views/common/SpaceGlyph.h"
#include "views/notch/DragToSwitchTipPanel.h"
#include "views/notch/NotchSpacePanels.h"
#include "services/switcher/SwitcherTour.h"
#include "views/onboarding/OnboardingWindowController.h"
#include "views/recovery/LegacyDesktopNameRecoveryWindowController.h"
#include "views/settings/SettingsWindowController.h"
#include "views/switcherpages/SpacePickerWindowController.h"
#include "services/windowlayout/CellPickController.h"
#include "views/tiling/CellPickPanels.h"
#include "views/tiling/DragOverlayPanels.h"
#include "views/tiling/GridSwapButtonPanels.h"
#include "views/tiling/LiveGridEditorPanels.h"
#include "views/tiling/GridPanels.h"
#include "services/sidetray/WindowSideTray.h"
#include "views/tiling/WindowSideTrayPanels.h"
#include "views/tiling/GridToolbarViews.h"

namespace wendlow::app {

SettingsManager& CompositionRoot::createSettingsStore() { return SettingsManager::shared(); }

void CompositionRoot::createSharedObjects(const std::function<void()>& appearanceReady) {
    createSettingsStore();
    AppearanceManager::shared();
    // Standard widgets follow the app's light or dark appearance.
    AppPalette::follow();
    if (appearanceReady) appearanceReady();
    // The window layer reaches the side tray through its port; the tray is made on first use.
    WindowSideTray::install();
    // The core. Creating the analytics manager configures the analytics client.
    AnalyticsManager::shared();
    SpaceTracker::shared();
    SpaceSwitcher::shared();
    // The update manager is not made here: creating it starts the updater, which is a
    // start-up step of its own.
    // The features. Toasts first: the others show theirs from the start.
    ToastManager& toasts = ToastManager::shared();
    if (!toasts.presenter()) toasts.setPresenter(new ToastPanels(platform::Platform::current(), &toasts));
    UsageTracker::shared();
    AutomationRunner::shared();
    PomodoroManager::shared();
    SpaceNoteWindowController::shared();
    MissionControlLabelsManager& labels = MissionControlLabelsManager::shared();
    if (!labels.windowFactory()) labels.setWindowFactory(new MissionControlLabelViews(platform::Platform::current(), &labels));
    NotchSpacePanelManager& strips = NotchSpacePanelManager::shared();
    if (!strips.panelFactory()) strips.setPanelFactory(new NotchSpacePanels(platform::Platform::current(), &strips));
    // A note window dragged onto a strip's Space goes there with its note.
    DragToSwitchTipPanel::follow(WindowDragMonitor::shared(), platform::Platform::current());
    WindowDragMonitor::shared().setNoteWindows(
        {[](QPointF at) { return SpaceNoteWindowController::shared().noteDocID(at); },
         [](const QUuid& doc, qint64 space) { SpaceNoteWindowController::shared().rehomeNote(doc, space); }});
    WindowUsageTracker::shared();
    WindowTilingDragController& drag = WindowTilingDragController::shared();
    if (!drag.overlayFactory()) drag.setOverlayFactory(new DragOverlayPanels(platform::Platform::current(), &drag));
    // The open grid's swap buttons, live editor and cell picker.
    drag.setGridSwapFactory(new GridSwapButtonPanels(platform::Platform::current(), &drag));
    drag.setLiveGridEditorFactory(new LiveGridEditorPanels(platform::Platform::current(), &drag));
    CellPickController& picker = CellPickController::shared();
    if (!picker.factory()) picker.setFactory(new CellPickPanels(platform::Platform::current(), &picker));
    if (!drag.gridPanelFactory()) drag.setGridPanelFactory(new GridPanels(platform::Platform::current(), &drag, &drag));
    WindowSideTray& tray = WindowSideTray::shared();
    if (!tray.surfaces()) tray.setSurfaces(new WindowSideTrayPanels(platform::Platform::current(), &tray));
    GridToolbarViews::install(platform::Platform::current());
    // The tiling manager's status messages show as toasts.
    QObject::connect(&WindowTilingManager::shared(), &WindowTilingManager::messageToastRequested, &toasts,
                     [&toasts](const QString& message) {
                         toasts.show(message, WindowCommandGate::messageToastIcon,
                                     WindowCommandGate::messageToastWidth, WindowCommandGate::messageToastDuration);
                     });
    // What speaks to the outside; an icon that would draw nothing is refused.
    URLCommandHandler::shared().setIconCheck(&SpaceGlyph::whyNotDrawn);
    WendlowState::shared();
    // The window controllers.
    SpacePickerWindowController::shared();
    SettingsWindowController::shared();
    OnboardingWindowController::shared();
    // The switcher tour holds back while the onboarding window is up.
    SwitcherTour::shared().onboardingWindowVisible = [] { return OnboardingWindowController::shared().isWindowVisible(); };
    LegacyDesktopNameRecoveryWindowController::shared();
    // Windows left on a monitor that goes come back onto the nearest one.
    OnScreenKeeper::follow(platform::Platform::current());
}

}  // namespace wendlow::app
