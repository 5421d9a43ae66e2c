/*
 * Passes the list's requests on to the window controller, the shared space bar and the usage
 * tracker. Once the controller is gone, setters do nothing and titles come back empty.
 */
#include "views/switcherpages/SpacePickerControllerLinks.h"

#include "services/usage/UsageTracker.h"
#include "views/switcherpages/SpaceBarWindowController.h"
#include "views/switcherpages/SpacePickerWindowController.h"

namespace wendlow {

SpacePickerControllerLinks::SpacePickerControllerLinks(SpacePickerWindowController& controller,
                                                       std::function<void()> onDismiss)
    : controller_(&controller), onDismiss_(std::move(onDismiss)) {}

// The callback from contentArgs holds its own weak pointer, so controller_ is not checked here.
void SpacePickerControllerLinks::dismiss() {
    if (onDismiss_) onDismiss_();
}

// Must be set before the switch: windowDidResignKey then closes the panel even within a second of
// it.
void SpacePickerControllerLinks::setSwitchingViaPicker() {
    if (controller_) controller_->isSwitchingViaPicker = true;
}

// handBackFocus reads this 0.3 s after the close; show() clears it.
void SpacePickerControllerLinks::setRestoreFocusOnClose() {
    if (controller_) controller_->restoreFocusOnClose = true;
}

// While true, losing the keyboard does not close the panel, which retakes it after 0.5 s.
void SpacePickerControllerLinks::setArrowNavActive(bool active) {
    if (controller_) controller_->isArrowNavActive = active;
}

void SpacePickerControllerLinks::refocusPanel() {
    if (controller_) controller_->refocusPanel();
}

// Empty until show() has found an app other than ours in front.
QString SpacePickerControllerLinks::previousAppName() const {
    return controller_ && controller_->previousApp() ? controller_->previousApp()->localizedName : QString();
}

QString SpacePickerControllerLinks::previousWindowTitle() const {
    return controller_ ? controller_->previousWindowTitle() : QString();
}

bool SpacePickerControllerLinks::isSpaceBarVisible() const { return SpaceBarWindowController::shared().isVisible(); }

void SpacePickerControllerLinks::setSpaceBarFilterText(const QString& text) {
    SpaceBarWindowController::shared().setFilterText(text);
}

void SpacePickerControllerLinks::setSpaceBarHighlightedSpaceID(qint64 spaceID) {
    SpaceBarWindowController::shared().setHighlightedSpaceID(spaceID);
}

QHash<qint64, QDateTime> SpacePickerControllerLinks::lastLeftDates() const { return UsageTracker::shared().lastLeftDates(); }

}  // namespace wendlow
